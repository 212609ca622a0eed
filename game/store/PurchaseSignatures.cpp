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

// Earlier builds listed here, in the preferences, values written while the keychain could not be
// read, and signed them later: a hand edit could add to the list. Nothing is signed from it.
constexpr const char32_t* kFormerUnsignedKeys = U"PURCHASE_UNSIGNED_KEYS";

struct SecretState {
  std::string secret;
  bool hasSecret = false;
  bool loaded = false;
  bool created = false;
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

// Said in the system log; the secret is looked up once per run, so each error once.
void sayKeychainError(const char* call, Platform::KeychainStatus status) {
  Platform::logLine(std::string(call) + " returned error: " + std::to_string(statusNumber(status)));
}

Platform::KeychainAttributes secretQuery() {
  return {{Platform::kKeychainClass, Platform::kKeychainClassGenericPassword},
          {Platform::kKeychainAccount, kSecretAccount},
          {Platform::kKeychainService, kSecretService}};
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
// the items by name (their listeners hear of a repair), every other key that has a companion
// (packs, boxes, bundles, red items), then the progress words. It is saved at once, before the secret reaches the keychain, so a run killed in
// between loses nothing.
void signEverythingAgain() {
  bool anyValue = false;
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
  // Looked up once per run (forgetDeviceSecret starts another).
  s.loaded = true;
  // The first load of a run may come in the middle of a fill-in of first-launch values, which
  // leaves every stored key as it is: the signatures made here must reach the store all the same.
  const Preferences::WritingThrough writing(prefs());
  prefs()->removeKey(QvString::createWithUtf32(kFormerUnsignedKeys, -1), false);
  Platform::Keychain keychain = Platform::Keychain::standard();
  Platform::KeychainItem found;
  const Platform::KeychainStatus status = keychain.find(secretQuery(), &found);
  if (status == Platform::KeychainStatus::Success) {
    s.secret = found.data;
    s.hasSecret = true;
    return;
  }
  s.created = true;
  if (status != Platform::KeychainStatus::ItemNotFound) {
    // Neither read nor moved aside: nothing can be checked or signed in this run, and what is
    // stored is kept as it is. It is not looked up again, so a broken keychain costs one read.
    sayKeychainError("SecItemCopyMatching", status);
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
  // The keychain cannot keep it (said once with the reason): this run goes on with its secret,
  // as with any new one; the next run makes another and keeps what this one signed.
  sayKeychainError("SecItemAdd", added);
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
  if (QvString* hash = computeHash(key, value)) prefs()->setString(hash, hashKeyFor(key), false);
}

bool PurchaseHelper::canCheck() {
  loadDeviceSecret();
  return state().hasSecret;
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
