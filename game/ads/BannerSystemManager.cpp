/*
 * Keeps the banner configuration and its pictures in step with the feeder and hands the
 * configuration to the registered systems. instance() loads the saved file and then asks the
 * feeder; xmlLoaderFinished handles both. A saved configuration is applied at once, while a new
 * one is written to disk, compared with the pictures in use and applied only when
 * downloadNextPicture finds its queue empty. One loader fetches both configuration and pictures,
 * so its delegate is switched for a picture and put back when the reply comes.
 */
#include "game/ads/BannerSystemManager.h"

#include <algorithm>
#include <memory>

#include "game/prefs/PreferenceKeys.h"
#include "game/resources/ResolutionClasses.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/CachesPath.h"

namespace {

// Never destroyed: systems that go during the program's exit still ask it to forget them.
std::unique_ptr<BannerSystemManager>& instanceSlot() {
  static auto* manager = new std::unique_ptr<BannerSystemManager>();
  return *manager;
}

std::string& serverUrlSlot() {
  static std::string url;
  return url;
}

float& timeoutSlot() {
  static float seconds = 60.0f;
  return seconds;
}

QvString* qs(const std::string& text) { return QvString::createWithStdString(text); }

std::string textOf(const QvString* text) { return text ? text->toStdString() : std::string(); }

std::string cachesPath(const std::string& name) { return textOf(cachesPathForName(qs(name))); }

std::string picturePath(int32_t imageId) { return cachesPath("bannerimage_" + std::to_string(imageId)); }

// The interstitial system between levels (type 1, location 3) has the key "1_3".
std::string systemKey(int32_t type, int32_t location) { return std::to_string(type) + "_" + std::to_string(location); }

// A comma-joined list of decimal ids from the preference of that key.
std::vector<int32_t> storedIds(QvString* key) {
  std::vector<int32_t> ids;
  Preferences* prefs = Preferences::sharedInstance;
  QvString* stored = prefs ? prefs->getString(key) : nullptr;
  for (const std::string& part : splitString(textOf(stored), ',')) {
    // An empty part, as an empty preference may give, is no id and must not be read as a number.
    if (!part.empty()) ids.push_back(qs(part)->intValue());
  }
  return ids;
}

void storeIds(const std::vector<int32_t>& ids, QvString* key) {
  std::string joined;
  for (int32_t id : ids) joined += (joined.empty() ? "" : ",") + std::to_string(id);
  if (Preferences::sharedInstance) Preferences::sharedInstance->setString(qs(joined), key, false);
}

bool contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A boolean in the attribute "value", else in the text.
bool booleanSetting(XMLNode* node) {
  QvString* value = node->getAttribute(U"value"_qs);
  if (!value) value = node->text;
  return value && value->boolValue();
}

}  // namespace

BannerSystemManager::CustomLoader* BannerSystemManager::CustomLoader::create() {
  auto* loader = new CustomLoader();
  loader->init();
  loader->asynchronous = true;
  // The timeout is read once, when the loader is made, so setTimeoutSeconds has to be called
  // before the first instance() to have an effect on this loader.
  loader->timeout = timeoutSlot();
  return qvAutorelease(loader);
}

void BannerSystemManager::CustomLoader::loaderFinished(QvData* received, QvString* source, bool success) {
  // The raw bytes can be reached only while this call runs: xmlLoaderFinished takes them from here
  // to save the configuration as it was received.
  receivedData = received;
  XMLDomLoader::loaderFinished(received, source, success);
  receivedData = nullptr;
}

void BannerSystemManager::CustomLoader::loadPicture(QvString* requestUrl, LoaderDelegate* pictureDelegate) {
  // The reply goes to the given delegate instead of being handled as XML. Whoever calls this has
  // to make the loader its own delegate again before the next configuration is loaded.
  delegate = pictureDelegate;
  Loader::loadUrl(requestUrl);
}

BannerSystemManager* BannerSystemManager::instance() {
  if (!instanceSlot()) {
    // The slot is filled before any loading starts, so a call to instance() made during the load
    // finds this manager instead of creating a second one.
    instanceSlot() = std::make_unique<BannerSystemManager>();
    // The kept configuration first, then the feeder.
    instanceSlot()->loader_->loadFile(qs(cachesPath(kConfigFile)));
    instanceSlot()->requestConfig();
  }
  return instanceSlot().get();
}

void BannerSystemManager::resetInstance() { instanceSlot().reset(); }

void BannerSystemManager::setServerUrl(const std::string& url) { serverUrlSlot() = url; }

const std::string& BannerSystemManager::serverUrl() { return serverUrlSlot(); }

void BannerSystemManager::setTimeoutSeconds(float seconds) { timeoutSlot() = seconds; }

