#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "qvframework/core/QvAutoreleasePool.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

class ScreenSizeMgrTest : public VisualTest {
 protected:
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
};

// A listener that runs a function and counts how often it ran and whether it was destroyed.
class FunctionListener : public ScreenSizeMgr::Listener {
 public:
  FunctionListener(std::function<void(BaseElement*)> onChange, int* calls, int* destroyed)
      : onChange_(std::move(onChange)), calls_(calls), destroyed_(destroyed) {}
  void onScreenSizeChanged(BaseElement* element) override {
    ++*calls_;
    if (onChange_) onChange_(element);
  }
  void destroy() override {
    ++*destroyed_;
    delete this;
  }

 private:
  std::function<void(BaseElement*)> onChange_;
  int* calls_;
  int* destroyed_;
};

struct ScreenCase {
  int width, height, mode;
  float scale, scaleY, offsetX, offsetY;
};

// Fit keeps the whole design visible, fill covers the screen with it; the visible screen runs
// from -offset to design + offset, and that is where edge-anchored elements go.
TEST_F(ScreenSizeMgrTest, ProjectionAndAnchoredCornersFollowTheScreen) {
  const ScreenCase cases[] = {
      {640, 960, ScreenSizeMgr::kFit, 1, 1, 0, 0},
      {320, 480, ScreenSizeMgr::kFit, 0.5f, 0.5f, 0, 0},
      {640, 1136, ScreenSizeMgr::kFit, 1, 1, 0, 88},
      {640, 1136, ScreenSizeMgr::kFill, 1136.0f / 960, 1136.0f / 960, -49.5775f, 0},
      {1536, 2048, ScreenSizeMgr::kFit, 2048.0f / 960, 2048.0f / 960, 40, 0},
      {1536, 2048, ScreenSizeMgr::kFill, 2.4f, 2.4f, 0, -53.3333f},
      {750, 1334, ScreenSizeMgr::kFit, 750.0f / 640, 750.0f / 640, 0, 89.1733f},
      {2048, 1536, ScreenSizeMgr::kFit, 1.6f, 1.6f, 320, 0},
      {1536, 2048, 2, 2.4f, 2048.0f / 960, 0, 0},
  };
  BaseElement* topLeft = element(0, 0, 10, 10);
  BaseElement* bottomRight = element(640, 960, 10, 10);
  BaseElement* band = element(0, 0, 640, 50);
  screen.anchorElement(topLeft, ScreenSizeMgr::kLeft | ScreenSizeMgr::kTop);
  screen.anchorElement(bottomRight, ScreenSizeMgr::kRight | ScreenSizeMgr::kBottom);
  screen.anchorElement(band, ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kScaleY);

  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " mode " << c.mode);
    setScreen(c.width, c.height, c.mode);
    EXPECT_NEAR(screen.scale.x, c.scale, 1e-4);
    EXPECT_NEAR(screen.scale.y, c.scaleY, 1e-4);
    EXPECT_NEAR(screen.inverseScale.x, 1.0f / c.scale, 1e-4);
    EXPECT_NEAR(screen.inverseScale.y, 1.0f / c.scaleY, 1e-4);
    EXPECT_NEAR(screen.offset.x, c.offsetX, 1e-3);
    EXPECT_NEAR(screen.offset.y, c.offsetY, 1e-3);
    EXPECT_NEAR(screen.extendedSize.x * screen.scale.x, c.width, 1e-2);
    EXPECT_NEAR(screen.extendedSize.y * screen.scale.y, c.height, 1e-2);

    // The screen's corners in design units land on the corners of clip space.
    RenderStateStack::reset();
    float x = -c.offsetX, y = -c.offsetY;
    RenderStateStack::getModelViewProjection().transformPoint(x, y);
    EXPECT_NEAR(x, -1, 1e-4);
    EXPECT_NEAR(y, 1, 1e-4);
    x = 640 + c.offsetX;
    y = 960 + c.offsetY;
    RenderStateStack::getModelViewProjection().transformPoint(x, y);
    EXPECT_NEAR(x, 1, 1e-4);
    EXPECT_NEAR(y, -1, 1e-4);

    // Elements bound to the edges sit on those corners; stretched ones span the screen.
    EXPECT_NEAR(topLeft->x, -c.offsetX, 1e-3);
    EXPECT_NEAR(topLeft->y, -c.offsetY, 1e-3);
    EXPECT_NEAR(bottomRight->x, 640 + c.offsetX, 1e-3);
    EXPECT_NEAR(bottomRight->y, 960 + c.offsetY, 1e-3);
    EXPECT_NEAR(band->width, screen.extendedSize.x, 1e-3);
    EXPECT_NEAR(band->scaleY, screen.extendedSize.y / 960, 1e-5);
  }
}

