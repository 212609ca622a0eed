#pragma once

// A daily banner pack made for tests: every picture the calendar reads, each a flat panel in a
// colour of its own with a darker rim, so that a drawing shows which piece came from the pack.
// The background is PNG data under its ".jpg" name: pictures are told apart by their bytes.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/DailyBannerSystem.h"
#include "platform/PngEncoder.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/XmlDom.h"

namespace DailyBannerPack {

inline std::string panel(int32_t width, int32_t height, uint32_t rgb, uint8_t alpha = 255) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
      const double shade = edge < 6 ? 0.55 : 1.0 - 0.25 * y / height;
      uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(((rgb >> 16) & 0xFF) * shade);
      p[1] = static_cast<uint8_t>(((rgb >> 8) & 0xFF) * shade);
      p[2] = static_cast<uint8_t>((rgb & 0xFF) * shade);
      p[3] = alpha;
    }
  }
  return Platform::encodePng(width, height, pixels, true);
}

// The pack's entries, less the named ones.
inline std::vector<std::pair<std::string, std::string>> entries(const std::set<std::string>& without = {}) {
  std::vector<std::pair<std::string, std::string>> all = {
      {"background.jpg", panel(640, 960, 0x6A3FB5)}, {"head.png", panel(520, 110, 0xF2A23A)},
      {"banner.png", panel(220, 80, 0x2FB7A8)},      {"day_selected.png", panel(240, 200, 0xFFF27A, 150)},
  };
  const uint32_t dayColours[] = {0xE8587A, 0x58A8E8, 0x8BD85A, 0xE8C858, 0xC070E0};
  for (int32_t day = 1; day <= 5; ++day) {
    const bool big = day == 5;
    all.push_back({"day_" + std::to_string(day) + ".png", panel(big ? 500 : 230, big ? 160 : 190, dayColours[day - 1])});
    all.push_back({"char_" + std::to_string(day) + ".png", panel(44, 60, 0x404040)});
  }
  std::vector<std::pair<std::string, std::string>> kept;
  for (auto& entry : all) {
    if (!without.count(entry.first)) kept.push_back(std::move(entry));
  }
  return kept;
}

inline bool write(const std::string& path, const std::set<std::string>& without = {}) {
  return writeZipArchive(path, entries(without));
}

// The daily banner system told of one banner over the pack, as the feeder's configuration would.
inline bool offerBanner(int32_t bannerId, int32_t packId) {
  XMLDocument* config = XMLDocument::create();
  const std::string text = "<feeder><banner id='" + std::to_string(bannerId) +
                           "' type='daily_gift' location='main_menu' weight='5' pack_id='" + std::to_string(packId) +
                           "'><url>lk:daily" + std::to_string(bannerId) + "</url></banner></feeder>";
  if (!config->parseBytes(text.data(), text.size())) return false;
  DailyBannerSystem::instance()->applyConfig(config->root);
  return true;
}

}  // namespace DailyBannerPack
