/*
 * Answers questions about the device, the system and the installation by reading the platform
 * layer and wrapping the results as strings. Some answers stay in static slots: keep() fills an
 * empty slot and from then on returns the same retained string. Version checks share one numeric
 * comparison, and getDeviceParameters combines many of the other getters into a single text. The
 * slots have no locking, so calls belong on one thread.
 */
#include "qvframework/core/DeviceInfo.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

#include "platform/BundleInfo.h"
#include "platform/Device.h"
#include "platform/Identifiers.h"
#include "platform/Reachability.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/DeviceUUID.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/TextEncoding.h"

namespace QvNative {
namespace {

// -1 marks "not looked up yet", because 0 is already the answer for a model outside the list.
int32_t legacyDeviceClass = -1;
QvString* macAddress = nullptr;
QvString* bundleIdentifier = nullptr;

// Keeps a string for the run.
QvString* keep(QvString*& slot, const std::string& text) {
  // The slot's own reference lets the string outlive the autorelease pool. Once the slot is
  // filled, text is ignored, although the caller has already worked it out.
  if (!slot) slot = qvRetain(QvString::createWithStdString(text));
  return slot;
}

}  // namespace

char* getMacAddress(char* buffer, const char* interfaceName) {
  const auto address = Platform::hardwareAddress(interfaceName ? interfaceName : "");
  if (!address) return buffer;
  const auto& a = *address;
  // Six pairs and five colons make 17 characters; the terminator takes the 18th byte.
  std::snprintf(buffer, 18, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  return buffer;
}

QvString* getMacAddressString() {
  if (!macAddress) {
    // Zero-filled, so an address that cannot be read gives "" rather than stack garbage.
    char buffer[18] = {};
    // A failed read is cached too, as an empty string, so the address is not asked for again until
    // the cache is forgotten.
    keep(macAddress, getMacAddress(buffer, "en0"));
  }
  return macAddress;
}

bool isInternetReachable() { return Platform::networkStatus() != Platform::NetworkStatus::NotReachable; }

// The enum's numeric values go out unchanged, so they have to match the codes the header promises.
int32_t getReachabilityStatus() { return static_cast<int32_t>(Platform::networkStatus()); }

QvString* getDeviceModel() { return QvString::createWithStdString(Platform::deviceProfile().model); }

int32_t getLegacyDeviceClass() {
  if (legacyDeviceClass != -1) return legacyDeviceClass;
  static const char* const kModels[] = {"iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1",
                                        "iPod1,1",   "iPod2,1",   "iPad1,1"};
  const std::string model = Platform::deviceProfile().model;
  // Set before the search so that an unlisted model is cached as well and later calls skip the
  // loop.
  legacyDeviceClass = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kModels)); ++i) {
    if (model == kModels[i]) {
      legacyDeviceClass = i + 1;
      break;
    }
  }
  return legacyDeviceClass;
}

QvString* getSystemVersion() { return QvString::createWithStdString(Platform::systemVersion()); }

namespace {
// Walks both texts in step, one number from each per round. "7.0" against "7.0.1" compares 7 with
// 7, 0 with 0, then 0 for the exhausted side with 1, giving -1.
int32_t compareVersionTexts(const std::u32string& x, const std::u32string& y) {
  std::size_t i = 0, k = 0;
  // The next dot-separated number of text from pos (0 past the end; non-digits end it).
  const auto nextNumber = [](const std::u32string& text, std::size_t& pos) {
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= U'0' && text[pos] <= U'9'; ++pos) {
      // Further digits are dropped once value reaches 1000000000. The largest possible result is
      // therefore 9999999999, which fits int64_t however long the digit run is.
      if (value < 1000000000) value = value * 10 + (text[pos] - U'0');
    }
    while (pos < text.size() && text[pos] != U'.') ++pos;
    // Steps over the dot so that the next call starts on a digit. Since anything between the
    // digits and the dot is skipped, "7b2.1" reads as 7, then 1.
    if (pos < text.size()) ++pos;
    return value;
  };
  while (i < x.size() || k < y.size()) {
    const int64_t left = nextNumber(x, i), right = nextNumber(y, k);
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}
}  // namespace

int32_t compareVersions(const QvString* a, const QvString* b) {
  const std::u32string empty;
  // Null acts as an empty text, so it equals "0.0" and ranks below "1".
  return compareVersionTexts(a ? a->text() : empty, b ? b->text() : empty);
}

// Autoreleases nothing: start-up asks before the main thread's pool is drained for the first
// time, and what is listed then is never released.
bool isSystemVersionBelow(const char* version) {
  return compareVersionTexts(utf8ToUtf32(Platform::systemVersion()), utf8ToUtf32(version, std::strlen(version))) < 0;
}

QvString* getPlatformName() {
  static QvString* name = nullptr;
  // This slot is local to the function, so forgetCachedDeviceInfo leaves it filled; the text is
  // the same on every device.
  return keep(name, "iphone");
}

