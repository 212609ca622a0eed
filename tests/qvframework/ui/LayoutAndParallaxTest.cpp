// Layout rows, the parallax pager and its stops, the endless-background mover and page bullets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/ui/BulletBar.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/ParallaxContainer.h"
#include "qvframework/ui/ParallaxElementMover.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "tests/qvframework/visual/ImageTestSupport.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

using LayoutTest = VisualTest;

// The row gives children a left edge and takes the vertical half of their anchor from its own
// alignment. Places are running sums of width plus gap: 10 + 5 = 15, 15 + 20 + 5 = 40, and the box
// ends at 40 + 30 = 70, with no gap after the last child.
TEST_F(LayoutTest, HBoxPlacesChildrenLeftToRightWithItsGap) {
  struct Case {
    int32_t alignment;
    int8_t expectedAnchor;
  };
  // The anchors are sums of a horizontal and a vertical flag. The left flag is 1, so TOP (8) gives
  // 9, VCENTER (16) gives 17 and BOTTOM (32) gives 33.
  const Case cases[] = {{BaseElement::TOP, 9}, {BaseElement::VCENTER, 17}, {BaseElement::BOTTOM, 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    HBox* box = HBox::create()->initWithOffsetAlignHeight(5, c.alignment, 40);
    std::vector<BaseElement*> children;
    for (float w : {10.0f, 20.0f, 30.0f}) children.push_back(element(0, 0, w, 8, box));
    EXPECT_EQ(box->width, 70);
    EXPECT_EQ(box->height, 40);
    EXPECT_EQ(children[0]->x, 0);
    EXPECT_EQ(children[1]->x, 15);
    EXPECT_EQ(children[2]->x, 40);
    for (BaseElement* child : children) {
      EXPECT_EQ(child->anchor, c.expectedAnchor);
      EXPECT_EQ(child->parentAnchor, c.expectedAnchor);
    }
  }
}

// Scaling works about a child's centre, so layout() has to move a scaled child to bring its
// visible edge to the wanted place. The scale is set after the children were added, which is why
// the row needs an explicit layout().
TEST_F(LayoutTest, HBoxLayoutPutsScaledChildrenEdgeToEdge) {
  HBox* box = HBox::create()->initWithOffsetAlignHeight(5, BaseElement::BOTTOM, 40);
  BaseElement* a = element(0, 0, 10, 20, box);
  BaseElement* b = element(0, 0, 20, 20, box);
  a->setScale(0.5f);
  box->layout();
  // The half-size child's left edge stays at 0; it is 5 wide, so the next starts at 10.
  EXPECT_EQ(a->x, -2.5f);
  // Half of the lost height, (20 - 10) / 2 = 5, pushes the child down so that its visible bottom
  // edge meets the bottom again.
  EXPECT_EQ(a->y, 5);
  EXPECT_EQ(b->x, 10);
  EXPECT_EQ(box->width, 30);
  // A repeated call is not neutral: x is computed afresh, but y grows by another 5. Callers that
  // lay out the same row twice see scaled children drift.
  box->layout();
  EXPECT_EQ(a->y, 10);  // the vertical correction is added again
}

// The description has no height key here; "width" feeds the size across the row, as it does for a
// column. A null node yields no box instead of an empty one.
TEST_F(LayoutTest, HBoxFromAnElementDescriptionTakesWidthAsItsHeight) {
  XMLNode* node = XMLNode::create();
  node->setAttribute("offset", "6");
  node->setAttribute("align", "VCENTER");
  node->setAttribute("width", "44");
  HBox* box = HBox::createFromXml(node);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->gap, 6);
  EXPECT_EQ(box->verticalAlignment, BaseElement::VCENTER);
  EXPECT_EQ(box->height, 44);
  EXPECT_EQ(HBox::createFromXml(nullptr), nullptr);
}

