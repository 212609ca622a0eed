/*
 * Picks and builds the animated scenery of the scene's theme, and tells falling rain where it
 * strikes the level. Two static selectors decide which effect kind goes behind the level objects
 * and which in front, and one shared factory turns the chosen kind into an element. City rain gets
 * this decorator as its target finder, so its drops come back here as ray casts against the
 * physics world. The theme, water and background are read from the scene at the moment of
 * creation, so they have to be set before.
 */
#include "game/level/scene/GameSceneDecorator.h"

#include <box2d/box2d.h>

#include "game/effects/ThemeEffects.h"
#include "game/effects/ThemeParticles.h"
#include "game/level/objects/Chompel.h"
#include "game/level/scene/GameScene.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/visual/Image.h"

namespace {

bool isFrontKind(int32_t kind) { return kind == LevelTheme::kCandyshopEffects; }

// The closest fixture of a static level polygon along the ray.
class StaticPolygonRay : public b2RayCastCallback {
 public:
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    // The cast relies on a body's user data being either null or a SingleBodyObject; null then
    // fails the polygon test below and is skipped.
    auto* object = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(fixture->GetBody()));
    auto* polygon = dynamic_cast<GeneralPolygon*>(object);
    if (!polygon || !polygon->isStatic()) return -1;  // ignored: the ray goes on
    hit = polygon;
    hitPoint = point;
    hitNormal = normal;
    // Box2D reports fixtures in no fixed order, but clipping means a later report can only be
    // nearer, so overwriting the stored hit leaves the closest one.
    return fraction;  // the ray is clipped here; only closer points follow
  }

  GeneralPolygon* hit = nullptr;
  b2Vec2 hitPoint, hitNormal;
};

}  // namespace

LevelTheme::Effects GameSceneDecorator::behindEffects(const LevelTheme& theme, bool hasWater) {
  const LevelTheme::Effects named = theme.foregroundEffects(hasWater);
  return isFrontKind(named.kind) ? LevelTheme::Effects() : named;
}

// A front kind named as foreground displaces the theme's own background effects, which are then
// not built at all.
LevelTheme::Effects GameSceneDecorator::frontEffects(const LevelTheme& theme, bool hasWater) {
  const LevelTheme::Effects named = theme.foregroundEffects(hasWater);
  return isFrontKind(named.kind) ? named : theme.backgroundEffects(hasWater);
}

BaseElement* GameSceneDecorator::createForegroundEffects() {
  return scene.getTheme() ? create(behindEffects(*scene.getTheme(), scene.hasWater())) : nullptr;
}

BaseElement* GameSceneDecorator::createBackgroundEffects() {
  return scene.getTheme() ? create(frontEffects(*scene.getTheme(), scene.hasWater())) : nullptr;
}

BaseElement* GameSceneDecorator::create(const LevelTheme::Effects& effects) {
  const float w = scene.width, h = scene.height;
  switch (effects.kind) {
    case LevelTheme::kForestEffects:
      return ForestEffects::createFor(w, h);
    case LevelTheme::kCanyonEffects:
      return CanyonEffects::createFor(w, h, effects.resource, effects.firstQuad, effects.lastQuad);
    case LevelTheme::kVentilationBackgroundEffects:
      return CanyonEffects::createFor(w, h, effects.resource, 0, 2, true);
    case LevelTheme::kCandyshopEffects:
      return CandyshopEffects::createFor(w, h);
    case LevelTheme::kVentilationForegroundEffects:
      // The background is handed over as it is now, null included.
      return VentilationForegroundEffects::createFor(w, h, scene.getBackground());
    case LevelTheme::kJunkyardEffects: {
      JunkyardEffects* junk = JunkyardEffects::createFor(w, h);
      if (effects.startEmitting) junk->startSystemWithParticles(0);
      return junk;
    }
    case LevelTheme::kCityEffects: {
      CityEffects* rain = CityEffects::createFor(w, this);
      if (effects.startEmitting) rain->startSystemWithParticles(0);
      return rain;
    }
    default:
      return nullptr;
  }
}

void GameSceneDecorator::addIntroLeaves() {
  if (scene.getChompels().empty() || GameState::instance().isBlitzGame()) return;
  const Chompel* hero = scene.getChompels().front();
  constexpr int32_t kCount = 30;
  ForestLeafsIntroParticles* leaves = ForestLeafsIntroParticles::createWith(
      makeImageId(ForestEffects::kResource, 9), makeImageId(ForestEffects::kResource, 11), 90,
      ForestLeafsIntroParticles::kSceneStrength, kCount);
  leaves->setPosition(hero->x, hero->y + 20);
  leaves->startScale = {1.2f, 1.2f};
  leaves->startScaleVariance = {0.3f, 0.3f};
  leaves->life = 1.5f;
  leaves->gravity.y = 400;
  // Link 1 lets the layer drop the system once it has finished, and layer 1 selects the back
  // layer.
  scene.addToLayer(leaves, 1, 1);
  leaves->startSystemWithParticles(kCount);
}

bool GameSceneDecorator::castRain(Vector from, Vector to, Hit& hit) {
  b2World* world = scene.getWorld();
  if (!world) return false;
  const b2Vec2 start = PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(from));
  const b2Vec2 end = PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(to));
  // Box2D asserts on a ray of zero length, so a segment whose ends coincide counts as a miss.
  if ((end - start).LengthSquared() <= 0) return false;
  StaticPolygonRay ray;
  world->RayCast(&ray, start, end);
  if (!ray.hit) return false;
  hit.point = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(ray.hitPoint));
  // The normal is a direction, so unlike the point it is not scaled to pixels.
  hit.normal = PhysicsUnits::fromB2(ray.hitNormal);
  hit.object = ray.hit;
  return true;
}