BannerSystemManager::BannerSystemManager() {
  clearStoredOnVersionChange();
  loader_ = CustomLoader::create();
  loader_->retain();
  loader_->xmlDelegate = this;
}

BannerSystemManager::~BannerSystemManager() {
  // A reply still on its way must not reach a manager that is gone.
  loader_->xmlDelegate = nullptr;
  // A picture download may have left this manager as the delegate, so this second way back to it
  // is cut too.
  loader_->delegate = loader_;
  qvClear(loader_);
  qvClear(document_);
}

// Called first in the constructor, so files kept under another cache version are gone before
// instance() loads the saved configuration. When the stored version matches, or without
// preferences, nothing is removed.
void BannerSystemManager::clearStoredOnVersionChange() {
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs || prefs->getInt(PREFS_BANNERSYSTEM_VERSION) == kCacheVersion) return;
  prefs->setInt(kCacheVersion, PREFS_BANNERSYSTEM_VERSION, true);
  static const char* const kPrefixes[] = {"banners_", "storedConfig_", "storedBanners_", "bannerimage_", "config_v3_", "banner_config"};
  const std::string directory = Platform::cachesDirectory();
  for (const std::string& name : Platform::listDirectoryNames(directory)) {
    for (const char* prefix : kPrefixes) {
      if (name.rfind(prefix, 0) == 0) {
        Platform::removePath(Platform::joinPath(directory, name));
        break;
      }
    }
  }
}

std::string BannerSystemManager::sizesParameter(int32_t resolutionClass, float heightToWidth) {
  const char* curtain = resolutionClass == 1 ? "320x200" : resolutionClass == 2 ? "640x400" : "768x400";
  // The limit 14/9 is about 1.556: a screen of 640 by 1136 has a ratio of 1.775 and asks for
  // 640x1136, while 640 by 960 has 1.5 and asks for 768x1024.
  const char* interstitial = static_cast<double>(heightToWidth) >= 14.0 / 9.0 ? "640x1136" : "768x1024";
  const char* moreGames = resolutionClass == 1 ? "60x60" : resolutionClass == 2 ? "90x90" : "150x150";
  // The null at index 0 lets the resolution classes 1 to 5 index the table directly. For a class
  // outside that range the check below leaves the daily_gift part out, so the null is not read.
  const char* const kDailyGift[] = {nullptr, "320x480", "640x960", "640x960", "1200x1600", "1536x2048"};
  std::string sizes = std::string("curtain:") + curtain + ",interstitial:" + interstitial + ",more_games:" + moreGames;
  if (resolutionClass >= 1 && resolutionClass <= 5) sizes += std::string(",daily_gift:") + kDailyGift[resolutionClass];
  return sizes;
}

std::string BannerSystemManager::buildRequestUrl() const {
  if (serverUrl().empty()) return "";
  // The screen the resource manager chooses its class by.
  const Platform::DeviceProfile screen = Platform::deviceProfile();
  const auto width = static_cast<float>(screen.pixelWidth);
  const auto height = static_cast<float>(screen.pixelHeight);
  const int32_t resolutionClass = deviceResolutionForScreen(width, height).resolutionClass;
  // A screen without a width gives a ratio of 0 instead of a division by zero, and sizesParameter
  // then picks 768x1024.
  const float ratio = width > 0.0f ? height / width : 0.0f;
  Preferences* prefs = Preferences::sharedInstance;
  std::string siblings;
  auto* candidates = QvArray<QvString>::create();
  for (const std::string& app : appList_) candidates->addObject(qs(app));
  // The list may be null; sister_apps is then sent empty.
  if (QvArray<QvString>* installed = QvNative::ApplicationFunctionality::getInstalledSiblingApps(candidates)) {
    for (QvString* app : *installed) siblings += (siblings.empty() ? "" : ",") + app->toStdString();
  }
  // The hash comes from the feeder: encoded like every other value we send back, so a "&" or
  // "#" in it cannot cut the query short.
  return serverUrl() + "/feeder/csp?app=" + (QvNative::isIPad() ? "krel2_f2p_hd" : "krel2_f2p") +
         "&platform=" + textOf(QvNative::getPlatformName()) + "&d=" + sizesParameter(resolutionClass, ratio) +
         "&fv=3&locale=" + textOf(QvNative::getPreferredLanguage()) +
         "&lang=" + textOf(prefs ? prefs->getString(PREFS_LOCALE) : nullptr) + "&store=AppleAppStore" +
         "&osversion=" + textOf(QvNative::getSystemVersion()) + "&version=" + textOf(QvNative::getAppShortVersion()) +
         "&tz=" + textOf(QvNative::getUtcOffsetString()) + "&net=" + std::to_string(QvNative::getReachabilityStatus()) +
         "&model=" + queryValueEncode(textOf(QvNative::getDeviceModel())) +
         "&hash=" + (hash_.empty() ? std::string("0") : queryValueEncode(hash_)) + "&sister_apps=" + siblings;
}

