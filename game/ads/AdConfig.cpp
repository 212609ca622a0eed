#include "game/ads/AdConfig.h"

#include <utility>

AdConfig& AdConfig::instance() {
  static AdConfig config;
  return config;
}

void AdConfig::load(std::map<std::string, Reward> entries) {
  entries_ = std::move(entries);
  loaded_ = true;
}

void AdConfig::clear() {
  entries_.clear();
  loaded_ = false;
}

int32_t AdConfig::energyFor(const std::string& entry, int32_t fallback) const {
  if (!loaded_) return fallback;
  const auto it = entries_.find(entry);
  return it == entries_.end() ? 0 : it->second.energy;
}

int32_t AdConfig::moneyFor(const std::string& entry, int32_t fallback) const {
  if (!loaded_) return fallback;
  const auto it = entries_.find(entry);
  return it == entries_.end() ? 0 : it->second.money;
}
