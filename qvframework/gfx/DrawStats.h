#pragma once

#include <cstdint>

// What the GL layer issued since the last reset: draw calls and program switches. The frame
// begin resets it, so tests and the debug overlay can see how well drawing batches.
struct DrawStats {
  int32_t drawCalls = 0;
  int32_t programSwitches = 0;
  int32_t verticesDrawn = 0;

  static DrawStats& current();
  static void reset() { current() = DrawStats(); }
};
