// The themes' impact dust and scenery on the bundle's effect atlases: which system an impact
// makes, the city's rain meeting the level, the glow worms' loop, and which slot every theme's
// scenery takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/effects/CityEffects.h"
#include "game/effects/ThemeEffects.h"
#include "game/effects/ThemeParticles.h"
#include "game/level/scene/GameSceneDecorator.h"
#include "game/level/model/LevelTheme.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/support/TestSupport.h"

namespace {

class ThemeEffectsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources.load({161, 140, 175, 146, 245, 135, 119, 127});
    QvF::Random::seed(11);
  }
  GameResourcesOnBundle resources{KREL2_BUNDLE_DIR};
};

template <class T>
int32_t countOf(BaseElement* parent) {
  int32_t n = 0;
  for (int32_t i = 0; i < parent->childrenCount(); ++i) n += dynamic_cast<T*>(parent->getChild(i)) != nullptr;
  return n;
}

class Finished : public ParticleSystemDelegate {
 public:
  void particlesFinished(ParticlesSystem* system) override { system->markForRemoval(); }
};

// An impact below the threshold raises nothing; above it the theme's system appears, started
// with three particles, except in the city, whose drops start themselves and whose full-strength
// impacts add a splash.
TEST_F(ThemeEffectsTest, AnImpactRaisesTheThemesDust) {
  struct Case {
    int32_t theme;
    float impulse;
    int32_t leaves, dust, drops, splashes, particles;
  } cases[] = {
      {LevelTheme::kForest, 0.1f, 1, 0, 0, 0, ForestLeafsParticles::kCount},
      {LevelTheme::kCanyon, 0.06f, 0, 1, 0, 0, CanyonDustParticles::kCount},
      {LevelTheme::kBakery, 0.2f, 0, 1, 0, 0, CanyonDustParticles::kCount},
      {LevelTheme::kCity, 0.1f, 0, 0, 1, 0, CityRainDropsParticles::kCount},
      {LevelTheme::kCity, 0.2f, 0, 0, 1, 1, CityRainDropsParticles::kCount},
      {LevelTheme::kForest, 0.04f, 0, 0, 0, 0, 0},
      {LevelTheme::kNone, 0.2f, 0, 0, 0, 0, 0},
  };
  Finished delegate;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.theme) + " at " + std::to_string(c.impulse));
    LevelTheme* theme = (new LevelTheme())->initWithId(c.theme);
    BaseElement* wall = BaseElement::create();
    theme->spawnImpactParticles(wall, &delegate, {10, 20}, {0, -1}, c.impulse);
    EXPECT_EQ(countOf<ForestLeafsParticles>(wall), c.leaves);
    EXPECT_EQ(countOf<CanyonDustParticles>(wall), c.dust);
    EXPECT_EQ(countOf<CityRainDropsParticles>(wall), c.drops);
    EXPECT_EQ(countOf<Image>(wall), c.splashes);
    auto* system = wall->childrenCount() > 0 ? dynamic_cast<ParticlesSystem*>(wall->getChild(0)) : nullptr;
    EXPECT_EQ(system ? system->particleCount : 0, c.particles);
    if (system) {
      EXPECT_EQ(system->delegate, &delegate);
      EXPECT_FLOAT_EQ(system->angle, -90) << "turned to the normal";
    }
    theme->release();
  }
}

// A level without a theme still has something behind it: a fill of the extended screen.
TEST_F(ThemeEffectsTest, ALevelWithoutThemeHasAPlainBackground) {
  LevelTheme* theme = (new LevelTheme())->initWithId(LevelTheme::kNone);
  auto* fill = dynamic_cast<RectangleElement*>(theme->createBackground());
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->width, ScreenSizeMgr::instance().extendedSize.x);
  EXPECT_EQ(fill->height, ScreenSizeMgr::instance().extendedSize.y);
  theme->release();
}