QvString* getPreferredLanguage() {
  const std::string language = Platform::preferredLanguage();
  if (language.empty()) return nullptr;
  return QvString::createWithStdString(language)->lowercaseInPlace();
}

QvString* getAppShortVersion() {
  return QvString::createWithStdString(Platform::bundleInfoValue(Platform::kBundleShortVersionKey));
}

QvString* getUtcOffsetString() {
  const auto now = static_cast<time_t>(currentTimeSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  const long offset = local.tm_gmtoff;
  // Zones lie within a day of UTC.
  const int minutes = static_cast<int>((offset < 0 ? -offset : offset) / 60 % (24 * 60));
  char text[16] = {};
  // The sign is printed separately because minutes holds only the magnitude: an offset of -12600
  // seconds gives 210 minutes and so "-0330".
  std::snprintf(text, sizeof text, "%c%02d%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return QvString::createWithStdString(text);
}

float getScreenUnitPixels() {
  const Platform::DeviceProfile profile = Platform::deviceProfile();
  // A profile without a usable scale counts as 1, which keeps the unit above zero. A phone with
  // scale 2 gives 2 * 64 = 128.
  const float scale = profile.pointScale > 0 ? profile.pointScale : 1.0f;
  return scale * (profile.kind == Platform::DeviceKind::Tablet ? 52.0f : 64.0f);
}

QvString* getDeviceUUID() { return DeviceUUID::getUUID(); }

QvString* getIdentifierForVendor() {
  return QvString::createWithStdString(
      Platform::vendorIdentifier([] { return DeviceUUID::createNewUUID()->toStdString(); }));
}

QvString* getAdvertisingIdentifier() {
  return QvString::createWithStdString(Platform::advertisingIdentifier().value_or(""));
}

QvString* getDeviceParameters() {
  QvDictionary* parameters = QvDictionary::create();
  const auto set = [parameters](const char32_t* key, QvString* value) {
    parameters->setObjectForKey(value, QvString::createWithUtf32(key, -1));
  };
  QvString* advertising = getAdvertisingIdentifier();
  if (advertising->length() > 0) set(U"idfa", advertising);
  set(U"idfv", getIdentifierForVendor());
  set(U"os_version", getSystemVersion());
  set(U"app_id", QvString::stringWithInt(
                     QvString::createWithStdString(QvF::AppConfiguration::instance().storeAppId)->intValue()));
  if (isSystemVersionBelow("7.0")) set(U"mac", getMacAddressString());
  set(U"bundle_id", getBundleIdentifier());
  set(U"app", QvString::createWithStdString(QvF::AppConfiguration::instance().appName));
  set(U"app_version", getAppShortVersion());
  set(U"device", getDeviceModel()->lowercaseInPlace());

  QvArray<QvString>* pairs = QvArray<QvString>::create();
  // Pairs come out in the order of the dictionary's entry list, so nothing here sorts them.
  for (QvDictionary::Entry* entry = parameters->head(); entry; entry = entry->next) {
    // Key and value are encoded before '=' and '&' are added; encoding the joined text instead
    // would treat the separators as data.
    const std::string key = percentEncode(static_cast<QvString*>(entry->key)->toStdString());
    const std::string value = percentEncode(static_cast<QvString*>(entry->value)->toStdString());
    pairs->addObject(QvString::createWithStdString(key + "=" + value));
  }
  return QvString::componentsJoinedByString(pairs, U"&"_qs);
}

QvString* getBundleIdentifier() {
  return keep(bundleIdentifier, Platform::bundleInfoValue(Platform::kBundleIdentifierKey));
}

QvString* getCloudDeviceKey() {
  // Every device here reports the same hardware address; the keychain's identifier tells devices
  // apart and, like the address, outlives a reinstall.
  return QvString::stringWithFormat(U"%@_%@"_qs, getDeviceUUID(), getBundleIdentifier());
}

QvString* getCountryCode() {
  std::string country = Platform::countryCode();
  for (char& c : country) {
    // Plain ASCII arithmetic, independent of the C locale: 'u' - 'a' + 'A' is 'U'. Other
    // characters pass through unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return QvString::createWithStdString(country);
}

bool isUsTerritory() {
  const std::string country = getCountryCode()->toStdString();
  // The comparison is case-sensitive and relies on getCountryCode having upper-cased the code.
  return country == "US" || country == "UM" || country == "VI";
}

bool isIPad() { return Platform::deviceKind() == Platform::DeviceKind::Tablet; }

// Puts each slot back to its "not asked" state so that the next getter reads the platform again.
// The cache's references are dropped here, so a caller that keeps a cached string across this call
// needs to have retained it.
void forgetCachedDeviceInfo() {
  legacyDeviceClass = -1;
  qvClear(macAddress);
  qvClear(bundleIdentifier);
  DeviceUUID::forgetCachedUUID();
}

}  // namespace QvNative
