#pragma once

#include <cstdint>

#include "game/social/ServerConfigManager.h"

// What the server configuration says about the Blitz mode: whether one arrived at all, and the
// lowest Blitz version the server still plays with ("min_blitz_version_AppleAppStore", "val").
class BlitzConfig : public ServerConfigManagerDelegate {
 public:
  static constexpr int32_t kClientVersion = 2;

  static BlitzConfig& instance();
  void onServerConfigReceived(XMLNode* root) override;

  bool received = false;
  int32_t minimumVersion = 0;
};