// The candy shop's overlays hang in front of the level; every other theme keeps its table slot.
TEST_F(ThemeEffectsTest, EveryThemesSceneryTakesItsSlot) {
  using L = LevelTheme;
  struct Case {
    int32_t theme;
    bool water;
    L::EffectKind behind, front;
  } cases[] = {
      {L::kForest, false, L::kNoEffect, L::kForestEffects},
      {L::kCanyon, false, L::kNoEffect, L::kCanyonEffects},
      {L::kJunkyard, false, L::kNoEffect, L::kJunkyardEffects},
      {L::kJunkyard, true, L::kNoEffect, L::kNoEffect},
      {L::kCity, true, L::kNoEffect, L::kCityEffects},
      {L::kVentilation, false, L::kVentilationForegroundEffects, L::kVentilationBackgroundEffects},
      {L::kVentilation, true, L::kNoEffect, L::kVentilationBackgroundEffects},
      {L::kCandyshop, false, L::kNoEffect, L::kCandyshopEffects},
      {L::kBakery, false, L::kNoEffect, L::kNoEffect},
      {L::kBlitz, false, L::kNoEffect, L::kCanyonEffects},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.theme) + (c.water ? " with water" : ""));
    LevelTheme* theme = (new LevelTheme())->initWithId(c.theme);
    EXPECT_EQ(GameSceneDecorator::behindEffects(*theme, c.water).kind, c.behind);
    EXPECT_EQ(GameSceneDecorator::frontEffects(*theme, c.water).kind, c.front);
    theme->release();
  }
}

// A level with one flat floor at y = 500 under the whole width (or none).
class Floor : public RainTargets {
 public:
  bool castRain(Vector from, Vector to, Hit& hit) override {
    ++casts;
    if (!object || to.y < kY || from.y > kY) return false;
    const float t = (kY - from.y) / (to.y - from.y);
    hit.point = from + (to - from) * t;
    hit.normal = {0, -1};
    hit.object = object;
    return true;
  }
  static constexpr float kY = 500;
  BaseElement* object = nullptr;
  int32_t casts = 0;
};

struct RainLevel {
  explicit RainLevel(bool withFloor) {
    level = BaseElement::create();
    level->retain();
    if (withFloor) {
      floor.object = BaseElement::create();
      level->addChild(floor.object);
    }
    rain = CityEffects::createFor(640, &floor);
    rain->retain();
    rain->startSystemWithParticles(0);
  }
  ~RainLevel() {
    rain->release();
    level->release();
  }
  BaseElement* level = nullptr;
  Floor floor;
  CityEffects* rain = nullptr;
};

// Every fifth drop looks for the level; one that meets the floor lives until it has sunk into
// it, and makes exactly one splash and one burst of drops there, however long it sinks.
TEST_F(ThemeEffectsTest, ARainDropMeetingTheFloorSplashesOnceWhereItLands) {
  RainLevel city(true);
  CityEffects& rain = *city.rain;
  int32_t checked = 0;
  for (int32_t frame = 0; frame < 400 && checked < 3; ++frame) {
    rain.update(1.0f / 60);
    for (int32_t i = 0; i < rain.particleCount; ++i) {
      const CityEffects::HitRecord& record = rain.hitAt(i);
      if (!record.hit) continue;
      EXPECT_FLOAT_EQ(record.point.y, Floor::kY);
      const Particle& drop = rain.particleAt(i);
      EXPECT_LE(record.remaining, drop.height * drop.scale.y + 1e-3f) << "clipped, never longer than the drop";
      ++checked;
    }
  }
  ASSERT_GT(checked, 0);
  EXPECT_EQ(city.floor.casts, static_cast<int32_t>(rain.emittedCount / CityEffects::kRayEvery));
  for (int32_t frame = 0; frame < 200; ++frame) rain.update(1.0f / 60);
  // Each hit drop that reached the floor made one splash and one burst, at the point it hit.
  int32_t splashes = 0, bursts = 0;
  for (int32_t i = 0; i < city.floor.object->childrenCount(); ++i) {
    BaseElement* child = city.floor.object->getChild(i);
    if (auto* burst = dynamic_cast<CityRainDropsParticles*>(child)) {
      ++bursts;
      EXPECT_FLOAT_EQ(burst->y, Floor::kY);
    } else if (dynamic_cast<Image*>(child)) {
      ++splashes;
      EXPECT_FLOAT_EQ(child->y, Floor::kY) << "a splash only where a drop landed";
    }
  }
  EXPECT_GT(splashes, 0);
  EXPECT_EQ(splashes, bursts);
}

