#pragma once

#include <cstdint>

class OALSound;

// Where the sound manager finds its sounds: the catalogue kind of a resource id and the sound
// object the resource manager holds for it (never loading one).
class SoundResources {
 public:
  virtual ~SoundResources() = default;
  // The kind of the id's catalogue variant (2 and 4 effects, 3 music); anything else plays nothing.
  virtual int32_t kindOf(int32_t id) const = 0;
  // The loaded sound, or null.
  virtual OALSound* loadedSound(int32_t id) const = 0;
};
