// A star draws frame for frame what the plain way of running its picture draws: the whole tree
// kept under its holders and every part replayed at every idle restart, the sparkle updated
// from the start.
#include "game/level/objects/Star.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/effects/ParticlesStarFx.h"
#include "game/level/objects/ElementFiles.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/level/HeroTestSupport.h"

namespace {

constexpr int32_t kIdle = 0, kTwinkle = 1, kCollect = 2, kSparkleParts = 3;
constexpr uint8_t kAdditiveBlend = 3, kGlowBlend = 2;
// Both runs seed the generator with this just before they build their star, so they match only if
// they ask for the same random numbers in the same order.
constexpr uint64_t kSeed = 11;
constexpr int kCollectFrame = 1420;  // after the second twinkle and a few idle passes
constexpr int kFrames = kCollectFrame + 90;

// The star's looks as built and run without shortcuts.
class PlainStarLooks : public TimelineDelegate, public ParticleSystemDelegate {
 public:
  // Puts the picture under pulse and the sparkle in a holder beside pulse, both below view, so
  // what breathing does to pulse reaches the picture and not the sparkle.
  explicit PlainStarLooks(int32_t createdBefore) {
    picture = ElementFiles::tree(Star::kPictureResource, 1);
    picture->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    for (int32_t i = 0; i < picture->timelinesCount(); ++i) {
      if (Timeline* timeline = picture->getTimeline(i)) timeline->delegate = this;
    }
    picture->getChildWithName(U"star_flare"_qs)->blendMode = kAdditiveBlend;
    picture->getChildWithName(U"expl_wave"_qs)->blendMode = kAdditiveBlend;
    picture->getChildWithName(U"star_glow"_qs)->blendMode = kGlowBlend;
    BaseElement* pulse = BaseElement::create();
    pulse->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    pulse->addChild(picture);
    const float length = picture->getTimeline(kIdle)->calculateLength();
    Timeline* breathing = Star::createBreathing(length);
    pulse->addTimelineAndPlay(breathing);
    picture->playTimeline(kIdle);
    // The phase grows by a third of the idle length for each star made before and starts over
    // after three. With a length of 3 s and createdBefore 2 it is 2 s: breathing is run ahead by 2
    // s and the timer starts at 17.99, while the picture's own idle pass still starts at its
    // beginning.
    const float phase = length * static_cast<float>(createdBefore % 3) / 3.0f;
    if (phase > 0.0f) breathing->update(phase);
    twinkleTimer = 19.99f - phase;
    view = BaseElement::create();
    view->retain();
    view->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    view->addChild(pulse);
    BaseElement* holder = BaseElement::create();
    holder->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    sparkle = ParticlesStarFx::createWithTree(picture, kSparkleParts);
    sparkle->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    holder->addChild(sparkle);
    view->addChild(holder);
  }
  ~PlainStarLooks() override { view->release(); }

  void update(float dt) {
    // The view goes first, so a timeline that ends in this step is judged by the timer as the
    // previous step left it. When that starts a twinkle, the timer is set to 0 and then gains this
    // step's dt. Swapping the two lines could move a twinkle to an earlier idle pass.
    view->update(dt);
    twinkleTimer += dt;
  }
  void collect() {
    picture->stopAllTimelines();
    picture->playTimeline(kCollect);
    sparkle->delegate = this;
    sparkle->startSystemWithParticles(ParticlesStarFx::kBurstCount);
  }
  // Chooses what plays next. A twinkle can start only at the end of an idle pass with enough time
  // on the timer; the end of a twinkle leads back to idle. The collect timeline is ignored, so
  // nothing follows it. idleRepeats counts idle after idle, not the return from a twinkle.
  void timelineFinished(Timeline* timeline) override {
    const int32_t index = picture->getTimelineIndex(timeline);
    if (index != kIdle && index != kTwinkle) return;
    picture->stopAllTimelines();
    if (index == kIdle && twinkleTimer >= Star::kTwinkleInterval) {
      picture->playTimeline(kTwinkle);
      twinkleTimer = 0.0f;
      twinkles += 1;
    } else {
      picture->playTimeline(kIdle);
      idleRepeats += index == kIdle ? 1 : 0;
    }
  }
  void particlesFinished(ParticlesSystem*) override { sparkle->delegate = nullptr; }