TEST_F(ScreenSizeMgrTest, AnchoringRulesAndTheirEdgeCases) {
  setScreen(640, 1136, ScreenSizeMgr::kFit);
  BaseElement* top = element(0, 20, 0, 0);
  BaseElement* bottom = element(0, 900, 0, 0);
  BaseElement* twice = element(100, 0, 0, 0);
  BaseElement* centred = element(5, 6, 0, 0);
  BaseElement* cover = element(0, 0, 320, 568);
  screen.anchorElement(top, ScreenSizeMgr::kTop);
  screen.anchorElement(bottom, ScreenSizeMgr::kBottom);
  EXPECT_FLOAT_EQ(top->y, -68);
  EXPECT_FLOAT_EQ(bottom->y, 988);

  setScreen(1536, 2048, ScreenSizeMgr::kFit);  // offset x 40
  screen.anchorElement(twice, ScreenSizeMgr::kLeft);
  screen.anchorElement(twice, ScreenSizeMgr::kLeft);
  EXPECT_NEAR(twice->x, 20, 1e-3);  // the offset taken off twice at once
  screen.relayoutAll();
  EXPECT_NEAR(twice->x, 60, 1e-3);  // but the first base position stays

  // A centre request is ignored, and the registry stays usable after it.
  screen.anchorElement(centred, BaseElement::CENTER | ScreenSizeMgr::kLeft);
  EXPECT_FLOAT_EQ(centred->x, 5);
  screen.anchorElement(cover, ScreenSizeMgr::kCoverX | ScreenSizeMgr::kCoverY);
  EXPECT_FLOAT_EQ(cover->scaleX, 720.0f / 320);
  EXPECT_FLOAT_EQ(cover->scaleY, 960.0f / 568);

  // The scale mode alone recalculates without moving anything; a new size moves too.
  screen.setScaleMode(ScreenSizeMgr::kFill);
  EXPECT_FLOAT_EQ(screen.offset.x, 0);
  EXPECT_NEAR(twice->x, 60, 1e-3);
  screen.setScreenSize(1536, 2048);
  EXPECT_NEAR(twice->x, 100, 1e-3);
  EXPECT_NEAR(top->y, 20 + 53.3333f, 1e-3);
}

TEST_F(ScreenSizeMgrTest, DeadElementsLeaveTheRegistryWithTheirListeners) {
  int calls = 0, destroyed = 0, extraCalls = 0, extraDestroyed = 0;
  BaseElement* dying = (new BaseElement())->init();
  screen.anchorElement(dying, ScreenSizeMgr::kLeft | ScreenSizeMgr::kStretchWidth);
  screen.addListener(dying, new FunctionListener(nullptr, &calls, &destroyed));
  EXPECT_EQ(calls, 1);
  // A second listener for the same key is applied once and not kept.
  screen.addListener(dying, new FunctionListener(nullptr, &extraCalls, &extraDestroyed));
  EXPECT_EQ(extraCalls, 1);
  EXPECT_EQ(extraDestroyed, 1);

  dying->release();
  EXPECT_EQ(destroyed, 1);
  screen.setScreenSize(640, 1136);  // would write into the dead element if it were still listed
  EXPECT_EQ(calls, 1);

  // The registered listener itself, added again (a screen registering on every show), is
  // applied once more and stays registered.
  int shownCalls = 0, shownDestroyed = 0;
  ScreenSizeMgr::Listener* registered = new FunctionListener(nullptr, &shownCalls, &shownDestroyed);
  BaseElement* shown = (new BaseElement())->init();
  screen.addListener(shown, registered);
  screen.addListener(shown, registered);
  EXPECT_EQ(shownCalls, 2);
  EXPECT_EQ(shownDestroyed, 0);
  screen.relayoutAll();
  EXPECT_EQ(shownCalls, 3);
  shown->release();
  EXPECT_EQ(shownDestroyed, 1);
}

