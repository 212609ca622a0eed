// The cost of our physics layer on a world of a level's size: a 30-link rope chain under a
// candy swinging through 20 static polygons and 5 sensors, stepped as a level steps it. Built
// and stepped through the body builder, the compatibility layer and the contact dispatch
// (with delegates registered as a level's objects register them), against the same bodies and
// joints made and stepped with plain Box2D calls. The ratio of the two is the layer's overhead.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "bench/BenchAttributes.h"
#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

namespace {

// Two level types build the same scene from these shared constants and position helpers, and one
// benchmark template drives either through its default constructor, `step()` and `world`.
// `LayerLevel` wraps each moving or touched body in a `BenchObject` and registers some of them
// with the process-wide `ContactListener`, so one layer level must be gone before the next is
// built. `RawLevel` repeats every size, filter and material by hand, so a change to one builder
// has to be mirrored in the other or the ratio stops meaning anything.
constexpr int kLinks = 30;
constexpr float kLinkLength = 0.03f;
constexpr int kPolygons = 20;
constexpr int kSensors = 5;
constexpr int kSteps = 120;
const b2Vec2 kAnchor(1.6f, 0.4f);

// Where the fixed parts of the level lie, in metres.
b2Vec2 polygonAt(int i) { return b2Vec2(0.2f + 0.16f * static_cast<float>(i), 1.5f + 0.05f * static_cast<float>(i % 3)); }
// The centres run from x = 1.0 to 2.2, so sensor 2 lies straight under the anchor at x = 1.6,
// where the candy swings through.
b2Vec2 sensorAt(int i) { return b2Vec2(1.0f + 0.3f * static_cast<float>(i), 1.35f); }
// The chain starts stretched out sideways: link 0 at x = 1.63, link 29 at 2.5, all level with the
// anchor. Gravity then makes it swing.
b2Vec2 linkAt(int i) { return b2Vec2(kAnchor.x + kLinkLength * static_cast<float>(i + 1), kAnchor.y); }

// A level object that asks for the contacts as the candy, the stars and the sound element do:
// it looks whether the pair concerns it and lets the walk go on.
class BenchObject : public SingleBodyObject, public ContactPreSolveDelegate, public ContactPostSolveDelegate {
 public:
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) override {
    if (first == this || second == this) ++touches;
    return false;
  }
  bool postSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*, const b2ContactImpulse* impulse) override {
    // Only the first manifold point is read, and the threshold leaves out resting or grazing
    // contacts with small impulses.
    if ((first == this || second == this) && impulse->normalImpulses[0] > 0.05f) ++touches;
    return false;
  }
  int touches = 0;
};

// The level through our layer.
struct LayerLevel {
  // The destructor body releases the objects before this member frees the world, so their bodies
  // still exist at that moment.
  std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0.0f, PhysicsUnits::kGravityY));
  std::vector<BenchObject*> objects;

  // The level keeps the reference that `new` gave and drops it in its destructor; callers only
  // borrow the returned pointer.
  BenchObject* own(int32_t kind, b2Body* body) {
    auto* object = new BenchObject();
    object->initWithWorld(world.get(), 0, 0);
    object->kind = kind;
    object->setBody(body);
    objects.push_back(object);
    return object;
  }

  LayerLevel() {
    ContactListener& contacts = ContactListener::instance();
    // The listener outlives each level, so delegates left from an earlier one would point at
    // released objects.
    contacts.clearAll();
    world->SetContactListener(&contacts);
    world->SetDestructionListener(&DestructionListener::instance());
    // A body at rest would otherwise fall asleep and make later steps cheaper. `RawLevel` does the
    // same.
    world->SetAllowSleeping(false);
    b2Body* anchor = BodyBuilder::createBodyAt(world.get(), attributes({{"shapeType", "circle"}, {"radius", "2"}}),
                                               kAnchor.x, kAnchor.y);
    // One dictionary serves all 30 links. Its filter matches category bit 2 with mask 0xFFFD in
    // `RawLevel`: two links give 0xFFFD & 2 = 0 and don't collide, while a link and the candy
    // (category 1) do.
    QvDictionary* point = attributes({{"shapeType", "circle"}, {"radius", "1"}, {"body_type", "dynamic"},
                                      {"density", "1"}, {"gravityScale", "1"}, {"filter.category", "1"},
                                      {"filter.collideWith", "not like me"}});
    b2Body* previous = anchor;
    for (int i = 0; i < kLinks; ++i) {
      b2Body* body = BodyBuilder::createBodyAt(world.get(), point, linkAt(i).x, linkAt(i).y);
      own(SingleBodyObject::kMaterialPoint, body);
      Box2DCompat::createRopeJoint(world.get(), previous, body, b2Vec2(0, 0), b2Vec2(0, 0), kLinkLength);
      previous = body;
    }
    b2Body* candy = BodyBuilder::createBodyAt(
        world.get(), attributes({{"shapeType", "circle"}, {"radius", "15"}, {"body_type", "dynamic"}, {"density", "2"},
                                 {"gravityScale", "1"}, {"friction", "0.3"}, {"restitution", "0.2"}}),
        previous->GetPosition().x, previous->GetPosition().y);
    contacts.addPreSolveDelegate(own(SingleBodyObject::kCandy, candy));
    Box2DCompat::createRopeJoint(world.get(), previous, candy, b2Vec2(0, 0), b2Vec2(0, 0), kLinkLength);
    for (int i = 0; i < kPolygons; ++i) {
      // The attributes count in hundredths of a metre, so the first polygon, at (0.2, 1.5), is
      // written as about 20 and 150.
      const std::string x = std::to_string(polygonAt(i).x * 100), y = std::to_string(polygonAt(i).y * 100);
      b2Body* body = BodyBuilder::createBodyFromDictionary(
          world.get(), attributes({{"shapeType", "polygon"}, {"polygon", "-6,-4,6,-4,8,4,-8,5"}, {"x", x.c_str()},
                                   {"y", y.c_str()}, {"friction", "0.5"}}));
      BenchObject* polygon = own(SingleBodyObject::kGeneralPolygon, body);
      contacts.addPostSolveDelegate(polygon);
    }
    for (int i = 0; i < kSensors; ++i) {
      b2Body* body = BodyBuilder::createBodyAt(
          world.get(), attributes({{"shapeType", "circle"}, {"radius", "20"}, {"isSensor", "true"}}),
          sensorAt(i).x, sensorAt(i).y);
      // Box2D calls PreSolve for solid contacts only, so a star's own overlaps don't arise there.
      contacts.addPreSolveDelegate(own(SingleBodyObject::kStar, body));
    }
    // Draining waits until here because `point` is used throughout the link loop, and construction
    // isn't timed.
    QvAutoreleasePool::drainAndRelease();
  }
  ~LayerLevel() {
    // Registrations go first, so the shared listener never holds a released object.
    ContactListener::instance().clearAll();
    for (BenchObject* object : objects) object->release();
  }
  void step() { world->Step(PhysicsUnits::kStep, PhysicsUnits::kVelocityIterations, PhysicsUnits::kPositionIterations); }
};

