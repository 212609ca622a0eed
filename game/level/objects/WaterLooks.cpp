// What the water looks like: its waves, surface band, deep water, light rays and bubbles.
#include "game/level/objects/WaterLooks.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/level/objects/Water.h"
#include "game/level/physics/Attributes.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kRayCount = 7;
constexpr int32_t kRayFirstQuad = 3;  // and 4
constexpr int32_t kDeepQuad = 5;
constexpr int32_t kBandQuad = 6;
constexpr int32_t kBackWaveQuad = 7;
constexpr int32_t kFrontWaveQuad = 8;
// The band's top, in pixels below the element's own. fitDeepWater subtracts the same value to find
// where the deep water starts, so the two stay joined.
constexpr float kBandTop = 11.0f;
constexpr int8_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;
constexpr int8_t kBottomLeft = BaseElement::LEFT | BaseElement::BOTTOM;

Vector quadOffset(const Image* image) {
  const Texture2D* texture = image->texture;
  if (!texture || image->quad < 0 || image->quad >= static_cast<int32_t>(texture->quadOffsets.size())) return {};
  return texture->quadOffsets[static_cast<std::size_t>(image->quad)];
}

// Stretched across the whole screen (margins included), about the image's own centre.
void fitAcross(Image* image) {
  const ScreenMapping& screen = ScreenSizeMgr::instance();
  if (image->width <= 0) return;
  image->scaleX = screen.extendedSize.x / image->width;
  // Scaling about the centre spreads the gain to both sides, so x takes half of it back and then
  // the margin. Width 100, extended width 400 and margin 40 give scale 4 and x = 150 - 40 = 110:
  // the picture runs from -40 to 360.
  image->x = (image->width * image->scaleX - image->width) / 2 - screen.offset.x;
}

// A timeline that runs its callback once, delay seconds after it is played, with room for
// keys key frames in each of its tracks.
Timeline* callbackAfter(float delay, std::function<void()> callback, int32_t keys = 2) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(keys);
  timeline->loopCount = 0;
  // Key times count from the previous key, so this empty key at 0 gives the delay its start.
  timeline->addKeyFrame(KeyFrame::makeCallback(0.0f, TRANSITION_IMMEDIATE, nullptr, nullptr));
  timeline->addKeyFrame(
      KeyFrame::makeCallback(delay, TRANSITION_LINEAR, nullptr, [callback](float) { callback(); }));
  return timeline;
}

}  // namespace

XShiftTiledImage* XShiftTiledImage::createWithResIDQuad(int32_t imageId, float speed) {
  auto* wave = new XShiftTiledImage();
  wave->initWithTextureAndMode(textureOfResource(imageResourceId(imageId)), false);
  wave->setDrawQuad(imageQuadIndex(imageId));
  const ScreenMapping& screen = ScreenSizeMgr::instance();
  // Kept before width is overwritten below: from then on width is the whole strip and tileWidth is
  // one tile.
  wave->tileWidth = wave->width;
  wave->leftLimit = -screen.offset.x;
  wave->screenWidth = screen.extendedSize.x;
  wave->speed = speed;
  if (wave->tileWidth > 0) {
    // Whole tiles that cover the screen even at the lowest shift, one tile left of leftLimit.
    // Margin 40, screen 400 and tile 100 give floor(6.4) = 6 tiles, 600 pixels: from -140 the
    // strip reaches 460, past the edge at 360.
    wave->width = wave->tileWidth * std::floor((screen.offset.x + screen.extendedSize.x) / wave->tileWidth + 2);
  }
  return qvAutorelease(wave);
}

void XShiftTiledImage::update(float dt) {
  TiledImage::update(dt);
  if (tileWidth <= 0) return;
  shift += dt * speed;
  // With limit -40 and tile 100, a shift of -141 becomes -41 and the starting 0 becomes -100. One
  // tile is corrected per update, so a step has to stay shorter than a tile.
  if (shift <= leftLimit - tileWidth) {
    shift += tileWidth;
  } else if (shift >= leftLimit) {
    shift -= tileWidth;
  }
  // Whole pixels are shown while shift keeps the fraction; cutting shift itself would stall a wave
  // that moves less than a pixel per frame.
  x = std::trunc(shift);
}

