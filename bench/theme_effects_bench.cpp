// Per-frame CPU cost of the two busiest theme effects: the city's 120 rain drops, every fifth
// one casting a ray through a level world of 20 static blocks and splashing where it lands
// (the splashes update with the level they sit on), and the forest's drifting leaves and clouds.
// Both run on the bundle's effect atlases; nothing is drawn.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include "game/effects/CityEffects.h"
#include "game/effects/ThemeEffects.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvRandom.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int32_t kWarmUpFrames = 240;  // the rain fills the screen and splashes begin

// A level's world: 20 static blocks in four staggered rows; the rain answers with the closest.
class BlocksWorld : public RainTargets, public b2RayCastCallback {
 public:
  BlocksWorld() : world(b2Vec2(0, 10)) {
    level = BaseElement::create();
    level->retain();
    for (int32_t i = 0; i < 20; ++i) {
      b2BodyDef def;
      const Vector centre{40.0f + 150.0f * static_cast<float>(i % 5) + 40.0f * static_cast<float>(i / 5),
                          300.0f + 150.0f * static_cast<float>(i / 5)};
      def.position = PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(centre));
      b2PolygonShape box;
      const Vector half = PhysicsUnits::pixelsToMeters(Vector{50, 10});
      box.SetAsBox(half.x, half.y);
      world.CreateBody(&def)->CreateFixture(&box, 0);
    }
  }
  ~BlocksWorld() override { level->release(); }

  bool castRain(Vector from, Vector to, Hit& hit) override {
    found = false;
    world.RayCast(this, PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(from)), PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(to)));
    ++casts;
    if (!found) return false;
    ++hits;
    hit.point = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(point));
    hit.normal = PhysicsUnits::fromB2(normal);
    hit.object = level;
    return true;
  }
  float ReportFixture(b2Fixture*, const b2Vec2& p, const b2Vec2& n, float fraction) override {
    found = true;
    point = p;
    normal = n;
    return fraction;  // clip to this hit: the closest one wins
  }

  b2World world;
  BaseElement* level = nullptr;
  bool found = false;
  b2Vec2 point, normal;
  int64_t casts = 0, hits = 0;
};

// The city's rain over the blocks, on its atlas, seeded.
struct CityRain {
  CityRain() {
    resources.load({CityEffects::kResource});
    QvF::Random::seed(7);
    rain = CityEffects::createFor(640, &blocks);
    rain->retain();
  }
  ~CityRain() { rain->release(); }
  // The frame's work: the drops, then the splashes and bursts on the level.
  void step() {
    rain->update(kFrame);
    blocks.level->update(kFrame);
    QvAutoreleasePool::drain(false);
  }

  GameResourcesOnBundle resources{KREL2_BUNDLE_DIR};
  BlocksWorld blocks;
  CityEffects* rain = nullptr;
};

void BM_CityRainFrame(benchmark::State& state) {
  CityRain city;
  city.rain->startSystemWithParticles(0);
  for (int32_t i = 0; i < kWarmUpFrames; ++i) city.step();
  for (auto _ : state) city.step();
  state.counters["drops"] = static_cast<double>(city.rain->particleCount);
  state.counters["hit share"] =
      city.blocks.casts ? static_cast<double>(city.blocks.hits) / static_cast<double>(city.blocks.casts) : 0.0;
}
BENCHMARK(BM_CityRainFrame)->Unit(benchmark::kMicrosecond);

// The worst frame: all 120 drops born at once (every fifth casting its ray), then moved.
void BM_CityRainFullBurstFrame(benchmark::State& state) {
  CityRain city;
  for (auto _ : state) {
    city.rain->startSystemWithParticles(CityEffects::kCount);
    city.step();
  }
  state.counters["drops"] = static_cast<double>(city.rain->particleCount);
  state.counters["casts per frame"] = static_cast<double>(city.blocks.casts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CityRainFullBurstFrame)->Unit(benchmark::kMicrosecond);

void BM_ForestEffectsFrame(benchmark::State& state) {
  GameResourcesOnBundle resources{KREL2_BUNDLE_DIR};
  resources.load({ForestEffects::kResource});
  QvF::Random::seed(7);
  ForestEffects* forest = ForestEffects::createFor(640, 960);
  forest->retain();
  for (int32_t i = 0; i < kWarmUpFrames; ++i) forest->update(kFrame);
  for (auto _ : state) {
    forest->update(kFrame);
    QvAutoreleasePool::drain(false);
  }
  forest->release();
}
BENCHMARK(BM_ForestEffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
