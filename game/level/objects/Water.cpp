/*
 * Gives dynamic bodies their water physics and makes the splashes and bubbles. Each update starts
 * ambient bubbles when due, counts down drying objects, passes the bodies to actOn and then moves
 * the surface. actOn compares a body's centre with `level` and applies the wet or dry values that
 * settingsOf caches. `wetObjects` remembers who is in the water or has just left it, which keeps
 * an object bobbing at the surface from splashing each time. forgetObject has to clear an object
 * from these records before it goes.
 */
#include "game/level/objects/Water.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/effects/WaterParticles.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/objects/SingleBodyObject.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/DeltaCollision.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/media/LoopedSounds.h"
#include "game/media/SoundMgr.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// The wet-map value of an object in the water (others count down to dry).
constexpr float kInTheWater = -1.0f;
constexpr int32_t kDropsFirstQuad = 9;
constexpr int32_t kDropsLastQuad = 11;
// Touch and ambient bubbles fade out this far below the surface.
constexpr float kBubbleSurfaceGap = 5.0f;
// Ambient bubbles start this far below the bottom of the screen.
constexpr float kAmbientBubbleDepth = 10.0f;

SoundMgr* sounds() {
  QvF::Application* app = QvF::Application::existingInstance();
  // The result is null without an application or when its manager is of another type;
  // initWithScene then skips the idle loop.
  return app ? dynamic_cast<SoundMgr*>(app->soundMgr) : nullptr;
}

// Seconds until the next ambient bubbles: 4 to 7.
float nextAmbientBubbleTime() {
  const float whole = static_cast<float>(QvF::Random::uniform(3));
  // Maps -1..1 to 0..1. A whole part of 2 and a signed unit of 0 give 4 + 2 + 0.5 = 6.5 seconds.
  const float fraction = (QvF::Random::signedUnit() + 1.0f) * 0.5f;
  return 4.0f + whole + fraction;
}

const char* nameOfKind(int32_t kind) {
  switch (kind) {
    case SingleBodyObject::kCandy: return "candy";
    case SingleBodyObject::kChompel: return "hero";
    case SingleBodyObject::kGeneralPolygon: return "polygon";
    case SingleBodyObject::kBooka: return "booka";
    case SingleBodyObject::kGremlin: return "gremlin";
    case SingleBodyObject::kThrower: return "thrower";
    case SingleBodyObject::kFireball: return "fireball";
    default: return "object";
  }
}

}  // namespace

Water* Water::create() { return qvAutorelease(new Water()); }

Water* Water::initWithScene(LevelWorld* owner, const QvDictionary* attributes) {
  if (!BaseElement::init()) return nullptr;
  scene = owner;
  // `level` is in pixels and grows downward, so a larger value means lower water and a positive
  // `flowSpeed` lowers the surface.
  level = Attributes::number(attributes, U"y") * PhysicsUnits::kPixelsPerLevelUnit;
  flowSpeed = Attributes::number(attributes, U"flowspeed");
  const ScreenMapping& screen = ScreenSizeMgr::instance();
  setPosition(0.0f, level);
  setSize(screen.extendedSize.x, screen.extendedSize.y - level);
  firstFrame = true;
  buildLooks(MasterGameDesign::instance().getDesign(U"water_design"_qs));
  buildBubbleTemplates();
  ambientBubbleTimer = nextAmbientBubbleTime();
  splashThrottle = DeltaCollision::create()->initWith(this, kSplashInterval, kSplashDistance);
  addChild(splashThrottle);
  if (SoundMgr* manager = sounds()) playLoopedSound(manager, loopedSounds(), kSoundIdle);
  return this;
}

void Water::loadFromNode(LevelLoad& load, XMLNode*, QvDictionary* attributes) {
  Water* water = create()->initWithScene(&load.world, attributes);
  if (water) load.world.setWater(water);
}

void Water::dealloc() {
  qvClear(bubbleTemplates);
  wetObjects.clear();
  settings.clear();
  BaseElement::dealloc();
}

double Water::levelTime() const { return scene ? scene->getLevelTime() : 0.0; }

void Water::update(float dt) {
  ambientBubbleTimer -= dt;
  if (ambientBubbleTimer < 0.0f) {
    const ScreenMapping& screen = ScreenSizeMgr::instance();
    const float x = static_cast<float>(QvF::Random::uniform(static_cast<uint32_t>(screen.designSize.x) + 1));
    // addBubbles takes a depth below the surface, so `level` is subtracted: a start at 810 with
    // the surface at 300 gives 510.
    addBubbles(x, screen.designSize.y + screen.offset.y + kAmbientBubbleDepth - level, true);
    ambientBubbleTimer = nextAmbientBubbleTime();
  }
  BaseElement::update(dt);
  for (auto it = wetObjects.begin(); it != wetObjects.end();) {
    // The marker is negative, so it has to be skipped before the countdown below, which would
    // otherwise erase objects still in the water.
    if (it->second == kInTheWater) {
      ++it;
      continue;
    }
    it->second -= dt;
    it = it->second < 0.0f ? wetObjects.erase(it) : std::next(it);
  }
  b2World* world = scene ? scene->getWorld() : nullptr;
  for (b2Body* body = world ? world->GetBodyList() : nullptr; body;) {
    // Fetched before actOn, because the object may let go of its body there and the list link
    // would be lost.
    b2Body* next = body->GetNext();
    auto* object = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(body));
    if (object && body->GetType() == b2_dynamicBody) actOn(object);
    body = next;
  }
  // The surface moves after the loop, so all bodies in one update are judged against the same
  // level.
  level += flowSpeed * dt;
  // A flowing surface carries its drawing along: the waves show where the water acts.
  if (flowSpeed != 0.0f) {
    const ScreenMapping& screen = ScreenSizeMgr::instance();
    setPosition(0.0f, level);
    setSize(screen.extendedSize.x, std::max(screen.extendedSize.y - level, 0.0f));
    fitDeepWater();
  }
  // Cleared only after the loop, so objects that start under water are recorded as wet without a
  // splash.
  firstFrame = false;
}

