/*
 * Shows a chest in the state its node holds and plays its appearing with sparkles and a sound. The
 * node starts playAppear from the processing queue; the end of the timeline comes back through
 * timelineFinished, which lets the node finish and leave the queue. Taps go to the node's open
 * when the chest is closed and the map allows it.
 */
#include "game/map/ChestElement.h"

#include "game/map/ChestNode.h"
#include "game/map/MapSeams.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/LazyFlashAnimation.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kSparkle = makeImageId(180, 63);

}  // namespace

ChestElementParticles* ChestElementParticles::create() {
  auto* particles = new ChestElementParticles();
  particles->initWithImageQuadRange(kSparkle, kSparkle, kCount);
  particles->duration = 1.0f;
  particles->gravity = {0, 400};
  particles->positionVariance = {5, 5};
  particles->angle = -90;
  particles->angleVariance = 20;
  // Twenty degrees in radians, about 0.349, whereas the angles above are given in degrees.
  particles->rotationSpeed = 20 * 3.14159265f / 180;
  particles->speed = 200;
  particles->speedVariance = 200;
  particles->tangentialAccel = 50;
  particles->tangentialAccelVariance = 25;
  particles->radialAccel = 100;
  particles->radialAccelVariance = 25;
  particles->startScale = {0.8f, 0.8f};
  particles->startScaleVariance = {0.5f, 0.5f};
  particles->endScale = {0.2f, 0.2f};
  particles->life = 1.0f;
  particles->startColor = {1, 1, 1, 1};
  particles->endColor = {1, 1, 1, 1};
  particles->blendMode = 2;
  // No steady emission: the stars come from the startSystemWithParticles call in playAppear.
  particles->emissionRate = 0;
  return qvAutorelease(particles);
}

ChestElement* ChestElement::create(Vector position, ChestNode* node) {
  auto* element = new ChestElement();
  element->initWithPos(position, node);
  return qvAutorelease(element);
}

ChestElement* ChestElement::initWithPos(Vector position, ChestNode* node) {
  GraphElement::initWithPos(position);
  node_ = node;
  // A medium chest has size 1, so it appears on timeline 2 and stands open on timeline 3.
  const int32_t appear = 2 * node->getSize();
  const int32_t state = node->getState();
  const int32_t timeline = state == 3 ? appear + 1 : appear;
  animation_ = LazyFlashAnimation::createFromResourceWithTimelines(kElementFile, {timeline});
  if (!animation_) animation_ = LazyFlashAnimation::create();
  animation_->showTimelineStart(timeline);
  if (state == 2) {
    // The closed chest as the appearing left it.
    animation_->playTimeline(appear);
    // One update by the whole length carries the timeline to its end. The delegate is set further
    // down, so this jump does not report a finished appearing.
    if (Timeline* appearing = animation_->getTimeline(appear)) animation_->update(appearing->calculateLength());
    animation_->stopAllTimelines();
  }
  animation_->setTimelinesDelegate(this);
  animation_->setAnchors(CENTER, CENTER);
  // Stays off except while the appearing runs; timelineFinished reads it as the sign that one is
  // under way.
  animation_->updateable = false;
  animation_->setTouchMode(kTouchable, false);
  addChild(animation_);
  setSize(140, 100);
  setTouchMode(kOwnTouchNeedsHit, true);
  setTouchHandler(kTouchDown, [this](float, float, int32_t) {
    onPressed();
    return true;
  });
  return this;
}

void ChestElement::onPressed() {
  ChestNodeDelegate* delegate = node_->getDelegate();
  if (delegate && delegate->canInteract(node_) && node_->getState() == 2) node_->open();
}

void ChestElement::playAppear() {
  ChestElementParticles* sparkle = ChestElementParticles::create();
  sparkle->setPosition(width / 2, height / 2);
  sparkle->delegate = this;
  addChild(sparkle);
  sparkle->startSystemWithParticles(ChestElementParticles::kCount);
  animation_->playTimeline(2 * node_->getSize());
  // Has to be set before the check below, because timelineFinished returns at once while it is
  // off.
  animation_->updateable = true;
  MapSeams::playSound(kAppearSound);
  // A file without the appearing ends it at once.
  if (!animation_->isTimelinePlaying(2 * node_->getSize())) timelineFinished(nullptr);
}

void ChestElement::timelineFinished(Timeline*) {
  // A second finish, or one outside an appearing, stops here, so finishAppear is called once per
  // appearing.
  if (!animation_->updateable) return;
  animation_->updateable = false;
  node_->finishAppear();
}

void ChestElement::particlesFinished(ParticlesSystem* system) { system->markForRemoval(); }
