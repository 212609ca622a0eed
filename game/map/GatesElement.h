#pragma once

#include "game/map/GraphElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class GatesNode;
class LazyFlashAnimation;

// A gate on the map (element file 50 "gates.pb"): closed with the number of medals it needs
// in its part "_numbers", or open; the opening with its burst. Drawn in two passes: the gate
// first, its number after the batch.
class GatesElement : public GraphElement, public TimelineDelegate, public TwoPassDrawing {
 public:
  static constexpr int32_t kElementFile = 50;
  static constexpr int32_t kOpenSound = 347;

  // A closed gate also checks its rule again once its wait has run out.
  static GatesElement* create(Vector position, GatesNode* node);
  virtual GatesElement* initWithPos(Vector position, GatesNode* node);
  void timelineFinished(Timeline* timeline) override;
  void drawOnlySelected(bool countOnly) override;
  void playOpenAnimation();

  LazyFlashAnimation* getAnimation() const { return animation_; }
  int32_t getCountIndex() const { return countIndex_; }

 private:
  int32_t closedTimeline() const;

  GatesNode* node_ = nullptr;
  LazyFlashAnimation* animation_ = nullptr;  // children
  BaseElement* overlay_ = nullptr;
  int32_t countIndex_ = -1;
};
