#pragma once

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "game/level/scene/GameScene.h"
#include "game/level/objects/SingleBodyObject.h"
#include "tests/game/level/LevelTestSupport.h"

class Candy;
class Gremlin;
class Helicopter;
class Preferences;
class Thrower;
class XMLDocument;

// Stands in for the hero where a helicopter or a thrower takes it: kind 6, carried through
// HelicopterDelegate at (0, -0.32) and held through the object base.
class HeroStandIn : public SingleBodyObject, public HelicopterDelegate {
 public:
  static HeroStandIn* create(GameScene* scene, float x, float y);
  b2Vec2 getHelicopterAnchor() override { return b2Vec2(0.0f, -0.32f); }
};

// A level scene with the candy's and the carriers' designs from assets/levels/design, loaded
// from level text and stepped as the game steps it (the world, removals, then every object).
class CarriersTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The objects of one "Objects" layer, a floor across the screen at y = 400 units included.
  void load(const std::string& objects);
  void step(int frames);
  // Positions in pixels.
  Candy* addCandy(float x, float y);
  HeroStandIn* addHero(float x, float y);
  // A tap through the scene, which offers it to its objects, the newest first.
  void tap(float x, float y);
  bool traced(const std::string& part) const;

  Thrower* thrower(std::size_t i = 0) const;
  Helicopter* helicopter(std::size_t i = 0) const;
  Gremlin* gremlin(std::size_t i) const;

  GameScene* scene = nullptr;
  XMLDocument* document = nullptr;
  Preferences* prefs = nullptr;
  std::vector<std::string> traces;
};
