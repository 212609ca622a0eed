#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Action.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/ElementTouchStates.h"
#include "qvframework/visual/Timeline.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

class ElementTreeTest : public VisualTest {};

// Counts its updates and deaths.
class Probe : public BaseElement {
 public:
  static Probe* create(int* deaths) {
    auto* probe = new Probe();
    probe->init();
    probe->deaths_ = deaths;
    return qvAutorelease(probe);
  }
  void update(float dt) override {
    ++updates;
    if (onUpdate) onUpdate();
    BaseElement::update(dt);
  }
  void dealloc() override {
    if (deaths_) ++*deaths_;
    BaseElement::dealloc();
  }

  int updates = 0;
  std::function<void()> onUpdate;

 private:
  int* deaths_ = nullptr;
};

struct DrawPositionCase {
  const char* name;
  int8_t anchor, parentAnchor;
  float x, y;
  float expectedX, expectedY;
};

// Parent at (100, 50) of size 200 x 100; the element is 20 x 10.
TEST_F(ElementTreeTest, DrawPositionFollowsAnchorsAndParentAnchors) {
  const DrawPositionCase cases[] = {
      {"fresh element: absolute", BaseElement::LEFT | BaseElement::TOP, BaseElement::kNoParentAnchor, 3, 4, 3, 4},
      {"centre on centre", BaseElement::CENTER, BaseElement::CENTER, 0, 0, 190, 95},
      {"top-left on top-left", BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP, 5, 6, 105, 56},
      {"bottom-right on bottom-right", BaseElement::RIGHT | BaseElement::BOTTOM, BaseElement::RIGHT | BaseElement::BOTTOM,
       -1, -2, 279, 138},
      {"custom points", BaseElement::CUSTOM, BaseElement::CUSTOM, 1, 2, 100 + 1 + 30 - 7, 50 + 2 + 40 - 8},
      {"top wins over bottom", BaseElement::TOP | BaseElement::BOTTOM | BaseElement::LEFT, BaseElement::TOP | BaseElement::LEFT,
       0, 0, 100, 50},
  };
  BaseElement* parent = element(100, 50, 200, 100);
  for (const DrawPositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    BaseElement* e = element(c.x, c.y, 20, 10, parent);
    e->setAnchors(c.anchor, c.parentAnchor);
    e->anchorX = 7;
    e->anchorY = 8;
    e->parentAnchorX = 30;
    e->parentAnchorY = 40;
    e->calculateDrawPositionWithParent();
    EXPECT_FLOAT_EQ(e->drawX, c.expectedX);
    EXPECT_FLOAT_EQ(e->drawY, c.expectedY);
  }
}

TEST_F(ElementTreeTest, NestedDrawPositionsRecurseThroughTheParents) {
  BaseElement* root = element(10, 20, 600, 900);
  BaseElement* panel = element(0, 0, 200, 100, root);
  panel->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  BaseElement* button = element(-5, -5, 40, 20, panel);
  button->setAnchors(BaseElement::RIGHT | BaseElement::BOTTOM, BaseElement::RIGHT | BaseElement::BOTTOM);
  button->calculateDrawPosition(true);
  EXPECT_FLOAT_EQ(panel->drawX, 10 + 300 - 100);
  EXPECT_FLOAT_EQ(panel->drawY, 20 + 450 - 50);
  EXPECT_FLOAT_EQ(button->drawX, 210 + 200 - 5 - 40);
  EXPECT_FLOAT_EQ(button->drawY, 420 + 100 - 5 - 20);
}

