/*
 * Pages through a menu's curtain banners and keeps the state of one forced campaign. The campaign
 * is stored in Preferences per type and location, read back by the constructor and replaced when
 * an applied configuration names a banner that is in the list. Both paging and weighted rotation
 * move currentIndex through walk, which passes over banners the filter rejects. A forced show goes
 * through shouldForceShow, takeForcedBanner and markForceShown; until that last call the campaign
 * still counts as not shown.
 */
#include "game/ads/CurtainBannerSystem.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/ads/Banner.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/XmlDom.h"

namespace {

QvString* key(const std::string& prefix, int32_t a, int32_t b) {
  return QvString::createWithStdString(prefix + std::to_string(a) + "_" + std::to_string(b));
}

// The campaign number is part of the key, so a new campaign starts as not shown even at the same
// location.
QvString* forceShownKey(int32_t campaign, int32_t type, int32_t location) {
  return QvString::createWithStdString("FORCESHOWN_" + std::to_string(campaign) + "_" + std::to_string(type) + "_" +
                                       std::to_string(location));
}

}  // namespace

CurtainBannerSystem::CurtainBannerSystem(int32_t location) : BaseBannerSystem(kBannerCurtain, location) {
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs) return;
  // Stored plus one, so an absent key reads as none.
  forceShowId = prefs->getInt(key("LAST_FORCESHOW_", type, location)) - 1;
  forcedBannerId = prefs->getInt(key("LAST_FORCEBANNER_", type, location)) - 1;
}

void CurtainBannerSystem::applyConfig(XMLNode* configRoot) {
  BaseBannerSystem::applyConfig(configRoot);
  if (delegate) delegate->onBannersChanged(hasSeveralAcceptedBanners());
  readIntegerChild(configRoot, "bms_game_parameter_curtain_sessions", curtainSessions);
  XMLNode* forceShow = configRoot ? configRoot->findChild(U"forceshow"_qs, false) : nullptr;
  if (!forceShow) return;
  const std::vector<std::string> listed = splitString(forceShow->text ? forceShow->text->toStdString() : "", ',');
  // The order of banners decides, not the order of the feeder's list: with banners 3 and 7 and the
  // list "7,3", banner 3 is forced. When none is listed, the earlier campaign stays.
  for (BaseBanner* banner : banners) {
    if (std::find(listed.begin(), listed.end(), std::to_string(banner->id)) == listed.end()) continue;
    forceShowId = forceShow->intAttribute(U"id"_qs);
    forcedBannerId = banner->id;
    if (Preferences* prefs = Preferences::sharedInstance) {
      prefs->setInt(forceShowId + 1, key("LAST_FORCESHOW_", type, location), false);
      prefs->setInt(forcedBannerId + 1, key("LAST_FORCEBANNER_", type, location), false);
    }
    return;
  }
}

int32_t CurtainBannerSystem::acceptedCount() const {
  return static_cast<int32_t>(std::count_if(banners.begin(), banners.end(), [this](BaseBanner* banner) { return accepts(banner); }));
}

bool CurtainBannerSystem::hasAcceptedBanner() const { return acceptedCount() > 0; }

bool CurtainBannerSystem::hasSeveralAcceptedBanners() const { return acceptedCount() > 1; }

BaseBanner* CurtainBannerSystem::getCurrentBanner() const {
  return currentIndex >= 0 && currentIndex < static_cast<int32_t>(banners.size()) ? banners[currentIndex] : nullptr;
}

void CurtainBannerSystem::walk(int32_t step, bool weighted) {
  const auto count = static_cast<int32_t>(banners.size());
  if (count == 0) return;
  const int32_t start = currentIndex;
  int32_t index = start;
  do {
    // Adding count before the second remainder keeps a step back from going negative: from 0 of 3,
    // -1 % 3 is -1, then 2. The starting banner is tested last.
    index = ((index + step) % count + count) % count;
    BaseBanner* banner = banners[index];
    if (accepts(banner) && (!weighted || banner->weight >= 1)) {
      currentIndex = index;
      return;
    }
  } while (index != start);
}

void CurtainBannerSystem::selectNextBanner() { walk(1, false); }

void CurtainBannerSystem::selectPreviousBanner() { walk(-1, false); }

void CurtainBannerSystem::rotateToNextWeighted() {
  const bool any = std::any_of(banners.begin(), banners.end(), [this](BaseBanner* banner) { return banner->weight >= 1 && accepts(banner); });
  if (any) walk(1, true);
}

// The parameter hides the method of the same name, hence this->accepts below. The index moves only
// when the new filter rejects the current banner; an empty filter accepts every banner.
void CurtainBannerSystem::setFilter(Filter accepts) {
  filter_ = std::move(accepts);
  BaseBanner* current = getCurrentBanner();
  if (current && !this->accepts(current)) selectNextBanner();
}

bool CurtainBannerSystem::wasForceShown() const {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs && prefs->getBool(forceShownKey(forceShowId, type, location));
}

// Only looks the banner up: it neither marks the campaign as shown nor asks the filter or the
// session count.
BaseBanner* CurtainBannerSystem::takeForcedBanner() const {
  if (forceShowId < 0 || forcedBannerId < 0 || wasForceShown()) return nullptr;
  for (BaseBanner* banner : banners) {
    if (banner->id == forcedBannerId) return banner;
  }
  return nullptr;
}

bool CurtainBannerSystem::shouldForceShow() const {
  if (forceShowId < 0 || forcedBannerId < 0 || wasForceShown()) return false;
  // Sessions of 0 (or below) pick no launch: a campaign is never forced without a modulus.
  if (curtainSessions < 1) return false;
  Preferences* prefs = Preferences::sharedInstance;
  const int32_t launches = prefs ? prefs->getLaunchesCount() : 0;
  // With 3 sessions, launches 2, 5 and 8 match, as (5 - 1) % 3 is 1. A remainder by 1 is always 0,
  // so 1 needs its own case, which picks every launch.
  return curtainSessions == 1 || (launches - 1) % curtainSessions == 1;
}

void CurtainBannerSystem::markForceShown() {
  Preferences* prefs = Preferences::sharedInstance;
  if (forceShowId >= 0 && prefs) prefs->setBool(true, forceShownKey(forceShowId, type, location), false);
}
