#pragma once

#include <cstdint>

// What the server configuration says about the Blitz mode: whether it arrived at all, and the
// lowest Blitz version the server still plays with. (No server configuration reaches this
// edition yet: nothing is received until the configuration client sets it.)
struct BlitzConfig {
  static constexpr int32_t kClientVersion = 2;

  static BlitzConfig& instance();

  bool received = false;
  int32_t minimumVersion = 0;
};
