#include "game/social/BlitzConfig.h"

BlitzConfig& BlitzConfig::instance() {
  static BlitzConfig config;
  return config;
}
