/*
 * Picks an image's painting colours from the digits in its name: themeOf reads them into a Theme
 * and lookOf maps that to six colours. Both fall back to the forest and keep no state. The digits
 * follow the order of the enumerators, so reordering Theme repaints existing images.
 */
#include "tools/bundle/art/Themes.h"

#include <cctype>

namespace Bundle::Art {

Theme themeOf(const std::string& imageName) {
  const std::size_t underscore = imageName.find('_');
  // Two characters must follow the underscore, or the reads below would pass the end: "a_1" has
  // size 3 and yields the forest.
  if (underscore == std::string::npos || underscore + 2 >= imageName.size()) return Theme::kForest;
  const char tens = imageName[underscore + 1], units = imageName[underscore + 2];
  if (!std::isdigit(static_cast<unsigned char>(tens)) || !std::isdigit(static_cast<unsigned char>(units))) {
    return Theme::kForest;
  }
  const int number = (tens - '0') * 10 + (units - '0');
  // Names count from 1 and enumerators from 0: "back_03_junkyard" gives 3, so value 2, kJunkyard.
  // 00 and 09 to 99 give the forest.
  return number >= 1 && number <= 8 ? static_cast<Theme>(number - 1) : Theme::kForest;
}

ThemeLook lookOf(Theme theme) {
  switch (theme) {
    case Theme::kForest:
      return {hex(0x9FDCF5), hex(0xE4F7D2), hex(0x6DBE6A), hex(0x2F7D3A), hex(0xFFD23F), hex(0x6B4A2B)};
    case Theme::kCanyon:
      return {hex(0xFFB36B), hex(0xFFE3B0), hex(0xD9794A), hex(0x9C4527), hex(0x5FA35A), hex(0xC97B4A)};
    case Theme::kJunkyard:
      return {hex(0x8E8AA8), hex(0xD8C7B4), hex(0x6E6A78), hex(0x4A4550), hex(0xE0603A), hex(0x8A6A4E)};
    case Theme::kCity:
      return {hex(0x26346B), hex(0x6D7FC9), hex(0x3B4A86), hex(0x1E2550), hex(0xFFE27A), hex(0x9A4A3A)};
    case Theme::kVentilation:
      return {hex(0x9BB1BF), hex(0xD9E4EA), hex(0x7E94A2), hex(0x55697A), hex(0x48C7D6), hex(0x8C9AA6)};
    case Theme::kCandyShop:
      return {hex(0xFFC4DE), hex(0xFFF0F6), hex(0xF58BBB), hex(0xC24E88), hex(0x7FD6F0), hex(0xF7A8C8)};
    case Theme::kBakery:
      return {hex(0xF6D7A7), hex(0xFFF4E0), hex(0xD9A066), hex(0x9C6234), hex(0xE8383D), hex(0xE2B57A)};
    case Theme::kBlitz:
      return {hex(0x141B4D), hex(0x4B2A8C), hex(0x3A2E7A), hex(0x1B1440), hex(0xFFE03A), hex(0x2D3B8C)};
  }
  // Reached only by a value outside the enumerators; the forest has its own case, so this call
  // goes one level deep.
  return lookOf(Theme::kForest);
}

}  // namespace Bundle::Art
