#pragma once

// The layout of a stand-in atlas for the number reel (resource Rollbar::kImageResource), 256 x
// 512: quad 0 the frame's left half (60 x 200), 1 the window (100 x 120 at 10, 40 of the
// background quad 12), 3 a row (40 high), 4 the glass (120 x 120 at 0, 40).
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/Texture2D.h"

constexpr float kRowHeight = 40;

struct RollbarAtlasLayout {
  std::vector<QuadRect> quads = std::vector<QuadRect>(13, QuadRect{0, 0, 0, 0});
  std::vector<Vector> offsets = std::vector<Vector>(13, Vector{0, 0});

  RollbarAtlasLayout() {
    quads[0] = {0, 0, 60, 200};
    quads[1] = {60, 0, 100, 120};
    offsets[1] = {10, 40};
    quads[3] = {160, 0, 100, kRowHeight};
    quads[4] = {0, 200, 120, 120};
    offsets[4] = {0, 40};
    quads[12] = {0, 0, 256, 256};
  }
};
