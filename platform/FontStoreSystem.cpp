/*
 * Assigns letters to places in rows of fixed width, a fixed number of rows to each bitmap, and
 * counts their uses. Registering takes the first row with room, then tries to regenerate the row
 * with the most free space, and adds a bitmap only when both fail. Releasing leaves a letter in
 * place for reuse until its row is compacted or its whole bitmap falls out of use. The row lookup,
 * the per-bitmap letter lists and the rows describe the same letters and must change together.
 */
#include "platform/FontStoreSystem.h"

#include <algorithm>

namespace Platform {

// ---- FontRow ----

void FontRow::registerLetter(Letter c, float letterWidth, float margin) {
  CharParams params;
  params.w = letterWidth + 2 * margin;
  // The stored width covers both margins, while drawX points past the left one. With margin 2, a
  // letter 20 wide takes 24 and draws at 2; the next one draws at 26.
  params.drawX = margin + rightWidth;
  params.retains = 1;
  charsX[c] = params;
  rightWidth += params.w;
}

void FontRow::retainLetter(Letter c) {
  auto it = charsX.find(c);
  if (it == charsX.end()) return;
  // A letter at 0 had its width counted as reclaimable; using it again takes that back, and it
  // keeps its old place.
  if (it->second.retains == 0) readyForDelete -= it->second.w;
  ++it->second.retains;
}

void FontRow::releaseLetter(Letter c) {
  auto it = charsX.find(c);
  // A letter nobody uses stays at 0.
  if (it == charsX.end() || it->second.retains <= 0) return;
  if (--it->second.retains == 0) readyForDelete += it->second.w;
}

// Drops the unused letters but leaves the gaps: positions and rightWidth stay as they were until
// compactRow closes up the row. The caller needs the returned letters to clear its own tables.
std::vector<Letter> FontRow::clean() {
  std::vector<Letter> removed;
  for (auto it = charsX.begin(); it != charsX.end();) {
    if (it->second.retains == 0) {
      removed.push_back(it->first);
      it = charsX.erase(it);
    } else {
      ++it;
    }
  }
  readyForDelete = 0;
  return removed;
}

float FontRow::getCharDrawX(Letter c) const {
  auto it = charsX.find(c);
  return it == charsX.end() ? 0 : it->second.drawX;
}

float FontRow::getWidth(Letter c) const {
  auto it = charsX.find(c);
  return it == charsX.end() ? 0 : it->second.w;
}

int32_t FontRow::retainCount() const {
  int32_t sum = 0;
  for (const auto& entry : charsX) sum += entry.second.retains;
  return sum;
}

// ---- FontStoreSystem ----

FontStoreSystem::FontStoreSystem(int32_t rows, float rowWidth, float rowHeight, float charOffset,
                                 FontRowRegenerator* regenerator)
    : rows_(std::max(rows, 1)), rowWidth_(rowWidth), rowHeight_(rowHeight), charOffset_(charOffset), rowRegenerator_(regenerator) {}

void FontStoreSystem::addFontRows() {
  // One letter list per group of rows_ rows, added together so that a row's index divided by rows_
  // finds its list.
  bitmapChars_.emplace_back(std::vector<Letter>());
  for (int32_t i = 0; i < rows_; ++i) {
    auto row = std::make_unique<FontRow>(rowWidth_);
    // Counted over all bitmaps, released ones included, because their slots stay in the vector as
    // null.
    row->index = static_cast<int32_t>(fontRows_.size());
    fontRows_.push_back(std::move(row));
  }
}

FontRow* FontStoreSystem::rowOf(Letter c) const {
  auto it = charRow_.find(c);
  return it == charRow_.end() ? nullptr : it->second;
}

// Null for an index out of range and for a released bitmap, whose slot remains but holds no list.
const std::vector<Letter>* FontStoreSystem::lettersOf(int32_t bitmap) const {
  if (bitmap < 0 || bitmap >= getBitmapCount() || !bitmapChars_[static_cast<std::size_t>(bitmap)]) return nullptr;
  return &*bitmapChars_[static_cast<std::size_t>(bitmap)];
}

void FontStoreSystem::retainLetter(Letter c) {
  if (FontRow* row = rowOf(c)) row->retainLetter(c);
}

// Returns the first row that fits, not the best one. roomiest is the maximum over all rows only
// when the result is null, and is itself null when no live row exists.
FontRow* FontStoreSystem::rowWithRoom(float need, FontRow*& roomiest) const {
  roomiest = nullptr;
  for (const auto& row : fontRows_) {
    if (!row) continue;
    if (row->isEnough(need)) return row.get();
    if (!roomiest || row->freeSpace() > roomiest->freeSpace()) roomiest = row.get();
  }
  return nullptr;
}

void FontStoreSystem::registerLetter(Letter c, float width) {
  // A letter wider than a row is cut to the row, so that some row always takes it.
  width = std::max(0.0f, std::min(width, rowWidth_ - 2 * charOffset_ - 1));
  // Both margins count: with a row of 512 and charOffset 2, the width is cut to at most 507 and
  // need to 511, below the row's width.
  const float need = width + 2 * charOffset_;
  for (;;) {
    FontRow* roomiest = nullptr;
    if (FontRow* row = rowWithRoom(need, roomiest)) {
      registerLetterTo(row, c, width);
      return;
    }
    if (roomiest && roomiest->freeSpace() > need && rowRegenerator_) {
      rowRegenerator_->regenerateRow(roomiest);
      // The row is asked again, because regeneration is not assumed to have gained enough; if it
      // hasn't, a new bitmap is added and the search repeats.
      if (roomiest->isEnough(need)) {
        registerLetterTo(roomiest, c, width);
        return;
      }
    }
    addFontRows();
  }
}

void FontStoreSystem::registerLetterTo(FontRow* row, Letter c, float width) {
  row->registerLetter(c, width, charOffset_);
  // A plain pointer is enough: rows are held by unique_ptr, so they don't move when fontRows_
  // grows.
  charRow_[c] = row;
  auto& letters = bitmapChars_[static_cast<std::size_t>(getBitmapIndexForRow(row))];
  if (letters) letters->push_back(c);
}

void FontStoreSystem::releaseLetter(Letter c) {
  FontRow* row = rowOf(c);
  if (!row) return;
  row->releaseLetter(c);
  const int32_t bitmap = getBitmapIndexForRow(row);
  // Sums the uses over every row of the bitmap: one letter still in use in another row keeps the
  // whole bitmap alive.
  int32_t uses = 0;
  for (int32_t r = 0; r < rows_; ++r) {
    const auto& bitmapRow = fontRows_[static_cast<std::size_t>(bitmap * rows_ + r)];
    if (bitmapRow) uses += bitmapRow->retainCount();
  }
  if (uses != 0) return;

  // Nothing in the bitmap is used: it goes, and its index is never handed out again.
  if (delegate) delegate->removeBitmapForIndex(bitmap);
  // The lookup entries must go before the rows do, or charRow_ would keep pointers to destroyed
  // rows. The list is read here, so it is reset only afterwards.
  if (const std::vector<Letter>* letters = lettersOf(bitmap)) {
    for (Letter letter : *letters) charRow_.erase(letter);
  }
  bitmapChars_[static_cast<std::size_t>(bitmap)].reset();
  for (int32_t r = 0; r < rows_; ++r) fontRows_[static_cast<std::size_t>(bitmap * rows_ + r)].reset();
}

// With 4 rows to a bitmap, row index 9 is row 1 of bitmap 2. The constructor keeps rows_ at 1 or
// more, so the division is defined. A null row gives 0, the same as the first bitmap.
int32_t FontStoreSystem::getBitmapIndexForRow(const FontRow* row) const { return row ? row->index / rows_ : 0; }

int32_t FontStoreSystem::getRowIndexForRow(const FontRow* row) const { return row ? row->index % rows_ : 0; }

float FontStoreSystem::getDrawX(Letter c) const {
  const FontRow* row = rowOf(c);
  return row ? row->getCharDrawX(c) : 0;
}

float FontStoreSystem::getDrawWidth(Letter c) const {
  const FontRow* row = rowOf(c);
  return row ? row->getWidth(c) : 0;
}

void FontStoreSystem::remove(const std::vector<Letter>& letters) {
  for (Letter c : letters) {
    const FontRow* row = rowOf(c);
    if (!row) continue;
    auto& list = bitmapChars_[static_cast<std::size_t>(getBitmapIndexForRow(row))];
    // Erasing moves the later letters of the list down by one, so quad indexes obtained before no
    // longer hold for them.
    if (list) list->erase(std::remove(list->begin(), list->end(), c), list->end());
    charRow_.erase(c);
  }
}

void FontStoreSystem::compactRow(FontRow* row, const std::function<void(Letter, float)>& redraw) {
  // Unused letters leave first, so that only the remaining ones are given new places.
  remove(row->clean());
  float x = 0;
  for (const auto& entry : row->getCharacters()) {
    const float drawX = x + charOffset_;
    // The callback gets the new position while the row still reports the old one, so it can find
    // where the letter was. With charOffset 2 and remaining widths 24 and 20, the new positions
    // are 2 and 26.
    if (redraw) redraw(entry.first, drawX);
    row->setCharDrawX(entry.first, drawX);
    x += entry.second.w;
  }
  // The next letter registered in this row starts here, right after the closed-up ones.
  row->setRightWidth(x);
}

int32_t FontStoreSystem::getCharactersNumberOfBitmap(int32_t bitmap) const {
  const std::vector<Letter>* letters = lettersOf(bitmap);
  return letters ? static_cast<int32_t>(letters->size()) : 0;
}

std::vector<float> FontStoreSystem::getQuadsOfBitmap(int32_t bitmap) const {
  std::vector<float> quads;
  const std::vector<Letter>* letters = lettersOf(bitmap);
  if (!letters) return quads;
  for (Letter c : *letters) {
    const FontRow* row = rowOf(c);
    // Four floats per letter: left, top, width, height. The margin is taken off drawX again, so
    // the quad covers the whole cell: with charOffset 2, row height 60 and row 2, a letter at 26
    // with width 24 gives 24, 120, 24, 60.
    quads.insert(quads.end(), {getDrawX(c) - charOffset_, rowHeight_ * static_cast<float>(getRowIndexForRow(row)),
                               getDrawWidth(c), rowHeight_});
  }
  return quads;
}

// The position in the bitmap's letter list, which is also the order of getQuadsOfBitmap: index i
// starts at float 4 * i. An unknown letter gives 0 too, so the result alone does not show that the
// letter is registered.
int32_t FontStoreSystem::getQuadIndex(Letter c) const {
  const FontRow* row = rowOf(c);
  const std::vector<Letter>* letters = row ? lettersOf(getBitmapIndexForRow(row)) : nullptr;
  if (!letters) return 0;
  auto it = std::find(letters->begin(), letters->end(), c);
  return it == letters->end() ? 0 : static_cast<int32_t>(it - letters->begin());
}

}  // namespace Platform
