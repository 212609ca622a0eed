#include "game/store/PaidGrants.h"

#include <algorithm>
#include <utility>

#include "game/prefs/PreferenceKeys.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

namespace PaidGrants {
namespace {

constexpr int32_t kRedBundleBalloons = 50;

PackOpener& opener() {
  static PackOpener installed;
  return installed;
}

QvString* productOf(const std::string& shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }

bool owned(const std::string& shortKey) { return PurchaseHelper::getAmount(productOf(shortKey)) != 0; }

void setState(const std::string& shortKey, int32_t state, bool bought) {
  PurchaseHelper::setState(productOf(shortKey), state, bought);
}

void giveUnlessOwned(const std::string& shortKey, bool bought) {
  if (!owned(shortKey)) setState(shortKey, PurchaseHelper::kOwned, bought);
}

void add(const char* item, int32_t count) { PurchaseHelper::increment(productOf(item), count, true); }

bool isOneOf(const std::string& key, std::initializer_list<const char*> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

// The number after prefix when key is prefix and one digit in [first, last]; 0 otherwise.
int32_t numberIn(const std::string& key, const std::string& prefix, int32_t first, int32_t last) {
  if (key.size() != prefix.size() + 1 || key.compare(0, prefix.size(), prefix) != 0) return 0;
  const int32_t number = key.back() - '0';
  return number >= first && number <= last ? number : 0;
}

void grantRedBundle(bool restored) {
  setState("itemsetred", PurchaseHelper::kActive, true);
  for (const char* item : {"hatred", "candyskinred", "fingertracered"}) giveUnlessOwned(item, false);
  giveUnlessOwned("itemsetred1", true);
  Preferences* prefs = Preferences::sharedInstance;
  if (!restored && !prefs->getBool(PREFS_RED_BUNDLE_WAS_BOUGHT)) add("balloons", kRedBundleBalloons);
  prefs->setBool(true, PREFS_RED_BUNDLE_WAS_BOUGHT, false);
}

}  // namespace

void setPackOpener(PackOpener installed) { opener() = std::move(installed); }

bool grant(const std::string& key, int32_t count, bool restored) {
  if (isOneOf(key, {"cr1", "cr2", "cr3"})) {
    add("candyrain", count);
  } else if (isOneOf(key, {"bm1", "bm2", "bm3"})) {
    add("balloons", count);
  } else if (isOneOf(key, {"hints1", "hints2", "hints3"})) {
    add("hints", count);
  } else if (isOneOf(key, {"pubundle1", "pubundle2", "pubundle3"})) {
    for (const char* item : {"candyrain", "balloons", "hints"}) add(item, count);
  } else if (isOneOf(key, {"hints5", "cr5", "bm5"})) {
    setState(key, PurchaseHelper::kActive, true);
  } else if (key == "pubundle5") {
    setState(key, PurchaseHelper::kActive, true);
    for (const char* unlimited : {"cr5", "bm5", "hints5"}) setState(unlimited, PurchaseHelper::kActive, false);
  } else if (numberIn(key, "hat", 1, 5) || numberIn(key, "candyskin", 1, 5) || numberIn(key, "fingertrace", 1, 5)) {
    giveUnlessOwned(key, true);
  } else if (const int32_t set = numberIn(key, "itemset", 1, 5)) {
    // Owned again even when worn; its pieces only where missing.
    setState(key, PurchaseHelper::kOwned, true);
    for (const char* piece : {"hat", "candyskin", "fingertrace"}) giveUnlessOwned(piece + std::to_string(set), false);
  } else if (numberIn(key, "unlockbox", 2, 7)) {
    setState(key, PurchaseHelper::kActive, true);
    if (opener().openByBox) opener().openByBox(productOf(key));
  } else if (key == "key") {
    setState(key, PurchaseHelper::kActive, true);
    if (opener().openEveryPack) opener().openEveryPack();
  } else if (numberIn(key, "speciallevels", 1, 7)) {
    setState(key, PurchaseHelper::kActive, true);
    if (opener().openSpecialLevels) opener().openSpecialLevels(productOf(key));
  } else if (key == "itemsetred") {
    grantRedBundle(restored);
  } else {
    return false;
  }
  return true;
}

}  // namespace PaidGrants
