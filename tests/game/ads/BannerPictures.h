#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/ads/Banner.h"
#include "platform/Paths.h"
#include "tools/server/AdNetwork.h"

// A banner's picture as the feeder leaves it: bytes in the caches folder under its image id.
inline void writeBannerPicture(int32_t imageId, const std::string& bytes) {
  std::filesystem::create_directories(Platform::cachesDirectory());
  std::ofstream(Platform::cachesDirectory() + "/bannerimage_" + std::to_string(imageId), std::ios::binary) << bytes;
}

// A banner with a drawn picture of that size.
inline BaseBanner* bannerWithDrawnPicture(int32_t id, const std::string& url, int width = 768, int height = 1024,
                                          std::map<std::string, std::string> texts = {{"en", "Watch the cartoons"}}) {
  writeBannerPicture(id, drawAdCreativePng("banner-" + std::to_string(id), width, height));
  return BaseBanner::createWith(id, id, url, std::move(texts));
}
