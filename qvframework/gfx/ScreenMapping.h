#pragma once

#include "qvframework/core/Vector.h"

// How the design space maps onto the drawable: what the renderer needs for its projection and
// scissor boxes. The screen-size manager owns the mapping in force and keeps it up to date.
struct ScreenMapping {
  Vector screenSize;
  Vector designSize;
  Vector scale;
  Vector inverseScale;
  Vector offset;
  Vector extendedSize;
  // Where the drawable's lower-left corner lies in the framebuffer, in pixels: (0, 0) unless the
  // host shows the game in part of a larger window.
  Vector viewportOrigin;

  // The mapping in force; an empty one until a screen-size manager exists.
  static const ScreenMapping& current();

 protected:
  static void install(const ScreenMapping* mapping);
};
