/*
 * Shows the hero on a map node, dresses it in the active hat and moves it to a target node in a
 * single arc. A caller sets the target and calls jumpToNextNode(), which builds a position
 * timeline timed by the parts of the hero's own animation and starts both together; the end of
 * that timeline comes back through timelineFinished(), which reports the arrival to the delegate.
 * Hats follow the store: the active one is looked up at creation, and later changes arrive through
 * purchaseStateChanged().
 */
#include "game/map/MapChompel.h"

#include <algorithm>

#include "game/map/GraphElement.h"
#include "game/map/LevelElement.h"
#include "game/map/MapSeams.h"
#include "game/map/MapStructure.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"

namespace {

constexpr int32_t kHatAtlas = 212;
constexpr int32_t kHatReference = 54;  // hat2's front piece: the other hats sit relative to it
constexpr int32_t kHatBackReference = 55;

struct Hat {
  const char* key;
  int32_t front;  // -1 none
  int32_t back;
};
// In the order the hero looks for an active one.
constexpr Hat kHats[] = {{"hat1", -1, -1}, {"hat2", 54, 55}, {"hat3", 63, 65}, {"hat4", 61, -1},
                         {"hat5", 59, -1}, {"hatred", 71, -1}, {"hat6", 67, -1}, {"hat7", 69, -1}};
// The product state that means the hat is being worn.
constexpr int32_t kStateActive = 2;

// Compares full product ids built from the short keys; null or an id that is no hat gives null.
const Hat* hatOfProduct(const QvString* product) {
  if (!product) return nullptr;
  for (const Hat& hat : kHats) {
    if (QvString::equal(makeProductId(QvString::createWithStdString(hat.key)), product)) return &hat;
  }
  return nullptr;
}

Vector quadCentre(int32_t quad) { return quadPlace(kHatAtlas, quad).centre(); }

// A hat piece placed by its quad's centre against the reference piece's.
BaseElement* hatPiece(int32_t quad, int32_t reference, BaseElement* holder) {
  // A quad of -1 means the hat has no such piece, as with the back of hat4.
  if (quad < 0 || !holder) return nullptr;
  Image* image = Image::createWithResIDQuad(makeImageId(kHatAtlas, quad));
  if (!image) return nullptr;
  image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  const Vector at = quadCentre(quad), ref = quadCentre(reference);
  // Both pieces are centred, so the difference of the quad centres in the atlas keeps the offset
  // the hat has there relative to hat2.
  image->setPosition(at.x - ref.x, at.y - ref.y);
  holder->addChild(image);
  return image;
}

void startBlink(GraphNode* node) {
  if (auto* level = node ? dynamic_cast<LevelElement*>(node->getElement()) : nullptr) level->startBlinkAnimation();
}

}  // namespace

MapChompel* MapChompel::createOn(GraphNode* node) {
  auto* hero = new MapChompel();
  return qvAutorelease(hero->initOn(node));
}

MapChompel* MapChompel::initOn(GraphNode* node) {
  BaseElement::init();
  currentNode_ = node;
  startBlink(node);
  setTouchMode(kTouchable, false);
  if (node) {
    const Vector at = node->getElementPosition();
    setPosition(at.x, at.y);
  }
  animation_ = dynamic_cast<FlashAnimation*>(createElementFromResource(kAnimationFile, 1));
  // An empty animation stands in when the resource gives none, so the code below can use
  // animation_ without a null test.
  if (!animation_) animation_ = FlashAnimation::create();
  animation_->setTimelineLoopTypeRecursively(4, LOOP_REPLAY);
  // Starting timeline 0 runs 0, 1, 2, 3 and then the looping 4.
  for (int32_t i = 0; i < 4; ++i) {
    Timeline* timeline = animation_->getTimeline(i);
    if (!timeline) continue;
    KeyFrame key;
    KeyFrame::makeSimpleAction(key, animation_, AC_PLT, 0, static_cast<float>(i + 1), 0);
    timeline->addKeyFrame(key);
  }
  animation_->playTimeline(4);
  animation_->setAnchors(CENTER, CENTER);
  animation_->batchDrawing = true;
  addChild(animation_);
  width = animation_->width;
  height = animation_->height;
  // The first active hat in table order wins. If that is hat1, the loop ends there and no piece is
  // shown, since hat1 has none.
  for (const Hat& hat : kHats) {
    QvString* product = makeProductId(QvString::createWithStdString(hat.key));
    if (PurchaseHelper::getAmount(product) == kStateActive) {
      setHat(product);
      break;
    }
  }
  PurchaseHelper::addStateChangedDelegate(this);
  return this;
}

void MapChompel::dealloc() {
  // Pairs with the registration in initOn(); without it the store would keep a pointer to a hero
  // that is gone.
  PurchaseHelper::removeStateChangedDelegate(this);
  BaseElement::dealloc();
}

void MapChompel::onViewShown() {
  // Hiding the view stops the timelines, perhaps in the middle of a jump. Since currentNode_ is
  // the target from the take-off on, the hero reappears at the end of the arc and not in the air.
  if (currentNode_) {
    const Vector at = currentNode_->getElementPosition();
    setPosition(at.x, at.y);
  }
  BaseElement::onViewShown();
}

void MapChompel::onViewHidden() {
  stopAllTimelines();
  BaseElement::onViewHidden();
}

