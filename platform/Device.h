#pragma once

#include <string>

// What the host tells the game about the device it pretends to be: the kind of screen (--device)
// and the user's preferred language (--lang, else the locale of the environment).
namespace Platform {

enum class DeviceKind { Phone, Tablet };

DeviceKind deviceKind();
void setDeviceKind(DeviceKind kind);

// The first preferred language, for example "en" or "pt"; "" when the environment names none.
std::string preferredLanguage();
void setPreferredLanguage(const std::string& language);
// The language part of a locale name: "de_DE.UTF-8" -> "de"; "" for "C" and "POSIX".
std::string languageOfLocale(const std::string& locale);

}  // namespace Platform