HarmonicCurveImage* HarmonicCurveImage::createWithResIDQuad(int32_t imageId) {
  HarmonicCurveImage* image = createInitialised<HarmonicCurveImage>(textureOfResource(imageResourceId(imageId)));
  image->setDrawQuad(imageQuadIndex(imageId));
  return image;
}

void HarmonicCurveImage::update(float dt) {
  // Overwrites x on every update, within 40 pixels either side of 0; one sway takes 2 pi / 5,
  // about 1.26 seconds.
  x = kSway * std::sin(kFrequency * phase);
  phase += dt;
  Image::update(dt);
}

BaseElement* HarmonicCurveImage::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  // Created as the same class so that the copy keeps the swaying update. The phase range of 2
  // seconds is longer than one sway, so copies can start anywhere in it.
  HarmonicCurveImage* copied = createInitialised<HarmonicCurveImage>(texture);
  copyInto(this, copied, withChildren, withTimelines, shareActionData);
  copied->phase = (QvF::Random::signedUnit() + 1.0f);  // [0, 2)
  return copied;
}

void Water::buildLooks(const QvDictionary* design) {
  const float waveSpeed = Attributes::number(design, U"gfx_wave_speed");
  const float swellLow = Attributes::number(design, U"gfx_wave_scale_y_min");
  const float swellHigh = Attributes::number(design, U"gfx_wave_scale_y_max");
  const float swellTime = Attributes::number(design, U"gfx_wave_scale_time");
  auto wave = [&](int32_t quad, float speed) {
    XShiftTiledImage* strip = XShiftTiledImage::createWithResIDQuad(makeImageId(kImage, quad), speed);
    strip->setAnchors(kTopLeft, kTopLeft);
    // A swell of no length would loop in place forever.
    if (swellTime > 0) {
      Timeline* swell = Timeline::createWithMaxKeyFrames(3);
      swell->setLoopType(LOOP_REPLAY);
      swell->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 1.0f, swellLow);
      swell->addKeyFrame(swellTime, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1.0f, swellHigh);
      swell->addKeyFrame(swellTime, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN), 1.0f, swellLow);
      strip->addTimelineAndPlay(swell);
    }
    return strip;
  };
  XShiftTiledImage* front = wave(kFrontWaveQuad, waveSpeed);
  XShiftTiledImage* back = wave(kBackWaveQuad, -waveSpeed);
  const Vector frontOffset = quadOffset(front), backOffset = quadOffset(back);
  back->setPosition(frontOffset.x - backOffset.x, backOffset.y - frontOffset.y);

  Image* band = Image::createWithResIDQuad(makeImageId(kImage, kBandQuad));
  band->setAnchors(kTopLeft, kTopLeft);
  fitAcross(band);
  band->y = kBandTop;

  Image* deep = Image::createWithResIDQuad(makeImageId(kImage, kDeepQuad));
  deep->setAnchors(kBottomLeft, kBottomLeft);
  fitAcross(deep);

  BaseElement* rays = BaseElement::create();
  rays->setAnchors(kTopLeft, kTopLeft);
  for (int32_t i = 0; i < kRayCount; ++i) rays->addChild(generateLightTrace());

  // The order has to match Water::Child, with bubblesLayer following as kBubbles: fitDeepWater and
  // drawLayer fetch children by index, and fitDeepWater casts them without a check.
  for (BaseElement* layer : {static_cast<BaseElement*>(back), static_cast<BaseElement*>(band),
                             static_cast<BaseElement*>(deep), static_cast<BaseElement*>(front), rays}) {
    addChild(layer);
  }
  bubblesLayer = BaseElement::create();
  bubblesLayer->setAnchors(kTopLeft, kTopLeft);
  addChild(bubblesLayer);
  fitDeepWater();
}

void Water::fitDeepWater() {
  auto* deep = static_cast<Image*>(getChild(kDeep));
  const auto* band = static_cast<const Image*>(getChild(kBand));
  if (!deep || !band || deep->height <= 0) return;
  // A surface near the bottom of the screen leaves no room: the deep water shrinks to nothing.
  deep->scaleY = std::max(0.0f, height - band->height - kBandTop) / deep->height;
  // Scaling about the centre also pushes the bottom down, so y pulls it back. Height 600, band 50
  // and deep picture 100 give scale (600 - 50 - 11) / 100 = 5.39 and y = -(539 - 100) / 2 =
  // -219.5.
  deep->y = -(deep->height * deep->scaleY - deep->height) / 2;
}

