// The scroll container driven by scripted touches and frames of 1/60 s: what the items under
// the finger receive, how far the container moves, inertia, spring-back, paging and scroll
// points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "qvframework/core/DeviceInfo.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// An item that takes every touch and notes it as "down 20,30".
class RecordingItem : public BaseElement {
 public:
  static RecordingItem* create() {
    auto* item = new RecordingItem();
    item->init();
    return qvAutorelease(item);
  }
  // The overrides make no bounds test, so the item notes any touch passed to it: the script that
  // goes down at y 100 expects "down 20,100" though the item is 50 high.
  bool onTouchDown(float x, float y, int32_t) override { return note("down", x, y); }
  bool onTouchUp(float x, float y, int32_t) override { return note("up", x, y); }
  bool onTouchMove(float x, float y, int32_t) override { return note("move", x, y); }

  // Returning true claims the touch. A touch cancelled by the container shows up as "up -1,-1", a
  // point outside the item.
  bool note(const char* phase, float x, float y) {
    std::ostringstream out;
    out << phase << " " << x << "," << y;
    events.push_back(out.str());
    return true;
  }
  std::string joined() const {
    std::string all;
    for (const std::string& e : events) all += (all.empty() ? "" : "; ") + e;
    return all;
  }
  std::vector<std::string> events;
};

// An index enters changed when a point is chosen and reached when the container arrives there, so
// a test can check the first right after a release and the second after running frames.
class CountingDelegate : public ScrollableContainerDelegate {
 public:
  void scrollableContainerReachedScrollPoint(ScrollableContainer*, int32_t index) override { reached.push_back(index); }
  void scrollableContainerChangedScrollPoint(ScrollableContainer*, int32_t index) override { changed.push_back(index); }
  std::vector<int32_t> reached, changed;
};

// One scripted step: a touch, frames of waiting, or a check.
struct Step {
  enum Kind { kDown, kMove, kUp, kWait, kItemEvents, kScroll } kind;
  float x = 0, y = 0;  // touch position, seconds of waiting, or the expected scroll
  std::string events = "";
};

Step down(float x, float y) { return {Step::kDown, x, y}; }
Step move(float x, float y) { return {Step::kMove, x, y}; }
Step up(float x, float y) { return {Step::kUp, x, y}; }
Step wait(float seconds) { return {Step::kWait, seconds, 0}; }
Step expectEvents(const std::string& events) { return {Step::kItemEvents, 0, 0, events}; }
Step expectScroll(float x, float y) { return {Step::kScroll, x, y}; }

struct ScriptCase {
  std::string name;
  // The view is 200 x 300 at (0, 0); the container is given; one item covers its top.
  Vector containerSize;
  std::function<void(ScrollableContainer*)> configure;
  std::vector<Step> steps;
};

class ScrollableContainerTest : public VisualTest {
 protected:
  ScrollableContainer* makeView(Vector containerSize) {
    ScrollableContainer* view =
        ScrollableContainer::create()->initWithWidthHeightContainerWidthHeight(200, 300, containerSize.x, containerSize.y);
    // The view is not drawn in these tests, so its place is worked out by hand before any touch is
    // tested against it.
    view->calculateDrawPosition(false);
    // The member is replaced with each view, so it refers to the item of the latest view made.
    item = RecordingItem::create();
    item->setSize(containerSize.x, 50);
    view->addChild(item);
    return view;
  }

  void run(ScrollableContainer* view, const ScriptCase& c) {
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE(c.name + ", step " + std::to_string(i));
      switch (s.kind) {
        case Step::kDown: view->onTouchDown(s.x, s.y, 0); break;
        case Step::kMove: view->onTouchMove(s.x, s.y, 0); break;
        case Step::kUp: view->onTouchUp(s.x, s.y, 0); break;
        case Step::kWait:
          // Rounding to whole frames keeps a wait from losing a frame to float error; 0.18 s is
          // 10.8 frames and runs 11, 0.04 s is 2.4 and runs 2.
          for (int f = 0; f < static_cast<int>(std::lround(s.x / kFrame)); ++f) view->update(kFrame);
          break;
        // The events are not cleared during a script, so each check lists everything received
        // since the first step.
        case Step::kItemEvents: EXPECT_EQ(item->joined(), s.events); break;
        case Step::kScroll:
          EXPECT_NEAR(view->getScroll().x, s.x, 1e-3);
          EXPECT_NEAR(view->getScroll().y, s.y, 1e-3);
          break;
      }
    }
  }

  RecordingItem* item = nullptr;
};

