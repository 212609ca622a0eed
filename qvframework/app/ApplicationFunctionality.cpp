/*
 * Turns the engine's requests for system services into Platform calls, converting QvString to
 * std::string on the way. Two things are kept between calls: the kind of a pending local
 * notification, and the gift tags, which are returned as they stand while a fresh answer is
 * fetched on another thread and posted back to the main one. openUrl and openAppStoreProduct call
 * each other: store links go one way, and the store's web page comes back when there is no product
 * sheet.
 */
#include "qvframework/app/ApplicationFunctionality.h"

#include <string>

#include "platform/BundleInfo.h"
#include "platform/Device.h"
#include "platform/LocalNotifications.h"
#include "platform/Log.h"
#include "platform/Pasteboards.h"
#include "platform/Paths.h"
#include "platform/PushCampaignClient.h"
#include "platform/RemoteNotifications.h"
#include "platform/Sheets.h"
#include "platform/UrlOpener.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace QvNative {
namespace ApplicationFunctionality {
namespace {

constexpr const char* kStoreWebPage = "https://apps.example.com/app/id%1";
// The social networks' web sites and the addresses of their own applications.
constexpr const char32_t* kFacebookSite = U"facebook.com/";
constexpr const char* kFacebookAppPrefix = "fb://profile/";
constexpr const char32_t* kTwitterSite = U"twitter.com/";
constexpr const char* kTwitterAppPrefix = "twitter://user?screen_name=";

// The maker's other products; each one's address scheme is its identifier without '_'.
constexpr const char* kSiblingApps[] = {
    "pebble_pals",    "pebble_pals_hd",    "cloud_hop",      "cloud_hop_hd",     "tiny_tinkers",   "tiny_tinkers_hd",
    "moon_muncher",   "moon_muncher_hd",   "puzzle_parade",  "puzzle_parade_hd", "lantern_lane",   "lantern_lane_hd",
    "bubble_bakery",  "bubble_bakery_hd",  "paper_pilots",   "paper_pilots_hd",  "snail_sprint",   "snail_sprint_hd",
    "marble_mayhem",  "marble_mayhem_hd",  "gear_garden",    "gear_garden_hd"};
// Pasteboards of this game's paid editions.
constexpr const char* kExtraPasteboards[] = {"krel2_paid", "krel2_paid_hd"};

// Holds one kind at a time: a later set overwrites the earlier, and 0 means none.
int32_t pendingLocalNotification = 0;

std::string makerPasteboard(const std::string& name) { return QvF::AppConfiguration::instance().makerDomain + "." + name; }

// Capacity 10, kept for the run.
QvArray<QvString>* giftTags() {
  // This one array is what getGiftTags returns, and it is refilled in place, so a caller that
  // holds on to it sees its contents change when an answer arrives.
  static QvArray<QvString>* tags = QvArray<QvString>::newArray();
  return tags;
}

// On the main thread: the pieces of an answer replace the kept ones and the tag is emptied.
void takeGiftAnswer(const std::string& user, const std::optional<std::string>& value) {
  // A missing value leaves the earlier pieces alone and does not reset the tag.
  if (!value) {
    Platform::logLine("push campaigns: the gift tag came without a value");
    return;
  }
  QvArray<QvString>* tags = giftTags();
  tags->removeAllObjects();
  for (QvString* piece : *QvString::createWithStdString(*value)->componentsSeparatedByString(U";"_qs)) {
    tags->addObject(piece);
  }
  // Emptied once the pieces are kept here, so that the next request does not deliver the same gift
  // again.
  Platform::PushCampaignClient::instance().setUserTag(user, "gift", "", "string");
}

}  // namespace

void showPopup(QvString* title, QvString* text) { AlertPresenter::create()->showPopupWithTitle(title, text, nullptr); }

void showTextInput(QvString* title, QvString* text, SystemPopupDelegate* delegate) {
  AlertPresenter::create()->showTextInputWithTitle(title, text, delegate);
}

void showTextInputWithHint(QvString* title, QvString* text, QvString* hint, SystemPopupDelegate* delegate) {
  AlertPresenter::create()->showTextInputWithTitle(title, text, hint, delegate);
}

bool openUrl(QvString* url) {
  if (!url) return false;
  if (url->hasPrefix(U"lk:app:"_qs)) {
    // Skips the 7 characters of the prefix, so "lk:app:123" passes on "123". The result of the
    // product call is dropped: the link counts as handled either way.
    openAppStoreProduct(url->substringFromIndex(7));
    return true;
  }
  std::string address = url->toStdString();
  // A link into a social network opens in its own application when that is installed.
  const QvRange facebook = url->rangeOfString(QvString::createWithUtf32(kFacebookSite, -1));
  if (facebook.length > 0 && Platform::canOpenUrl(kFacebookAppPrefix)) {
    address = kFacebookAppPrefix + url->substringFromIndex(facebook.location + facebook.length)->toStdString();
  }
  // Searched in the original url, not in address, so if both sites occur and both applications are
  // installed, this later match wins.
  const QvRange twitter = url->rangeOfString(QvString::createWithUtf32(kTwitterSite, -1));
  if (twitter.length > 0 && Platform::canOpenUrl(kTwitterAppPrefix)) {
    const std::string rest = url->substringFromIndex(twitter.location + twitter.length)->toStdString();
    // Only the user name is wanted: "name/status/5?x=1" is cut to "name". Without any of the three
    // characters find_first_of gives npos, and substr keeps the whole rest.
    address = kTwitterAppPrefix + rest.substr(0, rest.find_first_of("/?#"));
  }
  return Platform::openUrl(address);
}

bool openAppStoreProduct(QvString* itemId) {
  if (!itemId) return false;
  QvString* webPage = QvString::format(kStoreWebPage, itemId);
  // openUrl does not come back here, since the web page lacks the "lk:app:" prefix.
  if (!Platform::hasStoreProductSheet()) return openUrl(webPage);
  Platform::presentStoreProductSheet(itemId->toStdString(), webPage->toStdString());
  return true;
}

bool isShareSheetAvailable() { return Platform::hasShareSheet(); }

bool showShareSheet(QvString* text, QvString* url, float x, float y, float width, float height) {
  std::optional<Platform::PopoverAnchor> anchor;
  if (isIPad()) {
    const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    const float pointScale = Platform::deviceProfile().pointScale;
    const float s = pointScale > 0 ? pointScale : 1.0f;
    anchor = Platform::PopoverAnchor{screen.offset.x + screen.scale.x * x / s, screen.offset.y + screen.scale.y * y / s,
                                     width, height};
  }
  const std::string shared = text ? text->toStdString() : "", address = url ? url->toStdString() : "";
  const bool sent = Platform::presentShareSheet(shared, address, anchor);
  RoadTrace::share(sent);
  // The joined text is encoded as one piece, so a '&' in it stays part of the body instead of
  // starting another field. A null url leaves just the text and the space.
  if (sent) Platform::openUrl("mailto:?body=" + percentEncode(shared + " " + address));
  return sent;
}

void scheduleLocalNotification(int32_t kind, QvString* text, int32_t delaySeconds, bool withSound) {
  Platform::LocalNotification notification;
  notification.fireDate = QvF::Clock::now() + delaySeconds;
  notification.alertBody = text ? text->toStdString() : "";
  notification.badgeNumber = 1;
  notification.withSound = withSound;
  // cancelLocalNotifications builds the same decimal text to find the reminder, so the two must
  // change together.
  notification.userInfo[std::to_string(kind)] = "";
  Platform::LocalNotificationCenter::standard().schedule(notification);
}

void cancelLocalNotifications(int32_t kind) {
  Platform::LocalNotificationCenter::standard().cancelWithUserInfoKey(std::to_string(kind));
}

int32_t getPendingLocalNotification(bool clear) {
  const int32_t kind = pendingLocalNotification;
  if (clear) pendingLocalNotification = 0;
  return kind;
}

void clearPendingLocalNotification() { pendingLocalNotification = 0; }

void setPendingLocalNotification(int32_t kind) { pendingLocalNotification = kind; }

QvString* getAppVersion(bool withBuild) {
  QvString* version = getAppShortVersion();
  const std::string build = Platform::bundleInfoValue(Platform::kBundleVersionKey);
  if (!withBuild || build.empty() || build == "Unversioned directory") return version;
  return QvString::stringWithFormat(U"%@ (%@)"_qs, version, QvString::createWithStdString(build));
}

QvArray<QvString>* getGiftTags() {
  QvArray<QvString>* tags = giftTags();
  // Below this version the service is not asked, and the kept array is returned as it is.
  if (Platform::foundationVersionNumber() < 881) return tags;
  // Taken as a std::string because the callback captures a copy and may run after this function
  // has returned.
  const std::string user = getDeviceUUID()->toStdString();
  // The answer comes on the client's thread; the pieces change on the main thread only, where
  // every reader is.
  Platform::PushCampaignClient::instance().requestUserTag(user, "gift", [user](std::optional<std::string> value) {
    QvF::MainThread::post([user, value] { takeGiftAnswer(user, value); });
  });
  return tags;
}

QvArray<QvString>* getInstalledSiblingApps(QvArray<QvString>* candidates) {
  QvArray<QvString>* identifiers = candidates;
  if (!identifiers || identifiers->count() == 0) {
    identifiers = QvArray<QvString>::create();
    for (const char* name : kSiblingApps) identifiers->addObject(QvString::createWithStdString(name));
  }
  QvArray<QvString>* installed = QvArray<QvString>::create();
  for (QvString* identifier : *identifiers) {
    if (!identifier) continue;
    const std::string name = identifier->toStdString();
    const std::string pasteboard = makerPasteboard(name);
    // The pasteboard is tried first because it can carry a mark: with the string "gold",
    // "cloud_hop" is listed as "cloud_hop:gold". One without a string gives the bare identifier,
    // and the continue keeps the product from being listed again by its scheme.
    if (Platform::Pasteboards::exists(pasteboard)) {
      const std::optional<std::string> mark = Platform::Pasteboards::string(pasteboard);
      installed->addObject(mark ? QvString::createWithStdString(name + ":" + *mark) : identifier);
      continue;
    }
    std::string scheme;
    for (char c : name) {
      if (c != '_') scheme += c;
    }
    if (Platform::canOpenUrl(scheme + "://")) installed->addObject(identifier);
  }
  // Looked for whatever candidates were given, and by pasteboard alone: no address is probed and
  // no mark is read.
  for (const char* name : kExtraPasteboards) {
    if (Platform::Pasteboards::exists(makerPasteboard(name))) installed->addObject(QvString::createWithStdString(name));
  }
  return installed;
}

QvArray<QvString>* getInstalledSiblingAppsString(QvArray<QvString>* candidates) {
  QvArray<QvString>* entries = QvArray<QvString>::create();
  for (QvString* app : *getInstalledSiblingApps(candidates)) {
    // Split at the first ':' only: a mark may hold colons of its own.
    const std::string text = app->toStdString();
    const auto colon = text.find(':');
    const std::string value = colon == std::string::npos ? "" : text.substr(colon + 1);
    // "cloud_hop:a:b" becomes "cloud_hop=a:b". With no ':' in the entry colon is npos, so substr
    // keeps the whole name and "cloud_hop" becomes "cloud_hop=".
    entries->addObject(QvString::format("%1=%2", text.substr(0, colon), value));
  }
  return entries;
}

QvString* getCachesDirectory() { return QvString::createWithStdString(Platform::cachesDirectory() + "/"); }

// The directory already ends in "/", so the name is given without a leading one.
QvString* getCachesPath(QvString* name) { return QvString::stringByAppendingString(getCachesDirectory(), name); }

void registerForRemoteNotifications() {
  const int32_t types = Platform::kNotifyBadge | Platform::kNotifySound | Platform::kNotifyAlert;
  // Before system version 8 a single call takes the types and registers for pushes; from 8 on only
  // the notification settings are registered here, and
  // ApplicationDelegate::didRegisterUserNotificationSettings is the call that reports the types
  // granted.
  if (getSystemVersion()->floatValue() < 8.0f) {
    Platform::registerForRemoteNotifications(types);
  } else {
    Platform::registerUserNotificationSettings(types);
  }
}

}  // namespace ApplicationFunctionality
}  // namespace QvNative