// The same level with plain Box2D calls and no listener.
struct RawLevel {
  std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0.0f, PhysicsUnits::kGravityY));

  // The shape can live on the stack because Box2D clones it into the fixture.
  b2Body* circle(b2BodyType type, const b2Vec2& at, float radius, float density, bool sensor = false,
                 uint16_t category = 1, uint16_t mask = 0xFFFF) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    def.gravityScale = type == b2_dynamicBody ? 1.0f : 0.0f;
    b2Body* body = world->CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = radius;
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = density;
    fixture.isSensor = sensor;
    fixture.filter.categoryBits = category;
    fixture.filter.maskBits = mask;
    body->CreateFixture(&fixture);
    return body;
  }
  // With the minimum at 0 and no stiffness set, the joint pulls only when the bodies are more than
  // `kLinkLength` apart; nearer than that the rope is slack.
  void rope(b2Body* a, b2Body* b) {
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.length = kLinkLength;
    def.minLength = 0.0f;
    def.maxLength = kLinkLength;
    world->CreateJoint(&def);
  }

  RawLevel() {
    world->SetAllowSleeping(false);
    b2Body* previous = circle(b2_staticBody, kAnchor, 0.02f, 0.0f);
    for (int i = 0; i < kLinks; ++i) {
      b2Body* body = circle(b2_dynamicBody, linkAt(i), 0.01f, 1.0f, false, 2, static_cast<uint16_t>(~2u));
      rope(previous, body);
      previous = body;
    }
    b2Body* candy = circle(b2_dynamicBody, previous->GetPosition(), 0.15f, 2.0f);
    // Set before the first step, because a Box2D contact mixes friction and restitution when it is
    // created.
    candy->GetFixtureList()->SetFriction(0.3f);
    candy->GetFixtureList()->SetRestitution(0.2f);
    rope(previous, candy);
    for (int i = 0; i < kPolygons; ++i) {
      b2BodyDef def;
      def.position = polygonAt(i);
      def.gravityScale = 0.0f;
      b2Body* body = world->CreateBody(&def);
      // The builder's outline: a quadrilateral of two triangles.
      const b2Vec2 corners[4] = {{-0.06f, -0.04f}, {0.06f, -0.04f}, {0.08f, 0.04f}, {-0.08f, 0.05f}};
      // Both triangles share the diagonal from corner 0 to corner 2, giving 40 polygon fixtures
      // over the 20 bodies.
      const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
      for (const auto& t : triangles) {
        const b2Vec2 vertices[3] = {corners[t[0]], corners[t[1]], corners[t[2]]};
        b2PolygonShape shape;
        shape.Set(vertices, 3);
        body->CreateFixture(&shape, 0.0f)->SetFriction(0.5f);
      }
    }
    for (int i = 0; i < kSensors; ++i) circle(b2_staticBody, sensorAt(i), 0.2f, 0.0f, true);
  }
  void step() { world->Step(PhysicsUnits::kStep, PhysicsUnits::kVelocityIterations, PhysicsUnits::kPositionIterations); }
};

template <class Level>
void BM_StepLevel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh level for each iteration makes every run time the same first 120 steps of the swing,
    // with building kept off the clock.
    auto level = std::make_unique<Level>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) level->step();
    benchmark::DoNotOptimize(level->world->GetBodyList()->GetPosition());
    state.PauseTiming();
    // Destroyed explicitly while the clock is stopped; at the end of the scope its teardown would
    // be timed.
    level.reset();
    state.ResumeTiming();
  }
  // Items are steps, so the rate reads as steps per second, while the time shown per iteration
  // covers all 120.
  state.SetItemsProcessed(state.iterations() * kSteps);
}

BENCHMARK_TEMPLATE(BM_StepLevel, LayerLevel)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_StepLevel, RawLevel)->Unit(benchmark::kMillisecond);

}  // namespace
