#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"

// What the level's sound generators need of the physics, without the physics: the level's
// contact dispatch and the scene fill these in from the world's bodies.

// Kinds of level objects that sound.
enum SoundingKind : int32_t { kSoundingPolygon = 3, kSoundingCandy = 4, kSoundingHero = 6 };
inline bool isSoundingKind(int32_t kind) {
  return kind == kSoundingPolygon || kind == kSoundingCandy || kind == kSoundingHero;
}

// One side of a contact that begins: its level object and that object's body.
struct ContactSide {
  const void* object = nullptr;  // the level object (identity only)
  int32_t kind = 0;              // the level object's kind number
  bool isStatic = false;         // its body is static (not dynamic or kinematic)
  Vector velocity;               // the body's linear velocity, metres per second
};

// A contact that begins, the side with the lower kind first.
struct BeginningContact {
  ContactSide a;
  ContactSide b;
  Vector worldPoint;  // the first point of the contact's world manifold, metres
};

// A candy's body and its linear velocity, metres per second.
struct CandyMotion {
  const void* body = nullptr;  // the body's identity
  Vector velocity;
};

// The world's candies, for the swoosh check once a frame.
class BodySpeeds {
 public:
  virtual ~BodySpeeds() = default;
  // Replaces the list's contents with the bodies whose object is a candy, in the world's order:
  // a rope's links, the level's sensors and every other body are skipped. The caller keeps the
  // list from frame to frame, so a frame allocates nothing.
  virtual void listCandies(std::vector<CandyMotion>& candies) const = 0;
};
