/*
 * Supplies the parts that level tests are built from: attribute dictionaries, parsed level text,
 * bare level objects and simple bodies. LevelTest owns the Box2D world that its two body helpers
 * fill, and attaches the shared contact and destruction listeners to it. Those listeners outlive a
 * test, so they are cleared on both sides of it.
 */
#include "tests/game/level/LevelTestSupport.h"

#include "tests/game/progress/AchievementTestSupport.h"

#include "game/level/objects/ContactListener.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

QvDictionary* attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  QvDictionary* dictionary = QvDictionary::create();
  for (const auto& [key, value] : pairs) {
    // The value comes first and the key second, the reverse of the pair's order.
    dictionary->setObjectForKey(QvString::createWithStdString(value), QvString::createWithStdString(key));
  }
  return dictionary;
}

XMLDocument* levelDocument(const std::string& objects) {
  const std::string text = "<map><layer name=\"Objects\">" + objects + "</layer></map>";
  XMLDocument* document = XMLDocument::create();
  return document->parseBytes(text.data(), text.size()) ? document : nullptr;
}

// The caller owns the reference from new, as nothing here autoreleases the object. A null body
// leaves it without one.
TestObject* TestObject::create(b2World* world, int32_t kind, b2Body* body) {
  auto* object = new TestObject();
  object->initWithWorld(world, 0.0f, 0.0f);
  object->kind = kind;
  if (body) object->setBody(body);
  return object;
}

void LevelTest::SetUp() {
  EngineTest::SetUp();
  // Level objects advance achievements, which keep their percents in the preferences.
  resetAchievementPercents();
  // Gravity is positive, so y grows downwards.
  world = new b2World(b2Vec2(0.0f, 10.0f));
  ContactListener::instance().clearAll();
  DestructionListener::instance().clear();
  world->SetContactListener(&ContactListener::instance());
  world->SetDestructionListener(&DestructionListener::instance());
}

void LevelTest::TearDown() {
  delete world;
  ContactListener::instance().clearAll();
  DestructionListener::instance().clear();
  EngineTest::TearDown();
}

b2Body* LevelTest::dynamicCircle(float x, float y, float radius) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(x, y);
  b2Body* body = world->CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = radius;
  // Density 1 makes the mass equal the area: a radius of 0.5 gives about 0.785 kg.
  body->CreateFixture(&circle, 1.0f);
  return body;
}

b2Body* LevelTest::staticBox(float x, float y, float halfWidth, float halfHeight) {
  // The definition keeps Box2D's default type, which is static. The sizes are halves, so a
  // halfWidth of 2 makes a box 4 m wide.
  b2BodyDef def;
  def.position.Set(x, y);
  b2Body* body = world->CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(halfWidth, halfHeight);
  body->CreateFixture(&box, 0.0f);
  return body;
}