// A sloped floor gives every drop its own landing point. Drops die in another order than
// they were born, so live hit drops move to other slots while they fall: every splash and
// every burst must still be at the point of a drop that hit, and each such point gets one.
class SlopedFloor : public RainTargets {
 public:
  bool castRain(Vector from, Vector to, Hit& hit) override {
    const Vector d = to - from;
    const float denominator = d.y - kSlope * d.x;
    if (denominator == 0) return false;
    const float t = (heightAt(from.x) - from.y) / denominator;
    if (t < 0 || t > 1) return false;
    hit.point = from + d * t;
    hit.normal = {0, -1};
    hit.object = object;
    return true;
  }
  static float heightAt(float x) { return 500 + kSlope * (x - 320); }
  static constexpr float kSlope = 0.2f;
  BaseElement* object = nullptr;
};

TEST_F(ThemeEffectsTest, ASplashNeverPlaysAtAnotherDropsPlace) {
  SlopedFloor floor;
  BaseElement* level = BaseElement::create();
  level->retain();
  floor.object = BaseElement::create();
  level->addChild(floor.object);
  CityEffects* rain = CityEffects::createFor(640, &floor);
  rain->retain();
  rain->startSystemWithParticles(0);
  std::vector<Vector> hitPoints;  // every hit drop's point, once
  auto slotOf = [&](Vector point) {
    for (int32_t i = 0; i < rain->particleCount; ++i) {
      const CityEffects::HitRecord& record = rain->hitAt(i);
      if (record.hit && record.point.x == point.x && record.point.y == point.y) return i;
    }
    return -1;
  };
  int32_t moves = 0;
  // Ten seconds of rain, then two more for the last drops to land.
  for (int32_t frame = 0; frame < 720; ++frame) {
    if (frame == 600) rain->stopSystem();
    std::vector<std::pair<Vector, int32_t>> before;
    for (const Vector& point : hitPoints) before.emplace_back(point, slotOf(point));
    rain->update(1.0f / 60);
    for (const auto& [point, slot] : before) {
      const int32_t now = slotOf(point);
      moves += slot >= 0 && now >= 0 && now != slot;
    }
    for (int32_t i = 0; i < rain->particleCount; ++i) {
      const CityEffects::HitRecord& record = rain->hitAt(i);
      if (!record.hit) continue;
      const bool known = std::any_of(hitPoints.begin(), hitPoints.end(),
                                     [&](Vector p) { return p.x == record.point.x && p.y == record.point.y; });
      if (!known) hitPoints.push_back(record.point);
    }
  }
  EXPECT_GT(moves, 0) << "no hit drop changed its slot: the compaction went untested";
  std::vector<int32_t> splashesAt(hitPoints.size(), 0), burstsAt(hitPoints.size(), 0);
  for (int32_t i = 0; i < floor.object->childrenCount(); ++i) {
    BaseElement* child = floor.object->getChild(i);
    const bool burst = dynamic_cast<CityRainDropsParticles*>(child) != nullptr;
    if (!burst && !dynamic_cast<Image*>(child)) continue;
    const auto at = std::find_if(hitPoints.begin(), hitPoints.end(),
                                 [&](Vector p) { return p.x == child->x && p.y == child->y; });
    ASSERT_NE(at, hitPoints.end()) << "a splash or burst at (" << child->x << ", " << child->y
                                   << "), where no drop hit";
    ++(burst ? burstsAt : splashesAt)[static_cast<std::size_t>(at - hitPoints.begin())];
  }
  int32_t landed = 0;
  for (std::size_t k = 0; k < hitPoints.size(); ++k) {
    EXPECT_EQ(splashesAt[k], 1) << "every hit drop splashes where it lands, once";
    EXPECT_EQ(splashesAt[k], burstsAt[k]);
    landed += splashesAt[k];
  }
  EXPECT_GT(landed, 3);
  rain->release();
  level->release();
}

