#pragma once

#include <optional>

// What a replay journal keeps of one object at one frame: its physical state, each field
// present or not. (A first cut of the journal's object state; the file format comes with the
// journals.)
struct PhysicalState {
  std::optional<float> x, y, angle;
  std::optional<float> linearVelocityX, linearVelocityY, angularVelocity;
};

struct ObjectState {
  std::optional<PhysicalState> physical;
};

// The recorder as the objects see it. (A first cut: recording comes with the replay recorder.)
class LwRecorder {
 public:
  // The next snapshots also keep the velocities.
  bool forceSnapshot = false;
};
