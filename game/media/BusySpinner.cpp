/*
 * Builds a self-running busy indicator from two pictures of one asset; the caller only has to add
 * it to a parent.
 */
#include "game/media/BusySpinner.h"

#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace {
constexpr int32_t kAssets = 218;
constexpr float kSpinSeconds = 0.8f;
}  // namespace

BaseElement* BusySpinner::create() {
  BaseElement* spinner = BaseElement::create();
  Image* wheel = Image::createWithResIDQuad(makeImageId(kAssets, 1));
  wheel->setAnchor(BaseElement::CENTER);
  spinner->setSize(wheel->width, wheel->height);
  Timeline* spin = Timeline::createWithMaxKeyFrames(2);
  // Only the wheel carries the rotation, so the second picture stays still. The end angle of 360
  // looks the same as 0, so the replay shows no jump.
  spin->addKeyFrame(0, keyFrameType(TRACK_ROTATION), 0);
  spin->addKeyFrame(kSpinSeconds, keyFrameType(TRACK_ROTATION), 360);
  spin->setLoopType(LOOP_REPLAY);
  wheel->addTimelineAndPlay(spin);
  spinner->addChild(wheel);
  Image* second = Image::createWithResIDQuad(makeImageId(kAssets, 2));
  second->parentAnchor = BaseElement::LEFT | BaseElement::TOP;
  // Keeps the offset the two quads have to each other in the asset.
  setPositionRelativeToQuad(second, makeImageId(kAssets, 1), makeImageId(kAssets, 2));
  spinner->addChild(second);
  return spinner;
}
