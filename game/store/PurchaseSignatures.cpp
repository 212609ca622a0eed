// The device secret of the item counters and the integrity companions made with it.
#include <set>
#include <string>
#include <vector>

#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/DeviceUUID.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvString.h"

namespace {

// The digest text: value, salt, key, value, secret, suffix, joined by the separator.
constexpr char kSeparator = '|';
constexpr const char* kSalt = "qv7Rk2mBoxTlp";  // 13 characters
constexpr const char* kSuffix = "z9Wn4";        // 5 characters
static_assert(std::char_traits<char>::length(kSalt) == 13 && std::char_traits<char>::length(kSuffix) == 5);

constexpr const char* kSecretAccount = "zuqe1_fgjwwmoo_whpg";
constexpr const char* kSecretService = "xtly9";
// The keychain's answers as the platform numbers them, for the log.
constexpr long kStatusItemNotFound = -25300;
constexpr long kStatusDuplicateItem = -25299;
constexpr long kStatusNotAvailable = -25291;

// Keys written while there was no secret, one a line; signed as soon as a secret loads.
constexpr const char32_t* kUnsignedKeys = U"PURCHASE_UNSIGNED_KEYS";

struct SecretState {
  std::string secret;
  bool hasSecret = false;
  bool loaded = false;
  bool created = false;
  std::set<long> errorsSaid;
  std::set<std::string> wipesSaid;
  std::function<void()> progressRehasher;
};

SecretState& state() {
  static SecretState s;
  return s;
}

Preferences* prefs() {
  QV_ASSERT(Preferences::sharedInstance != nullptr);
  return Preferences::sharedInstance;
}

long statusNumber(Platform::KeychainStatus status) {
  switch (status) {
    case Platform::KeychainStatus::ItemNotFound: return kStatusItemNotFound;
    case Platform::KeychainStatus::DuplicateItem: return kStatusDuplicateItem;
    default: return kStatusNotAvailable;
  }
}

// Said once per run and status: a keychain that keeps failing is retried every frame.
void sayKeychainError(const char* call, Platform::KeychainStatus status) {
  const long number = statusNumber(status);
  if (!state().errorsSaid.insert(number).second) return;
  Platform::logLine(std::string(call) + " returned error: " + std::to_string(number));
}

Platform::KeychainAttributes secretQuery() {
  return {{Platform::kKeychainClass, Platform::kKeychainClassGenericPassword},
          {Platform::kKeychainAccount, kSecretAccount},
          {Platform::kKeychainService, kSecretService}};
}

std::vector<std::string> unsignedKeys() {
  std::vector<std::string> keys;
  QvString* stored = prefs()->getString(QvString::createWithUtf32(kUnsignedKeys, -1));
  if (!stored) return keys;
  std::string text = stored->toStdString(), line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
    } else if (!line.empty()) {
      keys.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) keys.push_back(line);
  return keys;
}

void rememberUnsigned(QvString* key) {
  const std::string name = key->toStdString();
  std::vector<std::string> keys = unsignedKeys();
  for (const std::string& known : keys) {
    if (known == name) return;
  }
  std::string text;
  for (const std::string& known : keys) text += known + "\n";
  prefs()->setString(QvString::createWithStdString(text + name), QvString::createWithUtf32(kUnsignedKeys, -1), false);
}

// Signs what was written without a secret; true when any of it was not 0.
bool signUnsigned() {
  bool anyValue = false;
  for (const std::string& name : unsignedKeys()) {
    QvString* key = QvString::createWithStdString(name);
    const int32_t value = prefs()->getInt(key);
    PurchaseHelper::writeSigned(key, value);
    anyValue = anyValue || value != 0;
  }
  prefs()->removeKey(QvString::createWithUtf32(kUnsignedKeys, -1), false);
  return anyValue;
}

QvString* product(const std::string& shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }

// The items the counters know by name, in the order they are signed again.
std::vector<QvString*> knownItems() {
  std::vector<QvString*> items;
  for (int i = 1; i <= 7; ++i) items.push_back(product("hat" + std::to_string(i)));
  for (int i = 1; i <= 5; ++i) {
    for (const char* table : {"candyskin", "fingertrace", "itemset"}) items.push_back(product(table + std::to_string(i)));
  }
  for (const char* item : {"teleports", "bombs", "balloons", "hints", "candyrain", "coins", "key"}) {
    items.push_back(product(item));
  }
  return items;
}

// Every key, stored or set in this run, that has a companion.
std::vector<QvString*> keysWithCompanions() {
  static const std::string suffix = "_HASH";
  std::set<std::string> names;
  const auto consider = [&](const std::string& name) {
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      names.insert(name.substr(0, name.size() - suffix.size()));
    }
  };
  for (const std::string& name : Platform::UserDefaults::standard().keys()) consider(name);
  prefs()->forEachEntry([&](const Preferences::EntryView& entry) { consider(entry.key->toStdString()); });
  std::vector<QvString*> keys;
  for (const std::string& name : names) keys.push_back(QvString::createWithStdString(name));
  return keys;
}

