#pragma once

#include <functional>

#include "game/ads/BannerSystem.h"

class XMLNode;

// A banner system with no banners of its own (type 4, location 5, outside the named ones): it
// only hands each banner configuration the manager applies to its callable.
class Krel2BannerSystemListener : public BaseBannerSystem {
 public:
  using Callable = std::function<void(XMLNode* configRoot)>;
  static constexpr int32_t kType = 4;
  static constexpr int32_t kLocation = 5;

  explicit Krel2BannerSystemListener(Callable callable);
  void applyConfig(XMLNode* configRoot) override;

 private:
  Callable callable_;
};

// The root's callable: the configuration's video-ad link ("bms_game_parameter_admarvel_vast_link")
// with every "[advertising_id]" filled in becomes the string preference "PLAYER_VAST_TAG"
// (not committed); nothing changes when the configuration carries no link.
void storeVastTag(XMLNode* configRoot);
