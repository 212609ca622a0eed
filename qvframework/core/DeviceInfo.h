#pragma once

#include <cstdint>

class QvString;

// Answers about the device and the installation. Results marked cached are worked out on the
// first call and kept for the run (not autoreleased: the cache owns them); the others are
// autoreleased. Main thread.
namespace QvNative {

// Writes the interface's hardware address into buffer (at least 18 bytes) as upper-case
// hexadecimal pairs joined by ':' and returns buffer; an unknown interface leaves it unchanged.
char* getMacAddress(char* buffer, const char* interfaceName);
// Cached: the address of "en0"; "" when the device has none.
QvString* getMacAddressString();

bool isInternetReachable();
// 0 not reachable, 1 through Wi-Fi, 2 through the cellular network.
int32_t getReachabilityStatus();

// The hardware model name, such as "iPhone7,2".
QvString* getDeviceModel();
// Cached: 1 to 7 for the oldest models ("iPhone1,1" 1, "iPhone1,2" 2, "iPhone2,1" 3,
// "iPhone3,1" 4, "iPod1,1" 5, "iPod2,1" 6, "iPad1,1" 7), 0 for any other.
int32_t getLegacyDeviceClass();
QvString* getSystemVersion();
// Whether the system's version is numerically below the given one ("6.1.3" is below "7.0",
// "10.0" is not).
bool isSystemVersionBelow(const char* version);
// Compares dotted versions number by number, missing numbers counting as 0: -1, 0 or 1.
int32_t compareVersions(const QvString* a, const QvString* b);
// Cached: "iphone".
QvString* getPlatformName();
// The first of the user's preferred languages, lower-cased ("en", "pt"); null when none is known.
QvString* getPreferredLanguage();
// The bundle's short version, such as "1.0.0".
QvString* getAppShortVersion();
// The time zone's current offset from UTC: sign, two digits of hours and two of minutes ("+0300").
QvString* getUtcOffsetString();
// The screen unit in pixels: the point scale times 52 on a tablet, 64 on a phone.
float getScreenUnitPixels();

// Cached: the persistent device UUID kept in the keychain.
QvString* getDeviceUUID();
// The identifier for the vendor; "" when the system has none.
QvString* getIdentifierForVendor();
// The advertising identifier; "" when the advertising service is absent.
QvString* getAdvertisingIdentifier();
// The device parameters sent to services: "key=value" pairs joined by '&', keys and values
// percent-encoded; "idfa" only when there is one and "mac" only on systems below 7.0.
QvString* getDeviceParameters();
// Cached: the bundle identifier.
QvString* getBundleIdentifier();
// The keychain's device identifier and the bundle identifier joined by '_'.
QvString* getCloudDeviceKey();
// The locale's country, upper-cased; "" when the locale names none.
QvString* getCountryCode();
// The country is "US", "UM" or "VI".
bool isUsTerritory();
bool isIPad();

// Forgets every cached answer (tests that pretend another device or keychain).
void forgetCachedDeviceInfo();

}  // namespace QvNative
