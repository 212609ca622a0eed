#pragma once

#include <cstdint>
#include <string>

// What the host tells the game about the device it pretends to be: the profile of the screen
// (--device), the system's version, the user's preferred language (--lang, else the locale of
// the environment) and country (--country, else the locale of the environment).
namespace Platform {

enum class DeviceKind { Phone, Tablet };

struct DeviceProfile {
  DeviceKind kind = DeviceKind::Phone;
  std::string model;       // the hardware model name, such as "iPhone7,2"
  float pointScale = 2.0f;  // pixels per point
  int32_t pixelWidth = 640;
  int32_t pixelHeight = 960;
};

// The phone (640x960 pixels) and the tablet (1536x2048), both at two pixels per point.
DeviceProfile standardProfile(DeviceKind kind);
DeviceProfile deviceProfile();
void setDeviceProfile(const DeviceProfile& profile);
DeviceKind deviceKind();
// The standard profile of that kind.
void setDeviceKind(DeviceKind kind);

// "9.0" unless a test pretends another release.
std::string systemVersion();
void setSystemVersion(const std::string& version);
// The version number of the system's foundation framework (881 came with release 5.0).
double foundationVersionNumber();

// The first preferred language, for example "en" or "pt"; "" when the environment names none.
std::string preferredLanguage();
void setPreferredLanguage(const std::string& language);
// The language part of a locale name: "de_DE.UTF-8" -> "de"; "" for "C" and "POSIX".
std::string languageOfLocale(const std::string& locale);

// The country of the user's locale as the environment names it ("DE"), or as --country set it;
// "" when neither names one. Written as given: callers normalise the case.
std::string countryCode();
void setCountryCode(const std::string& country);
// The territory part of a locale name: "de_DE.UTF-8" -> "DE", "sr_RS@latin" -> "RS"; "" when it
// has none ("C", "en").
std::string territoryOfLocale(const std::string& locale);

}  // namespace Platform