TEST_F(ElementTreeTest, ChildSlotsAreReusedAndKeepTheirIndexes) {
  BaseElement* root = BaseElement::create();
  BaseElement* a = element(0, 0, 0, 0);
  BaseElement* b = element(0, 0, 0, 0);
  BaseElement* c = element(0, 0, 0, 0);
  EXPECT_EQ(root->addChild(a), 0);
  EXPECT_EQ(root->addChild(b), 1);
  root->removeChildAt(0);
  EXPECT_EQ(a->parent, nullptr);
  EXPECT_EQ(root->getChild(1), b);  // later children keep their indexes
  EXPECT_EQ(root->childrenCount(), 2);
  EXPECT_EQ(root->addChild(c), 0);  // the empty slot is reused
  EXPECT_EQ(c->parent, root);

  root->removeChild(a);  // not a child any more: nothing changes
  EXPECT_EQ(root->childrenCount(), 2);
  EXPECT_EQ(root->getChild(0), c);
  root->removeChildAt(1);
  EXPECT_EQ(root->childrenCount(), 2);  // trailing empty slots still count
  EXPECT_EQ(root->getChild(5), nullptr);
  EXPECT_EQ(root->getChild(-1), nullptr);

  for (int i = 0; i < 25; ++i) root->addChild(BaseElement::create());
  EXPECT_EQ(root->childrenCount(), 26);
  root->removeAllChildren();
  EXPECT_EQ(root->childrenCount(), 0);
  EXPECT_EQ(c->parent, nullptr);
}

TEST_F(ElementTreeTest, ChildrenAreFoundByNameDepthFirst) {
  BaseElement* root = BaseElement::create();
  BaseElement* first = element(0, 0, 0, 0, root);
  BaseElement* deep = element(0, 0, 0, 0, first);
  BaseElement* second = element(0, 0, 0, 0, root);
  deep->setName(U"button"_qs);
  second->setName(U"button"_qs);
  first->setName(U"panel"_qs);
  EXPECT_EQ(root->getChildWithName(U"button"_qs), deep);  // the first child's subtree comes first
  EXPECT_EQ(root->getChildWithName(U"panel"_qs), first);
  EXPECT_EQ(root->getChildWithName(U"missing"_qs), nullptr);
  EXPECT_EQ(root->getChildWithName(nullptr), nullptr);
}

TEST_F(ElementTreeTest, UpdateRemovesMarkedChildrenAndSurvivesSelfRemoval) {
  int deaths = 0;
  QvRef<BaseElement> root(BaseElement::create());
  Probe* marked = Probe::create(&deaths);
  Probe* frozen = Probe::create(&deaths);
  Probe* leaving = Probe::create(&deaths);
  Probe* steady = Probe::create(&deaths);
  for (Probe* p : {marked, frozen, leaving, steady}) root->addChild(p);
  marked->markForRemoval();
  frozen->updateable = false;
  // Takes itself out of the tree while it updates: the parent keeps it alive until it returns.
  leaving->onUpdate = [parent = root.get(), leaving] { parent->removeChild(leaving); };
  QvAutoreleasePool::drainAndRelease();

  root->update(0.016f);
  EXPECT_EQ(deaths, 2);  // the marked child and the one that left
  EXPECT_EQ(root->getChild(0), nullptr);
  EXPECT_EQ(root->getChild(2), nullptr);
  EXPECT_EQ(frozen->updates, 0);
  EXPECT_EQ(steady->updates, 1);

  // Alone, every child before it idle: the pass still asks whether the child is idle, and must
  // ask while it is held (the sanitizers and valgrind see a read of a freed child otherwise).
  QvRef<BaseElement> lone(BaseElement::create());
  Probe* alone = Probe::create(&deaths);
  lone->addChild(alone);
  alone->onUpdate = [parent = lone.get(), alone] { parent->removeChild(alone); };
  QvAutoreleasePool::drainAndRelease();
  lone->update(0.016f);
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(lone->getChild(0), nullptr);
}

// The pass reads the children's slots straight from the array: whatever a child's update does to
// its parent's list (empty a later slot, fill one, grow the array, swap it) the pass goes on with
// the list as it is now, up to the slots there were at its start.
struct ListChangeCase {
  const char* name;
  // Run by the first of the root's four children, during its update.
  std::function<void(BaseElement* root, Probe* replacement)> change;
  // Which of the four original children and the replacement are updated.
  std::vector<int> expectedUpdates;
};

