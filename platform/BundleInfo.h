#pragma once

#include <string>

// The application bundle's information values, read by the platform's own keys.
namespace Platform {

constexpr const char* kBundleShortVersionKey = "CFBundleShortVersionString";
constexpr const char* kBundleVersionKey = "CFBundleVersion";
constexpr const char* kBundleIdentifierKey = "CFBundleIdentifier";

// "" for a key the bundle does not have.
std::string bundleInfoValue(const std::string& key);
// Replaces one value for the rest of the run (tests pretend other builds with it).
void setBundleInfoValue(const std::string& key, const std::string& value);
// The signing team's prefix; the keychain puts it before the bundle identifier to make the
// application's default access group.
std::string appIdentifierPrefix();

}  // namespace Platform
