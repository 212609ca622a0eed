#pragma once

#include <cstdint>
#include <functional>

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

// The bodies of the world that sound, in the world's order, with the level object they carry.
class BodySpeeds {
 public:
  virtual ~BodySpeeds() = default;
  // Only bodies of a sounding kind: a rope's links and the level's sensors, most of a world's
  // bodies, are skipped before the call. body: the body's identity; kind: its object's kind.
  virtual void forEachBody(const std::function<void(const void* body, int32_t kind, Vector velocity)>& visit) const = 0;
};