const Water::Settings* Water::settingsOf(SingleBodyObject* object) {
  auto found = settings.find(object);
  if (found != settings.end()) return &found->second;
  // Objects without a design never gain one, so they are simply asked again.
  const QvDictionary* dry = object->getDesignDictionary();
  const QvDictionary* wet = dry ? object->applyWaterParameters() : nullptr;
  // Nothing is cached for an object that lacks either design, and actOn then leaves its body
  // alone.
  if (!dry || !wet) return nullptr;
  auto read = [](const QvDictionary* design) {
    return BodySettings{Attributes::number(design, U"gravityScale"), Attributes::number(design, U"linearDamping"),
                        Attributes::number(design, U"angularDamping")};
  };
  return &(settings[object] = Settings{read(dry), read(wet)});
}

void Water::actOn(SingleBodyObject* object) {
  const Settings* own = settingsOf(object);
  if (!own) return;
  b2Body* body = object->getBody();
  const b2Vec2 centre = body->GetWorldCenter();
  const float px = centre.x * PhysicsUnits::kPixelsPerMeter;
  const float py = centre.y * PhysicsUnits::kPixelsPerMeter;
  // The centre of mass decides, not the outline, so a body half under can still count as dry.
  if (py > level) {
    // Called on each update spent under water, not only at the crossing, so overrides must bear
    // repeated calls. The same goes for onLeaveWater on dry objects.
    object->onEnterWater();
    // The object may have let go of its body when told.
    if (!(body = object->getBody())) return;
    // Gravity fades in with depth: at half of kRampDepth the body gets half of its wet scale, and
    // from kRampDepth down the full one.
    body->SetGravityScale(own->wet.gravityScale * std::min((py - level) / kRampDepth, 1.0f));
    body->SetLinearDamping(own->wet.linearDamping);
    body->SetAngularDamping(own->wet.angularDamping);
    // An object that is still drying has an entry in the map, so falling back in soon after
    // leaving makes no splash.
    if (wetObjects.count(object) == 0 && !firstFrame && splashThrottle->shouldReport(this, object, {px, py}) &&
        body->GetLinearVelocity().Length() > kSplashSpeed) {
      splash(object, px, py);
    }
    // Also cancels a drying countdown that was under way.
    wetObjects[object] = kInTheWater;
    return;
  }
  object->onLeaveWater();
  if (!(body = object->getBody())) return;
  body->SetGravityScale(own->dry.gravityScale);
  body->SetLinearDamping(own->dry.linearDamping);
  body->SetAngularDamping(own->dry.angularDamping);
  auto wet = wetObjects.find(object);
  // Starts the countdown only on the first update out of the water; later ones find a value other
  // than the marker and leave it running.
  if (wet != wetObjects.end() && wet->second == kInTheWater) wet->second = kDryCountdown;
}

void Water::splash(SingleBodyObject* object, float x, float y) {
  splashCount += 1;
  ObjectSounds::playOneOf(kSoundSplashFirst, 2);
  // `scene` is set whenever this runs, because update reaches bodies only through the scene's
  // world.
  scene->addToLayer(WaterDropsParticles::createWith(makeImageId(kImage, kDropsFirstQuad),
                                                    makeImageId(kImage, kDropsLastQuad), -90.0f, x, y, 1.0f),
                    1, 0);
  char line[160];
  std::snprintf(line, sizeof line, "frame %d: %s splashes into the water at (%.0f, %.0f) (splash %d)",
                scene->getFrameCounter(), nameOfKind(object->kind), x, y, splashCount);
  LevelWorld::trace(line);
}

void Water::forgetObject(const SingleBodyObject* object) {
  wetObjects.erase(object);
  // The maps are keyed by pointer, so a new object at the same address would otherwise inherit the
  // old one's settings and wetness.
  settings.erase(object);
  if (splashThrottle) splashThrottle->forget(object);
}

bool Water::onTouchDown(float touchX, float touchY, int32_t) {
  if (touchY > level) addBubbles(touchX, touchY - level, false);
  // The touch is not claimed, even when it made bubbles.
  return false;
}

void Water::addBubbles(float bubbleX, float depth, bool ambient) {
  ParticlesWaterBubbles* bubbles = ParticlesWaterBubbles::createWithElements(bubbleTemplates, ambient);
  bubbles->delegate = this;
  bubbles->setAnchors(LEFT | TOP, LEFT | TOP);
  // The bubbles start at the holder, so a burst 100 pixels deep gets an offset of 95 and fades 5
  // pixels below the surface.
  bubbles->surfaceOffset = depth - kBubbleSurfaceGap;
  bubbles->startSystemWithParticles(ParticlesWaterBubbles::kBurst);
  // Each burst gets its own holder, which carries its position and lets particlesFinished remove
  // the burst as one piece.
  BaseElement* holder = BaseElement::create();
  holder->setAnchors(LEFT | TOP, LEFT | TOP);
  holder->setPosition(bubbleX, depth);
  holder->addChild(bubbles);
  bubblesLayer->addChild(holder);
}

void Water::particlesFinished(ParticlesSystem* system) {
  // The delegate is cleared first, so the system cannot report here again while it waits for
  // removal. The holder is only marked, since this call comes from the system inside it.
  system->delegate = nullptr;
  if (BaseElement* holder = system->parent) holder->markForRemoval();
}
