#include "platform/Device.h"

#include <cstdlib>
#include <mutex>

namespace Platform {
namespace {

std::mutex deviceMutex;
DeviceKind kind = DeviceKind::Phone;
bool languageSet = false;
std::string languageOverride;

// The variables in the order the C library consults them for messages.
std::string environmentLanguage() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string text(value);
    // LANGUAGE is a colon-separated priority list.
    text = text.substr(0, text.find(':'));
    const std::string language = languageOfLocale(text);
    if (!language.empty()) return language;
  }
  return "";
}

}  // namespace

DeviceKind deviceKind() {
  std::lock_guard<std::mutex> lock(deviceMutex);
  return kind;
}

void setDeviceKind(DeviceKind value) {
  std::lock_guard<std::mutex> lock(deviceMutex);
  kind = value;
}

std::string preferredLanguage() {
  {
    std::lock_guard<std::mutex> lock(deviceMutex);
    if (languageSet) return languageOverride;
  }
  return environmentLanguage();
}

void setPreferredLanguage(const std::string& language) {
  std::lock_guard<std::mutex> lock(deviceMutex);
  languageSet = true;
  languageOverride = language;
}

std::string languageOfLocale(const std::string& locale) {
  const std::string language = locale.substr(0, locale.find_first_of("_.@-"));
  if (language == "C" || language == "POSIX") return "";
  return language;
}

}  // namespace Platform
