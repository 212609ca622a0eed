/*
 * Answers questions about the simulated device from a few values guarded by one mutex: screen
 * profile, system version, language and country. Setters replace these values; language and
 * country fall back to the environment's locale variables until they are set. The two locale
 * parsers are plain string functions, also handed to the environment search as its extraction
 * step.
 */
#include "platform/Device.h"

#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <mutex>

namespace Platform {
namespace {

// Not recursive: code holding it must not call deviceProfile() or systemVersion(), which lock it
// again.
std::mutex deviceMutex;
DeviceProfile profile = standardProfile(DeviceKind::Phone);
std::string version = "9.0";
// A flag of its own, because an override of "" also counts and keeps the environment from being
// asked.
bool languageSet = false;
std::string languageOverride;
bool countrySet = false;
std::string countryOverride;

// The first non-empty answer of part() for the locale variables, in the order given.
template <class Part>
std::string fromEnvironment(std::initializer_list<const char*> names, Part part) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string text(value);
    // LANGUAGE is a colon-separated priority list.
    text = text.substr(0, text.find(':'));
    // An empty answer moves on to the next variable: LC_ALL=C yields no language, so
    // LANG=de_DE.UTF-8 after it still gives "de".
    const std::string answer = part(text);
    if (!answer.empty()) return answer;
  }
  return "";
}

}  // namespace

DeviceProfile standardProfile(DeviceKind kind) {
  DeviceProfile standard;
  standard.kind = kind;
  if (kind == DeviceKind::Tablet) {
    standard.model = "iPad5,3";
    standard.pixelWidth = 1536;
    standard.pixelHeight = 2048;
  } else {
    standard.model = "iPhone7,2";
    standard.pixelWidth = 640;
    standard.pixelHeight = 960;
  }
  standard.pointScale = 2.0f;
  return standard;
}

DeviceProfile deviceProfile() {
  std::lock_guard<std::mutex> lock(deviceMutex);
  return profile;
}

void setDeviceProfile(const DeviceProfile& value) {
  std::lock_guard<std::mutex> lock(deviceMutex);
  profile = value;
}

DeviceKind deviceKind() { return deviceProfile().kind; }

// Replaces the whole profile, so a model or pixel size set earlier through setDeviceProfile is
// lost.
void setDeviceKind(DeviceKind kind) { setDeviceProfile(standardProfile(kind)); }

std::string systemVersion() {
  std::lock_guard<std::mutex> lock(deviceMutex);
  return version;
}

void setSystemVersion(const std::string& value) {
  std::lock_guard<std::mutex> lock(deviceMutex);
  version = value;
}

double foundationVersionNumber() {
  // The framework's number at each major release, from the first one with 881.
  static const double kByMajor[] = {881.0, 993.0, 1047.2, 1140.11, 1240.1};
  // atoi stops at the first dot: "9.0" gives 9, index 4 and 1240.1. "12.1" would be index 7 and is
  // held at the last entry; text without a leading number gives 0 and takes the branch below 5.
  const int major = std::atoi(systemVersion().c_str());
  if (major < 5) return 751.58;
  const int last = static_cast<int>(std::size(kByMajor)) - 1;
  return kByMajor[major - 5 > last ? last : major - 5];
}

std::string preferredLanguage() {
  {
    std::lock_guard<std::mutex> lock(deviceMutex);
    if (languageSet) return languageOverride;
  }
  return fromEnvironment({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}, languageOfLocale);
}

void setPreferredLanguage(const std::string& language) {
  std::lock_guard<std::mutex> lock(deviceMutex);
  languageSet = true;
  languageOverride = language;
}

std::string languageOfLocale(const std::string& locale) {
  // Cuts at whichever separator comes first, so "pt-BR" gives "pt" and "C.UTF-8" gives "C"; a name
  // without one is kept whole.
  const std::string language = locale.substr(0, locale.find_first_of("_.@-"));
  if (language == "C" || language == "POSIX") return "";
  return language;
}

std::string countryCode() {
  {
    std::lock_guard<std::mutex> lock(deviceMutex);
    if (countrySet) return countryOverride;
  }
  // LANGUAGE lists languages only; the territory comes from the locale itself.
  return fromEnvironment({"LC_ALL", "LC_MESSAGES", "LANG"}, territoryOfLocale);
}

void setCountryCode(const std::string& country) {
  std::lock_guard<std::mutex> lock(deviceMutex);
  countrySet = true;
  countryOverride = country;
}

std::string territoryOfLocale(const std::string& locale) {
  const std::string name = locale.substr(0, locale.find_first_of(".@"));
  // The last underscore counts, so a script in the middle is passed over: "zh_Hant_TW" gives "TW".
  const auto underscore = name.rfind('_');
  return underscore == std::string::npos ? "" : name.substr(underscore + 1);
}

}  // namespace Platform
