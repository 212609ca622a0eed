/*
 * Lays collectable fruits over the level and carries each from pickup to removal. placeGrid offers
 * every grid place to init, which refuses a place already covered by a fixture and otherwise
 * builds a body and a still picture. A contact reaches collect() through preSolve, which starts
 * the picture's timeline. The timeline's end sets off a particle burst, and the burst's end
 * schedules the removal. The flags collected and removalScheduled let the pickup and the removal
 * each happen once.
 */
#include "game/level/objects/Fruit.h"

#include <string>

#include "game/level/objects/ElementFiles.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/progress/Missions.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Particles.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kSoundFruit = 299;
constexpr int32_t kMissionPickedByHero = 33, kMissionPickedAfterBomb = 34;

struct FruitType {
  int32_t timeline, firstQuad, lastQuad;
};
// Type 1, for example, plays timeline 2 and bursts into quads 4 and 5.
constexpr FruitType kTypes[3] = {{0, 2, 3}, {2, 4, 5}, {1, 0, 1}};

// Whether any fixture of the world holds the point (metres).
bool placeTaken(b2World* world, const b2Vec2& point) {
  // Fruits placed earlier have fixtures here too, so they also block a place. Only the point is
  // tested, not the room a fruit needs around it.
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      if (fixture->TestPoint(point)) return true;
    }
  }
  return false;
}

}  // namespace

FruitParticles* FruitParticles::initWithImages(int32_t firstQuad, int32_t lastQuad) {
  initWithImageQuadRange(makeImageId(Fruit::kFruitsImage, firstQuad), makeImageId(Fruit::kFruitsImage, lastQuad), kBurst);
  duration = 0.7f;
  gravity = {0.0f, 700.0f};
  positionVariance = {15.0f, 15.0f};
  angle = -90.0f;
  angleVariance = 40.0f;
  speed = 320.0f;
  speedVariance = 55.0f;
  rotationSpeedVariance = 50.0f;
  radialAccel = 60.0f;
  radialAccelVariance = 10.0f;
  startScale = {0.7f, 0.7f};
  startScaleVariance = {0.3f, 0.3f};
  endScale = {0.2f, 0.2f};
  endScaleVariance = {0.1f, 0.1f};
  life = 0.7f;
  startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  endColor = {0.0f, 0.0f, 0.0f, 0.0f};
  blendMode = 1;
  return this;
}

Fruit* Fruit::create() { return qvAutorelease(new Fruit()); }

// A type outside 0 to 2 counts as type 0, as in init: 1 gives timeline 2, 5 gives timeline 0.
int32_t Fruit::timelineOf(int32_t type) { return kTypes[type >= 0 && type < 3 ? type : 0].timeline; }

Fruit* Fruit::init(LevelWorld* owner, float px, float py, int32_t fruitType) {
  if (!initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  const b2Vec2 place(px / PhysicsUnits::kPixelsPerMeter, py / PhysicsUnits::kPixelsPerMeter);
  // This must come before the body is built, or the fruit would find its own shape at the point.
  if (placeTaken(world, place)) return nullptr;
  type = fruitType >= 0 && fruitType < 3 ? fruitType : 0;
  // A fresh dictionary takes the entries, so the edits below stay out of the shared clover design.
  QvDictionary* design = QvDictionary::create();
  if (const QvDictionary* clover = MasterGameDesign::instance().getDesign(U"clover"_qs)) {
    design->addEntriesFromDictionary(clover);
  }
  Attributes::set(design, U"normalizeShape", U"true");
  // The design counts in units of two pixels: px 100 is written as 50.
  design->setObjectForKey(QvString::format("%1", px * 0.5f), U"x"_qs);
  design->setObjectForKey(QvString::format("%1", py * 0.5f), U"y"_qs);
  if (const QvDictionary* booka = MasterGameDesign::instance().getDesign(U"booka"_qs)) {
    const QvString* category = Attributes::text(booka, U"filter.category");
    if (category && category->length() > 0 && static_cast<int32_t>(Attributes::number(booka, U"filter.category")) >= 0) {
      design->setObjectForKey(QvString::createWithString(category), U"filter.excludeCategories"_qs);
    }
  }
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) return nullptr;
  setBody(built);

  const int32_t timeline = kTypes[type].timeline;
  picture = ElementFiles::treeWithTimeline(kPictureResource, timeline, 1);
  // collect() and timelineFinished() use the picture unchecked, so an empty element stands in when
  // the file gives none.
  if (!picture) picture = BaseElement::create();
  picture->setAnchors(CENTER, CENTER);
  picture->playTimeline(timeline);
  picture->stopTimelineAt(timeline);
  // The delegate is set after the play and stop above, so neither can burst a fruit nobody has
  // picked.
  for (int32_t i = 0; i < picture->timelinesCount(); ++i) {
    if (Timeline* t = picture->getTimeline(i)) t->delegate = this;
  }
  picture->updateable = false;
  picture->setTouchMode(~0u, false);
  setView(picture);
  ContactListener::instance().addPreSolveDelegate(this);
  kind = kFruit;
  return this;
}

