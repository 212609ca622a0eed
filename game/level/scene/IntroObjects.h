#pragma once

#include <box2d/box2d.h>

#include "game/level/objects/SingleBodyObject.h"

class IntroScene;
class QvDictionary;

// The intro's balloon: a kinematic envelope that bobs and sways on its own clock, with the
// basket hanging from it on a revolute joint. Positions are design units on the screen, bodies
// live in metres (design units / 200).
class Aerostat : public SingleBodyObject {
 public:
  static constexpr int32_t kBalloonAtlas = 165;
  static constexpr int32_t kSpiders = 34;  // "spiders_ani.pb"
  // Where the balloon and the basket start, in design units (My is added to y: see initWith).
  static constexpr float kBalloonX = 330, kBalloonY = 65;
  static constexpr float kBasketX = 265, kBasketY = 560;
  static constexpr float kBob = 0.05f;               // metres
  static constexpr float kSway = 0.034906585f;       // two degrees

  static Aerostat* create();
  // screenMarginY is My: the balloon sits at y - My, as if hung from the real screen's top.
  Aerostat* initWith(b2World* world, float screenMarginY);
  void update(float dt) override;
  // The basket's joint and body, then the balloon's body (also when the object goes).
  void destroyBody() override;

  b2Body* getBasketBody() const { return basketBody; }

  float elapsed = 0;
  float x0 = 0, y0 = 0;  // metres
  float angle0 = 0;      // radians
  b2Body* basketBody = nullptr;
  b2Joint* basketJoint = nullptr;
};

// The hero of the intro hanging on its rope. It watches its own fall: leaves burst once it has
// passed the bottom of the screen, and the intro ends once it has fallen a further screen.
class IntroChompel : public SingleBodyObject {
 public:
  static constexpr int32_t kElements = 33;  // "chompel_intro.pb"
  static constexpr float kMass = 0.2f;
  static constexpr float kInertia = 0.0001f;
  // Where the rope holds the hero, from its centre, in design units.
  static constexpr float kRopeDx = -15, kRopeDy = -45;

  static IntroChompel* create();
  // "x" and "y" of the attributes are design units.
  IntroChompel* initWith(IntroScene* owner, QvDictionary* attributes);
  void update(float dt) override;
  // The rope body's joint and body, then the hero's body (also when the object goes).
  void destroyBody() override;

  b2Body* getRopeBody() const { return ropeBody; }

  bool leavesShown = false;
  bool finished = false;
  IntroScene* introScene = nullptr;  // not retained
  b2Body* ropeBody = nullptr;
  b2Joint* ropeJoint = nullptr;
};
