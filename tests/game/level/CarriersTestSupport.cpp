/*
 * Runs a real game scene for tests of helicopters, throwers and gremlins. SetUp installs
 * preferences and four design files before the scene exists; load then builds a level from text,
 * addCandy and addHero put objects into it, and step advances it. TearDown takes back the
 * process-wide settings, because preferences, designs and the trace sink reach beyond one test.
 */
#include "tests/game/level/CarriersTestSupport.h"

#include "tests/game/progress/AchievementTestSupport.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "game/level/objects/Candy.h"
#include "game/level/objects/Gremlin.h"
#include "game/level/objects/Helicopter.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Thrower.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

// Every design node of one of our design files, under its id.
void addDesignFile(const std::string& name) {
  std::ifstream file(std::string(KREL2_DESIGN_DIR) + "/" + name, std::ios::binary);
  // The extra parentheses around the first iterator keep this a variable definition; without them
  // it would parse as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  XMLDocument* document = XMLDocument::create();
  ASSERT_TRUE(document->parseBytes(text.data(), text.size())) << name;
  for (XMLNode* layer : *document->root->getChildren()) {
    for (XMLNode* node : *layer->getChildren()) {
      QvDictionary* design = QvDictionary::createWithDictionary(node->getAttributes());
      // The tag name becomes the shape: a node tagged circle gets shapeType circle, the key the
      // hero's design below spells out by hand.
      design->setObjectForKey(QvString::createWithString(node->name), U"shapeType"_qs);
      MasterGameDesign::instance().setDesign(node->getAttribute(U"id"_qs), design);
    }
  }
}

}  // namespace

HeroStandIn* HeroStandIn::create(GameScene* scene, float x, float y) {
  auto* hero = new HeroStandIn();
  hero->initWithScene(scene, 0.0f, 0.0f);
  hero->kind = kChompel;
  QvDictionary* design = attributes({{"shapeType", "circle"}, {"radius", "25"}, {"body_type", "dynamic"},
                                     {"density", "1"}, {"gravityScale", "1"}});
  // Box2D works in metres while x and y are pixels, hence the divisions.
  hero->setBody(BodyBuilder::createBodyAt(scene->getWorld(), design, x / PhysicsUnits::kPixelsPerMeter,
                                          y / PhysicsUnits::kPixelsPerMeter));
  scene->addChild(hero);
  // Gives up the reference from new, so the scene keeps the hero alive and callers must not
  // release the returned pointer.
  hero->release();
  return hero;
}

void CarriersTest::SetUp() {
  EngineTest::SetUp();
  // Level objects advance achievements, which keep their percents in the preferences.
  resetAchievementPercents();
  GameScene::setTraceSink([this](const std::string& line) { traces.push_back(line); });
  // The candy looks up its skin among the player's purchases.
  prefs = (new Preferences())->init();
  Preferences::sharedInstance = prefs;
  for (const char* file : {"candy.xml", "helicopter.xml", "thrower.xml", "gremlin.xml"}) addDesignFile(file);
  scene = GameScene::create();
  scene->retain();
}

void CarriersTest::TearDown() {
  scene->release();
  // Drained while the designs and preferences still exist, so autoreleased objects can die before
  // either goes.
  QvAutoreleasePool::drainAndRelease();
  // The sink captured this fixture and must not outlive it.
  GameScene::setTraceSink(nullptr);
  Preferences::sharedInstance = nullptr;
  qvClear(prefs);
  MasterGameDesign::instance().clear();
  EngineTest::TearDown();
}

void CarriersTest::load(const std::string& objects) {
  // The floor is centred on y = 420 and 40 high, so its top lies at 420 - 20 = 400.
  const std::string text = "<map><layer name=\"Objects\"><rectangle x=\"160\" y=\"420\" width=\"400\" height=\"40\"/>" +
                           objects + "</layer></map>";
  document = XMLDocument::create();
  ASSERT_TRUE(document->parseBytes(text.data(), text.size())) << text;
  scene->loadLevel(document->root);
  // The streamed message is evaluated only on failure, so front() is not called on an empty list.
  ASSERT_TRUE(scene->getLoadProblems().empty()) << scene->getLoadProblems().front();
}

void CarriersTest::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    scene->update(GameScene::kStepLength);
    QvAutoreleasePool::drainAndRelease();
  }
}

Candy* CarriersTest::addCandy(float x, float y) {
  Candy* candy = Candy::create()->init(scene, x, y);
  if (!candy) return nullptr;
  scene->addCandy(qvRetain(candy));
  scene->addChild(candy);
  return candy;
}

HeroStandIn* CarriersTest::addHero(float x, float y) { return HeroStandIn::create(scene, x, y); }

void CarriersTest::tap(float x, float y) {
  // Both events share one point and touch id 0, with no frame between them.
  scene->onTouchDown(x, y, 0);
  scene->onTouchUp(x, y, 0);
}

bool CarriersTest::traced(const std::string& part) const {
  for (const std::string& line : traces) {
    // Any substring counts, and load does not empty the traces, so a line from an earlier level
    // matches too.
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

Thrower* CarriersTest::thrower(std::size_t i) const { return scene->getThrowers().at(i); }
Helicopter* CarriersTest::helicopter(std::size_t i) const { return scene->getHelicopters().at(i); }
Gremlin* CarriersTest::gremlin(std::size_t i) const { return scene->getGremlins().at(i); }
