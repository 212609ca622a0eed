#pragma once

#include <map>
#include <optional>
#include <vector>
#include <string>

// Our stand-in for the platform's keychain: items of attributes and secret data, kept in one
// file readable by the user only, in a directory of its own (Paths.h: keychainDirectory), so
// that they outlive the game's data directory. Writes are atomic and serialised between
// processes.
namespace Platform {

using KeychainAttributes = std::map<std::string, std::string>;

// Attribute names, and the values of the two that have fixed vocabularies.
constexpr const char* kKeychainClass = "class";
constexpr const char* kKeychainGeneric = "generic";
constexpr const char* kKeychainAccount = "account";
constexpr const char* kKeychainService = "service";
constexpr const char* kKeychainAccessGroup = "accessGroup";
constexpr const char* kKeychainAccessible = "accessible";
constexpr const char* kKeychainClassGenericPassword = "genericPassword";
constexpr const char* kKeychainAccessibleAlwaysThisDeviceOnly = "alwaysThisDeviceOnly";
constexpr const char* kKeychainAccessibleAlways = "always";

enum class KeychainStatus { Success, ItemNotFound, DuplicateItem, Failed };

struct KeychainItem {
  KeychainAttributes attributes;
  std::string data;  // any bytes
};

class Keychain {
 public:
  // The keychain of keychainDirectory(), whose default access group is the application's
  // identifier prefix, a dot and the bundle identifier.
  static Keychain standard();

  Keychain(const std::string& directory, std::string defaultAccessGroup);

  // The first item that has every attribute of the query with the same value. A store that
  // cannot be read is moved aside (never deleted), said once, and found empty; Failed when it
  // cannot be moved.
  KeychainStatus find(const KeychainAttributes& query, KeychainItem* found) const;
  // Adds an item; one without an access group gets the default group. DuplicateItem when an
  // item of the same class, account, service and access group exists. A store that cannot be
  // read is moved aside (never deleted) and a new one started.
  KeychainStatus add(KeychainItem item);

  const std::string& path() const { return path_; }

 private:
  // An empty store in place of an unreadable one; nullopt when it stays in the way.
  std::optional<std::vector<KeychainItem>> setAsideUnreadable() const;
  std::optional<std::vector<KeychainItem>> setAsideUnderLock() const;

  std::string directory_;
  std::string path_;
  std::string defaultAccessGroup_;
};

}  // namespace Platform