void BannerSystemManager::requestConfig() {
  // No reply will come without a server address or a network, so the request counts as finished
  // right away.
  if (serverUrl().empty() || !QvNative::isInternetReachable()) {
    requestFinished_ = true;
    return;
  }
  // loading_ stays set during the picture downloads too, because they use the same loader as the
  // configuration.
  if (loading_) return;
  loading_ = true;
  loader_->loadUrl(qs(buildRequestUrl()));
}

void BannerSystemManager::registerBannerSystem(BaseBannerSystem* system) {
  if (!system) return;
  const std::string key = systemKey(system->type, system->location);
  auto found = std::find_if(systems_.begin(), systems_.end(), [&](const auto& entry) { return entry.first == key; });
  // A second system for the same type and location takes the place of the first. The list does not
  // own the systems; they take themselves out through systemGone.
  if (found != systems_.end()) {
    found->second = system;
  } else {
    systems_.emplace_back(key, system);
  }
  // A system that registers after a configuration has arrived gets it here; the others get it
  // through applyToSystems.
  if (config_) system->applyConfig(config_);
}

BaseBannerSystem* BannerSystemManager::getBannerSystem(int32_t type, int32_t location) const {
  const std::string key = systemKey(type, location);
  for (const auto& [name, system] : systems_) {
    if (name == key) return system;
  }
  return nullptr;
}

void BannerSystemManager::systemGone(BaseBannerSystem* system) {
  // Looks at the slot instead of calling instance(), so that a system being destroyed does not
  // bring a new manager to life.
  if (!instanceSlot()) return;
  auto& systems = instanceSlot()->systems_;
  systems.erase(std::remove_if(systems.begin(), systems.end(), [&](const auto& entry) { return entry.second == system; }),
                systems.end());
}

// Like the two getters below, gives null both when nothing is registered at that place and when
// the registered system is of another class.
CurtainBannerSystem* BannerSystemManager::getCurtainSystem(int32_t location) const {
  return dynamic_cast<CurtainBannerSystem*>(getBannerSystem(kBannerCurtain, location));
}

InterstitialBannerSystem* BannerSystemManager::getInterstitialSystem(int32_t location) const {
  return dynamic_cast<InterstitialBannerSystem*>(getBannerSystem(kBannerInterstitial, location));
}

MoreGamesBannerSystem* BannerSystemManager::getMoreGamesSystem(int32_t location) const {
  return dynamic_cast<MoreGamesBannerSystem*>(getBannerSystem(kBannerMoreGames, location));
}

bool BannerSystemManager::betweenLevelsBannerAccepts(int32_t pack, int32_t level) const {
  InterstitialBannerSystem* system = getInterstitialSystem(kBannerBetweenLevels);
  return system && system->canShowAt(pack, level);
}

void BannerSystemManager::applyToSystems() {
  // A system may register another while it reads.
  const auto systems = systems_;
  for (const auto& entry : systems) entry.second->applyConfig(config_);
  XMLNode* hash = config_ ? config_->findChild(U"hash"_qs, false) : nullptr;
  // buildRequestUrl sends this hash back, so it names the configuration last applied to the
  // systems. Without a hash child it becomes empty and is sent as "0".
  hash_ = hash ? textOf(hash->text) : std::string();
}

