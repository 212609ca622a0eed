#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"

class QvString;

// The customization overlay's model: the states of the items of rows 4..7 (hats, candy skins,
// finger traces, item sets) and columns 4..9, as read from the counters and as dressed since.
// An item set is worn when its hat, candy skin and finger trace all are; dressing a set wears
// all three. States are PurchaseHelper::NonConsumableState values.
class GreenLayoutDataProvider : public QvObject {
 public:
  static constexpr int32_t kFirstRow = 4, kRows = 4, kFirstColumn = 4, kColumns = 6;
  static constexpr int32_t kItemSetRow = 7, kHatRow = 4, kRedColumn = 9;

  // The item whose counter a cell shows: the store's product of the cell, except that the red
  // column's hat is the red hat, so that the red set's column holds the red set's items.
  static QvString* itemAt(int32_t row, int32_t column);
  // What the platform store sells for a cell: its item, or for the red column the red bundle that
  // brings all of its items.
  static QvString* soldProductAt(int32_t row, int32_t column);

  static GreenLayoutDataProvider* create();
  // Loads the states and derives the item sets.
  GreenLayoutDataProvider* init() override;
  // Saves what changed, then the base.
  void dealloc() override;

  // The state of (row, column); 0 outside the grid.
  int32_t getState(int32_t row, int32_t column) const;
  // Makes (row, column) the worn item of its row; a set wears its three items.
  void select(int32_t row, int32_t column);
  // Both grids from the counters.
  void load();
  // Writes every changed state (not counted as bought); the saved grid follows.
  void save();
  // Each set's state from its three items: worn when all are, else not owned when any is not.
  void deriveItemSets();

 private:
  static bool inGrid(int32_t row, int32_t column);
  int32_t& cell(int32_t grid[kRows][kColumns], int32_t row, int32_t column) {
    return grid[row - kFirstRow][column - kFirstColumn];
  }
  int32_t saved_[kRows][kColumns] = {};
  int32_t current_[kRows][kColumns] = {};
};
