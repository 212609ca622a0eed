/*
 * Keeps one glyph configuration per font id in a mutex-guarded table. A lookup fills a missing
 * entry from defaults, while redefine overwrites or creates one, so an id redefined before its
 * first lookup never gets defaults.
 */
#include "platform/FontConfig.h"

#include <map>
#include <mutex>

#include "platform/Device.h"

namespace Platform {
namespace {

std::mutex configMutex;

std::map<int32_t, FontConfig>& configs() {
  static std::map<int32_t, FontConfig> table;
  return table;
}

// The defaults scale with the screen's pixels per point s.
FontConfig defaultConfig(int32_t id) {
  FontConfig config;
  // Read once, when the entry is built: a later change of the device profile does not rescale it.
  // At 2 pixels per point, id 1 gets font size 52 and stroke width 4.
  const float s = deviceProfile().pointScale;
  if (id == 1) {
    config.fontName = "Marker Felt";
    config.fontSize = 26 * s;
    config.size = 22 * s;
    config.o_top = 10;
    config.o_bottom = 10;
    config.o_xTotal = s;
    config.spaceWidth = 10 * s;
    config.charOffset = -1;
    config.lineOffset = -12;
    config.strokeColor = FontColor{0, 0, 0, 1};
    config.letterColor = FontColor{1, 1, 1, 1};
    config.strokeWidth = static_cast<int32_t>(2 * s);
    config.strokeOffsetY = s;
  } else if (id == 2) {
    config.fontName = "Marker Felt";
    config.fontSize = 16 * s;
    config.size = 16 * s;
    config.o_top = 18;
    config.o_bottom = 9;
    config.spaceWidth = 5 * s;
    config.lineOffset = -30;
    config.letterColor = FontColor{0, 0, 0, 1};
  } else {
    config.letterColor = FontColor{0, 0, 0, 0};
  }
  return config;
}

}  // namespace

const FontConfig& FontConfig::getConfig(int32_t id) {
  std::lock_guard<std::mutex> lock(configMutex);
  auto it = configs().find(id);
  if (it == configs().end()) it = configs().emplace(id, defaultConfig(id)).first;
  // The reference outlives the lock because map elements don't move.
  return it->second;
}

void FontConfig::redefine(int32_t id, const FontConfig& config) {
  std::lock_guard<std::mutex> lock(configMutex);
  // Assigns into an existing element, so references handed out earlier show the new values.
  configs()[id] = config;
}

}  // namespace Platform
