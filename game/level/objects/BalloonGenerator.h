#pragma once

#include <cstdint>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"

class LevelLoad;
class QvDictionary;
class XMLNode;

// A floating bundle of balloons: when the candy touches it, it bursts and ties a fan of new
// balloons to the candy, then leaves the level. It acts once.
class BalloonGenerator : public SingleBodyObject, public ContactPreSolveDelegate {
 public:
  static constexpr uint32_t kElementBit = 16;  // "baloonGenerator"

  static BalloonGenerator* create();
  // "x", "y" (whole level units), "balloons", "rope_length" (level units); the body is the
  // design "balloonGenerator" alone. Null, with a message, without a usable design.
  BalloonGenerator* initWithAttributes(LevelWorld* scene, const QvDictionary* attributes);
  // The level loader's row for "balloonGenerator" nodes.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  void update(float dt) override;
  void dealloc() override;

  int32_t getBalloonCount() const { return balloonCount; }
  float getRopeLength() const { return ropeLength; }
  b2Body* getCaughtBody() const { return caughtBody; }
  // The object leaves the level: its body is no longer one to tie balloons to.
  void forgetObject(const SingleBodyObject* object);

 private:
  b2Body* caughtBody = nullptr;
  int32_t balloonCount = 0;
  float ropeLength = 0;  // pixels
  bool spent = false;
};
