/*
 * Shows a thank-you animation with one burst of sparkles and then closes itself. init loads the
 * animation, gives the sparkles the time that remains after the burst delay, and starts a timeline
 * on the popup whose second key frame releases them. The end of the animation's timeline arrives
 * in timelineFinished and leads to finish; update leads there too when there is no animation to
 * wait for. The finished flag lets only the first call through, so the closer is told once.
 */
#include "game/menus/popups/ThanksPopup.h"

#include <algorithm>
#include <cmath>

#include "game/menus/MenuSounds.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageMultiDrawer.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kBannerQuad = 4, kFirstSparkleQuad = 5, kLastSparkleQuad = 6;
constexpr int32_t kThanksText = 202;
constexpr int32_t kSmallFont = 110;
constexpr RGBAColor kTextColour{101 / 255.0f, 41 / 255.0f, 18 / 255.0f, 1};
constexpr RGBAColor kWhite{1, 1, 1, 1};
// The popup's own timelines 0 and 1 scale it in and out; the burst's starter comes next.
constexpr int32_t kBurstTimeline = 2;

}  // namespace

// ---- The sparkles ---------------------------------------------------------------------------

ThanksParticles* ThanksParticles::create() { return qvAutorelease(new ThanksParticles()); }

// Life and its variance add up to d (0.75 d + 0.25 d), which ties the longest-lived sparkle to the
// end of the animation. For d = 2 the life is 1.5 with a variance of 0.5.
ThanksParticles* ThanksParticles::initWithDuration(float d) {
  initWithImageQuadRange(makeImageId(ThanksPopup::kAtlas, kFirstSparkleQuad),
                         makeImageId(ThanksPopup::kAtlas, kLastSparkleQuad), kCount);
  duration = 0.75f * d;
  life = 0.75f * d;
  lifeVariance = 0.25f * d;
  // No steady stream: the sparkles come only from the startSystemWithParticles call in the popup's
  // burst timeline.
  emissionRate = 0;
  gravity = {0, 500};
  positionVariance = {30, 30};
  // Gravity is positive downwards, so -90 degrees throws the sparkles up against it.
  angle = -90;
  angleVariance = 20;
  startRotation = 0;
  startRotationVariance = 60;
  rotationSpeed = rotationSpeedVariance = 0;
  speed = 500;
  speedVariance = 100;
  startScale = {0.45f, 0.45f};
  startScaleVariance = {0.25f, 0.25f};
  endScale = {0.5f, 0.5f};
  startColor = endColor = kWhite;
  blendMode = GLState::kBlendPremultiplied;
  return this;
}

// Stays near full brightness for long and drops quickly at the end. With half of systemDuration
// left the result is 1 - 0.3 = 0.7; with all of it left, about 1.02, clamped to 1; below roughly
// 2.5 percent it is 0. The inner max keeps a negative life out of pow, which has no real result
// for a negative base and the exponent 0.4.
float ThanksParticles::fadeOf(float lifeLeft, float systemDuration) {
  if (systemDuration <= 0) return 0;
  const float x = std::pow(std::max(0.0f, 2 * lifeLeft / systemDuration), 0.4f) - 0.3f;
  return std::clamp(x, 0.0f, 1.0f);
}

void ThanksParticles::updateQuadWithParticle(const Particle& particle, int32_t index) {
  Particles::updateQuadWithParticle(particle, index);
  const float x = fadeOf(particle.life, duration);
  // Written after the base class's update so that it replaces the colour set there. Blending is
  // premultiplied, so red, green and blue must shrink together with alpha: 0.5 in all four is
  // half-transparent white.
  drawer->colors[static_cast<std::size_t>(index)] = RGBAColor{x, x, x, x};
}

// ---- The popup ----------------------------------------------------------------------------

ThanksPopup* ThanksPopup::create() { return qvAutorelease(new ThanksPopup()); }