TEST_F(ElementTreeTest, APassFollowsTheListAsAChildsUpdateChangesIt) {
  const ListChangeCase cases[] = {
      {"a later child removed", [](BaseElement* root, Probe*) { root->removeChildAt(2); }, {1, 1, 0, 1, 0}},
      {"a later slot refilled",
       [](BaseElement* root, Probe* replacement) {
         root->removeChildAt(2);
         root->addChildAt(replacement, 2);
       },
       {1, 1, 0, 1, 1}},
      {"the array grown past its capacity",
       [](BaseElement* root, Probe*) {
         for (int i = 0; i < 40; ++i) root->addChild(BaseElement::create());
       },
       {1, 1, 1, 1, 0}},
      {"the array grown and a later slot refilled",
       [](BaseElement* root, Probe* replacement) {
         for (int i = 0; i < 40; ++i) root->addChild(BaseElement::create());
         root->removeChildAt(1);
         root->addChildAt(replacement, 1);
       },
       {1, 0, 1, 1, 1}},
      {"every child removed, one added in a slot yet to come",
       [](BaseElement* root, Probe* replacement) {
         root->removeAllChildren();
         root->addChildAt(replacement, 3);
       },
       {1, 0, 0, 0, 1}},
      {"a slot past the pass's end filled",
       [](BaseElement* root, Probe* replacement) { root->addChildAt(replacement, 4); }, {1, 1, 1, 1, 0}},
  };
  for (const ListChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    int deaths = 0;
    QvRef<BaseElement> root(BaseElement::create());
    std::vector<QvRef<Probe>> probes;
    for (int i = 0; i < 5; ++i) probes.emplace_back(Probe::create(&deaths));
    for (int i = 0; i < 4; ++i) root->addChild(probes[i]);
    // The old list stays readable after a swap, so a pass that kept reading it would be seen.
    const QvRef<QvArray<BaseElement>> firstList(root->getChildren());
    probes[0]->onUpdate = [&] { c.change(root.get(), probes[4].get()); };
    root->update(0.1f);
    std::vector<int> updates;
    for (const QvRef<Probe>& probe : probes) updates.push_back(probe->updates);
    EXPECT_EQ(updates, c.expectedUpdates);
    probes[0]->onUpdate = nullptr;
    QvAutoreleasePool::drainAndRelease();
  }
}

// The parent holds a child that leaves during its own update until that update returns, then lets
// it go at once: no reference is lost or kept.
TEST_F(ElementTreeTest, AChildThatLeavesDuringItsUpdateIsFreedRightAfterIt) {
  int deaths = 0;
  QvRef<BaseElement> root(BaseElement::create());
  Probe* leaving = Probe::create(&deaths);
  Probe* next = Probe::create(&deaths);
  root->addChild(leaving);
  root->addChild(next);
  int deathsSeenByNext = -1;
  leaving->onUpdate = [&] {
    root->removeChild(leaving);
    EXPECT_EQ(deaths, 0);
  };
  next->onUpdate = [&] { deathsSeenByNext = deaths; };
  QvAutoreleasePool::drainAndRelease();
  root->update(0.1f);
  EXPECT_EQ(deathsSeenByNext, 1);
  EXPECT_EQ(next->count, 1);
}

// x from 0 to 100 over one second, stopped until played.
Timeline* slideRight() {
  Timeline* slide = Timeline::createWithMaxKeyFrames(2);
  slide->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
  slide->addKeyFrame(1, keyFrameType(TRACK_POSITION), 100, 0);
  return slide;
}

struct WakeCase {
  const char* name;
  // Done to the leaf (or its parent) of a tree that has gone idle.
  std::function<void(BaseElement* parent, BaseElement* leaf, bool& fired)> wake;
  // What the next update of the root must have done.
  std::function<bool(BaseElement* parent, BaseElement* leaf, bool fired)> done;
};

