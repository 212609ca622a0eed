#pragma once

#include <string>
#include <vector>

#include "game/map/MapSeams.h"
#include "game/map/MapStructure.h"
#include "tests/game/GameTestSupport.h"

// A launched game whose world map is read from the documents a test installs; the stand-ins'
// journal starts empty.
class MapTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    MapSeams::calls().clear();
  }
  void TearDown() override {
    MapStructure::resetInstance();
    MapSeams::calls().clear();
    GameTest::TearDown();
  }

  // The map read from a caches copy with this body (the items in one group).
  MapStructure& mapOf(const std::string& items) {
    installMap("<map><road>" + items + "</road></map>");
    return MapStructure::instance();
  }
  // The level's status word with the won bit (and three stars: one medal).
  static void win(int pack, int level, bool threeStars = false);
  std::vector<std::string> callsSince(std::size_t first) const {
    const auto& all = MapSeams::calls();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end());
  }
};