void BannerSystemManager::xmlLoaderFinished(XMLNode* root, QvString* url, bool success) {
  // The saved file and the feeder's reply both end here; only the address tells them apart.
  const bool fromCache = textOf(url) == cachesPath(kConfigFile);
  XMLNode* response = root ? root->findChild(U"response"_qs, false) : nullptr;
  // Only a response of "change" brings a configuration to take over. After a failure or any other
  // answer, the one in force stays as it is.
  if (!success || !response || textOf(response->text) != "change") {
    loading_ = false;
    if (!fromCache) {
      requestFinished_ = true;
      RoadTrace::bannerConfig("config kept");
    }
    return;
  }
  // config_ points into this document's tree, so the document has to be held for as long as
  // config_ is used, even when the loader goes on to other replies.
  qvAssign(document_, loader_->document);
  config_ = root;
  if (XMLNode* apps = root->findChild(U"app_list"_qs, false)) {
    for (XMLNode* app : *apps->children) appList_.push_back(textOf(app->text));
  }
  if (XMLNode* coppa = root->findChild(U"hide-coppa-popup"_qs, false)) {
    coppaPopupHidden_ = booleanSetting(coppa);
    coppaSettingPresent_ = true;
  } else {
    coppaPopupHidden_ = false;
  }
  readIntegerChild(root, "bms_game_parameter_interstitials_period", interstitialsPeriod_);
  // Both names fill the same field, so when a configuration has both, this later one wins.
  readIntegerChild(root, "bms_game_parameter_interstitial_frequency", interstitialsPeriod_);
  readIntegerChild(root, "bms_game_parameter_show_ad_native", showAdNative_);
  readIntegerChild(root, "bms_game_parameter_show_ad_video", showAdVideo_);
  readIntegerChild(root, "bms_game_parameter_show_ad_interstitial", showAdInterstitial_);
  // A new configuration is not applied yet: downloadNextPicture does that once its pictures have
  // been fetched.
  if (fromCache) applyToSystems();
  for (XMLNode* child : *root->children) {
    if (textOf(child->name) != "banner" || !child->hasAttribute(U"image_id"_qs)) continue;
    const int32_t imageId = child->intAttribute(U"image_id"_qs);
    // Ids from the saved file count as pictures already in use, while those from the feeder are
    // queued until reconcilePictures has sorted out which ones need a download.
    if (fromCache) {
      imagesInUse_.push_back(imageId);
    } else {
      pendingImages_.push_back(imageId);
    }
  }
  if (fromCache) {
    // Pictures the configuration before this one dropped: no banner shows them any more.
    for (int32_t id : storedIds(PREFS_PENDING_REMOVING_IMAGES)) Platform::removePath(picturePath(id));
    storeIds({}, PREFS_PENDING_REMOVING_IMAGES);
    return;
  }
  requestFinished_ = true;
  QvData* received = loader_->receivedData;
  // Saved before the pictures are fetched, so the next start reads this configuration even if a
  // download fails.
  if (!received || !writeDataToFile(received, qs(cachesPath(kConfigFile)), false)) {
    Platform::logLine("the banner configuration could not be saved");
  }
  // Has to run before the first download, as it takes the pictures already on disk out of the
  // queue.
  reconcilePictures();
  downloadNextPicture();
}

void BannerSystemManager::reconcilePictures() {
  std::vector<int32_t> removing = storedIds(PREFS_PENDING_REMOVING_IMAGES);
  std::vector<int32_t> kept;
  // Say 1, 2 and 3 are in use, the new configuration names 2, 3 and 4, and only the file of 3 is
  // missing. Then 1 goes on the removal list, 2 leaves the queue, and 3 and 4 are left to
  // download.
  for (int32_t id : imagesInUse_) {
    auto pending = std::find(pendingImages_.begin(), pendingImages_.end(), id);
    if (pending == pendingImages_.end()) {
      // The banners in force may still show it: deleted at the next start.
      if (!contains(removing, id)) removing.push_back(id);
      continue;
    }
    // An id named again must leave the removal list, or the next start would delete a picture that
    // banners still need.
    removing.erase(std::remove(removing.begin(), removing.end(), id), removing.end());
    kept.push_back(id);
    if (Platform::pathExists(picturePath(id))) pendingImages_.erase(pending);
  }
  storeIds(removing, PREFS_PENDING_REMOVING_IMAGES);
  imagesInUse_ = kept;
}

void BannerSystemManager::downloadNextPicture() {
  // The end of the chain: with no picture left to fetch, the systems get the new configuration and
  // another request may start.
  if (pendingImages_.empty()) {
    applyToSystems();
    loading_ = false;
    RoadTrace::bannerConfig("config applied hash " + hash_);
    return;
  }
  // One picture is fetched at a time. Its id stays at the front of the queue until loaderFinished
  // takes it off.
  loader_->loadPicture(qs(serverUrl() + "/feeder/images?id=" + std::to_string(pendingImages_.front())), this);
}

void BannerSystemManager::loaderFinished(QvData* data, QvString*, bool success) {
  // The configuration's own replies come back through the XML side.
  loader_->delegate = loader_;
  if (!success || pendingImages_.empty()) {
    // Stays loading: the configuration in force stays until the next start reads the saved one.
    RoadTrace::bannerConfig("picture failed");
    return;
  }
  const int32_t id = pendingImages_.front();
  // The id is taken off whether or not the file can be written, so one failed write does not stop
  // the pictures behind it.
  pendingImages_.pop_front();
  if (!data || !writeDataToFile(data, qs(picturePath(id)), false)) {
    Platform::logLine("banner picture " + std::to_string(id) + " could not be saved");
  }
  // Listed as in use so that a later configuration without this id puts its file on the removal
  // list.
  imagesInUse_.push_back(id);
  downloadNextPicture();
}