TEST_F(ScrollableContainerTest, ScriptedTouches) {
  // Drags longer than the cancel distance (0.07 of the screen unit) and shorter ones.
  const float cancel = 0.07f * QvNative::getScreenUnitPixels();
  const float beyond = cancel + 2;
  const float within = cancel / 2;
  // Release speed is the last move x 50, and the first frame takes off twice that speed x the
  // frame time: a move of 6 gives 300, less 10 makes 290 units per second. A touch held for 5
  // frames (0.083 s) has not reached the item, after 7 (0.117 s) it has. On the elastic axis the
  // first 20 of the drag count whole because the container is still at its edge, the next 20 count
  // half, giving 30.
  const std::vector<ScriptCase> cases = {
      {"a tap delivers the touch-down at release and the touch-up 0.2 s later",
       {200, 1000}, nullptr,
       {down(20, 20), wait(0.05f), expectEvents(""), up(20, 20), expectEvents("down 20,20"), wait(0.18f),
        expectEvents("down 20,20"), wait(0.04f), expectEvents("down 20,20; up 20,20"), expectScroll(0, 0)}},
      {"a touch held past the delay reaches the items by itself",
       {200, 1000}, nullptr,
       {down(20, 20), wait(0.09f), expectEvents(""), wait(0.04f), expectEvents("down 20,20"), up(20, 20),
        expectEvents("down 20,20; up 20,20")}},
      {"a drag past the cancel distance cancels the held touch",
       {200, 1000}, nullptr,
       {down(20, 100), move(20, 100 - beyond), expectEvents("up -1,-1"), wait(0.2f), up(20, 100 - beyond),
        wait(0.3f), expectEvents("up -1,-1"), expectScroll(0, beyond)}},
      {"a drag within the cancel distance scrolls and still delivers",
       {200, 1000}, nullptr,
       {down(20, 100), move(20, 100 - within), expectScroll(0, within), wait(0.11f),
        expectEvents("down 20,100")}},
      {"a release more than 0.1 s after the last move has no inertia",
       {200, 1000}, nullptr,
       {down(20, 200), move(20, 190), move(20, 180), wait(0.12f), up(20, 180), wait(1), expectScroll(0, 20)}},
      {"a release within the move window keeps going",
       {200, 1000}, nullptr,
       {down(20, 200), move(20, 190), move(20, 180), up(20, 180), wait(kFrame),
        // 10 x 50 = 500 units per second, less 2 x 500 / 60 in the first frame.
        expectScroll(0, 20 + (500 - 1000 * kFrame) * kFrame)}},
      {"the first frame of a 300 units per second fling moves 290 / 60",
       {200, 1000}, nullptr,
       {down(20, 200), move(20, 200 - beyond), move(20, 194 - beyond), up(20, 194 - beyond), expectScroll(0, 6 + beyond),
        wait(kFrame), expectScroll(0, 6 + beyond + 290.0f / 60)}},
      {"a release before the delay ran out is a tap, without inertia",
       {200, 1000}, nullptr,
       {down(20, 200), move(20, 200 - within), up(20, 200 - within), expectEvents("down 20,200"), wait(1),
        expectScroll(0, within)}},
      {"inertia stops at the end of a rigid axis",
       {200, 400}, nullptr,
       {down(20, 200), move(20, 160), up(20, 160), wait(2), expectScroll(0, 100)}},
      {"a container narrower than the view never moves sideways",
       {100, 1000}, nullptr,
       {down(20, 200), move(-10, 190), move(-40, 180), wait(0.12f), up(-40, 180), wait(1), expectScroll(0, 20)}},
      {"an elastic axis dragged 30 past its edge goes half as far and springs back at 200 per second",
       {200, 1000}, [](ScrollableContainer* v) { v->elasticY = true; },
       {down(20, 100), move(20, 120), move(20, 140), expectScroll(0, -30), wait(0.15f), up(20, 140),
        wait(kFrame), expectScroll(0, -30 + 200 * kFrame),
        // Slower as it gets closer: (30 - 200 / 60) x 5 + 50.
        wait(kFrame), expectScroll(0, -30 + 200 * kFrame + ((30 - 200 * kFrame) * 5 + 50) * kFrame), wait(3),
        expectScroll(0, 0)}},
      {"a locked view does not scroll", {200, 1000}, [](ScrollableContainer* v) { v->locked = true; },
       {down(20, 200), move(20, 150), up(20, 150), wait(1), expectScroll(0, 0)}},
  };
  for (const ScriptCase& c : cases) {
    ScrollableContainer* view = makeView(c.containerSize);
    if (c.configure) c.configure(view);
    run(view, c);
  }
}