// A hit drop lives just long enough to reach its hit point and sink for a fifth of a second.
TEST_F(ThemeEffectsTest, AHitDropLivesUntilItHasSunk) {
  RainLevel city(true);
  CityEffects& rain = *city.rain;
  for (int32_t frame = 0; frame < 60; ++frame) {
    const int64_t before = rain.emittedCount;
    rain.update(1.0f / 60);
    for (int64_t n = before + 1; n <= rain.emittedCount; ++n) {
      if (n % CityEffects::kRayEvery != 0) continue;
      // The newest drops sit at the end of the live records.
      const int32_t index = rain.particleCount - static_cast<int32_t>(rain.emittedCount - n) - 1;
      const Particle& drop = rain.particleAt(index);
      const CityEffects::HitRecord& record = rain.hitAt(index);
      if (!record.hit) continue;
      const float speed = std::hypot(drop.velocity.x, drop.velocity.y);
      const float toHit = std::hypot(record.point.x - drop.position.x, record.point.y - drop.position.y);
      // One frame of movement has passed since the drop was made.
      EXPECT_NEAR(drop.life + 1.0f / 60, toHit / speed + 1.0f / 60 + CityEffects::kSinkTime, 0.02f);
      return;
    }
  }
  FAIL() << "no drop hit the floor";
}

TEST_F(ThemeEffectsTest, RainWithoutStaticShapesNeverSplashes) {
  RainLevel city(false);
  for (int32_t frame = 0; frame < 300; ++frame) city.rain->update(1.0f / 60);
  EXPECT_GT(city.floor.casts, 0);
  for (int32_t i = 0; i < city.rain->particleCount; ++i) EXPECT_FALSE(city.rain->hitAt(i).hit);
  EXPECT_EQ(city.level->childrenCount(), 0);
}

// A burning plank may leave the level while a drop is still falling towards it: the drop lands
// on nothing, and the plank, held until then, is never given a splash.
TEST_F(ThemeEffectsTest, ADropBoundForARemovedObjectLeavesItAlone) {
  RainLevel city(true);
  CityEffects& rain = *city.rain;
  bool aimed = false;
  for (int32_t frame = 0; frame < 60 && !aimed; ++frame) {
    rain.update(1.0f / 60);
    for (int32_t i = 0; i < rain.particleCount; ++i) aimed = aimed || rain.hitAt(i).hit;
  }
  ASSERT_TRUE(aimed);
  BaseElement* plank = city.floor.object;
  plank->retain();
  city.level->removeChild(plank);
  city.floor.object = nullptr;
  const int32_t before = plank->childrenCount();
  for (int32_t frame = 0; frame < 120; ++frame) rain.update(1.0f / 60);
  EXPECT_EQ(plank->childrenCount(), before);
  plank->release();
}

// A worm's phase wraps at the end of its loop: the step past 1 continues from the start.
TEST_F(ThemeEffectsTest, AGlowWormsPhaseWrapsWithoutAJump) {
  GlowWorm* worm = GlowWorm::createAround(100, 100, 60, 55, 85, 20, 40);
  ASSERT_GT(worm->speed, 0);
  worm->direction = 1;
  worm->phase = 1 - worm->speed * 0.25f;
  worm->advance(0.5f);
  EXPECT_NEAR(worm->phase, worm->speed * 0.25f, 1e-4f);
  worm->direction = -1;
  worm->advance(0.5f);
  EXPECT_NEAR(worm->phase, 1 - worm->speed * 0.25f, 1e-4f);
}

}  // namespace
