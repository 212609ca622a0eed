#include "game/level/objects/Star.h"

#include <cstdio>
#include <algorithm>
#include <typeinfo>
#include <vector>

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
#include "qvframework/visual/FlashAnimation.h"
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
  if (length > 0.0f) pulse->addTimelineAndPlay(createBreathing(length));
  picture->playTimeline(kIdle);
  const float phase = length * static_cast<float>(createdCount % 3) / 3.0f;
  if (phase > 0.0f) {
    if (Timeline* breathing = pulse->getTimeline(0)) breathing->update(phase);
  }
  twinkleTimer = 19.99f - phase;
  createdCount += 1;

  // The pulse and the sparkle hang straight from the star: a holder of no size, place,
  // transform or colour around them would change nothing drawn and cost a visit a frame.
  sparkle = ParticlesStarFx::createWithTree(picture, kSparkleParts);
  sparkle->setAnchors(CENTER, CENTER);
  // Until the pickup the sparkle has nothing to emit, move or finish: passed by.
  sparkle->updateable = false;
  // Once the sparkle holds its copies of the parts, and idle has played once.
  dropPartsNeverShown();
  findIdleMovers();
  setView(pulse);
  addChild(sparkle);
  kind = kStar;
  ContactListener::instance().addPreSolveDelegate(this);
  return this;
}

Timeline* Star::createBreathing(float length) {
  Timeline* breathing = Timeline::createWithMaxKeyFrames(3);
  breathing->setLoopType(LOOP_REPLAY);
  breathing->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 0.8f, 0.8f);
  breathing->addKeyFrame(length / 2, keyFrameType(TRACK_SCALE), 1.0f, 1.0f);
  breathing->addKeyFrame(length / 2, keyFrameType(TRACK_SCALE), 0.8f, 0.8f);
  return breathing;
}

void Star::dealloc() {
  ContactListener::instance().removePreSolveDelegate(this);
  idleMovers.clear();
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
      repeatIdle();
    }
  } else if (index == kTwinkle) {
    picture->stopAllTimelines();
    picture->playTimeline(kIdle);
  }
}

// Parts that have timelines but none of idle, twinkle and collect were hidden by the first idle
// and stay hidden (the sparkle's prototypes, copied by then): the picture need not walk,
// restart or later free them.
void Star::dropPartsNeverShown() {
  const auto neverShown = [](const BaseElement* child) {
    for (int32_t index : {kIdle, kTwinkle, kCollect}) {
      if (child->timelinesCount() <= index || child->getTimeline(index)) return false;
    }
    return true;
  };
  QvArray<BaseElement>* kept = QvArray<BaseElement>::create();
  for (int32_t i = 0; i < picture->childrenCount(); ++i) {
    BaseElement* child = picture->getChild(i);
    if (child && (child->visible || !neverShown(child))) kept->addObject(child);
  }
  if (kept->count() == picture->childrenCount()) return;
  // Rebuilt rather than emptied slot by slot, so that no hole is left to walk past.
  picture->removeAllChildren();
  for (BaseElement* child : *kept) picture->addChild(child);
}

void Star::findIdleMovers() {
  idleMovers.clear();
  // Only a plain element-file root replays its whole tree in the way repeatIdle stands in for.
  idleRepeatsCheaply = typeid(*picture) == typeid(FlashAnimation);
  if (idleRepeatsCheaply) addIdleMoversUnder(picture);
}

// In the order a replay of the whole tree reaches them.
void Star::addIdleMoversUnder(BaseElement* element) {
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    BaseElement* child = element->getChild(i);
    if (!child || child->ignoreParentTimelineCommands) continue;
    const Timeline* idle = child->getTimeline(kIdle);
    if (idle && !setsConstantsOnly(*idle)) idleMovers.emplace_back(child);
    addIdleMoversUnder(child);
  }
}

// A timeline of no length whose tracks write fixed values into the element's own fields: played
// again it writes the same values, and it ends on the frame it starts.
bool Star::setsConstantsOnly(const Timeline& timeline) {
  if (timeline.length > 0.0f) return false;
  for (const Track* track : timeline.tracks) {
    if (track && (!track->movesOwnerProperty || track->relative)) return false;
  }
  return true;
}

// Idle after idle: the parts that only hold a constant still hold it (nothing but the star's
// timelines touches them, and only idle ran since), so only the picture's own idle timeline
// and the parts that move through it start again. Everything ends as a replay of the whole
// tree would leave it.
void Star::repeatIdle() {
  if (!idleRepeatsCheaply) {
    picture->playTimeline(kIdle);
    return;
  }
  picture->BaseElement::playTimeline(kIdle);
  for (BaseElement* mover : idleMovers) mover->BaseElement::playTimeline(kIdle);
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
  sparkle->updateable = true;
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
