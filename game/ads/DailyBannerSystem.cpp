/*
 * Picks one daily-gift banner, fetches its picture pack, reports activations and clears away packs
 * no longer used. Preferences hold what must outlast a run: the activated banner, the last id
 * reported and the packs to delete. applyConfig chooses the active banner and rebuilds the
 * deletion list, while the constructor carries the deletions out at the next start. The feeder
 * address and the pack store should be set before the first instance(), since the constructor
 * already uses both.
 */
#include "game/ads/DailyBannerSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "game/ads/Banner.h"
#include "game/ads/BannerSystemManager.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/Loader.h"

namespace {

DailyBannerSystem::PackStore*& packStoreSlot() {
  static DailyBannerSystem::PackStore* store = nullptr;
  return store;
}

std::string packPath(int32_t packId) { return packStoreSlot() ? packStoreSlot()->packPath(packId) : std::string(); }

// The holder is allocated once and not freed, so the system is not destroyed during static
// destruction at exit; only resetInstance destroys it.
std::unique_ptr<DailyBannerSystem>& instanceSlot() {
  static auto* system = new std::unique_ptr<DailyBannerSystem>();
  return *system;
}

Preferences* prefs() { return Preferences::sharedInstance; }

int32_t storedInt(QvString* key) { return prefs() ? prefs()->getInt(key) : 0; }

std::vector<std::string> storedList(QvString* key) {
  QvString* stored = prefs() ? prefs()->getString(key) : nullptr;
  return splitString(stored ? stored->toStdString() : std::string(), ',');
}

QvString* feederUrl(const std::string& pathAndQuery) {
  const std::string& server = BannerSystemManager::serverUrl();
  return server.empty() ? nullptr : QvString::createWithStdString(server + pathAndQuery);
}

}  // namespace

DailyBannerSystem* DailyBannerSystem::instance() {
  if (!instanceSlot()) {
    // The slot is filled before the manager is reached, so a call to instance() during
    // registration finds this system instead of making a second one.
    instanceSlot() = std::make_unique<DailyBannerSystem>();
    BannerSystemManager::instance()->registerBannerSystem(instanceSlot().get());
  }
  return instanceSlot().get();
}

void DailyBannerSystem::resetInstance() { instanceSlot().reset(); }

void DailyBannerSystem::setPackStore(PackStore* store) { packStoreSlot() = store; }

DailyBannerSystem::DailyBannerSystem() : BaseBannerSystem(kBannerDailyGift, kBannerMainMenu) {
  // Without a place for packs the list waits for a start that has one.
  if (packStoreSlot()) {
    for (const std::string& id : storedList(PREFS_PENDING_REMOVING_PACKS)) {
      // An empty entry would otherwise be turned into a pack number and its path deleted.
      if (id.empty()) continue;
      const std::string path = packPath(QvString::createWithStdString(id)->intValue());
      if (!path.empty() && Platform::pathExists(path)) Platform::removePath(path);
    }
    if (prefs()) prefs()->setString(U""_qs, PREFS_PENDING_REMOVING_PACKS, false);
  }
  sendBannerShown();
}

DailyBannerSystem::~DailyBannerSystem() { setActiveBanner(nullptr); }

// qvAssign swaps the retained reference; passing null, as the destructor does, gives it up.
void DailyBannerSystem::setActiveBanner(BaseBanner* banner) { qvAssign(activeBanner_, banner); }

int32_t DailyBannerSystem::getActiveBannerId() const { return storedInt(PREFS_ACTIVE_DAILY_BANNER_ID); }

int32_t DailyBannerSystem::getLastActivatedBannerId() const { return storedInt(PREFS_LAST_DAILY_BANNER_ACTIVATED); }

