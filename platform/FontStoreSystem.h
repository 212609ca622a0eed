#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The bookkeeping of the glyph generator: which letter sits where in its 256 x 256 bitmaps.
// A bitmap holds a fixed number of rows of letters; letters are counted per use, the space of
// letters no longer used is taken back by redrawing (regenerating) their row, and a bitmap
// whose letters are all unused is dropped. Letters are whole code points.
namespace Platform {

using Letter = char32_t;

// One letter in its row.
struct CharParams {
  float w = 0;      // the cell: measured width plus the character margin on each side
  float drawX = 0;  // where the letter is drawn
  int32_t retains = 1;
};

class FontRow {
 public:
  explicit FontRow(float width) : width(width) {}

  // Whether a cell x wide still fits at the right.
  bool isEnough(float x) const { return x < width - rightWidth; }
  // Space at the right plus the cells of unused letters.
  float freeSpace() const { return readyForDelete + width - rightWidth; }
  void registerLetter(Letter c, float letterWidth, float margin);
  void retainLetter(Letter c);
  void releaseLetter(Letter c);
  // Removes the unused letters and returns them.
  std::vector<Letter> clean();
  void setCharDrawX(Letter c, float x) { charsX[c].drawX = x; }
  float getCharDrawX(Letter c) const;
  float getWidth(Letter c) const;
  void setRightWidth(float w) { rightWidth = w; }
  const std::map<Letter, CharParams>& getCharacters() const { return charsX; }
  // Uses of all its letters.
  int32_t retainCount() const;

  float width = 256;
  float rightWidth = 0;      // used from the left
  float readyForDelete = 0;  // cells of the letters nobody uses
  std::map<Letter, CharParams> charsX;
  int32_t index = 0;  // position in the store's rows
};

// Redraws a row after its unused letters left it.
class FontRowRegenerator {
 public:
  virtual ~FontRowRegenerator() = default;
  virtual void regenerateRow(FontRow*) {}
};

class FontStoreDelegate {
 public:
  virtual ~FontStoreDelegate() = default;
  virtual void removeBitmapForIndex(int32_t bitmap) = 0;
};

class FontStoreSystem {
 public:
  FontStoreSystem(int32_t rows, float rowWidth, float rowHeight, float charOffset, FontRowRegenerator* regenerator);

  // A new bitmap: its rows, and an empty letter list.
  void addFontRows();
  bool isCharStored(Letter c) const { return charRow_.count(c) != 0; }
  void retainLetter(Letter c);
  // Places a new letter: the first row with room, else the row with the most free space
  // once regenerated, else a new bitmap.
  void registerLetter(Letter c, float width);
  // One use less; drops the letter's bitmap when none of its letters is used any more.
  void releaseLetter(Letter c);
  void registerLetterTo(FontRow* row, Letter c, float width);
  int32_t getBitmapIndexForRow(const FontRow* row) const;
  int32_t getRowIndexForRow(const FontRow* row) const;
  int32_t getBitmapIndex(Letter c) const { return getBitmapIndexForRow(rowOf(c)); }
  int32_t getRowIndex(Letter c) const { return getRowIndexForRow(rowOf(c)); }
  float getDrawX(Letter c) const;
  float getDrawWidth(Letter c) const;
  // The letters leave their bitmaps' lists and the store.
  void remove(const std::vector<Letter>& letters);
  // Takes the row's unused letters out of the store and packs the others from the left again,
  // each redrawn at its new place.
  void compactRow(FontRow* row, const std::function<void(Letter, float drawX)>& redraw);
  int32_t getCharactersNumberOfBitmap(int32_t bitmap) const;
  // x, y, width, height per letter of the bitmap, in its list's order (pixels of the bitmap).
  std::vector<float> getQuadsOfBitmap(int32_t bitmap) const;
  // The letter's position in its bitmap's list; 0 when it has none.
  int32_t getQuadIndex(Letter c) const;
  int32_t getBitmapCount() const { return static_cast<int32_t>(bitmapChars_.size()); }
  int32_t rowsPerBitmap() const { return rows_; }

  FontStoreDelegate* delegate = nullptr;

 private:
  FontRow* rowOf(Letter c) const;
  const std::vector<Letter>* lettersOf(int32_t bitmap) const;
  // The first row with room for a cell of need; the row with the most free space in roomiest.
  FontRow* rowWithRoom(float need, FontRow*& roomiest) const;

  int32_t rows_;
  float rowWidth_;
  float rowHeight_;
  float charOffset_;
  FontRowRegenerator* rowRegenerator_;
  // Bitmap b owns rows b x rows_ to (b + 1) x rows_ - 1; a dropped bitmap's rows are null.
  std::vector<std::unique_ptr<FontRow>> fontRows_;
  std::map<Letter, FontRow*> charRow_;
  // Per bitmap, its letters in the order they were placed; none once dropped.
  std::vector<std::optional<std::vector<Letter>>> bitmapChars_;
};

}  // namespace Platform
