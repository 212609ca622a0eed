#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FontConfig.h"
#include "platform/FontStoreSystem.h"
#include "platform/SystemTextDrawing.h"

namespace Platform {

// Draws letters that the game's bitmap fonts lack with the system's text drawing, into 256 x 256
// bitmaps of rows of letters, as one font configuration says (FontConfig). Letters are counted
// per use: registering a text draws its new letters, unregistering it releases them.
class iFontGenerator : public FontRowRegenerator, public FontStoreDelegate {
 public:
  // The configuration of the id (FontConfig::getConfig), copied.
  explicit iFontGenerator(int32_t fontId);
  explicit iFontGenerator(const FontConfig& config);
  ~iFontGenerator() override;
  iFontGenerator(const iFontGenerator&) = delete;
  iFontGenerator& operator=(const iFontGenerator&) = delete;

  // Draws the letters of the text not drawn yet (white space at either end left out, a no-break
  // space kept) and counts one more use of the others. Returns the bitmap of every letter drawn,
  // once per letter: the bitmaps that changed.
  std::vector<int32_t> registerLetters(const std::u32string& text);
  // One use less of each letter of the text (trimmed as registerLetters trims it).
  void unregisterLetters(const std::u32string& text);
  // Takes back the cells of the row's unused letters and draws the others again, packed.
  void regenerateRow(FontRow* row) override;
  // The store dropped the bitmap: its pixels go, and onBitmapRemoved hears of it.
  void removeBitmapForIndex(int32_t bitmap) override;

  // Null for a bitmap that was never made or was dropped.
  const TextCanvas* getBitmap(int32_t bitmap) const;
  // The bitmap as PNG bytes; empty when there is no such bitmap.
  std::string getBitmapPng(int32_t bitmap) const;
  int32_t getCharactersNumberOfBitmap(int32_t bitmap) const { return store_.getCharactersNumberOfBitmap(bitmap); }
  std::vector<float> getQuadsOfBitmap(int32_t bitmap) const { return store_.getQuadsOfBitmap(bitmap); }
  int32_t getQuadForCharacter(Letter c) const { return store_.getQuadIndex(c); }
  int32_t getBitmapForCharacter(Letter c) const { return store_.getBitmapIndex(c); }
  float getCharWidth(Letter c) const { return store_.getDrawWidth(c); }
  int32_t getBitmapCount() const { return store_.getBitmapCount(); }

  float getFontHeight() const { return lineHeight_; }
  int32_t getRows() const { return rows_; }
  float getCharOffset() const { return config_.charOffset; }
  float getLineOffset() const { return config_.lineOffset; }
  float getSpaceWidth() const { return config_.spaceWidth; }

  // Told when a bitmap is dropped.
  std::function<void(int32_t bitmap)> onBitmapRemoved;

  // The text without the white space at either end (U+00A0 counts as white space only when
  // noBreakSpaceToo is set).
  static std::u32string trimWhitespace(const std::u32string& text, bool noBreakSpaceToo);

 private:
  void clean(TextCanvas& canvas, int32_t row);
  void draw(TextCanvas& canvas, Letter c, float x, int32_t row);

  FontConfig config_;
  float lineHeight_ = 0;
  int32_t rows_ = 1;
  SystemTypeface font_;
  FontStoreSystem store_;
  // By bitmap index; null once dropped.
  std::vector<std::unique_ptr<TextCanvas>> bitmaps_;
};

}  // namespace Platform
