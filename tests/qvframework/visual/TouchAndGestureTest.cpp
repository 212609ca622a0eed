// Touch areas, the gesture recogniser and the screen-covering touch blocker, plus the copies of
// the primitive elements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qvframework/visual/GestureRecognizerElement.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TouchElement.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

// Drives touch input by hand through down, move, update and up calls, and checks what elements
// report to recording delegates. The fixture owns one recorder for gestures and one for hits; its
// helpers build elements wired to them, and the table tests clear a recorder before each case so
// that counts start from zero. Strokes need time as well as movement, so updates are interleaved
// with moves before the lift. Tests of zones and of the drawn shape first work out a position or
// draw, since no frame loop does it for them.
struct Recognized {
  int32_t kind, direction, zone;
  bool operator==(const Recognized& o) const { return kind == o.kind && direction == o.direction && zone == o.zone; }
};

class RecordingGestures : public GestureDelegate {
 public:
  void onLongPressStarted(int32_t kind) override { longPresses.push_back(kind); }
  void onGestureRecognized(int32_t kind, int32_t direction, int32_t zone) override {
    recognized.push_back({kind, direction, zone});
  }
  std::vector<int32_t> longPresses;
  std::vector<Recognized> recognized;
};

class RecordingHits : public TouchElementDelegate {
 public:
  void onTouchElementHit(int32_t id) override { hits.push_back(id); }
  std::vector<int32_t> hits;
};

class TouchAndGestureTest : public VisualTest {
 protected:
  // A recogniser over the whole design screen with its draw position worked out.
  GestureRecognizerElement* recognizer() {
    // Elements built here point at the fixture's recorder. Tests reset it by assigning a fresh
    // object to it, which keeps its address, so the pointer stays valid.
    GestureRecognizerElement* g = GestureRecognizerElement::create();
    g->setSize(640, 960);
    g->delegate = &gestures;
    g->calculateDrawPosition(false);
    return g;
  }

  // Down at start, then `steps` equal moves covering (dx, dy) spread over `seconds` of updates.
  static void stroke(GestureRecognizerElement* g, Vector start, Vector delta, int steps, float seconds) {
    g->onTouchDown(start.x, start.y, 0);
    // A stroke with 0 steps still gets one frame, so the whole time passes in a single update
    // without a move. With 4 steps over 0.2 s, it makes four updates of 0.05 s, each followed by a
    // quarter of the delta.
    const int frames = std::max(steps, 1);
    for (int i = 1; i <= frames; ++i) {
      g->update(seconds / static_cast<float>(frames));
      if (i <= steps) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        g->onTouchMove(start.x + delta.x * t, start.y + delta.y * t, 0);
      }
    }
    // The lift is sent at (0, 0) whatever the stroke's end. Results must therefore come from the
    // last move: in the zone test, a stroke ending at (500, 800) expects no zone, although (0, 0)
    // lies in zone 7.
    g->onTouchUp(0, 0, 0);
  }

  // A touch area reporting to `hits`, optionally added to a parent.
  TouchElement* area(ElementRect r, int32_t id, BaseElement* parent = nullptr) {
    TouchElement* t = TouchElement::create();
    t->setPosition(r.x, r.y);
    t->setSize(r.width, r.height);
    t->id = id;
    t->delegate = &hits;
    if (parent) parent->addChild(t);
    return t;
  }

  RecordingGestures gestures;
  RecordingHits hits;
};