// root > parent > leaf, all plain elements: after an update with nothing to do the whole tree is
// passed by, and anything that gives the leaf work makes the root's next update reach it.
TEST_F(ElementTreeTest, IdleSubtreesAreWokenByWhatGivesThemWork) {
  const WakeCase cases[] = {
      {"timeline played on the deep leaf", [](BaseElement*, BaseElement* leaf, bool&) { leaf->playTimeline(0); },
       [](BaseElement*, BaseElement* leaf, bool) { return leaf->x == 50; }},
      {"command deferred on the deep leaf",
       [](BaseElement*, BaseElement* leaf, bool& fired) { leaf->addDeferredCommand(0, false, [&fired] { fired = true; }); },
       [](BaseElement*, BaseElement*, bool fired) { return fired; }},
      {"leaf marked for removal", [](BaseElement*, BaseElement* leaf, bool&) { leaf->markForRemoval(); },
       [](BaseElement* parent, BaseElement*, bool) { return parent->getChild(0) == nullptr; }},
      {"child with a queued command added",
       [](BaseElement* parent, BaseElement*, bool& fired) {
         BaseElement* late = BaseElement::create();
         late->addDeferredCommand(0, false, [&fired] { fired = true; });
         parent->addChild(late);
       },
       [](BaseElement*, BaseElement*, bool fired) { return fired; }},
  };
  for (const WakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    QvRef<BaseElement> root(BaseElement::create());
    BaseElement* parent = BaseElement::create();
    BaseElement* leaf = BaseElement::create();
    leaf->addTimeline(slideRight());
    root->addChild(parent);
    parent->addChild(leaf);
    root->update(0.5f);
    ASSERT_TRUE(root->isIdle());
    ASSERT_TRUE(leaf->isIdle());
    bool fired = false;
    c.wake(parent, leaf, fired);
    EXPECT_FALSE(root->isIdle());
    root->update(0.5f);
    EXPECT_TRUE(c.done(parent, leaf, fired));
    QvAutoreleasePool::drainAndRelease();
  }
}

// The first child is passed while idle; the second then plays the first's timeline in the same
// update. The root must not end that update idle, or the first child would never move again.
TEST_F(ElementTreeTest, AWakeDuringTheParentsUpdateReachesChildrenAlreadyPassed) {
  QvRef<BaseElement> root(BaseElement::create());
  BaseElement* first = BaseElement::create();
  BaseElement* second = BaseElement::create();
  first->addTimeline(slideRight());
  root->addChild(first);
  root->addChild(second);
  second->addDeferredCommand(0, false, [first] { first->playTimeline(0); });
  QvAutoreleasePool::drainAndRelease();

  root->update(0.25f);
  EXPECT_FALSE(root->isIdle());
  root->update(0.25f);
  EXPECT_EQ(first->x, 25);
}

// An element whose class adds work of its own to update is updated every frame, whatever lies
// under it, and so are the plain elements above it.
TEST_F(ElementTreeTest, ElementsWithTheirOwnUpdateNeverGoIdle) {
  QvRef<BaseElement> root(BaseElement::create());
  BaseElement* parent = BaseElement::create();
  Probe* probe = Probe::create(nullptr);
  root->addChild(parent);
  parent->addChild(probe);
  QvAutoreleasePool::drainAndRelease();
  for (int i = 0; i < 3; ++i) root->update(0.1f);
  EXPECT_EQ(probe->updates, 3);
  EXPECT_FALSE(root->isIdle());
  EXPECT_FALSE(probe->isIdle());
}

TEST_F(ElementTreeTest, DeferredCommandsFireInOrderAndRepeat) {
  BaseElement* e = BaseElement::create();
  std::vector<std::string> fired;
  e->addDeferredCommand(0.75f, false, [&] { fired.push_back("once"); });
  e->addDeferredCommand(0.25f, true, [&] { fired.push_back("tick"); });
  e->addDeferredCommand(0.5f, false, [&] {
    fired.push_back("spawner");
    e->addDeferredCommand(0, false, [&] { fired.push_back("spawned"); });  // waits for the next update
  });
  for (int i = 0; i < 4; ++i) e->update(0.25f);
  const std::vector<std::string> expected = {"tick", "tick", "spawner", "once", "tick", "spawned", "tick"};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(e->deferredCommandCount(), 1u);  // only the repeating one is left
}