void DailyBannerSystem::applyConfig(XMLNode* configRoot) {
  // Collected before the base class takes the new configuration, because banners then no longer
  // tells which packs were in use.
  std::vector<int32_t> oldPacks;
  for (BaseBanner* banner : banners) oldPacks.push_back(banner->packId);
  BaseBannerSystem::applyConfig(configRoot);
  // The banner the daily-gift screen activated stays until another is activated.
  if (getActiveBannerId() != 0) {
    XMLDocument* document = XMLDocument::create();
    QvString* url = prefs() ? prefs()->getString(PREFS_ACTIVE_DAILY_BANNER_URL) : nullptr;
    // The stored values are put back into the feeder's own XML form, so createWithXml builds this
    // banner like one from a configuration. The address is escaped because a bare ampersand in its
    // query would make the text invalid XML.
    const std::string text = "<banner id='" + std::to_string(getActiveBannerId()) + "' pack_id='" +
                             std::to_string(storedInt(PREFS_ACTIVE_DAILY_BANNER_PACK)) + "'><url>" +
                             xmlEscape(url ? url->toStdString() : std::string()) + "</url></banner>";
    if (document->parseBytes(text.data(), text.size())) {
      if (BaseBanner* stored = BaseBanner::createWithXml(document->root)) setActiveBanner(stored);
    }
  }
  // A banner chosen here also stays through later configurations of the same run, as long as its
  // id is not 0. Equal weights keep the earlier banner: of 2, 5, 5 the second is taken.
  if (!activeBanner_ || activeBanner_->id == 0) {
    BaseBanner* heaviest = nullptr;
    for (BaseBanner* banner : banners) {
      if (!heaviest || banner->weight > heaviest->weight) heaviest = banner;
    }
    if (heaviest) {
      setActiveBanner(heaviest);
      if (getLastActivatedBannerId() != heaviest->id && !Platform::pathExists(packPath(heaviest->packId))) {
        loadDailyBannerData(heaviest);
      }
    }
  }
  // Packs no banner uses any more go at the next start; the active one stays.
  std::vector<int32_t> pending;
  for (const std::string& id : storedList(PREFS_PENDING_REMOVING_PACKS)) {
    if (!id.empty()) pending.push_back(QvString::createWithStdString(id)->intValue());
  }
  pending.insert(pending.end(), oldPacks.begin(), oldPacks.end());
  std::string kept;
  std::vector<int32_t> written;
  // The list is rebuilt each time, so a pack that is used again drops off it. With "4,5" stored,
  // old packs 5 and 6, and a new banner using 6, the result is "4,5": the second 5 is a duplicate
  // and 6 is in use.
  for (int32_t pack : pending) {
    const bool used = std::any_of(banners.begin(), banners.end(), [&](BaseBanner* banner) { return banner->packId == pack; });
    if (used || pack == storedInt(PREFS_ACTIVE_DAILY_BANNER_PACK)) continue;
    if (std::find(written.begin(), written.end(), pack) != written.end()) continue;
    written.push_back(pack);
    kept += (kept.empty() ? "" : ",") + std::to_string(pack);
  }
  if (prefs()) prefs()->setString(QvString::createWithStdString(kept), PREFS_PENDING_REMOVING_PACKS, false);
}

void DailyBannerSystem::loadDailyBannerData(BaseBanner* banner) {
  const std::string path = banner ? packPath(banner->packId) : std::string();
  if (path.empty()) return;
  // The reply may come after the banner or this system is gone, so the callback gets copies of the
  // path and number and captures neither object.
  const int32_t packId = banner->packId;
  LoaderEx::startGet(feederUrl("/feeder/packs?id=" + std::to_string(packId)), [path, packId](QvData* data, QvString*, bool success) {
    if (!success || !data) return;
    if (writeDataToFile(data, QvString::createWithStdString(path), false)) {
      RoadTrace::bannerConfig("daily pack " + std::to_string(packId) + " stored");
    } else {
      Platform::logLine("the daily banner pack could not be saved");
    }
  });
}

void DailyBannerSystem::activateBanner() {
  if (!activeBanner_ || !packStoreSlot() || !packStoreSlot()->isActivePackReady() || !prefs()) return;
  // All four values are written before the report, because sendBannerShown reads the id back from
  // the preferences. The last three are what applyConfig rebuilds the banner from.
  prefs()->setInt(activeBanner_->id, PREFS_LAST_DAILY_BANNER_ACTIVATED, false);
  prefs()->setInt(activeBanner_->id, PREFS_ACTIVE_DAILY_BANNER_ID, false);
  prefs()->setInt(activeBanner_->packId, PREFS_ACTIVE_DAILY_BANNER_PACK, false);
  prefs()->setString(QvString::createWithStdString(activeBanner_->url), PREFS_ACTIVE_DAILY_BANNER_URL, false);
  sendBannerShown();
}

void DailyBannerSystem::sendBannerShown() {
  const int32_t id = getLastActivatedBannerId();
  // An id below 1 means nothing was activated yet. The reported id is stored only on a successful
  // reply, so a call made before that reply sends the report again.
  if (id < 1 || id == storedInt(PREFS_LAST_DAILY_BANNER_SENDED)) return;
  // A failed report is sent again at the next start or activation.
  LoaderEx::startGet(feederUrl("/feeder/events?banner=" + std::to_string(id)), [id](QvData*, QvString*, bool success) {
    // Stores the id that was sent, not the current one, since another banner may have been
    // activated while the request ran.
    if (!success || !prefs()) return;
    prefs()->setInt(id, PREFS_LAST_DAILY_BANNER_SENDED, false);
    RoadTrace::bannerConfig("daily " + std::to_string(id) + " reported");
  });
}
