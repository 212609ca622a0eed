#pragma once

// Text without GL: a fixed-width bitmap font on a texture that has quads but no pixels,
// installed as resources of an engine application's resource manager, and helpers that read
// back the lines and the placed glyphs of a text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Font.h"
#include "qvframework/text/FontTexture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/ImageMultiDrawer.h"
#include "tests/qvframework/core/VectorPrinting.h"
#include "tests/qvframework/visual/ImageTestSupport.h"
#include "tests/support/TestSupport.h"

// Every character of kFixedCharacters is a glyph box 10 points wide and 20 high.
constexpr float kGlyphWidth = 10;
constexpr float kGlyphHeight = 20;
inline const char32_t* const kFixedCharacters = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?-*";

inline Font* createFixedWidthFont(float characterSpacing = 0, float lineSpacing = 0, float spaceWidth = 10,
                                  QvDictionary* kerning = nullptr, const char32_t* characters = kFixedCharacters) {
  const std::u32string chars = characters;
  auto* texture = new Texture2D();
  texture->initWithPixels(nullptr, kPixelRGBA8888, 1024, 32, false, false);
  texture->setQuadsCount(static_cast<int32_t>(chars.size()));
  for (std::size_t i = 0; i < chars.size(); ++i) {
    texture->setQuad(QuadRect{static_cast<float>(i) * kGlyphWidth, 0, kGlyphWidth, kGlyphHeight}, static_cast<int32_t>(i));
  }
  Font* font = Font::createWithCharacters(QvString::createWithUtf32(chars.data(), static_cast<int32_t>(chars.size())),
                                          texture, kerning);
  texture->release();
  font->setSpacing(characterSpacing, lineSpacing, spaceWidth);
  return font;
}

inline QvString* qs(const std::u32string& text) {
  return QvString::createWithUtf32(text.data(), static_cast<int32_t>(text.size()));
}
inline std::string utf8(const QvString* text) { return text ? text->toStdString() : "<null>"; }

// The text of each line.
inline std::vector<std::string> linesOf(const Text* text) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < text->lineCount(); ++i) lines.push_back(utf8(text->lineAt(i)->text));
  return lines;
}

// The top-left corners of the glyphs placed on a page, in slot order.
inline std::vector<Vector> glyphCorners(const Text* text, int32_t page = 0, int32_t count = -1) {
  std::vector<Vector> corners;
  ImageMultiDrawer* drawer = page < text->pageDrawers->count() ? text->pageDrawers->objectAtIndex(page) : nullptr;
  if (!drawer) return corners;
  const int32_t n = count < 0 ? text->glyphCount : count;
  for (int32_t i = 0; i < n && i < drawer->capacity; ++i) corners.push_back(drawer->vertexQuads[static_cast<std::size_t>(i)].topLeft);
  return corners;
}

// The image tests' application and screen, whose resource manager holds fonts by id.
class TextTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // The shared glyph pages take the screen of the first test that asks: one point, one pixel.
    FontTextureFactory::instance();
  }

  // Makes the object the loaded resource id.
  template <class T>
  T* installResource(int32_t id, T* object) {
    app->resourceMgr->resources->setObjectAtIndex(object, id);
    return object;
  }
  // A text in font, wrapped at width.
  static Text* textIn(FontGeneric* font, const std::u32string& string, float width, int32_t alignment = Text::kLeft) {
    Text* text = Text::create()->initWithFont(font);
    text->setAlign(alignment);
    text->setStringWithWidth(qs(string), width);
    return text;
  }
};