// The column mirrors the row: y is the running sum of height plus gap, and the alignment picks the
// horizontal half of the anchor. With gap -25 the second child starts at 40 - 25 = 15 and the box
// ends at 15 + 30 = 45.
TEST_F(LayoutTest, VBoxStacksChildrenTopToBottomWithItsGap) {
  struct Case {
    int32_t alignment;
    int8_t expectedAnchor;
  };
  // The top flag is 8; LEFT, HCENTER and RIGHT add 1, 2 and 4 to it.
  const Case cases[] = {{BaseElement::LEFT, 9}, {BaseElement::HCENTER, 10}, {BaseElement::RIGHT, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    // A negative gap overlaps the lines.
    VBox* box = VBox::create()->initWithOffsetAlignWidth(-25, c.alignment, 300);
    BaseElement* first = element(0, 0, 50, 40, box);
    BaseElement* second = element(0, 0, 50, 30, box);
    EXPECT_EQ(box->height, 45);
    EXPECT_EQ(box->width, 300);
    EXPECT_EQ(first->y, 0);
    EXPECT_EQ(second->y, 15);
    EXPECT_EQ(second->anchor, c.expectedAnchor);
    EXPECT_EQ(second->parentAnchor, c.expectedAnchor);
  }
  VBox* loose = VBox::create()->initWithOffsetAlignWidth(4, BaseElement::CUSTOM, 100);
  BaseElement* child = element(0, 0, 10, 10, loose);
  // The anchors are changed after the child was added, so the check below shows that adding a
  // sibling does not reset them.
  child->setAnchors(BaseElement::BOTTOM, BaseElement::BOTTOM);
  // Index 3 is past the end of a column holding one child. The new child still counts towards the
  // height: 10 + 4 + 10 = 24.
  loose->addChildAt(element(0, 0, 10, 10, nullptr), 3);
  EXPECT_EQ(child->anchor, BaseElement::BOTTOM) << "other alignments leave the anchors alone";
  EXPECT_EQ(loose->height, 24);
  // Emptying must also reset the running height, or the next child would start below the space of
  // the removed ones.
  loose->removeAllChildren();
  EXPECT_EQ(element(0, 0, 10, 10, loose)->y, 0) << "an emptied column starts again at the top";
}

// Same correction as in the row, with the axes swapped: along the column y is recomputed, across
// it x is adjusted relative to its current value.
TEST_F(LayoutTest, VBoxLayoutStacksScaledChildrenEdgeToEdge) {
  VBox* box = VBox::create()->initWithOffsetAlignWidth(5, BaseElement::LEFT, 100);
  BaseElement* a = element(0, 0, 20, 10, box);
  BaseElement* b = element(0, 0, 20, 20, box);
  a->setScale(0.5f);
  box->layout();
  // The half-size child's top edge stays at 0; it is 5 high, so the next starts at 10.
  EXPECT_EQ(a->y, -2.5f);
  // Half of the lost width, (20 - 10) / 2 = 5, moves the child left so that its visible left edge
  // is back at 0.
  EXPECT_EQ(a->x, -5);
  EXPECT_EQ(b->y, 10);
  EXPECT_EQ(box->height, 30);
  box->layout();
  EXPECT_EQ(a->x, -10) << "the horizontal correction is added again";
  EXPECT_EQ(a->y, -2.5f);
}

TEST_F(LayoutTest, VBoxFromAnElementDescription) {
  XMLNode* node = XMLNode::create();
  node->setAttribute("offset", "-6");
  node->setAttribute("align", "RIGHT");
  node->setAttribute("width", "210");
  VBox* box = VBox::createFromXml(node);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->offset, -6);
  EXPECT_EQ(box->align, BaseElement::RIGHT);
  EXPECT_EQ(box->width, 210);
  EXPECT_EQ(VBox::createFromXml(nullptr), nullptr);
}

// Records the pager's notices so tests can check their number and order. The moved changes are
// summed, so drag and settling can be compared with one total.
class PagerDelegate : public ParallaxContainerProtocol {
 public:
  void parallaxContainerWillMoveToStop(ParallaxContainer*, int32_t index, int32_t direction) override {
    willMove.push_back({index, direction});
  }
  void parallaxContainerDidStop(ParallaxContainer*, int32_t index) override { stopped.push_back(index); }
  void parallaxContainerMoved(ParallaxContainer*, float change) override { moved += change; }
  std::vector<std::pair<int32_t, int32_t>> willMove;
  // Stop indices in the order in which the pager came to rest on them.
  std::vector<int32_t> stopped;
  float moved = 0;
};

class ParallaxTest : public VisualTest {
 protected:
  // Builds a pager with the given stops that reports to the fixture's delegate. The zero touch
  // delay hands touches to the layers at once; tests about holding a touch back set their own
  // delay.
  ParallaxContainer* pager(std::vector<float> stops) {
    ParallaxContainer* p = ParallaxContainer::create();
    for (float s : stops) p->addStopPosition(s);
    p->delegate = &delegate;
    p->touchDelay = 0;
    return p;
  }
  // Advances only the pager, by count frames of 1/60 s, so 60 frames are one second of settling.
  static void frames(ParallaxContainer* p, int count) {
    for (int i = 0; i < count; ++i) p->update(1.0f / 60);
  }
  PagerDelegate delegate;
};

