/*
 * Serves glyph measures and quads from a ready-made atlas. Initialisation pairs each character
 * with its quad number and sorts the pairs by code, and every later lookup is a binary search in
 * that list. Widths come from the quads themselves, while spacing and space width are set
 * separately after initialisation.
 */
#include "qvframework/text/Font.h"

#include <algorithm>

#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Image.h"

Font* Font::createWithCharacters(const QvString* characters, Texture2D* texture, QvDictionary* kerning) {
  auto* font = new Font();
  font->initWithCharacters(characters, texture, kerning);
  return qvAutorelease(font);
}

Font* Font::initWithCharacters(const QvString* newCharacters, Texture2D* texture, QvDictionary* kerning) {
  QvObject::init();
  qvAssign(atlasImage, Image::createWithTexture(texture));
  // Without a texture there are no quads, so no character is known and the line height is 0.
  characterCount = texture ? texture->quadsCount : 0;
  lineHeight = characterCount > 0 ? texture->quadRects[0].height : 0;
  qvClear(characters);
  characters = newCharacters ? QvString::newCopy(newCharacters) : nullptr;

  // Only the first quad-count characters have glyphs; a shorter string knows fewer.
  const int32_t known = characters ? std::min(characterCount, characters->length()) : 0;
  // The characters "ABA" become (A, 0), (A, 2), (B, 1), so a search for A ends at quad 0.
  sortedCodes_.clear();
  for (int32_t i = 0; i < known; ++i) sortedCodes_.emplace_back(characters->characterAtIndex(i), i);
  // Stable, so the first position of a character given twice wins.
  std::stable_sort(sortedCodes_.begin(), sortedCodes_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  qvAssign(kerningTable, kerning && kerning->count() > 0 ? kerning : nullptr);
  // Initialising resets these two, so setSpacing has to come after it.
  characterSpacing = 0;
  lineSpacing = 0;
  return this;
}

void Font::setSpacing(float newCharacterSpacing, float newLineSpacing, float newSpaceWidth) {
  characterSpacing = newCharacterSpacing;
  lineSpacing = newLineSpacing;
  spaceWidth = newSpaceWidth;
}

void Font::dealloc() {
  qvClear(characters);
  sortedCodes_.clear();
  qvClear(atlasImage);
  qvClear(kerningTable);
  FontGeneric::dealloc();
}

Texture2D* Font::atlasTexture() const { return atlasImage ? atlasImage->texture : nullptr; }

int32_t Font::quadForChar(char32_t code) {
  // Finds the first entry not below the code; the comparison afterwards tells a hit from the next
  // larger code.
  auto it = std::lower_bound(sortedCodes_.begin(), sortedCodes_.end(), code,
                             [](const auto& entry, char32_t value) { return entry.first < value; });
  return it != sortedCodes_.end() && it->first == code ? it->second : -1;
}

bool Font::hasChar(char32_t code) { return isSpaceCode(code) || quadForChar(code) >= 0; }

float Font::charWidth(char32_t code) {
  // These two codes take no room, whether or not the atlas has a quad for them.
  if (code == 10 || code == 42) return 0;
  if (isSpaceCode(code)) return spaceWidth;
  const int32_t quad = quadForChar(code);
  Texture2D* texture = atlasTexture();
  if (quad < 0 || !texture || quad >= texture->quadsCount) return spaceWidth;
  return texture->quadRects[static_cast<std::size_t>(quad)].width;
}

float Font::kerning(const char32_t* codes, int32_t i, int32_t n) {
  if (i >= n - 1) return 0;
  if (kerningTable) {
    const char32_t pair[2] = {codes[i], codes[i + 1]};
    // A table value replaces the character spacing and is not added to it: with spacing 1 and "-3"
    // for the pair, the result is -3.
    if (auto* value = dynamic_cast<QvString*>(kerningTable->objectForKey(QvString::createWithUtf32(pair, 2)))) {
      return static_cast<float>(value->intValue());
    }
  }
  return characterSpacing;
}