void Fruit::dealloc() {
  ContactListener::instance().removePreSolveDelegate(this);
  SingleBodyObject::dealloc();
}

void Fruit::placeGrid(LevelWorld& scene) {
  const Vector screen = ScreenSizeMgr::instance().designSize;
  const float w = screen.x, h = screen.y;
  for (int32_t g = 0; g < kColumns; ++g) {
    for (int32_t i = 0; i < kRows; ++i) {
      // Even columns sit half a row lower. With a 640 by 960 screen, column 0 starts at about (29,
      // 90) and column 1 at about (89, 45.5).
      const bool even = g % 2 == 0;
      const float x = 1.8f * g + w / kColumns * 0.5f + w / kColumns * g;
      const float y = h / kRows * i + 50.0f + (even ? h / 24.0f : 0.0f) - 4.5f * g;
      const int32_t fruitType = even ? (i + 2) % 3 : i % 3;
      if (Fruit* fruit = create()->init(&scene, x, y, fruitType)) scene.addFruit(fruit);
    }
  }
  LevelWorld::trace("level: fruit grid of " + std::to_string(scene.getFruits().size()) + " fruits");
}

bool Fruit::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  // Picked by its contact in a replay too: a recorded pickup would come a step early, and a fruit
  // a bomb knocked loose would stay solid under the candy until it came.
  if (second != this || (first->kind != kCandy && first->kind != kChompel)) return false;
  // Touching a fruit already collected still returns true but counts for no mission.
  if (!collect()) return true;
  if (first->kind == kChompel) Missions::report(kMissionPickedByHero, 1);
  // The type still tells of a knocked-loose fruit here, because collect() leaves it alone and only
  // a later update() makes the body static.
  if (body->GetType() == b2_dynamicBody) Missions::report(kMissionPickedAfterBomb, 1);
  return true;
}

bool Fruit::collect() {
  if (collected) return false;
  collected = true;
  picture->updateable = true;
  picture->playTimeline(kTypes[type].timeline);
  // Without that timeline no end would ever be reported, and the fruit would never be removed, so
  // the burst starts at once.
  if (!picture->getTimeline(kTypes[type].timeline)) timelineFinished(nullptr);
  ObjectSounds::play(kSoundFruit);
  scene->onFruitCollected();
  if (b2Fixture* fixture = body->GetFixtureList()) fixture->SetSensor(true);
  if (recorder) recorder->recordFruitCollected(this);
  LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": fruit collected");
  return true;
}

void Fruit::makeDynamic() {
  if (b2Fixture* fixture = body->GetFixtureList()) fixture->SetSensor(false);
  Box2DCompat::makeDynamic(body);
}

void Fruit::update(float dt) {
  SingleBodyObject::update(dt);
  // Box2D forbids changing a body's type during a step, and collect() can run inside a contact
  // callback, so the change waits for the update. Without it a loose fruit, now a sensor, would
  // fall through everything during its animation.
  if (collected && body->GetType() != b2_staticBody) body->SetType(b2_staticBody);
}

void Fruit::timelineFinished(Timeline*) {
  const FruitType& t = kTypes[type];
  FruitParticles* burst = qvAutorelease(new FruitParticles())->initWithImages(t.firstQuad, t.lastQuad);
  burst->setPosition(x, y);
  burst->delegate = this;
  addChild(burst);
  burst->startSystemWithParticles(FruitParticles::kBurst);
  // Only the picture goes; the fruit itself stays as the burst's parent and delegate until
  // particlesFinished.
  picture->visible = false;
  picture->updateable = false;
}

void Fruit::particlesFinished(ParticlesSystem* system) {
  system->delegate = nullptr;
  if (removalScheduled) return;
  removalScheduled = true;
  scene->scheduleObjectRemoval(this);
}
