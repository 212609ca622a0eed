#pragma once

#include <string>
#include <vector>

#include "game/level/objects/SingleBodyObject.h"
#include "tests/game/level/SceneObjectTestSupport.h"

class QvDictionary;

// A ball with a design of its own (gravity scale 1, linear damping 0.2, angular damping 0.1),
// which the water acts on.
class DesignedBall : public SingleBodyObject {
 public:
  // A child of the scene at (x, y) pixels, radius in metres.
  static DesignedBall* create(GameScene* scene, float x, float y, float radius = 0.15f, float density = 1.0f);
  QvDictionary* getDesignDictionary() override;
};

// A scene stepping itself, with the water and pump designs in the master design and the
// scene's trace kept.
class WaterPumpTest : public SceneObjectTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The lines traced so far that hold the text.
  int countTraces(const std::string& text) const;

  std::vector<std::string> traces;
};