TEST_F(ScreenSizeMgrTest, ListenersMayChangeTheRegistryWhileTheyAreTold) {
  bool armed = false;
  int callsA = 0, destroyedA = 0, callsB = 0, destroyedB = 0, callsSelf = 0, destroyedSelf = 0;
  int callsAdder = 0, destroyedAdder = 0, callsAdded = 0, destroyedAdded = 0, callsNested = 0, destroyedNested = 0;
  BaseElement* a = element(0, 0, 0, 0);
  BaseElement* b = element(0, 0, 0, 0);
  BaseElement* self = element(7, 0, 0, 0);
  BaseElement* adder = element(0, 0, 0, 0);
  BaseElement* added = element(0, 0, 0, 0);
  BaseElement* nested = element(0, 0, 0, 0);
  BaseElement* anchoredLate = element(30, 0, 0, 0);
  setScreen(1536, 2048, ScreenSizeMgr::kFit);  // offset x 40

  // a and b remove each other: whichever is told first, the other is not told any more.
  screen.addListener(a, new FunctionListener([&](BaseElement*) { if (armed) screen.removeElement(b); }, &callsA, &destroyedA));
  screen.addListener(b, new FunctionListener([&](BaseElement*) { if (armed) screen.removeElement(a); }, &callsB, &destroyedB));
  screen.anchorElement(self, ScreenSizeMgr::kLeft);
  screen.addListener(self, new FunctionListener([&](BaseElement* key) { if (armed) screen.removeElement(key); },
                                                &callsSelf, &destroyedSelf));
  screen.addListener(adder, new FunctionListener([&](BaseElement*) {
    if (armed && callsAdded == 0) screen.addListener(added, new FunctionListener(nullptr, &callsAdded, &destroyedAdded));
  }, &callsAdder, &destroyedAdder));
  screen.addListener(nested, new FunctionListener([&](BaseElement*) {
    if (!armed) return;
    screen.anchorElement(anchoredLate, ScreenSizeMgr::kLeft);
    screen.relayoutAll();  // re-applies the rules, does not tell the listeners again
  }, &callsNested, &destroyedNested));

  callsA = callsB = callsSelf = callsAdder = callsNested = 0;
  armed = true;
  screen.relayoutAll();
  EXPECT_EQ(callsA + callsB, 1);
  EXPECT_EQ(destroyedA + destroyedB, 1);
  EXPECT_EQ(callsSelf, 1);
  EXPECT_EQ(destroyedSelf, 1);
  EXPECT_EQ(callsAdder, 1);
  EXPECT_EQ(callsAdded, 1);  // told once, when it was added
  EXPECT_EQ(callsNested, 1);
  EXPECT_NEAR(anchoredLate->x, -10, 1e-3);

  armed = false;
  setScreen(640, 960, ScreenSizeMgr::kFit);  // offset 0
  EXPECT_EQ(callsAdded, 2);  // registered by then
  EXPECT_EQ(callsSelf, 1);   // gone with its element's registration
  EXPECT_NEAR(self->x, -33, 1e-3);  // ... which also took it out of the left list
  EXPECT_NEAR(anchoredLate->x, 30, 1e-3);

  QvAutoreleasePool::drainAndRelease();  // the elements die, and their listeners with them
  for (int destroyed : {destroyedA, destroyedB, destroyedSelf, destroyedAdder, destroyedAdded, destroyedNested}) {
    EXPECT_EQ(destroyed, 1);
  }
}

TEST_F(ScreenSizeMgrTest, AnElementDyingOnAnotherThreadWaitsForItsListener) {
  BaseElement* key = element(0, 0, 0, 0);
  std::promise<void> started;
  std::future<void> startedSignal = started.get_future();
  std::atomic<bool> armed{false};
  std::atomic<bool> removed{false};
  bool removedWhileRunning = true;
  int calls = 0, destroyed = 0;
  screen.addListener(key, new FunctionListener([&](BaseElement*) {
    if (!armed) return;
    started.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    removedWhileRunning = removed;
  }, &calls, &destroyed));
  armed = true;
  std::thread loader([&] {
    startedSignal.wait();
    ScreenSizeMgr::instance().removeElement(key);
    removed = true;
  });
  screen.relayoutAll();
  loader.join();
  EXPECT_FALSE(removedWhileRunning);
  EXPECT_TRUE(removed);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(calls, 2);
}

}  // namespace
