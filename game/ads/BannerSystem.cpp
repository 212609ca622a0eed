/*
 * Picks out of the feeder's configuration the banners meant for one type and place, and decides
 * which interstitial may be shown. Each applyConfig rebuilds the retained list; the interstitial
 * system then reads its limits and drops banners that used up their lifetime count, while the
 * more-games system sorts by weight. chooseBanner refreshes the counters, checks the limits, picks
 * a banner and records it. The session count is a static shared by the interstitial systems, while
 * the day and lifetime counts live in Preferences.
 */
#include "game/ads/BannerSystem.h"

#include <algorithm>
#include <cmath>

#include "game/ads/Banner.h"
#include "game/ads/BannerSystemManager.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/XmlDom.h"

namespace {

const char* const kTypeNames[] = {"curtain", "interstitial", "more_games", "daily_gift"};
const char* const kLocationNames[] = {"main_menu", "pause_menu", "after_load", "between_levels", "map_more_games"};

std::string textOf(const QvString* text) { return text ? text->toStdString() : std::string(); }

QvString* qs(const std::string& text) { return QvString::createWithStdString(text); }

// Interstitials chosen since the process started, by every interstitial system.
int32_t& sessionChoices() {
  static int32_t count = 0;
  return count;
}

// Banner 12 in an interstitial system (type 1) gives "KEY_INTERSTITIAL_TIMES_SHOWN_12_1". The
// location is not part of the key, so systems at different places add to the same count.
QvString* timesShownKey(int32_t bannerId, int32_t type) {
  return qs("KEY_INTERSTITIAL_TIMES_SHOWN_" + std::to_string(bannerId) + "_" + std::to_string(type));
}

}  // namespace

std::string bannerTypeName(int32_t type) { return type >= 0 && type < 4 ? kTypeNames[type] : ""; }

std::string bannerLocationName(int32_t location) { return location >= 0 && location < 5 ? kLocationNames[location] : ""; }

bool readIntegerChild(XMLNode* root, const char* name, int32_t& value) {
  XMLNode* child = root ? root->findChild(qs(name), false) : nullptr;
  if (!child) return false;
  // A child without text sets the value to 0, unlike an absent child, which leaves it as it was.
  value = child->text ? child->text->intValue() : 0;
  return true;
}

BaseBannerSystem::~BaseBannerSystem() {
  // The manager holds plain pointers to the systems, so it has to forget this one before the
  // object is gone.
  BannerSystemManager::systemGone(this);
  replaceBanners({});
}

void BaseBannerSystem::replaceBanners(std::vector<BaseBanner*> replacement) {
  // Retaining comes first because a banner can be in both lists, as when updateCounters passes
  // back part of the current one; releasing first could destroy it.
  for (BaseBanner* banner : replacement) banner->retain();
  for (BaseBanner* banner : banners) banner->release();
  banners = std::move(replacement);
}

void BaseBannerSystem::applyConfig(XMLNode* configRoot) {
  const std::string typeName = bannerTypeName(type);
  const std::string locationName = bannerLocationName(location);
  const std::vector<std::string> names = bannerNodeNames();
  std::vector<BaseBanner*> found;
  if (configRoot && configRoot->children) {
    for (XMLNode* child : *configRoot->children) {
      if (std::find(names.begin(), names.end(), textOf(child->name)) == names.end()) continue;
      QvString* childType = child->getAttribute(U"type"_qs);
      QvString* childLocations = child->getAttribute(U"location"_qs);
      if (!childType || !childLocations || textOf(childType) != typeName) continue;
      const std::vector<std::string> places = splitString(textOf(childLocations), ',');
      if (std::find(places.begin(), places.end(), locationName) == places.end()) continue;
      if (BaseBanner* banner = BaseBanner::createWithXml(child)) found.push_back(banner);
    }
  }
  replaceBanners(std::move(found));
}

void InterstitialBannerSystem::applyConfig(XMLNode* configRoot) {
  BaseBannerSystem::applyConfig(configRoot);
  // A configuration without one of these children leaves the earlier value in force. For the three
  // maxima, -1 means no limit.
  readIntegerChild(configRoot, "bms_game_parameter_interstitials_max_per_session", maxPerSession);
  readIntegerChild(configRoot, "bms_game_parameter_interstitials_max_per_day", maxPerDay);
  if (XMLNode* list = configRoot ? configRoot->findChild(U"bms_game_parameter_interstitials_locations"_qs, false) : nullptr) {
    locations = splitString(textOf(list->text), ',');
  }
  readIntegerChild(configRoot, "bms_game_parameter_interstitials_sessions", sessions);
  readIntegerChild(configRoot, "bms_game_parameter_interstitials_max_lifetime", maxLifetime);
  updateCounters();
}