class ScrollPointsTest : public ScrollableContainerTest {
 protected:
  // A horizontal strip 600 wide in the 200-wide view.
  ScrollableContainer* strip(const std::vector<float>& scrolls) {
    // 600 in a 200-wide view leaves scrolls of 0 to 400; the height equals the view's, so there is
    // nothing to scroll vertically.
    ScrollableContainer* view = makeView({600, 300});
    view->turnScrollPointsOn(static_cast<int32_t>(scrolls.size()));
    for (float s : scrolls) view->addScrollPoint(s, 0);
    // One delegate serves all the strips of a test and is not cleared between them, so its lists
    // grow from case to case.
    view->delegate = &delegate;
    return view;
  }
  static void frames(ScrollableContainer* view, float seconds) {
    for (int f = 0; f < static_cast<int>(std::lround(seconds / kFrame)); ++f) view->update(kFrame);
  }
  CountingDelegate delegate;
};

TEST_F(ScrollPointsTest, PagingChoosesThePageInTheFlickDirectionOnceSlowerThan150) {
  struct Case {
    const char* name;
    float dragX;  // finger movement of one move event, released at once
    float waitBeforeRelease;
    float expectedScroll;
  };
  const Case cases[] = {
      // 2.5 x 50 = 125 units per second to the left: page 1, though page 0 is nearer.
      {"slow flick left", -2.5f, 0, 200},
      // Released still: the nearest page.
      {"held still", -60, 0.2f, 0},
      {"held still past the middle", -120, 0.2f, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollableContainer* view = strip({0, 200, 400});
    view->paging = true;
    // With the default delay, a release this soon after the touch-down would count as a tap and
    // leave no inertia. Zero lets a drag released in the same frame act as a flick.
    view->touchDelay = 0;
    view->maximumStep = {1000, 1000};
    view->onTouchDown(100, 100, 0);
    view->onTouchMove(100 + c.dragX, 100, 0);
    // Waiting 0 runs no frames, so the release keeps the speed of the move; 0.2 s lets that speed
    // lapse, and the choice goes by distance: 60 is nearer to 0, 120 nearer to 200.
    frames(view, c.waitBeforeRelease);
    view->onTouchUp(100 + c.dragX, 100, 0);
    frames(view, 3);
    EXPECT_FLOAT_EQ(view->getScroll().x, c.expectedScroll);
    ASSERT_FALSE(delegate.reached.empty());
    // The pages lie 200 apart, so scroll / 200 is the page index. Earlier entries may come from
    // the cases before, hence the look at the last one.
    EXPECT_EQ(delegate.reached.back(), c.expectedScroll / 200);
  }
}

TEST_F(ScrollPointsTest, AFastFlickPagesOnlyOnceItHasSlowedDown) {
  ScrollableContainer* view = strip({0, 200, 400});
  view->paging = true;
  view->touchDelay = 0;
  view->onTouchDown(100, 100, 0);
  view->onTouchMove(90, 100, 0);
  view->onTouchUp(90, 100, 0);  // 500 units per second
  view->update(kFrame);
  // -1 means no point is chosen yet: at about 483 units per second the container still glides
  // freely, above the 150 at which paging picks a page.
  EXPECT_EQ(view->targetPoint, -1);
  EXPECT_GT(view->getScroll().x, 10);
  frames(view, 4);
  EXPECT_FLOAT_EQ(view->getScroll().x, 200);
}

TEST_F(ScrollPointsTest, AnUnreachablePointIsNeverChosen) {
  // 700 lies beyond the range of 400; from 400 it is nearer than 0.
  ScrollableContainer* view = strip({0, 700});
  // From 400, the point at 700 is 300 away and the one at 0 is 400 away, so distance alone would
  // pick index 1; the limit of the range has to win.
  view->setScroll(400, 0);
  view->beginMoveToNearestScrollPoint(0, 0);
  EXPECT_EQ(view->targetPoint, 0);
  view->setScroll(400, 0);
  view->beginMoveToNearestScrollPoint(-1, 0);  // towards larger scrolls: none there that can be reached
  EXPECT_EQ(view->targetPoint, 0);
  frames(view, 3);
  EXPECT_FLOAT_EQ(view->getScroll().x, 0);
}

TEST_F(ScrollPointsTest, AFlickAboveTheThresholdPicksTheNextPointWithoutPaging) {
  ScrollableContainer* view = strip({0, 200, 400});
  view->flickThreshold = {100, 100};
  view->touchDelay = 0;
  view->onTouchDown(100, 100, 0);
  view->onTouchMove(90, 100, 0);
  view->onTouchUp(90, 100, 0);
  // Unlike in the paging test, the point is chosen within onTouchUp, before any frame: 500 units
  // per second is above the threshold of 100. The delegate hears of the choice at once.
  EXPECT_EQ(view->targetPoint, 1);
  EXPECT_EQ(delegate.changed, std::vector<int32_t>{1});
}

TEST_F(ScrollPointsTest, TheBlockHoldsNoMoreThanItsCapacity) {
  ScrollableContainer* view = makeView({600, 300});
  // -1 says that scroll points are off, 0 that they are on but none is added. addScrollPoint
  // returns the new index, or -1 when it refuses.
  EXPECT_EQ(view->getScrollPointsCount(), -1);
  EXPECT_EQ(view->addScrollPoint(10, 0), -1);
  view->turnScrollPointsOn(2);
  EXPECT_EQ(view->getScrollPointsCount(), 0);
  EXPECT_EQ(view->addScrollPoint(10, 0), 0);
  EXPECT_EQ(view->addScrollPoint(20, 0), 1);
  EXPECT_EQ(view->addScrollPoint(30, 0), -1);
  // With a capacity of 2 the valid indices are 0 and 1; these two calls are refused and leave the
  // count alone.
  EXPECT_FALSE(view->addScrollPointAt(40, 0, 2));
  EXPECT_FALSE(view->addScrollPointAt(40, 0, -1));
  EXPECT_EQ(view->getScrollPointsCount(), 2);
  // Points are stored as container positions, the negative of the scroll: scroll 20 becomes x -20.
  EXPECT_EQ(view->getScrollPoint(1).x, -20);
  // An index already in use is overwritten: point 0 was added with scroll 10 and now holds 50.
  EXPECT_TRUE(view->addScrollPointAt(50, 0, 0));
  EXPECT_EQ(view->getScrollPoint(0).x, -50);
  view->placeToScrollPoint(5);  // no such point: nothing moves
  EXPECT_EQ(view->getScroll().x, 0);
}

TEST_F(ScrollableContainerTest, ChildOperationsReachTheContainer) {
  ScrollableContainer* view = makeView({200, 1000});
  EXPECT_EQ(view->childrenCount(), 1);
  EXPECT_EQ(view->getChild(0), item);
  // addChild on the view put the item into the inner container, and childrenCount and getChild on
  // the view answer for that container.
  EXPECT_EQ(item->parent, view->container);
  EXPECT_EQ(item->parentAnchor, BaseElement::LEFT | BaseElement::TOP);
  Vector scroll, maxScroll, ratio;
  view->setScroll(0, 120);
  view->getScrollMetrics(&scroll, &maxScroll, &ratio);
  EXPECT_EQ(scroll.y, 120);
  // The largest scroll is the container height less the view height, 1000 - 300.
  EXPECT_EQ(maxScroll.y, 700);
  EXPECT_FLOAT_EQ(ratio.y, 1000.0f / 300);
  view->onViewShown();
  EXPECT_EQ(view->getScroll().y, 0);
}

}  // namespace