// The old pieces go first, so hat1, null or a product that is no hat leaves the head bare.
void MapChompel::setHat(const QvString* product) {
  for (BaseElement** piece : {&hatFront_, &hatBack_}) {
    if (*piece) {
      (*piece)->setEnabled(false);
      (*piece)->markForRemoval();
      *piece = nullptr;
    }
  }
  BaseElement* front = animation_->getChildWithName(U"hat_front"_qs);
  BaseElement* back = animation_->getChildWithName(U"hat_back"_qs);
  for (BaseElement* holder : {front, back}) {
    if (holder) holder->passColorToChildren = false;
  }
  const Hat* hat = hatOfProduct(product);
  if (!hat || hat->front < 0) return;
  // hat2 is the reference itself and sits at (0, 0).
  hatFront_ = hatPiece(hat->front, kHatReference, front);
  hatBack_ = hatPiece(hat->back, kHatBackReference, back);
}

// Other states are ignored: a hat that stops being active stays on until another one becomes
// active.
void MapChompel::purchaseStateChanged(const QvString* product, int32_t state) {
  if (state == kStateActive && hatOfProduct(product)) setHat(product);
}

void MapChompel::jumpToNextNode() {
  if (!targetNode_ || targetNode_ == currentNode_) {
    if (delegate_) delegate_->onChompelArrived(this, currentNode_);
    targetNode_ = nullptr;
    return;
  }
  const Vector end = targetNode_->getElementPosition();
  // Both jump sounds need a path of at least two entries; the arc itself doesn't depend on the
  // path.
  const std::size_t n = MapStructure::instance().getPathFromNodeToNode(currentNode_, targetNode_, nullptr).size();
  if (currentNode_ && currentNode_->getType() == GraphNode::kLevel) {
    if (auto* level = dynamic_cast<LevelElement*>(currentNode_->existingElement())) level->stopBlinkAnimation();
  }
  removeTimelineAt(0);
  Timeline* jump = Timeline::createWithMaxKeyFrames(5);
  const float x0 = x, y0 = y;
  float lengths[4] = {0, 0, 0, 0};
  // The arc borrows its timing from animation parts 0 to 3: wait at the start, rise, fall, wait at
  // the end. A missing part lasts no time.
  for (int32_t i = 0; i < 4; ++i) {
    if (Timeline* part = animation_->getTimeline(i)) lengths[i] = part->calculateLength();
  }
  // Smaller y is higher on the screen. A jump from (100, 400) to (300, 340) has its apex at (200,
  // 265), 75 above the higher end.
  const auto apexX = static_cast<float>(static_cast<double>(x0) + static_cast<double>(end.x - x0) * 0.5);
  const float apexY = std::min(y0, end.y) - kApexHeight;
  jump->addKeyFrame(0, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), x0, y0);
  jump->addKeyFrame(lengths[0], keyFrameType(TRACK_POSITION, TRANSITION_LINEAR), x0, y0);
  jump->addKeyFrame(lengths[1], keyFrameType(TRACK_POSITION, TRANSITION_EASE_IN_OUT), apexX, apexY);
  jump->addKeyFrame(lengths[2], keyFrameType(TRACK_POSITION, TRANSITION_EASE_IN_OUT), end.x, end.y);
  jump->addKeyFrame(lengths[3], keyFrameType(TRACK_POSITION, TRANSITION_LINEAR), end.x, end.y);
  if (targetNode_->getType() == GraphNode::kLevel) {
    // The callback captures this copy of the pointer, so it doesn't depend on what targetNode_
    // holds at the landing.
    GraphNode* target = targetNode_;
    // An empty callback at time 0 opens the track, so the landing's delay counts from the
    // take-off. Parts of 0.2, 0.3, 0.3 and 0.2 put the landing at 0.8 and the end of the jump at
    // 1.0.
    jump->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_IMMEDIATE, [](float) {}, [](float) {}, 0));
    // The landing: the target's marker starts and, after a real jump, the landing sound.
    jump->addKeyFrame(KeyFrame::makeCallback(lengths[0] + lengths[1] + lengths[2], TRANSITION_LINEAR, [](float) {},
                                             [target, n](float) {
                                               startBlink(target);
                                               if (n > 1) MapSeams::playSound(kJumpDownSound);
                                             },
                                             1.0f));
  }
  // Kept for the delegate, because currentNode_ is overwritten before the leave is reported.
  GraphNode* left = currentNode_;
  // The hero stands on the target from the take-off (the arrival may not reset it: a file
  // whose jump parts last no time ends the jump as it starts).
  currentNode_ = targetNode_;
  jump->delegate = this;
  addTimelineAt(jump, 0);
  playTimeline(0);
  animation_->playTimeline(0);
  if (n >= 2) MapSeams::playSound(kJumpUpSound);
  if (delegate_) delegate_->onChompelLeaveNode(this, left);
}

void MapChompel::timelineFinished(Timeline*) {
  GraphNode* reached = targetNode_ ? targetNode_ : currentNode_;
  // Cleared before the report, so a delegate can set the next target and jump again from within
  // onChompelArrived().
  targetNode_ = nullptr;
  currentNode_ = reached;
  if (delegate_) delegate_->onChompelArrived(this, reached);
}