void InterstitialBannerSystem::resetSessionCountForTests() { sessionChoices() = 0; }

void InterstitialBannerSystem::updateCounters() {
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs) return;
  const double now = std::floor(currentTimeSeconds());
  // The counting day starts at the first update after the previous one expired.
  if (now - prefs->getFloat(KEY_INTERSTITIALS_LAST_DAY) > 86400.0) {
    prefs->setFloat(static_cast<float>(now), KEY_INTERSTITIALS_LAST_DAY, false);
    prefs->setInt(0, KEY_INTERSTITIALS_SHOWS_DAY, false);
  }
  if (maxLifetime == -1) return;
  std::vector<BaseBanner*> kept;
  for (BaseBanner* banner : banners) {
    // With a maxLifetime of 3, a banner already counted three times leaves the list here; the next
    // applyConfig reads it again and this filter takes it out again.
    if (prefs->getInt(timesShownKey(banner->id, type)) < maxLifetime) kept.push_back(banner);
  }
  replaceBanners(std::move(kept));
}

bool InterstitialBannerSystem::isUnderLimits() const {
  Preferences* prefs = Preferences::sharedInstance;
  if (maxPerDay != -1 && prefs && prefs->getInt(KEY_INTERSTITIALS_SHOWS_DAY) >= maxPerDay) return false;
  return maxPerSession == -1 || sessionChoices() < maxPerSession;
}

bool InterstitialBannerSystem::canShowAt(int32_t pack, int32_t level) const {
  // Pack 1 and level 6, counted from 0, give "2-7", which has to match an entry of the
  // configuration's list exactly.
  const std::string place = std::to_string(pack + 1) + "-" + std::to_string(level + 1);
  if (banners.empty() || std::find(locations.begin(), locations.end(), place) == locations.end()) return false;
  return isUnderLimits();
}

BaseBanner* InterstitialBannerSystem::chooseBanner() {
  if (banners.empty()) return nullptr;
  updateCounters();
  if (!isUnderLimits()) return nullptr;
  ++sessionChoices();
  BaseBanner* chosen = nullptr;
  if (choices == 0) {
    for (BaseBanner* banner : banners) {
      // The strict comparison lets the earlier of two equally heavy banners win, and a weight of 0
      // or less is not taken here.
      if (banner->weight > 0 && (!chosen || banner->weight > chosen->weight)) chosen = banner;
    }
  } else {
    int64_t total = 0;
    for (BaseBanner* banner : banners) total += banner->weight;
    // Scales the random number to the range of the total weight. With weights 1 and 3, a draw of
    // 2147483648 gives 2: the first banner lowers it to 1, the second to -2, so the second is
    // chosen. When all weights are 0, left never falls below 0 and nothing is chosen.
    float left = static_cast<float>(static_cast<double>(total) * QvF::Random::next32() / 4294967296.0);
    for (BaseBanner* banner : banners) {
      left -= static_cast<float>(banner->weight);
      if (left < 0.0f) {
        chosen = banner;
        break;
      }
    }
  }
  ++choices;
  if (!chosen || !chosen->isImageReady()) return nullptr;
  Preferences* prefs = Preferences::sharedInstance;
  // The day and lifetime counts go up only for a banner whose picture is ready, since the return
  // above comes first.
  if (prefs) {
    prefs->addToInt(timesShownKey(chosen->id, type));
    prefs->addToInt(KEY_INTERSTITIALS_SHOWS_DAY);
    prefs->save();
  }
  return chosen;
}

void MoreGamesBannerSystem::applyConfig(XMLNode* configRoot) {
  BaseBannerSystem::applyConfig(configRoot);
  std::stable_sort(banners.begin(), banners.end(), [](BaseBanner* a, BaseBanner* b) { return a->weight < b->weight; });
}

bool MoreGamesBannerSystem::hasAcceptedBanner() const {
  return std::any_of(banners.begin(), banners.end(), [](BaseBanner* banner) { return banner->isImageReady(); });
}

BaseBanner* MoreGamesBannerSystem::findBannerById(int32_t id) const {
  for (BaseBanner* banner : banners) {
    if (banner->id == id) return banner;
  }
  return nullptr;
}
