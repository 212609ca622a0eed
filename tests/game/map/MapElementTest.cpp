// The map element: the scroll that keeps the hero in view, which touches scroll, its layers.
#include <gtest/gtest.h>

#include "game/map/LevelElement.h"
#include "game/map/MapBungee.h"
#include "game/map/MapChompel.h"
#include "game/map/MapElement.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "tests/game/map/MapTestSupport.h"

namespace {

const char kWideMap[] =
    "<map width=\"1000\"/>"
    "<level id=\"1-1\" x=\"50\" y=\"200\" children=\"1-2\"/>"
    "<level id=\"1-2\" x=\"500\" y=\"200\" children=\"gates_1\"/>"
    "<gates id=\"gates_1\" x=\"700\" y=\"200\" medals=\"5\" children=\"1-3\"/>"
    "<level id=\"1-3\" x=\"950\" y=\"200\"/>";

class MapElementTest : public MapTest {};

TEST_F(MapElementTest, TheHeroIsKeptInViewAndTheScrollStopsAtBothEnds) {
  struct Case {
    float heroX, mapWidth, scroll;
  };
  const Case cases[] = {
      {100, 2000, 0},      // near the left end
      {1000, 2000, 680},   // in the middle: the hero at the centre of the screen
      {1900, 2000, 1360},  // near the right end: map width - 640
      {300, 500, 0},       // a map narrower than the screen never scrolls
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MapElement::scrollForHero(c.heroX, c.mapWidth), c.scroll) << c.heroX;
}

TEST_F(MapElementTest, LaysEveryNodeIntoItsLayerAndPutsTheHeroOnTheFirstLevel) {
  mapOf(kWideMap);
  MapElement* map = MapElement::create();
  map->retain();
  CustomScrollableContainer* scroller = map->getScroller();
  EXPECT_FLOAT_EQ(map->width, 2000);
  EXPECT_EQ(scroller->layer(CustomScrollableContainer::kLevels).size(), 3u);
  EXPECT_EQ(scroller->layer(CustomScrollableContainer::kGates).size(), 1u);
  EXPECT_EQ(scroller->layer(CustomScrollableContainer::kRopes).size(), MapStructure::instance().getPathPoints().size());
  ASSERT_NE(map->getHero(), nullptr);
  EXPECT_EQ(map->getHero()->getCurrentNode(), MapStructure::instance().getNode("1-1"));
  EXPECT_FLOAT_EQ(scroller->touchDelay, MapElement::kTouchDelay);

  // A level the progress has not unlocked shows its lock; the first level its button.
  auto* first = dynamic_cast<LevelElement*>(MapStructure::instance().getNode("1-1")->existingElement());
  auto* third = dynamic_cast<LevelElement*>(MapStructure::instance().getNode("1-3")->existingElement());
  ASSERT_TRUE(first && third);
  EXPECT_FALSE(first->isLocked());
  EXPECT_TRUE(third->isLocked());

  // Going away, the map releases every node's element.
  map->release();
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(MapStructure::instance().getNode("1-1")->existingElement(), nullptr);
}

TEST_F(MapElementTest, OnlyTheFirstTouchScrolls) {
  mapOf(kWideMap);
  MapElement* map = MapElement::create();
  map->retain();
  CustomScrollableContainer* scroller = map->getScroller();
  scroller->calculateDrawPosition(false);
  const float y = scroller->drawY + 100;
  EXPECT_FALSE(scroller->onTouchDown(300, y, 1));
  scroller->onTouchMove(100, y, 1);
  EXPECT_FLOAT_EQ(scroller->getScroll().x, 0);
  EXPECT_TRUE(scroller->onTouchDown(300, y, 0) || scroller->touchPhase != 0);
  map->release();
  QvAutoreleasePool::drainAndRelease();
}

}  // namespace