// A release picks the nearest stop that does not lie behind the last drag direction. Dragging
// right lowers the position: 30 to the right of 100 gives 70, where 100 is nearest but behind, so
// the pager goes on to 0. If no stop lies ahead, as at 230, it returns to the last one.
TEST_F(ParallaxTest, AReleaseSettlesOnTheStopInTheDragsDirection) {
  struct Case {
    const char* name;
    float dragX;  // finger movement, in moves of at most 10
    float expectedPosition;
    int32_t expectedStop;
    // In the cases below, 1 stands for a drag to the right, towards lower positions, and 2 for a
    // drag to the left.
    int32_t expectedDirection;  // -1: no notice (back where the drag began)
  };
  const Case cases[] = {
      {"right 30 from 100: 100 is nearer but behind the drag", 30, 0, 0, 1},
      {"left 30 from 100", -30, 200, 2, 2},
      {"right 70 from 100: the nearest stop, 0", 70, 0, 0, 1},
      {"left 130 from 100: past the last stop, which stays", -130, 200, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate = PagerDelegate();
    ParallaxContainer* p = pager({0, 100, 200});
    // Jumps without animation. The jump must send no notices, since the checks below expect
    // exactly one willMove and one stop, both from the release.
    p->moveToStop(1, false);
    ASSERT_EQ(p->position, 100);
    p->onTouchDown(300, 500, 0);
    // The drag is cut into equal moves, for example 70 into 7 moves of 10, so the position is
    // followed over several touch events.
    const int steps = static_cast<int>(std::ceil(std::fabs(c.dragX) / 10));
    for (int i = 1; i <= steps; ++i) p->onTouchMove(300 + c.dragX * static_cast<float>(i) / steps, 500, 0);
    EXPECT_FLOAT_EQ(p->position, 100 - c.dragX);
    p->onTouchUp(300 + c.dragX, 500, 0);
    ASSERT_EQ(delegate.willMove.size(), 1u);
    EXPECT_EQ(delegate.willMove[0].first, c.expectedStop);
    EXPECT_EQ(delegate.willMove[0].second, c.expectedDirection);
    // Two seconds are ample: the speed does not fall below 200 per second and the longest way left
    // is 70.
    frames(p, 120);
    EXPECT_EQ(p->position, c.expectedPosition);
    EXPECT_EQ(delegate.stopped, std::vector<int32_t>{c.expectedStop});
    // Changes are reported with the finger's sign, opposite to the position's. For the first case
    // the drag adds 30 and the settling from 70 to 0 adds 70, which is 100 in all.
    EXPECT_FLOAT_EQ(delegate.moved, 100 - c.expectedPosition);
  }
}

// The stop chosen on release is the one the drag started from, so the delegate gets no willMove
// notice. The pager still glides the remaining 5 back to 100.
TEST_F(ParallaxTest, AShortDragBackToItsOwnStopReturnsThereQuietly) {
  ParallaxContainer* p = pager({0, 100, 200});
  p->moveToStop(1, false);
  p->onTouchDown(300, 500, 0);
  p->onTouchMove(290, 500, 0);
  p->onTouchMove(295, 500, 0);  // last direction: right, position 105, nearest 100 lies behind
  p->onTouchUp(295, 500, 0);
  EXPECT_TRUE(delegate.willMove.empty());
  frames(p, 60);
  EXPECT_EQ(p->position, 100);
}

// The speed is the square of the remaining distance, clamped to 200 and 1000. For 20 it is 400,
// for 10 the square 100 is raised to 200, and for 40 the square 1600 is cut to 1000.
TEST_F(ParallaxTest, MovesAtTheSquaredDistanceBetween200And1000PerSecond) {
  struct Case {
    float stop;
    float speed;
  };
  const Case cases[] = {{10, 200}, {40, 1000}, {20, 400}, {5, 200}, {100, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    ParallaxContainer* p = pager({0, c.stop});
    p->moveToStop(1, true);
    // One tiny step keeps the remaining distance practically at its starting value, so the
    // travelled way shows the starting speed: 400 * 0.001 = 0.4 for the stop at 20.
    p->update(0.001f);
    EXPECT_NEAR(p->position, c.speed * 0.001f, 1e-4);
  }
}

// The position is clamped on each move, not on release. Moving right from 0 would give -50 and
// stays at 0; with the limit lowered to 60, moves of 50 and 100 to the left would reach 150 and
// stop at 60.
TEST_F(ParallaxTest, DraggingKeepsThePositionBetween0And10000) {
  ParallaxContainer* p = pager({});
  p->onTouchDown(300, 500, 0);
  p->onTouchMove(350, 500, 0);
  EXPECT_EQ(p->position, 0);
  p->largestPosition = 60;
  p->onTouchMove(300, 500, 0);
  p->onTouchMove(200, 500, 0);
  EXPECT_EQ(p->position, 60);
  // With an empty stop list the release must leave the pager where it is and not start a move.
  p->onTouchUp(200, 500, 0);  // no stops: nothing is chosen
  EXPECT_FALSE(p->moving);
}

// An added element gets a parent of its own, and the pager shifts that parent by minus position
// times factor: 100 * 0.25 = 25 for the far layer. The element's own x stays free for its place
// within the layer.
TEST_F(ParallaxTest, LayersMoveByTheirFactors) {
  ParallaxContainer* p = pager({0, 100});
  BaseElement* near = element(0, 0, 640, 100);
  BaseElement* far = element(0, 0, 640, 100);
  p->addElementWithFactor(near, 1.0f);
  p->addElementWithFactor(far, 0.25f);
  p->moveToStop(1, false);
  EXPECT_EQ(near->parent->x, -100);
  EXPECT_EQ(far->parent->x, -25);
  EXPECT_EQ(near->parentAnchor, BaseElement::LEFT | BaseElement::TOP);
}

TEST_F(ParallaxTest, OnlyTheFirstFingerIsTaken) {
  ParallaxContainer* p = pager({0, 100});
  int childTouches = 0;
  BaseElement* child = element(0, 0, 640, 960);
  // Makes the child take touches wherever they fall, so a count of 0 means that the pager held the
  // touch back and not that it missed.
  child->setTouchMode(BaseElement::kOwnTouchNeedsHit | BaseElement::kHitEverywhere, true);
  child->setTouchHandler(BaseElement::kTouchDown, [&childTouches](float, float, int32_t) { return ++childTouches > 0; });
  p->addElementWithFactor(child, 1);
  // Finger 1 is refused in all three phases before the layers are asked, so a second finger can
  // neither drag nor press.
  EXPECT_FALSE(p->onTouchDown(10, 10, 1));
  EXPECT_FALSE(p->onTouchMove(50, 10, 1));
  EXPECT_FALSE(p->onTouchUp(50, 10, 1));
  EXPECT_EQ(childTouches, 0);
  EXPECT_TRUE(p->onTouchDown(10, 10, 0));
  EXPECT_EQ(childTouches, 1);
}

// While the delay runs, the pager keeps the touch-down to itself, because it may still become a
// drag. Once the delay ends without a drag, the layers get it, followed by a touch-up that came in
// the meantime.
TEST_F(ParallaxTest, AHeldTouchReachesTheLayersAfterTheDelayUnlessItDrags) {
  ParallaxContainer* p = pager({0, 100});
  p->touchDelay = 0.1f;
  std::vector<int32_t> phases;
  BaseElement* child = element(0, 0, 640, 960);
  child->setTouchMode(BaseElement::kOwnTouchNeedsHit | BaseElement::kHitEverywhere, true);
  for (int32_t phase : {BaseElement::kTouchDown, BaseElement::kTouchUp}) {
    child->setTouchHandler(phase, [&phases, phase](float, float, int32_t) {
      phases.push_back(phase);
      return true;
    });
  }
  p->addElementWithFactor(child, 1);
  // A tap: the touch-up waits for the held touch-down.
  p->onTouchDown(10, 10, 0);
  p->onTouchUp(10, 10, 0);
  EXPECT_TRUE(phases.empty());
  // Seven frames are about 0.117 s, just beyond the 0.1 s delay.
  frames(p, 7);
  EXPECT_EQ(phases, (std::vector<int32_t>{BaseElement::kTouchDown, BaseElement::kTouchUp}));
  // A drag beyond the cancel distance: the child never hears of the touch-down.
  phases.clear();
  p->onTouchDown(10, 10, 0);
  // One unit more than the cancel distance turns the held touch into a drag, which drops the
  // pending touch-down.
  p->onTouchMove(10 + p->cancelDistance.x + 1, 10, 0);
  frames(p, 7);
  EXPECT_TRUE(phases.empty());
}

// A row of equal tiles looks endless because it jumps by exactly one tile advance, the width less
// the overlap, so the picture after a jump matches the one before. The cases cover both
// directions, overlapping tiles and a tile as wide as the mover.
TEST_F(LayoutTest, MoverRowsWrapByOneTileLessTheOverlap) {
  struct Case {
    float tileWidth;
    float overlap;
    float speed;
  };
  const Case cases[] = {{40, 0, -50}, {40, 4, -50}, {100, 0, -50}, {30, 2, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tile " << c.tileWidth << " overlap " << c.overlap << " speed " << c.speed);
    ParallaxElementMover* mover = ParallaxElementMover::create();
    mover->setSize(100, 50);
    mover->addElement(element(0, 0, c.tileWidth, 50), c.speed, c.overlap);
    BaseElement* row = mover->getChild(0);
    const int32_t tiles = row->childrenCount();
    const BaseElement* first = row->getChild(0);
    const BaseElement* last = row->getChild(tiles - 1);
    for (int32_t i = 1; i < tiles; ++i) {
      EXPECT_EQ(row->getChild(i)->x - row->getChild(i - 1)->x, c.tileWidth - c.overlap);
    }
    const float advance = c.tileWidth - c.overlap;
    const float dt = 1.0f / 60;
    int wraps = 0;
    for (int frame = 0; frame < 600; ++frame) {
      const float before = row->x;
      mover->moveRows(dt);
      // What remains after taking off the regular movement of this frame is the wrap, 0 in
      // ordinary frames. The small threshold below ignores float rounding.
      const float jump = row->x - before - dt * c.speed;
      if (std::fabs(jump) > 1e-3f) {
        ++wraps;
        EXPECT_NEAR(std::fabs(jump), advance, 1e-3);
      }
      // The row always covers the mover: no gap opens at either end.
      EXPECT_LE(row->x + first->x + c.overlap, 0.001f);
      EXPECT_GE(row->x + last->x + last->width - c.overlap, 100 - 0.001f);
    }
    // Ten seconds at speed 50 cover 500, which is 12.5 wraps for an advance of 40. The tolerance
    // allows for where in its cycle the row starts and ends.
    EXPECT_NEAR(wraps, std::fabs(c.speed) * 600 * dt / advance, 2.0);
  }
}

using BulletBarTest = ImageTest;

// The bar has five bullets with gaps of 4: 5 * 10 + 4 * 4 = 66 wide. The step is 14, so the active
// bullet 2 lies at 100 + 28 = 128.
TEST_F(BulletBarTest, WidthAndBulletPlaces) {
  install(30, RecordingTexture::create(64, 64, {{0, 0, 10, 10}}));
  auto* inactive = install(31, RecordingTexture::create(64, 64, {{0, 0, 10, 8}}));
  auto* active = static_cast<RecordingTexture*>(textureOfResource(30));
  BulletBar* bar = BulletBar::create()->initWithImages(makeImageId(30, 0), makeImageId(31, 0), 4, 5);
  EXPECT_EQ(bar->width, 66);
  EXPECT_EQ(bar->height, 10);
  bar->setPosition(100, 200);
  bar->setActiveIndex(2);
  bar->draw();
  ASSERT_EQ(active->draws.size(), 1u);
  EXPECT_EQ(active->draws[0].target.left, 128);
  EXPECT_EQ(active->draws[0].target.top, 200);
  // The active place is drawn with the active image alone, which leaves four inactive draws and a
  // hole between 114 and 142.
  ASSERT_EQ(inactive->draws.size(), 4u);
  const float lefts[] = {100, 114, 142, 156};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(inactive->draws[static_cast<std::size_t>(i)].target.left, lefts[i]);
    // The inactive image is 8 high in a bar of 10, so it is centred one unit lower.
    EXPECT_EQ(inactive->draws[static_cast<std::size_t>(i)].target.top, 201);
  }
  // A bar cannot be made without its images; the plain init() gives null.
  EXPECT_EQ(BulletBar::create()->init(), nullptr);
}

}  // namespace