  BaseElement* view = nullptr;
  BaseElement* picture = nullptr;
  ParticlesStarFx* sparkle = nullptr;
  float twinkleTimer = 0;
  int twinkles = 0, idleRepeats = 0;
};

// %a writes the float's exact binary value, so two numbers give the same text only if they are
// equal to the last bit; 0 and -0 differ as well.
void hex(std::string& out, float value) {
  char text[32];
  std::snprintf(text, sizeof text, " %a", static_cast<double>(value));
  out += text;
}

// A plain element of no name, size, place, transform or colour, centred in its parent, whose
// children are centred in it: drawn or left out, every child is placed, transformed and
// coloured the same, to the bit.
bool passesThrough(const BaseElement* element) {
  // The exact type is asked for, because a subclass could draw something of its own and must not
  // be looked through.
  if (typeid(*element) != typeid(BaseElement) || element->name) return false;
  // The element's own anchor needs no check: with no width or height it shifts nothing.
  for (float zero : {element->x, element->y, element->width, element->height, element->rotation, element->skewX,
                     element->skewY, element->translateX, element->translateY}) {
    if (zero != 0.0f) return false;
  }
  for (float one : {element->scaleX, element->scaleY, element->color.r, element->color.g, element->color.b,
                    element->color.a}) {
    if (one != 1.0f) return false;
  }
  if (element->blendMode != GLState::kBlendInherit || element->parentAnchor != BaseElement::CENTER) return false;
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    const BaseElement* child = element->getChild(i);
    if (child && child->parentAnchor != BaseElement::CENTER) return false;
  }
  return true;
}

// What drawing reads of each element that draws, in drawing order, exactly; holders that
// pass everything through are looked through.
void describeDrawn(const BaseElement* element, int depth, std::string& out) {
  // The depth stays the same for the children, so a tree with such a holder and one without it
  // give the same text. Other elements pass on depth + 1.
  if (passesThrough(element)) {
    for (int32_t i = 0; i < element->childrenCount(); ++i) {
      const BaseElement* child = element->getChild(i);
      if (child && child->visible) describeDrawn(child, depth, out);
    }
    return;
  }
  out += std::to_string(depth) + " " + typeid(*element).name() + " " +
         (element->name ? element->name->toStdString() : std::string("-"));
  for (float value : {element->x, element->y, element->width, element->height, element->rotation,
                      element->rotationCenterX, element->rotationCenterY, element->scaleX, element->scaleY,
                      element->skewX, element->skewY, element->color.r, element->color.g, element->color.b,
                      element->color.a, element->translateX, element->translateY, element->anchorX,
                      element->anchorY, element->parentAnchorX, element->parentAnchorY}) {
    hex(out, value);
  }
  out += " " + std::to_string(element->anchor) + " " + std::to_string(element->parentAnchor) + " " +
         std::to_string(element->blendMode) + " " + std::to_string(element->passTransformationsToChildren) +
         std::to_string(element->passColorToChildren) + std::to_string(element->premultiplyColor) + "\n";
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    const BaseElement* child = element->getChild(i);
    if (child && child->visible) describeDrawn(child, depth + 1, out);
  }
}

class StarLooksTest : public HeroTest {};

TEST_F(StarLooksTest, DrawsWhatThePlainWayDrawsThroughIdleTwinkleIdleAndCollect) {
  load("");
  for (int32_t createdBefore : {0, 1, 2}) {
    SCOPED_TRACE("pulse phase " + std::to_string(createdBefore));
    std::vector<std::string> plain, star;
    int32_t mostParticles = 0;
    {
      // The block destroys the plain looks before the star is made, and the generator is seeded
      // again after it.
      QvF::Random::seed(kSeed);
      PlainStarLooks looks(createdBefore);
      for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kCollectFrame) looks.collect();
        looks.update(GameScene::kStepLength);
        mostParticles = std::max(mostParticles, looks.sparkle->particleCount);
        plain.emplace_back();
        describeDrawn(looks.view, 0, plain.back());
      }
      // These guard the comparison itself: if the run held no second twinkle, too few idle
      // restarts or no particles, equal frames would prove little.
      ASSERT_GE(looks.twinkles, 2);
      ASSERT_GE(looks.idleRepeats, 15);
      ASSERT_GT(mostParticles, 0);
    }
    QvF::Random::seed(kSeed);
    // Set before init so that the star takes the same pulse phase as the plain looks were given
    // through createdBefore.
    Star::createdCount = createdBefore;
    QvRef<Star> made(Star::create()->init(scene, attributes({{"x", "160"}, {"y", "200"}}), 1, 0));
    ASSERT_NE(made.get(), nullptr);
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame == kCollectFrame) made->collect(false);
      made->update(GameScene::kStepLength);
      star.emplace_back();
      // Below the star itself, which stands where its body is.
      for (int32_t i = 0; i < made->childrenCount(); ++i) {
        // The star's children start at depth 0. The plain run starts from view, a centred holder
        // that describeDrawn looks through, so its children are at depth 0 too.
        const BaseElement* child = made->getChild(i);
        if (child && child->visible) describeDrawn(child, 0, star.back());
      }
    }
    // Compared only after both runs are complete, since they share one random generator and
    // stepping them side by side would mix their numbers.
    for (int frame = 0; frame < kFrames; ++frame) {
      ASSERT_EQ(star[static_cast<std::size_t>(frame)], plain[static_cast<std::size_t>(frame)]) << "frame " << frame;
    }
  }
}

}  // namespace
