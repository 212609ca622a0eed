#pragma once

#include <cstdint>

namespace QvF {

// Framework constants fixed when the game is built.
struct BuildSettings {
  static constexpr int32_t interfaceOrientation = 0;  // 0 portrait, 1 landscape
  static constexpr bool showFps = false;
  static constexpr bool multipleTouchEnabled = true;
  static constexpr bool detectDeviceLanguage = true;
  static constexpr int32_t designWidth = 640;
  static constexpr int32_t designHeight = 960;
  static constexpr int32_t depthBits = 0;
  static constexpr int32_t stencilBits = 8;
};

}  // namespace QvF