TEST_F(ElementTreeTest, SizeHelpers) {
  BaseElement* e = element(10, 20, 100, 50);
  e->setRotationCenterByAnchor(BaseElement::LEFT | BaseElement::BOTTOM);
  EXPECT_FLOAT_EQ(e->rotationCenterX, -50);
  EXPECT_FLOAT_EQ(e->rotationCenterY, 25);
  e->setRotationCenterByAnchor(BaseElement::HCENTER);
  EXPECT_FLOAT_EQ(e->rotationCenterX, 0);
  EXPECT_FLOAT_EQ(e->rotationCenterY, 25);  // no vertical flag: unchanged

  e->scaleToSize(200, 25, true);
  EXPECT_FLOAT_EQ(e->scaleX, 2);
  EXPECT_FLOAT_EQ(e->scaleY, 0.5f);
  EXPECT_FLOAT_EQ(e->width, 200);
  EXPECT_FLOAT_EQ(e->height, 25);
  BaseElement* empty = element(0, 0, 0, 10);
  empty->scaleToSize(50, 50, true);
  EXPECT_FLOAT_EQ(empty->scaleX, 1);
  EXPECT_FLOAT_EQ(empty->height, 10);

  // Children beyond the right and bottom widen it; one left of it too, without moving it.
  BaseElement* box = element(100, 100, 10, 10);
  element(50, 5, 20, 20, box)->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  element(-30, 0, 5, 5, box)->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  box->fitSizeToChildren();
  EXPECT_FLOAT_EQ(box->x, 100);
  EXPECT_FLOAT_EQ(box->width, 100);  // from 70 to 170
  EXPECT_FLOAT_EQ(box->height, 25);
}

TEST_F(ElementTreeTest, AlignmentTextsAreParsedBySubstring) {
  const std::pair<const char32_t*, int> cases[] = {
      {U"CENTER", 18}, {U"LEFT|BOTTOM", 33}, {U"BOTTOM LEFT", 33}, {U"TOP,RIGHT", 12}, {U"HCENTER", 2},
      {U"VCENTER", 16}, {U"LEFT_CUSTOM", 64}, {U"", 0},         {U"middle", 0},
  };
  for (const auto& [text, flags] : cases) {
    EXPECT_EQ(BaseElement::parseAlignment(QvString::createWithUtf32(text, -1)), flags) << QvString::createWithUtf32(text, -1)->toStdString();
  }
}

TEST_F(ElementTreeTest, CopiesKeepPropertiesChildrenAndTimelines) {
  BaseElement* original = element(1, 2, 30, 40);
  original->setName(U"hero"_qs);
  original->rotation = 12;
  original->color = {0.5f, 0.25f, 1, 0.75f};
  original->blendMode = 3;
  original->tag = 99;
  original->setAnchors(BaseElement::CENTER, BaseElement::BOTTOM);
  original->setTouchHandler(BaseElement::kTouchDown, [](float, float, int32_t) { return true; });
  BaseElement* child = element(5, 5, 1, 1, original);
  child->setName(U"eye"_qs);
  TimelineDelegate delegate;
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->delegate = &delegate;
  KeyFrame key;
  KeyFrame::makeSimpleAction(key, original, AC_SV, 0, 0, 0);
  timeline->addKeyFrame(key);
  original->addTimelineAt(timeline, 2);

  BaseElement* copied = original->copy(true, true, false);
  EXPECT_NE(copied, original);
  EXPECT_EQ(copied->name, original->name);
  EXPECT_FLOAT_EQ(copied->rotation, 12);
  EXPECT_FLOAT_EQ(copied->color.a, 0.75f);
  EXPECT_EQ(copied->blendMode, 3);
  EXPECT_EQ(copied->anchor, BaseElement::CENTER);
  EXPECT_EQ(copied->parentAnchor, BaseElement::BOTTOM);
  EXPECT_EQ(copied->tag, -1);  // not copied: tag and handlers
  EXPECT_TRUE(copied->touchHandlers.empty());
  ASSERT_NE(copied->getChildWithName(U"eye"_qs), nullptr);
  EXPECT_NE(copied->getChildWithName(U"eye"_qs), child);
  EXPECT_EQ(copied->getChildWithName(U"eye"_qs)->parent, copied);

  EXPECT_EQ(copied->timelinesCount(), 3);
  EXPECT_EQ(copied->getTimeline(0), nullptr);  // empty slots stay empty
  Timeline* copiedTimeline = copied->getTimeline(2);
  ASSERT_NE(copiedTimeline, nullptr);
  EXPECT_EQ(copiedTimeline->delegate, &delegate);
  EXPECT_EQ(copiedTimeline->owner, copied);
  copied->playTimeline(2);  // the copied action hides the copy, not the original
  EXPECT_FALSE(copied->visible);
  EXPECT_TRUE(original->visible);
}

