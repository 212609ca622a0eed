/*
 * Prepares a scene for water and pump tests, and a ball that supplies its own gravity scale and
 * damping. SetUp adds the water and pump designs to those of the object fixture and routes the
 * lines traced by GameScene into a vector, which countTraces then searches.
 */
#include "tests/game/level/WaterPumpTestSupport.h"

#include "game/level/scene/GameScene.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

DesignedBall* DesignedBall::create(GameScene* scene, float x, float y, float radius, float density) {
  auto* ball = new DesignedBall();
  ball->initWithScene(scene, 0.0f, 0.0f);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(x / PhysicsUnits::kPixelsPerMeter, y / PhysicsUnits::kPixelsPerMeter);
  b2Body* body = scene->getWorld()->CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = radius;
  body->CreateFixture(&circle, density);
  ball->setBody(body);
  scene->addChild(ball);
  // Adding the ball to the scene comes before this release, which gives up the creating reference;
  // the returned pointer is borrowed from the scene.
  ball->release();
  return ball;
}

QvDictionary* DesignedBall::getDesignDictionary() {
  return attributes({{"gravityScale", "1"}, {"linearDamping", "0.2"}, {"angularDamping", "0.1"}});
}

void WaterPumpTest::SetUp() {
  SceneObjectTest::SetUp();
  // The sink is static and captures this fixture by pointer, so TearDown has to remove it before
  // the fixture is destroyed.
  GameScene::setTraceSink([this](const std::string& line) { traces.push_back(line); });
  MasterGameDesign& design = MasterGameDesign::instance();
  design.setDesign(U"water_design"_qs, attributes({{"gravity_multiplier", "-0.5"},
                                                   {"water_damping", "4"},
                                                   {"water_angular_damping", "3"},
                                                   {"gfx_wave_speed", "30"},
                                                   {"gfx_wave_scale_y_min", "0.9"},
                                                   {"gfx_wave_scale_y_max", "1.1"},
                                                   {"gfx_wave_scale_time", "1"}}));
  design.setDesign(U"pump_design"_qs,
                   attributes({{"power", "0.2"}, {"cone_height", "1"}, {"cone_width", "0.6"}}));
}

void WaterPumpTest::TearDown() {
  GameScene::setTraceSink(nullptr);
  SceneObjectTest::TearDown();
}

int WaterPumpTest::countTraces(const std::string& text) const {
  int count = 0;
  // A line counts once however often it holds the text: "pump pump" adds 1 for "pump".
  for (const std::string& line : traces) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}
