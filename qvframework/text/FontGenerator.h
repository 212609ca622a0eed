#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qvframework/core/QvObject.h"
#include "qvframework/gfx/Texture2D.h"

class QvString;
namespace Platform {
class iFontGenerator;
}

// The engine's side of the platform's glyph generator: letters the bitmap fonts lack, drawn
// with the system's text drawing into 256 x 256 bitmaps that come over as PNG bytes, each
// letter's place a quad of its bitmap.
class FontGenerator : public QvObject {
 public:
  // "FONT_SMALL" uses generator configuration 2, "FONT_BIG" 1, any other name the empty 0.
  FontGenerator();
  ~FontGenerator() override;
  virtual FontGenerator* initWithName(const QvString* name);
  void dealloc() override;

  // Draws the new letters of the text; the bitmaps drawn into, once per letter drawn.
  virtual std::vector<int32_t> registerLetters(const QvString* letters);
  virtual void unregisterLetters(const QvString* letters);
  // Empty when there is no such bitmap.
  virtual std::string getBitmapPng(int32_t bitmap);
  virtual int32_t getCharactersCountOfBitmap(int32_t bitmap);
  // Four floats per letter: x, y, width, height in pixels of the bitmap.
  virtual std::vector<float> getQuadsOfBitmap(int32_t bitmap);
  virtual float getCharOffset();
  virtual float getLineOffset();
  virtual float getSpaceWidth();

  int32_t getQuadForCharacter(char32_t code) const;
  int32_t getBitmapForCharacter(char32_t code) const;
  int32_t getBitmapCount() const;
  // Told when the generator drops a bitmap whose letters nobody uses any more.
  void setBitmapRemovedHandler(std::function<void(int32_t bitmap)> handler);

  std::unique_ptr<Platform::iFontGenerator> generator;
};

// A texture of one generator bitmap, decoded from the PNG bytes the generator hands over, and
// asked for again after a lost context.
class FontGeneratedTexture2D : public Texture2D {
 public:
  virtual FontGeneratedTexture2D* initWithGenerator(FontGenerator* generator, int32_t bitmap);
  void dealloc() override;
  void reload() override;

  FontGenerator* generator = nullptr;
  int32_t bitmapIndex = 0;
};
