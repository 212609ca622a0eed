// Measures the box width of every glyph of the bitmap fonts as the bundle draws it (the glyph
// with its outline) and prints fonts.txt with its glyph lines rewritten to those widths:
//   measure_glyph_widths --catalogue DIR --font FILE > fonts.txt
// Boxes that atlas_fixed.txt checks and the characters of told widths keep their widths, and where a checked box must start
// further right than the measured boxes put it, the boxes before it in its row grow by up to
// two pixels each. Characters that draw nothing keep their widths.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "tools/bundle/GlyphStyle.h"
#include "tools/catalogue/CatalogueData.h"
#include "tools/catalogue/CatalogueLayout.h"

namespace {

constexpr int kMostPadding = 2;

int slotOf(int resolutionClass) { return resolutionClass == 1 ? 1 : resolutionClass == 5 ? 2 : 0; }

void measure(Catalogue::CatalogueData* data, Bundle::GlyphFace* face, double lineShare) {
  for (const std::string& size : data->fonts.sizeOrder) {
    for (int slot = 0; slot < 3; ++slot) {
      const Bundle::GlyphStyle style = Bundle::glyphStyleFor(face, data->fonts.sizes.at(size).boxHeight[slot], lineShare);
      for (auto& [unit, widths] : data->fonts.glyphWidths) {
        if (Catalogue::kGlyphsOfToldWidths.find(unit) != std::u32string::npos) continue;
        const int width = Bundle::drawnGlyphWidth(face, style, unit);
        if (width > 0) widths[size][slot] = width;
      }
    }
  }
  for (const Catalogue::GlyphCheck& check : data->glyphChecks) {
    const Catalogue::Resource& font = data->resources[check.fontId];
    const char32_t unit = data->fonts.characterSets.at(font.characterSet).at(check.index);
    data->fonts.glyphWidths[unit][font.fontSize][slotOf(check.resolutionClass)] = static_cast<int>(check.box.width);
  }
}

// Pads the boxes before each checked box in its row until it starts where it is checked;
// false when that is out of reach.
bool padTowardsChecks(Catalogue::CatalogueData* data, std::string* message) {
  for (const Catalogue::GlyphCheck& check : data->glyphChecks) {
    const Catalogue::Resource& font = data->resources[check.fontId];
    const std::u32string& set = data->fonts.characterSets.at(font.characterSet);
    const int slot = slotOf(check.resolutionClass);
    Catalogue::FontLayout layout = Catalogue::layoutFont(*data, font, check.resolutionClass);
    const AtlasQuadRect box = layout.boxes.at(check.index);
    int missing = static_cast<int>(check.box.x - box.x);
    for (int i = check.index - 1; i >= 0 && missing > 0 && layout.boxes[i].y == box.y; --i) {
      const int grow = std::min(missing, kMostPadding);
      data->fonts.glyphWidths[set[i]][font.fontSize][slot] += grow;
      missing -= grow;
    }
    layout = Catalogue::layoutFont(*data, font, check.resolutionClass);
    const AtlasQuadRect& now = layout.boxes.at(check.index);
    if (now.x != check.box.x || now.y != check.box.y) {
      *message = check.where + ": the measured boxes put it at " + std::to_string(static_cast<int>(now.x)) + ", " +
                 std::to_string(static_cast<int>(now.y));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if (!options.count("--catalogue") || !options.count("--font")) {
    std::fprintf(stderr, "usage: measure_glyph_widths --catalogue DIR --font FILE [--line-share S]\n");
    return 2;
  }
  Catalogue::CatalogueData data;
  std::string error;
  if (!Catalogue::loadCatalogueData(options["--catalogue"], &data, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Bundle::GlyphFace face(options["--font"]);
  if (!face.ok()) {
    std::fprintf(stderr, "cannot open the font %s\n", options["--font"].c_str());
    return 1;
  }
  const double lineShare = options.count("--line-share") ? std::stod(options["--line-share"]) : Bundle::kGlyphLineShare;
  measure(&data, &face, lineShare);
  if (!padTowardsChecks(&data, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::ifstream in(options["--catalogue"] + "/fonts.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("glyph ", 0) != 0) {
      std::printf("%s\n", line.c_str());
      continue;
    }
    std::istringstream words(line);
    std::string keyword, code, character;
    words >> keyword >> code >> character;
    const char32_t unit = static_cast<char32_t>(std::stoul(code.substr(2), nullptr, 16));
    std::string out = "glyph " + code + "  " + character + " ";
    for (const std::string& size : data.fonts.sizeOrder) {
      out += "  ";
      for (int slot = 0; slot < 3; ++slot) {
        char number[8];
        std::snprintf(number, sizeof number, "%4d", data.fonts.glyphWidths.at(unit).at(size)[slot]);
        out += number;
      }
    }
    std::printf("%s\n", out.c_str());
  }
  return 0;
}
