/*
 * Marks a level won by OR-ing bits into its stored status, keeping earlier ones.
 */
#include "tests/game/map/MapTestSupport.h"

#include "game/progress/ProgressPrefs.h"

void MapTest::win(int pack, int level, bool threeStars) {
  ProgressPrefs::setLevelStatus(pack, level, ProgressPrefs::getLevelStatus(pack, level) | 2 | (threeStars ? 0x60 : 0));
}
