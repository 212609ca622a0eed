#include "game/level/objects/Star.h"

#include <cstdio>
#include <algorithm>

#include "game/effects/ParticlesStarFx.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Chompel.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/objects/ObjectState.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/progress/Missions.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kSoundCatchStar = 316;  // 316..318
constexpr uint8_t kAdditiveBlend = 3;      // one, one
constexpr uint8_t kGlowBlend = 2;          // source alpha, one
constexpr int32_t kIdle = 0, kTwinkle = 1, kCollect = 2, kSparkleParts = 3;
constexpr int32_t kMissionCollected = 1, kMissionMovingCollected = 2;

}  // namespace

int32_t Star::createdCount = 0;
int32_t Star::collectedInLevel = 0;

Star* Star::create() { return qvAutorelease(new Star()); }

void Star::loadFromNode(LevelLoad& load, XMLNode*, QvDictionary* attributes) {
  load.objectNumber += 1;
  if (Star* star = create()->init(&load.world, attributes, load.objectNumber, load.world.levelKey())) {
    load.world.addStar(star);
  } else {
    LevelWorld::trace("level: node " + std::to_string(load.nodeIndex) + " <star> built no star");
  }
}

Star* Star::init(LevelWorld* owner, QvDictionary* levelAttributes, int32_t objectNumber, int32_t levelKey) {
  QvDictionary* design = MasterGameDesign::instance().designWith(U"star"_qs, levelAttributes);
  Attributes::set(design, U"normalizeShape", U"true");
  // The path set-up rewrites shape keys of the dictionary it reads: it gets its own copy.
  if (!initWithAttributes(owner, QvDictionary::createWithDictionary(design), startWordOf(objectNumber),
                          startWordOf(levelKey))) {
    return nullptr;
  }
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) {
    std::fprintf(stderr, "krel2: level node star: no usable \"star\" design: no star\n");
    return nullptr;
  }
  setBody(built);
  moving = mode != kStill || pendingMode != kStill;

  picture = ElementFiles::tree(kPictureResource, 1);
  if (!picture) picture = BaseElement::create();
  picture->setAnchors(CENTER, CENTER);
  for (int32_t i = 0; i < picture->timelinesCount(); ++i) {
    if (Timeline* timeline = picture->getTimeline(i)) timeline->delegate = this;
  }
  if (BaseElement* flare = picture->getChildWithName(U"star_flare"_qs)) flare->blendMode = kAdditiveBlend;
  if (BaseElement* wave = picture->getChildWithName(U"expl_wave"_qs)) wave->blendMode = kAdditiveBlend;
  for (int32_t i = 0; i < picture->childrenCount(); ++i) {
    BaseElement* child = picture->getChild(i);
    if (child && child->name && child->name->isEqualToString(U"star_glow"_qs)) child->blendMode = kGlowBlend;
  }

  pulse = BaseElement::create();
  pulse->setAnchors(CENTER, CENTER);
  pulse->addChild(picture);
  Timeline* idle = picture->getTimeline(kIdle);
  const float length = idle ? idle->calculateLength() : 0.0f;
  if (length > 0.0f) {
    Timeline* breathing = Timeline::createWithMaxKeyFrames(3);
    breathing->setLoopType(LOOP_REPLAY);
    breathing->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 0.8f, 0.8f);
    breathing->addKeyFrame(length / 2, keyFrameType(TRACK_SCALE), 1.0f, 1.0f);
    breathing->addKeyFrame(length / 2, keyFrameType(TRACK_SCALE), 0.8f, 0.8f);
    pulse->addTimelineAndPlay(breathing);
  }
  picture->playTimeline(kIdle);
  const float phase = length * static_cast<float>(createdCount % 3) / 3.0f;
  if (phase > 0.0f) {
    if (Timeline* breathing = pulse->getTimeline(0)) breathing->update(phase);
  }
  twinkleTimer = 19.99f - phase;
  createdCount += 1;

  BaseElement* container = BaseElement::create();
  container->setAnchors(CENTER, CENTER);
  container->addChild(pulse);
  BaseElement* sparkleHolder = BaseElement::create();
  sparkleHolder->setAnchors(CENTER, CENTER);
  sparkle = ParticlesStarFx::createWithTree(picture, kSparkleParts);
  sparkle->setAnchors(CENTER, CENTER);
  sparkleHolder->addChild(sparkle);
  container->addChild(sparkleHolder);
  setView(container);
  kind = kStar;
  ContactListener::instance().addPreSolveDelegate(this);
  return this;
}

void Star::dealloc() {
  ContactListener::instance().removePreSolveDelegate(this);
  MovableBodyObject::dealloc();
}

void Star::update(float dt) {
  MovableBodyObject::update(dt);
  updateMovement(dt);
  twinkleTimer += dt;
}

void Star::timelineFinished(Timeline* timeline) {
  const int32_t index = picture->getTimelineIndex(timeline);
  if (index == kIdle) {
    picture->stopAllTimelines();
    if (twinkleTimer >= kTwinkleInterval) {
      picture->playTimeline(kTwinkle);
      twinkleTimer = 0.0f;
    } else {
      picture->playTimeline(kIdle);
    }
  } else if (index == kTwinkle) {
    picture->stopAllTimelines();
    picture->playTimeline(kIdle);
  }
}

bool Star::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (collected || second != this) return false;
  if (first->kind == kCandy) {
    collect(first->isInWater());
    if (auto* hero = dynamic_cast<Chompel*>(scene->getObjectById(U"chompel"_qs))) hero->onCollectiblePicked();
    return true;
  }
  if (first->kind == kChompel) {
    collect(first->isInWater());
    return true;
  }
  return false;
}

void Star::collect(bool inWater) {
  // Keyed by the star, so that missions can count distinct stars.
  const auto number = static_cast<uint32_t>(startWordAsInt(0)), levelKey = static_cast<uint32_t>(startWordAsInt(1));
  Missions::report(kMissionCollected, 1, number, levelKey);
  if (moving) Missions::report(kMissionMovingCollected, 1, number, levelKey);
  scene->onStarCollected(inWater);
  collected = true;
  ObjectSounds::play(kSoundCatchStar + std::min(collectedInLevel, 2));
  collectedInLevel += 1;
  LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": star " +
                   std::to_string(startWordAsInt(0)) + " collected");
  picture->stopAllTimelines();
  picture->playTimeline(kCollect);
  sparkle->delegate = this;
  sparkle->startSystemWithParticles(ParticlesStarFx::kBurstCount);
  if (recorder) recorder->recordStarCollected(this);
}

void Star::particlesFinished(ParticlesSystem*) {
  if (removalScheduled) return;
  removalScheduled = true;
  sparkle->delegate = nullptr;
  scene->scheduleObjectRemoval(this);
}

void Star::writeState(ObjectState& state, int32_t frame) {
  if (!body) return;
  const b2Vec2 position = body->GetPosition();
  PhysicalState* physical = state.mutable_state();
  physical->set_x(position.x);
  physical->set_y(position.y);
  lastSnapshotFrame = frame;
  lastSnapshotX = position.x;
  lastSnapshotY = position.y;
}
