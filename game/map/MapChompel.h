#pragma once

#include "game/store/PurchaseHelper.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class FlashAnimation;
class GraphNode;
class MapChompel;
class QvString;

// The walker's side of the map hero.
class MapChompelDelegate {
 public:
  virtual ~MapChompelDelegate() = default;
  virtual void onChompelLeaveNode(MapChompel* hero, GraphNode* left) = 0;
  virtual void onChompelArrived(MapChompel* hero, GraphNode* reached) = 0;
};

// The hero on the world map: its animation (element file 56) with the hat it wears, standing on
// a node or in one arc from the node where it stands to a target, however far the target is.
class MapChompel : public BaseElement, public TimelineDelegate, public PurchaseHelper::PurchaseStateChangedDelegate {
 public:
  static constexpr int32_t kAnimationFile = 56;
  static constexpr int32_t kJumpUpSound = 346;
  static constexpr int32_t kJumpDownSound = 345;
  // How far above the higher end of a jump its apex lies.
  static constexpr float kApexHeight = 75;

  static MapChompel* createOn(GraphNode* node);
  void dealloc() override;
  void onViewShown() override;
  void onViewHidden() override;

  void setDelegate(MapChompelDelegate* delegate) { delegate_ = delegate; }
  void setTargetNode(GraphNode* node) { targetNode_ = node; }
  GraphNode* getCurrentNode() const { return currentNode_; }
  GraphNode* getTargetNode() const { return targetNode_; }
  // One arc from the current node to the target; with no target, or the target where the hero
  // stands, the arrival is reported at once.
  void jumpToNextNode();
  bool isMoving() const { return isTimelinePlaying(0); }
  // Puts on the hat of that full product id; any other product only takes the hat off.
  void setHat(const QvString* product);
  void purchaseStateChanged(const QvString* product, int32_t state) override;
  void timelineFinished(Timeline* timeline) override;

  FlashAnimation* getAnimation() const { return animation_; }

 private:
  MapChompel* initOn(GraphNode* node);

  MapChompelDelegate* delegate_ = nullptr;
  GraphNode* currentNode_ = nullptr;
  GraphNode* targetNode_ = nullptr;
  FlashAnimation* animation_ = nullptr;  // a child
  BaseElement* hatBack_ = nullptr;       // children of the animation's hat parts
  BaseElement* hatFront_ = nullptr;
};
