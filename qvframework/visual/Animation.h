#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/visual/Image.h"

class XMLNode;
struct KeyFrame;

// An image that plays frame animations: each is a timeline of action key frames that switch
// the drawn atlas quad, stored in the image's timeline list.
class Animation : public Image {
 public:
  static Animation* createWithTexture(Texture2D* texture);
  // An animation of an element description: "src" the texture's resource id (never loaded
  // here), "quadToDraw" the quad.
  static Animation* createFromElementData(XMLNode* node);

  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;

  // Frame timelines. Quads run from first towards last one by one; the list forms show first,
  // then the listed quads. Loop type none or replay holds the last frame for one more delay.
  // The forms without an index append the timeline after the last slot.
  virtual void addAnimationDelayLoopFirstLast(float delay, int32_t loop, int32_t first, int32_t last);
  virtual void addAnimationWithIdDelayLoopFirstLast(int32_t index, float delay, int32_t loop, int32_t first,
                                                    int32_t last);
  virtual void addAnimationDelayLoopCountSequence(float delay, int32_t loop, int32_t count, int32_t first,
                                                  const std::vector<int32_t>& further);
  virtual void addAnimationWithIdDelayLoopCountSequence(int32_t index, float delay, int32_t loop, int32_t count,
                                                        int32_t first, const std::vector<int32_t>& further);
  // Appends an action on target to key frame frame of that timeline's frames.
  virtual void addActionToFrame(uint8_t code, BaseElement* target, int32_t p0, int32_t p1, int32_t frame,
                                int32_t index);
  // The animation's timeline 0 pauses when that frame shows.
  virtual void setPauseAtFrame(int32_t frame, int32_t index);
  virtual void setDelayAtFrame(float delay, int32_t frame, int32_t index);
  // Timeline nextIndex starts delay seconds after timeline index has run.
  virtual void switchToAnimationAfter(int32_t nextIndex, int32_t index, float delay);
  virtual void jumpToFrame(int32_t index, int32_t frame);
  virtual void addAnimationWithIdDelayLoopCountList(int32_t index, float delay, int32_t loop, int32_t count,
                                                    int32_t first, const std::vector<int32_t>& further);
  virtual void addAnimationWithIdDelayLoopCountFirstLast(int32_t index, float delay, int32_t loop, int32_t count,
                                                         int32_t first, int32_t last);

 private:
  void addFrameTimeline(int32_t index, float delay, int32_t loop, const std::vector<int32_t>& quads);
  KeyFrame* frameAt(int32_t index, int32_t frame) const;
};