TEST_F(TouchAndGestureTest, StrokesBecomeTapsLongPressesAndSwipes) {
  struct Case {
    const char* name;
    Vector delta;
    int steps;
    float seconds;
    Recognized expected;
    size_t longPressCalls;
  };
  const Case cases[] = {
      {"held still for 0.5 s", {0, 0}, 0, 0.5f, {1, -1, -1}, 1},
      {"held still in three steps landing on 0.5 s", {0, 0}, 0, 0.75f, {1, -1, -1}, 1},
      {"a quick 9-unit stroke is a tap", {9, 0}, 3, 0.1f, {0, 3, -1}, 0},
      {"a 10-unit stroke is no tap", {10, 0}, 2, 0.05f, {2, 3, -1}, 0},
      {"200 units right in 0.2 s", {200, 0}, 4, 0.2f, {2, 3, -1}, 0},
      {"200 units left in 0.2 s", {-200, 0}, 4, 0.2f, {2, 2, -1}, 0},
      {"200 units up in 0.2 s", {0, -200}, 4, 0.2f, {2, 0, -1}, 0},
      {"200 units down, a little right", {30, 200}, 4, 0.2f, {2, 1, -1}, 0},
      {"exact diagonal to the lower right counts as down", {150, 150}, 4, 0.2f, {2, 1, -1}, 0},
      {"exact diagonal to the upper left counts as up", {-150, -150}, 4, 0.2f, {2, 0, -1}, 0},
      {"50 units in 0.6 s is a long press", {50, 0}, 6, 0.6f, {1, 3, -1}, 1},
      {"30 units in 0.4 s is slow: a long press without the hold", {0, 30}, 4, 0.4f, {1, 1, -1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gestures = RecordingGestures();
    GestureRecognizerElement* g = recognizer();
    // The case is picked by its name, so renaming it without "three steps" would send it through
    // stroke, where 0 steps give one 0.75 s update and the exact landing on 0.5 s goes untested.
    if (std::string(c.name).find("three steps") != std::string::npos) {
      // 0.25 s updates: the duration lands exactly on 0.5 s, then passes it.
      g->onTouchDown(300, 400, 0);
      // The third update carries on past the threshold; the expected count of 1 shows that the
      // notice is not repeated.
      for (int i = 0; i < 3; ++i) g->update(0.25f);
      g->onTouchUp(300, 400, 0);
    } else {
      stroke(g, {300, 400}, c.delta, c.steps, c.seconds);
    }
    ASSERT_EQ(gestures.recognized.size(), 1u);
    EXPECT_EQ(gestures.recognized[0].kind, c.expected.kind);
    EXPECT_EQ(gestures.recognized[0].direction, c.expected.direction);
    EXPECT_EQ(gestures.recognized[0].zone, c.expected.zone);
    EXPECT_EQ(gestures.longPresses.size(), c.longPressCalls);
    EXPECT_EQ(g->currentGesture, nullptr);
  }
}

TEST_F(TouchAndGestureTest, DirectionsOfMovements) {
  struct Case {
    float dx, dy;
    int32_t direction;
  };
  // y grows downwards, so a positive dy is down. The larger absolute component wins and a tie goes
  // to the vertical: (3, 3) is down, (4, 3) is right.
  const Case cases[] = {{0, 5, Gesture::kDown},   {0, -5, Gesture::kUp},   {5, 0, Gesture::kRight},
                        {-5, 0, Gesture::kLeft},  {3, 3, Gesture::kDown},  {-3, 3, Gesture::kDown},
                        {3, -3, Gesture::kUp},    {4, 3, Gesture::kRight}, {-4, -3, Gesture::kLeft},
                        {0, 0, Gesture::kNone}};
  for (const Case& c : cases) {
    EXPECT_EQ(Gesture::directionOf(c.dx, c.dy), c.direction) << c.dx << ", " << c.dy;
  }
}

TEST_F(TouchAndGestureTest, TouchesOutsideTheRecognizerStartNothing) {
  GestureRecognizerElement* g = recognizer();
  g->setSize(100, 100);
  // Up without down: nothing recognised, the touch still consumed.
  EXPECT_TRUE(g->onTouchUp(50, 50, 0));
  // Down outside the rectangle: consumed, but no gesture; its up reports nothing.
  EXPECT_TRUE(g->onTouchDown(150, 50, 0));
  EXPECT_EQ(g->currentGesture, nullptr);
  // This move lies inside the rectangle but follows a down outside it, so it must not begin a
  // gesture late.
  EXPECT_TRUE(g->onTouchMove(60, 50, 0));
  EXPECT_TRUE(g->onTouchUp(60, 50, 0));
  EXPECT_TRUE(gestures.recognized.empty());
  // Moves outside the rectangle are not counted; turning back counts as a change.
  g->onTouchDown(50, 50, 0);
  g->onTouchMove(60, 50, 0);
  g->onTouchMove(500, 50, 0);
  g->onTouchMove(55, 50, 0);
  // From 50 to 60 adds 10 to the right. The move to 500 is skipped and does not become the new
  // reference point, so 55 is measured from 60 and adds 5 to the left; measured from 500 it would
  // add 445.
  EXPECT_FLOAT_EQ(g->currentGesture->distance[Gesture::kRight], 10);
  EXPECT_FLOAT_EQ(g->currentGesture->distance[Gesture::kLeft], 5);
  EXPECT_EQ(g->currentGesture->directionChanges, 1);
}

TEST_F(TouchAndGestureTest, TheZoneIsWhereTheGestureEnds) {
  struct Case {
    const char* name;
    Vector end;
    int32_t zone;
  };
  // Zone 7 spans 0 to 200 on both axes and zone 9 spans 100 to 300, so they share 100 to 200. At
  // (200, 50) the point is past zone 7's exclusive right edge and above zone 9.
  const Case cases[] = {
      {"inside the first zone", {50, 50}, 7},
      {"where both overlap the first added wins", {150, 150}, 7},
      {"inside only the second", {250, 250}, 9},
      {"right edge is outside", {200, 50}, -1},
      {"outside every zone", {500, 800}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gestures = RecordingGestures();
    GestureRecognizerElement* g = recognizer();
    GestureSpecialZone* first = GestureSpecialZone::create(7);
    first->setSize(200, 200);
    GestureSpecialZone* second = GestureSpecialZone::create(9);
    second->setPosition(100, 100);
    second->setSize(200, 200);
    g->addZone(first);
    g->addZone(second);
    EXPECT_EQ(first->parent, g);
    for (BaseElement* zone : {static_cast<BaseElement*>(first), static_cast<BaseElement*>(second)}) {
      zone->calculateDrawPosition(false);
    }
    // The delta is end minus start, so the last move lands on the case's end point, here from
    // (320, 480), which is outside both zones.
    stroke(g, {320, 480}, c.end - Vector{320, 480}, 4, 0.2f);
    ASSERT_EQ(gestures.recognized.size(), 1u);
    EXPECT_EQ(gestures.recognized[0].zone, c.zone);
  }
}

TEST_F(TouchAndGestureTest, TouchElementsHitTheirRectangleOnScreen) {
  struct Case {
    const char* name;
    ElementRect rect;
    float marginLeft, extraWidth;
    int32_t mode;
    Vector touch;
    bool hit;
    Vector screen = {640, 960};
  };
  // With margins, the rectangle starts at 100 - 20 = 80 and is 50 + 40 = 90 wide, so 85 hits. An
  // area 100 wide at -40 keeps 60 on screen and reports; at -50 it keeps exactly half and stays
  // silent. In the wide case, the design area alone would show just 2 of the 40 units from -38, so
  // the hit depends on counting the band.
  const Case cases[] = {
      {"inside", {100, 100, 50, 50}, 0, 0, 0, {120, 120}, true},
      {"right edge is outside", {100, 100, 50, 50}, 0, 0, 0, {150, 120}, false},
      {"the margins widen the rectangle", {100, 100, 50, 50}, -20, 40, 0, {85, 120}, true},
      {"more than half on screen", {-40, 100, 100, 50}, 0, 0, 0, {10, 120}, true},
      {"half off screen is silent", {-50, 100, 100, 50}, 0, 0, 0, {10, 120}, false},
      {"mostly off the right edge is silent", {600, 100, 100, 50}, 0, 0, 0, {620, 120}, false},
      {"own hit test, not drawn yet", {100, 100, 50, 50}, 0, 0, 1, {120, 120}, false},
      {"an unknown mode never hits", {100, 100, 50, 50}, 0, 0, 2, {120, 120}, false},
      // A wider screen shows bands beside the design area: they are on screen.
      {"in the left band of a wide screen", {-38, 100, 40, 50}, 0, 0, 0, {-20, 120}, true, {768, 1024}},
      {"mostly beyond the wide screen's left band", {-70, 100, 40, 50}, 0, 0, 0, {-50, 120}, false, {768, 1024}},
  };
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.setScreenSize(static_cast<int32_t>(c.screen.x), static_cast<int32_t>(c.screen.y));
    hits = RecordingHits();
    TouchElement* t = area(c.rect, 42);
    t->marginLeft = c.marginLeft;
    t->extraWidth = c.extraWidth;
    t->setHitTestMode(c.mode);
    EXPECT_EQ(t->onTouchDown(c.touch.x, c.touch.y, 0), c.hit);
    EXPECT_EQ(hits.hits, c.hit ? std::vector<int32_t>{42} : std::vector<int32_t>{});
  }
  // The screen manager is a shared instance and the last case leaves it at 768 by 1024, so the
  // size is put back for whatever runs next.
  screen.setScreenSize(640, 960);
}

TEST_F(TouchAndGestureTest, OwnHitTestModeUsesTheDrawnShape) {
  TouchElement* t = area({100, 100, 50, 50}, 0);
  t->setHitTestMode(TouchElement::kHitOwnTest);
  EXPECT_TRUE(t->hasTouchMode(BaseElement::kOwnTouchNeedsHit));
  // Without a draw this mode misses even inside the rectangle, as the "not drawn yet" case in the
  // table above shows.
  t->draw();  // keeps the world matrix
  EXPECT_TRUE(t->onTouchDown(120, 120, 0));
  EXPECT_FALSE(t->onTouchDown(160, 120, 0));
  EXPECT_EQ(hits.hits, std::vector<int32_t>{0});
}

TEST_F(TouchAndGestureTest, AnInvisibleParentBlocksTouchesEvenForChildren) {
  BaseElement* parent = element(0, 0, 640, 960);
  TouchElement* t = area({0, 0, 200, 200}, 0, parent);
  area({0, 0, 200, 200}, 7, t);

  parent->visible = false;
  // The touch goes straight to the area, not through the parent, so the area itself has to take
  // its parent's visibility into account.
  EXPECT_FALSE(t->onTouchDown(50, 50, 0));
  EXPECT_TRUE(hits.hits.empty());

  // Visible: the child takes it first, and the area's own hit is not reported.
  parent->visible = true;
  EXPECT_TRUE(t->onTouchDown(50, 50, 0));
  EXPECT_EQ(hits.hits, std::vector<int32_t>{7});
}

TEST_F(TouchAndGestureTest, TheIgnoringRectangleCoversTheScreenAndSwallowsTouches) {
  BaseElement* screen = element(0, 0, 640, 960);
  area({0, 0, 640, 960}, 0, screen);
  IgnoringRectangleElement* blocker = IgnoringRectangleElement::create();
  // Added after the area, the blocker gets the touch before it. The calls still return true, so
  // the empty hit list is what shows that the area was not reached.
  screen->addChild(blocker);
  EXPECT_FLOAT_EQ(blocker->width, ScreenSizeMgr::instance().extendedSize.x);
  EXPECT_FLOAT_EQ(blocker->height, ScreenSizeMgr::instance().extendedSize.y);
  EXPECT_TRUE(screen->onTouchDown(100, 100, 0));
  EXPECT_TRUE(screen->onTouchMove(110, 100, 0));
  EXPECT_TRUE(screen->onTouchUp(110, 100, 0));
  EXPECT_TRUE(hits.hits.empty());
  // Once marked for removal it swallows nothing, even before the update that drops it.
  blocker->markForRemoval();
  EXPECT_TRUE(screen->onTouchDown(100, 100, 0));
  EXPECT_EQ(hits.hits, std::vector<int32_t>{0});
  screen->update(0);
  EXPECT_TRUE(screen->onTouchDown(100, 100, 0));
  EXPECT_EQ(hits.hits, (std::vector<int32_t>{0, 0}));
}

TEST_F(TouchAndGestureTest, PrimitiveCopiesKeepTheirShape) {
  RectangleElement* rectangle = RectangleElement::create();
  rectangle->filled = false;
  rectangle->ownColor = {1, 0, 0, 1};
  rectangle->setSize(30, 40);
  auto* rectangleCopy = dynamic_cast<RectangleElement*>(rectangle->copy(false, false, false));
  ASSERT_NE(rectangleCopy, nullptr);
  EXPECT_FALSE(rectangleCopy->filled);
  // Green is the telling channel: the source has 0 there and white has 1, while red and alpha are
  // 1 in both.
  EXPECT_EQ(rectangleCopy->ownColor.g, 1);  // the own colour starts white again
  EXPECT_EQ(rectangleCopy->getSize(), (Vector{30, 40}));

  CircleElement* circle = CircleElement::create();
  circle->filled = false;
  circle->segments = 12;
  auto* circleCopy = dynamic_cast<CircleElement*>(circle->copy(false, false, false));
  ASSERT_NE(circleCopy, nullptr);
  EXPECT_FALSE(circleCopy->filled);
  EXPECT_EQ(circleCopy->segments, 12);
}

}  // namespace