// Builds one ray that alternates between two timelines, each starting the other from its callback.
// It begins transparent and with the wait, so it has its random place before the first glow.
BaseElement* Water::generateLightTrace() {
  const int32_t quad = kRayFirstQuad + static_cast<int32_t>(QvF::Random::uniform(2));
  Image* ray = Image::createWithResIDQuad(makeImageId(kImage, quad));
  ray->blendMode = GLState::kBlendAdditiveAlpha;
  ray->setAnchors(kTopLeft, kTopLeft);
  ray->color = {1.0f, 1.0f, 1.0f, 0.0f};
  // Timeline 0: a glow of two seconds, then the wait.
  Timeline* glow = callbackAfter(2.0f, [ray] {
    ray->stopAllTimelines();
    ray->playTimeline(1);
  }, 4);
  // The colour steps add up to 0.7 + 0.6 + 0.7 = 2 seconds, the delay of the callback above;
  // change them together, or the glow is cut off or lingers at zero.
  glow->addKeyFrame(0.0f, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), 1.0f, 1.0f, 1.0f, 0.0f);
  glow->addKeyFrame(0.7f, keyFrameType(TRACK_COLOR), 1.0f, 1.0f, 1.0f, 0.3f);
  glow->addKeyFrame(0.6f, keyFrameType(TRACK_COLOR), 1.0f, 1.0f, 1.0f, 0.4f);
  glow->addKeyFrame(0.7f, keyFrameType(TRACK_COLOR), 1.0f, 1.0f, 1.0f, 0.0f);
  ray->addTimeline(glow);
  // Timeline 1: the wait (the same for the ray's whole life), then a jump to a new place.
  const float wait = static_cast<float>(QvF::Random::uniform(21)) / 10.0f;
  ray->addTimeline(callbackAfter(wait, [ray] {
    const float designWidth = ScreenSizeMgr::instance().designSize.x;
    // The added 1 keeps the span above zero. Design width 320 and ray width 80 give 361 places,
    // from -20 to 340. The ray is transparent at this point, so the jump is not seen.
    const auto span = static_cast<uint32_t>(std::max(0.0f, designWidth + ray->width / 2)) + 1;
    ray->x = -ray->width / 4 + static_cast<float>(QvF::Random::uniform(span));
    ray->stopAllTimelines();
    ray->playTimeline(0);
  }));
  ray->playTimeline(1);
  return ray;
}

void Water::buildBubbleTemplates() {
  bubbleTemplates = QvArray<BaseElement>::newArray();
  for (int32_t quad = 0; quad < 3; ++quad) {
    HarmonicCurveImage* bubble = HarmonicCurveImage::createWithResIDQuad(makeImageId(kImage, quad));
    bubble->setAnchors(kTopLeft, kTopLeft);
    Timeline* pulse = Timeline::createWithMaxKeyFrames(3);
    pulse->setLoopType(LOOP_REPLAY);
    pulse->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 1.0f, 1.0f);
    pulse->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), 1.0f, 1.2f);
    pulse->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), 1.0f, 1.0f);
    bubble->addTimeline(pulse);
    // The bubble writes its own x while swaying, so a holder around it carries the position.
    BaseElement* holder = BaseElement::create();
    holder->addChild(bubble);
    bubbleTemplates->addObject(holder);
  }
}

// preDraw and the two pops at the end frame both passes, so a return in between would leave the
// transform and colour pushed. The children are drawn by index, from back to front.
void Water::drawLayer(bool front) {
  preDraw();
  for (int32_t i = kBackWave; i <= kRays; ++i) {
    if (BaseElement* child = getChild(i)) child->visible = true;
  }
  auto drawChild = [this](int32_t index) {
    if (BaseElement* child = getChild(index)) child->draw();
  };
  if (!front) {
    drawChild(kBackWave);
  } else {
    beginQuadBatch();
    drawChild(kBand);
    drawChild(kDeep);
    endQuadBatch();
    drawChild(kFrontWave);
    beginQuadBatch();
    drawChild(kRays);
    endQuadBatch();
    beginQuadBatch();
    drawChild(kBubbles);
    endQuadBatch();
  }
  popOwnTransform();
  popOwnColor();
}
