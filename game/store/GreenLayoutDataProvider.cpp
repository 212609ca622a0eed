/*
 * Keeps two grids of item states, one as last read from or written to the counters and one as
 * dressed since, and writes back the cells where they differ. Creation loads both and then derives
 * the item-set row of the current grid. Choosing an item changes memory alone; the counters follow
 * at a save, which also runs when the object is deallocated. A set derived differently from its
 * counter therefore counts as a change and is written then.
 */
#include "game/store/GreenLayoutDataProvider.h"

#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/QvString.h"

namespace {
constexpr int32_t kNotOwned = PurchaseHelper::kNotOwned;
constexpr int32_t kOwned = PurchaseHelper::kOwned;
constexpr int32_t kActive = PurchaseHelper::kActive;
}  // namespace

GreenLayoutDataProvider* GreenLayoutDataProvider::create() {
  return qvAutorelease(static_cast<GreenLayoutDataProvider*>((new GreenLayoutDataProvider())->init()));
}

GreenLayoutDataProvider* GreenLayoutDataProvider::init() {
  QvObject::init();
  load();
  deriveItemSets();
  return this;
}

void GreenLayoutDataProvider::dealloc() {
  save();
  QvObject::dealloc();
}

QvString* GreenLayoutDataProvider::itemAt(int32_t row, int32_t column) {
  if (row == kHatRow && column == kRedColumn) return makeProductId(U"hatred"_qs);
  return StoreHelper::getStoreProduct(row, column);
}

QvString* GreenLayoutDataProvider::soldProductAt(int32_t row, int32_t column) {
  if (inGrid(row, column) && column == kRedColumn) return makeProductId(U"itemsetred"_qs);
  return itemAt(row, column);
}

bool GreenLayoutDataProvider::inGrid(int32_t row, int32_t column) {
  return row >= kFirstRow && row < kFirstRow + kRows && column >= kFirstColumn && column < kFirstColumn + kColumns;
}

int32_t GreenLayoutDataProvider::getState(int32_t row, int32_t column) const {
  if (!inGrid(row, column)) return kNotOwned;
  return current_[row - kFirstRow][column - kFirstColumn];
}

void GreenLayoutDataProvider::load() {
  for (int32_t row = kFirstRow; row < kFirstRow + kRows; ++row) {
    for (int32_t column = kFirstColumn; column < kFirstColumn + kColumns; ++column) {
      QvString* product = itemAt(row, column);
      // A cell without a product counts as not owned, so it also blocks its column's set.
      const int32_t state = product ? PurchaseHelper::getCount(product) : kNotOwned;
      cell(saved_, row, column) = state;
      cell(current_, row, column) = state;
    }
  }
}

void GreenLayoutDataProvider::deriveItemSets() {
  for (int32_t column = kFirstColumn; column < kFirstColumn + kColumns; ++column) {
    bool allActive = true, anyNotOwned = false, anyOwned = false;
    for (int32_t row = kFirstRow; row < kItemSetRow; ++row) {
      const int32_t state = getState(row, column);
      allActive = allActive && state == kActive;
      anyNotOwned = anyNotOwned || state == kNotOwned;
      anyOwned = anyOwned || state == kOwned;
    }
    // A missing item outweighs a worn one: active, active, owned makes the set owned, while
    // active, owned, not owned makes it not owned.
    int32_t& set = cell(current_, kItemSetRow, column);
    if (allActive) {
      set = kActive;
    } else if (anyNotOwned) {
      set = kNotOwned;
    } else if (anyOwned) {
      set = kOwned;
    }
  }
}

void GreenLayoutDataProvider::select(int32_t row, int32_t column) {
  if (!inGrid(row, column)) return;
  auto wear = [this](int32_t r, int32_t c) {
    for (int32_t other = kFirstColumn; other < kFirstColumn + kColumns; ++other) {
      // The row's worn item steps down to owned first, so that the row ends with one active cell.
      if (cell(current_, r, other) == kActive) cell(current_, r, other) = kOwned;
    }
    cell(current_, r, c) = kActive;
  };
  wear(row, column);
  // A single item can complete or break a set: with column 5 fully worn, choosing the hat of
  // column 6 leaves set 5 merely owned.
  if (row != kItemSetRow) {
    deriveItemSets();
    return;
  }
  for (int32_t r = kFirstRow; r < kItemSetRow; ++r) wear(r, column);
}

void GreenLayoutDataProvider::save() {
  for (int32_t row = kFirstRow; row < kFirstRow + kRows; ++row) {
    for (int32_t column = kFirstColumn; column < kFirstColumn + kColumns; ++column) {
      const int32_t state = cell(current_, row, column);
      if (state == cell(saved_, row, column)) continue;
      // Without a product nothing is written, yet the saved cell still follows.
      if (QvString* product = itemAt(row, column)) PurchaseHelper::setState(product, state, false);
      cell(saved_, row, column) = state;
    }
  }
}
