#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <box2d/box2d.h>

#include "game/level/objects/SingleBodyObject.h"
#include "tests/support/TestSupport.h"

class QvDictionary;
class XMLDocument;

// A dictionary of attribute texts, as a level node gives them.
QvDictionary* attributes(std::initializer_list<std::pair<const char*, const char*>> pairs);
// A parsed level whose one layer "Objects" holds the object nodes (autoreleased), or null when
// the text does not parse.
XMLDocument* levelDocument(const std::string& objects);

// A level object of a given kind, for the object base and the contact dispatch.
class TestObject : public SingleBodyObject {
 public:
  static TestObject* create(b2World* world, int32_t kind, b2Body* body);
};

// A level test: the engine fixture plus a world with the level's gravity.
class LevelTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  b2Body* dynamicCircle(float x, float y, float radius);
  b2Body* staticBox(float x, float y, float halfWidth, float halfHeight);

  b2World* world = nullptr;
};