TEST_F(ElementTreeTest, HelperGeometry) {
  BaseElement* root = element(0, 0, 100, 100);
  root->setScale(2);
  root->rotation = 10;
  BaseElement* child = element(40, 50, 20, 10, root);
  child->scaleY = 3;
  child->rotation = 5;
  child->calculateDrawPosition(true);
  EXPECT_FLOAT_EQ(BaseElementHelper::getAbsoluteRotation(child), 15);
  const ElementRect rect = BaseElementHelper::getScaledRect(child);
  EXPECT_FLOAT_EQ(rect.width, 40);
  EXPECT_FLOAT_EQ(rect.height, 60);
  EXPECT_FLOAT_EQ(rect.x, 40 - 10);
  EXPECT_FLOAT_EQ(rect.y, 50 - 25);
  const Vector centre = BaseElementHelper::getCenter(child);
  EXPECT_FLOAT_EQ(centre.x, 50);
  EXPECT_FLOAT_EQ(centre.y, 55);

  struct MoveCase {
    float value, target, speed, dt, expected;
    bool reached;
  };
  const MoveCase moves[] = {
      {0, 10, 4, 1, 4, false}, {8, 10, 4, 1, 10, true}, {10, 0, 20, 1, 0, true}, {5, 5, 1, 1, 5, false},
  };
  for (const MoveCase& m : moves) {
    float value = m.value;
    EXPECT_EQ(BaseElementHelper::moveTowards(&value, m.target, m.speed, m.dt), m.reached) << m.value << "->" << m.target;
    EXPECT_FLOAT_EQ(value, m.expected);
  }
}

TEST_F(ElementTreeTest, TouchStatesRestoreExactlyWhatWasTouchable) {
  BaseElement* root = BaseElement::create();
  BaseElement* on = element(0, 0, 0, 0, root);
  BaseElement* off = element(0, 0, 0, 0, root);
  BaseElement* grandchild = element(0, 0, 0, 0, on);
  off->setTouchMode(BaseElement::kTouchable, false);
  for (bool recursive : {false, true}) {
    SCOPED_TRACE(recursive);
    ElementTouchStates* states = ElementTouchStates::create(recursive);
    states->saveAndSetTouchMode(root, BaseElement::kTouchable, false);
    EXPECT_FALSE(on->hasTouchMode(BaseElement::kTouchable));
    EXPECT_EQ(grandchild->hasTouchMode(BaseElement::kTouchable), !recursive);
    EXPECT_TRUE(root->hasTouchMode(BaseElement::kTouchable));  // the root itself is left alone
    states->restoreTouchModes(root);
    EXPECT_TRUE(on->hasTouchMode(BaseElement::kTouchable));
    EXPECT_TRUE(grandchild->hasTouchMode(BaseElement::kTouchable));
    EXPECT_FALSE(off->hasTouchMode(BaseElement::kTouchable));
  }
}

}  // namespace