ThanksPopup* ThanksPopup::show(PopupDelegate* closer) {
  ThanksPopup* popup = create()->init();
  // Set before the popup is shown, because without an animation the very first update already
  // finishes it and needs the closer.
  popup->delegate = closer;
  popup->showInCurrentView();
  MenuSounds::play(kSound);
  return popup;
}

ThanksPopup* ThanksPopup::init() {
  const Vector screen = ScreenSizeMgr::instance().extendedSize;
  initWithSize(screen);
  modal = true;
  setName(U"ThanksPopup"_qs);

  animation = createElementKeepingChildren(kAnimation, {0});
  float length = 0;
  if (animation) {
    animation->retain();
    animation->setAnchors(CENTER, CENTER);
    // Its timeline 0 is its own, not the popup's show.
    animation->ignoreParentTimelineCommands = true;
    if (Timeline* timeline = animation->timelinesCount() > 0 ? animation->getTimeline(0) : nullptr) {
      // The popup listens to this timeline directly; its end is what closes the popup.
      timeline->delegate = this;
      length = timeline->calculateLength();
    }
    addChild(animation);
    animation->playTimeline(0);
  }

  // An animation of 2.4667 seconds leaves 2 for the sparkles. One shorter than the delay, or none
  // at all, gives 0, and fadeOf then answers 0 instead of dividing by it.
  particles = ThanksParticles::create()->initWithDuration(std::max(0.0f, length - kBurstDelay));
  particles->retain();
  // Particles live in the screen's points: they start from its centre.
  particles->x = screen.x / 2;
  particles->y = screen.y / 2;
  addChild(particles);

  Text* text = Text::createWithFont(kSmallFont, gameString(kThanksText));
  text->color = kTextColour;
  const float bannerWidth = getQuadSize(makeImageId(kAtlas, kBannerQuad)).x;
  if (bannerWidth > 0 && text->width > bannerWidth) text->fitToWidth(bannerWidth);
  text->setAnchors(CENTER, CENTER);
  // The text hangs on the animation's own "_text" child, so it follows that child's movement;
  // without such a child it is not shown.
  if (BaseElement* holder = animation ? animation->getChildWithName(U"_text"_qs) : nullptr) holder->addChild(text);

  Timeline* burst = Timeline::createWithMaxKeyFrames(2);
  // An empty callback that only marks the start at 0; the next key frame, kBurstDelay later, does
  // the work.
  burst->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_LINEAR, nullptr, nullptr));
  // The callback holds a plain pointer. The popup's own retain on the particles, kept until
  // dealloc, is what keeps it valid.
  ThanksParticles* sparkles = particles;
  burst->addKeyFrame(KeyFrame::makeCallback(kBurstDelay, TRANSITION_LINEAR, nullptr,
                                            [sparkles](float) { sparkles->startSystemWithParticles(ThanksParticles::kCount); }));
  addTimelineAt(burst, kBurstTimeline);
  playTimeline(kBurstTimeline);
  return this;
}

void ThanksPopup::update(float dt) {
  Popup::update(dt);
  // Without its animation nothing would end it, and it takes every touch: it ends on its first
  // frame.
  if (!animation || animation->timelinesCount() == 0) finish();
}

void ThanksPopup::timelineFinished(Timeline* timeline) {
  // Only the animation's end finishes the popup; its own timelines, the burst among them, go to
  // the base class.
  if (timeline && animation && timeline->owner == animation) {
    finish();
    return;
  }
  Popup::timelineFinished(timeline);
}

void ThanksPopup::finish() {
  // update calls this on every frame while there is no animation, so later calls must do nothing.
  if (finished) return;
  finished = true;
  // Telling the closer may release the popup; this reference holds it until the removal is marked.
  QvRef<ThanksPopup> keepAlive(this);
  RoadTrace::popupClosed(roadName(), -1);
  if (PopupDelegate* closer = delegate) {
    delegate = nullptr;
    closer->popupClosed(this);
  }
  markForRemoval();
}

// Gives back the references retained in init; either pointer may still be null if init never got
// that far.
void ThanksPopup::dealloc() {
  qvClear(animation);
  qvClear(particles);
  Popup::dealloc();
}
