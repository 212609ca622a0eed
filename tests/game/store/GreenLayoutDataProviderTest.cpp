#include <gtest/gtest.h>

#include <string>

#include "game/store/GreenLayoutDataProvider.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/StoreTestSupport.h"

namespace {

// A grid as four lines of six digits: hats, candy skins, finger traces, item sets; columns 4..9.
using Grid = std::string;

class GreenLayoutDataProviderTest : public StoreTest {
 protected:
  // Writes the counters of rows 4..7 from the grid's digits.
  static void writeCounters(const Grid& grid) {
    for (int32_t row = 4; row < 8; ++row) {
      for (int32_t column = 4; column < 10; ++column) {
        const int32_t state = grid[static_cast<size_t>((row - 4) * 7 + column - 4)] - '0';
        PurchaseHelper::setState(GreenLayoutDataProvider::itemAt(row, column), state, false);
      }
    }
  }
  static Grid counters() {
    return gridOf([](int32_t row, int32_t column) { return PurchaseHelper::getCount(GreenLayoutDataProvider::itemAt(row, column)); });
  }
  static Grid shown(const GreenLayoutDataProvider* model) {
    return gridOf([model](int32_t row, int32_t column) { return model->getState(row, column); });
  }
  template <class Read>
  static Grid gridOf(Read read) {
    Grid grid;
    for (int32_t row = 4; row < 8; ++row) {
      if (row > 4) grid += ' ';
      for (int32_t column = 4; column < 10; ++column) grid += static_cast<char>('0' + read(row, column));
    }
    return grid;
  }
};

// Loading derives each set from its three items; dressing changes the model only, and saving
// writes the changed cells without counting anything bought.
TEST_F(GreenLayoutDataProviderTest, DressingFollowsTheSetRuleAndSavesOnlyWhatChanged) {
  struct Case {
    const char* what;
    Grid counters;  // the item sets' line as stored (the model derives its own)
    Grid loaded;
    int32_t row, column;
    Grid dressed;
  };
  const Case cases[] = {
      {"sets derived: all worn, one missing, all owned", "211000 211000 211000 000000",
       "211000 211000 211000 211000", -1, -1, "211000 211000 211000 211000"},
      {"a hat worn moves the set off", "211000 211000 211000 000000", "211000 211000 211000 211000", 4, 5,
       "121000 211000 211000 111000"},
      {"a candy skin worn: set 5 still waits for its trace", "121000 211000 211000 000000", "121000 211000 211000 111000", 5, 5,
       "121000 121000 211000 111000"},
      {"an owned set dresses its three items", "211100 111100 211100 000000", "211100 111100 211100 111100", 7, 6,
       "112100 112100 112100 112100"},
      {"a set over a worn set", "211000 211000 211000 200000", "211000 211000 211000 211000", 7, 5,
       "121000 121000 121000 121000"},
      {"the red set in column 9", "200001 200001 200001 000000", "200001 200001 200001 200001", 7, 9,
       "100002 100002 100002 100002"},
      {"outside the grid nothing moves", "211000 211000 211000 000000", "211000 211000 211000 211000", 4, 10,
       "211000 211000 211000 211000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeCounters(c.counters);
    GreenLayoutDataProvider* model = GreenLayoutDataProvider::create();
    model->retain();
    EXPECT_EQ(shown(model), c.loaded);
    model->select(c.row, c.column);
    EXPECT_EQ(shown(model), c.dressed);
    EXPECT_EQ(counters(), c.counters) << "nothing is written before the save";
    model->save();
    // The sets' derived states are written as well: the counters then hold what the model shows.
    EXPECT_EQ(counters(), c.dressed);
    EXPECT_EQ(gridOf([](int32_t row, int32_t column) { return PurchaseHelper::isBought(GreenLayoutDataProvider::itemAt(row, column)); }),
              "000000 000000 000000 000000");
    model->release();
  }
}

// A model let go saves what was dressed: the overlay's close and a dropped model keep the choice.
TEST_F(GreenLayoutDataProviderTest, ReleasingTheModelSavesTheDressing) {
  writeCounters("110000 100000 100000 000000");
  GreenLayoutDataProvider* model = GreenLayoutDataProvider::create();
  model->retain();
  model->select(4, 5);
  model->release();
  QvAutoreleasePool::drainAndRelease();
  // The first set, all its items owned, is written as owned too.
  EXPECT_EQ(counters(), "120000 100000 100000 100000");
}

}  // namespace
