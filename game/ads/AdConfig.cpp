/*
 * Holds the rewards for watched ads in one shared table and answers lookups from it. apply picks
 * the known entries out of a server configuration and hands them to load, which replaces the whole
 * table and sets loaded_; that flag decides whether a lookup uses the caller's fallback.
 */
#include "game/ads/AdConfig.h"

#include <utility>

#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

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

// With a fallback of 5, an unloaded table gives 5; a loaded one without the entry gives 0, so the
// server can withdraw a reward by leaving it out.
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

bool AdConfig::apply(XMLNode* root) {
  XMLNode* section = root ? root->findChild(QvString::createWithUtf8("ad_config", -1), true) : nullptr;
  if (!section) return false;
  static const char* const kEntries[] = {"video_ad",           "video_ad_from_map", "cartoon_from_map",
                                         "cartoon_from_popup", "banner_ad",         "banner_ad_from_map"};
  std::map<std::string, Reward> entries;
  XMLNode* recovery = section->findChild(QvString::createWithUtf8("recovery", -1), false);
  // Without a "recovery" node an empty array stands in: the table still counts as loaded, and its
  // rewards are all 0. Of two children with the same name the later one wins.
  for (XMLNode* child : recovery ? *recovery->children : *QvArray<XMLNode>::create()) {
    const std::string name = child->name ? child->name->toStdString() : std::string();
    for (const char* entry : kEntries) {
      if (name != entry) continue;
      entries[name] = {child->intAttribute(QvString::createWithUtf8("energy", -1)),
                       child->intAttribute(QvString::createWithUtf8("money", -1))};
    }
  }
  load(std::move(entries));
  return true;
}
