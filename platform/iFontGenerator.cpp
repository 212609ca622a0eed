/*
 * Draws letters on demand into square canvases, laid out in rows of equal height. store_ decides
 * where a letter goes and counts its uses, while this class holds the pixels. registerLetters has
 * the store place a new letter, then draws it where the store says. The store calls back the other
 * way: regenerateRow redraws a row as its letters are packed, and removeBitmapForIndex frees a
 * canvas, so both sides must agree on bitmap indices and row height.
 */
#include "platform/iFontGenerator.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Rows that fit a bitmap; at least one, so that a letter always has a row to go to.
int32_t rowsPerBitmap(float lineHeight) {
  // The negated test catches NaN as well as zero and negative heights.
  if (!(lineHeight > 0)) return 1;
  // The cast drops the part row: with 256 pixels a height of 20 gives 12.8 and so 12 rows, while a
  // height of 300 gives 0, raised to 1.
  return std::clamp(static_cast<int32_t>(static_cast<float>(TextCanvas::kSize) / lineHeight), 1, TextCanvas::kSize);
}

bool isWhitespace(char32_t c, bool noBreakSpaceToo) {
  if (c == 0xA0) return noBreakSpaceToo;
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

iFontGenerator::iFontGenerator(int32_t fontId) : iFontGenerator(FontConfig::getConfig(fontId)) {}

// Members are built in the order the header declares them, which the list relies on: rows_ is
// computed from lineHeight_, and store_ takes both.
iFontGenerator::iFontGenerator(const FontConfig& config)
    : config_(config),
      lineHeight_(config.o_top + config.size + config.o_bottom),
      rows_(rowsPerBitmap(lineHeight_)),
      font_(config.fontName, config.fontSize),
      store_(rows_, static_cast<float>(TextCanvas::kSize), lineHeight_, config.o_xTotal, this) {
  store_.delegate = this;
}

// bitmaps_ is declared after store_ and so is destroyed before it; with the delegate cleared, the
// store's teardown cannot reach that vector through removeBitmapForIndex.
iFontGenerator::~iFontGenerator() { store_.delegate = nullptr; }

std::u32string iFontGenerator::trimWhitespace(const std::u32string& text, bool noBreakSpaceToo) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isWhitespace(text[begin], noBreakSpaceToo)) ++begin;
  while (end > begin && isWhitespace(text[end - 1], noBreakSpaceToo)) --end;
  return text.substr(begin, end - begin);
}

std::vector<int32_t> iFontGenerator::registerLetters(const std::u32string& text) {
  std::vector<int32_t> drawnInto;
  for (Letter c : trimWhitespace(text, false)) {
    if (store_.isCharStored(c)) {
      store_.retainLetter(c);
      continue;
    }
    store_.registerLetter(c, font_.measure(c));
    const int32_t bitmap = store_.getBitmapIndex(c);
    while (static_cast<int32_t>(bitmaps_.size()) <= bitmap) bitmaps_.push_back(std::make_unique<TextCanvas>());
    drawnInto.push_back(bitmap);
    if (TextCanvas* canvas = bitmaps_[static_cast<std::size_t>(bitmap)].get()) {
      draw(*canvas, c, store_.getDrawX(c), store_.getRowIndex(c));
    }
  }
  return drawnInto;
}

void iFontGenerator::unregisterLetters(const std::u32string& text) {
  // Trimmed as registerLetters trims, so every use counted there is given back here.
  for (Letter c : trimWhitespace(text, false)) {
    if (store_.isCharStored(c)) store_.releaseLetter(c);
  }
}

// The whole row is wiped before compactRow hands back the letters at their new x, where old pixels
// would otherwise show through. Without a canvas the store still compacts its records.
void iFontGenerator::regenerateRow(FontRow* row) {
  const int32_t bitmap = store_.getBitmapIndexForRow(row);
  const int32_t rowIndex = store_.getRowIndexForRow(row);
  TextCanvas* canvas = bitmap < static_cast<int32_t>(bitmaps_.size()) ? bitmaps_[static_cast<std::size_t>(bitmap)].get() : nullptr;
  if (canvas) clean(*canvas, rowIndex);
  store_.compactRow(row, [&](Letter c, float drawX) {
    if (canvas) draw(*canvas, c, drawX, rowIndex);
  });
}

void iFontGenerator::removeBitmapForIndex(int32_t bitmap) {
  // The slot stays, so the indices of later bitmaps do not shift.
  if (bitmap >= 0 && bitmap < static_cast<int32_t>(bitmaps_.size())) bitmaps_[static_cast<std::size_t>(bitmap)].reset();
  if (onBitmapRemoved) onBitmapRemoved(bitmap);
}

const TextCanvas* iFontGenerator::getBitmap(int32_t bitmap) const {
  if (bitmap < 0 || bitmap >= static_cast<int32_t>(bitmaps_.size())) return nullptr;
  return bitmaps_[static_cast<std::size_t>(bitmap)].get();
}

std::string iFontGenerator::getBitmapPng(int32_t bitmap) const {
  const TextCanvas* canvas = getBitmap(bitmap);
  return canvas ? canvas->encodePng() : std::string();
}

void iFontGenerator::clean(TextCanvas& canvas, int32_t row) {
  canvas.clearRect(0, lineHeight_ * static_cast<float>(row), static_cast<float>(TextCanvas::kSize), lineHeight_);
}

void iFontGenerator::draw(TextCanvas& canvas, Letter c, float x, int32_t row) {
  // Row 2 with a line height of 20, o_top 1 and an ascender of 14 puts the baseline at 55.
  const float baseline = static_cast<float>(row) * lineHeight_ + config_.o_top + font_.ascender();
  LetterBitmap letter;
  // The outline goes first so that the filled letter lies on top of it.
  if (config_.strokeColor && font_.drawOutline(c, static_cast<float>(config_.strokeWidth), letter)) {
    canvas.drawLetter(letter, x + config_.strokeOffsetX, baseline + config_.strokeOffsetY, *config_.strokeColor);
  }
  if (font_.drawFilled(c, letter)) canvas.drawLetter(letter, x, baseline, config_.letterColor);
}

}  // namespace Platform