// With a new secret every value worth keeping (present and not 0) is kept and signed with it:
// what was written without a secret, the items by name (their listeners hear of a repair),
// every other key that has a companion (packs, boxes, bundles, red items), then the progress
// words. It is saved at once, before the secret reaches the keychain, so a run killed in
// between loses nothing.
void signEverythingAgain() {
  bool anyValue = signUnsigned();
  for (QvString* item : knownItems()) {
    if (PurchaseHelper::storedValue(item) != 0) anyValue = PurchaseHelper::readProtected(item) != 0 || anyValue;
  }
  for (QvString* key : keysWithCompanions()) {
    const int32_t value = PurchaseHelper::storedValue(key);
    if (value == 0 || PurchaseHelper::companionMatches(key, value)) continue;
    PurchaseHelper::writeSigned(key, value);
    anyValue = true;
  }
  if (state().progressRehasher) state().progressRehasher();
  if (anyValue) prefs()->save();
}

}  // namespace

void PurchaseHelper::init() { loadDeviceSecret(); }

int32_t PurchaseHelper::storedValue(QvString* key) {
  const bool present = prefs()->isCached(key) || Platform::UserDefaults::standard().contains(key->toStdString());
  return present ? prefs()->getInt(key) : 0;
}

void PurchaseHelper::loadDeviceSecret() {
  SecretState& s = state();
  if (s.loaded) return;
  s.created = false;
  s.loaded = true;
  s.hasSecret = false;
  s.secret.clear();
  Platform::Keychain keychain = Platform::Keychain::standard();
  Platform::KeychainItem found;
  const Platform::KeychainStatus status = keychain.find(secretQuery(), &found);
  if (status == Platform::KeychainStatus::Success) {
    s.secret = found.data;
    s.hasSecret = true;
    if (signUnsigned()) prefs()->save();
    return;
  }
  s.created = true;
  if (status != Platform::KeychainStatus::ItemNotFound) {
    sayKeychainError("SecItemCopyMatching", status);
    s.loaded = false;
    return;
  }
  s.secret = DeviceUUID::createNewUUID()->toStdString();
  s.hasSecret = true;
  signEverythingAgain();
  Platform::KeychainItem item;
  item.attributes = secretQuery();
  item.attributes[Platform::kKeychainAccessible] = Platform::kKeychainAccessibleAlways;
  item.data = s.secret;
  const Platform::KeychainStatus added = keychain.add(item);
  if (added == Platform::KeychainStatus::Success) return;
  // Another run stored its secret first: that one is the device's.
  if (added == Platform::KeychainStatus::DuplicateItem &&
      keychain.find(secretQuery(), &found) == Platform::KeychainStatus::Success) {
    s.secret = found.data;
    signEverythingAgain();
    return;
  }
  sayKeychainError("SecItemAdd", added);
  // A secret the keychain does not hold signs nothing more; the next use looks again.
  s.hasSecret = false;
  s.secret.clear();
  s.loaded = false;
}

QvString* PurchaseHelper::computeHash(QvString* key, int32_t value) {
  loadDeviceSecret();
  if (!state().hasSecret) return nullptr;
  const std::string number = std::to_string(value);
  const std::string text = number + kSeparator + kSalt + kSeparator + key->toStdString() + kSeparator + number +
                           kSeparator + state().secret + kSeparator + kSuffix;
  return QvString::createWithStdString(md5Hex(text.data(), text.size()));
}

QvString* PurchaseHelper::hashKeyFor(QvString* key) { return QvString::format("%1_HASH", key); }

bool PurchaseHelper::isHashValid(QvString* key, int32_t value, QvString* hash) {
  QvString* expected = computeHash(key, value);
  return expected && hash && hash->isEqualToString(expected);
}

bool PurchaseHelper::companionMatches(QvString* key, int32_t value) {
  return isHashValid(key, value, prefs()->getString(hashKeyFor(key)));
}

bool PurchaseHelper::keepsMismatches() {
  loadDeviceSecret();
  return state().created;
}

void PurchaseHelper::writeSigned(QvString* key, int32_t value) {
  prefs()->setInt(value, key, false);
  if (QvString* hash = computeHash(key, value)) {
    prefs()->setString(hash, hashKeyFor(key), false);
  } else {
    rememberUnsigned(key);
  }
}

void PurchaseHelper::reportWiped(QvString* key, int32_t value) {
  if (value == 0 || !state().wipesSaid.insert(key->toStdString()).second) return;
  Platform::logLine("protected value " + key->toStdString() + " (" + std::to_string(value) +
                    ") failed its integrity check; it reads 0");
}

void PurchaseHelper::setProgressRehasher(std::function<void()> rehash) { state().progressRehasher = std::move(rehash); }

void PurchaseHelper::forgetDeviceSecret() {
  std::function<void()> rehash = std::move(state().progressRehasher);
  state() = SecretState();
  state().progressRehasher = std::move(rehash);
}
