#include "game/store/PurchaseHelper.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/prefs/PreferenceKeys.h"
#include "game/store/ProtectedWrites.h"
#include "game/store/EnergyHelper.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvString.h"

namespace {

struct HatPool {
  const char32_t* key;
  int32_t pool;  // -1: unlimited
};
constexpr HatPool kHatPools[] = {{U"hat1", 30}, {U"hat2", 35}, {U"hat3", 45}, {U"hat4", -1},
                                 {U"hat5", 40}, {U"hat6", 50}, {U"hat7", 55}};

struct UnlimitedPack {
  const char32_t* item;
  const char32_t* pack;
};
constexpr UnlimitedPack kUnlimitedPacks[] = {{U"hints", U"hints5"},         {U"candyrain", U"cr5"},
                                             {U"balloons", U"bm5"},         {U"teleports", U"teleports4"},
                                             {U"bombs", U"bombs4"},         {U"coins", U"coins_unlim"}};

// Adding these sets the power-up sale popup's flag.
constexpr const char32_t* kSaleFlagItems[] = {U"balloons", U"hints", U"bombs", U"teleports"};

Preferences* prefs() {
  QV_ASSERT(Preferences::sharedInstance != nullptr);
  return Preferences::sharedInstance;
}

QvString* productOf(const char32_t* shortKey) { return makeProductId(QvString::createWithUtf32(shortKey, -1)); }

int32_t saturatedSum(int32_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

template <typename Delegate>
std::vector<Delegate*>& delegates() {
  static std::vector<Delegate*> list;
  return list;
}

template <typename Delegate>
void addDelegate(Delegate* delegate) {
  auto& list = delegates<Delegate>();
  if (std::find(list.begin(), list.end(), delegate) == list.end()) list.push_back(delegate);
}

template <typename Delegate>
void removeDelegate(Delegate* delegate) {
  auto& list = delegates<Delegate>();
  list.erase(std::remove(list.begin(), list.end(), delegate), list.end());
}

// In the order they were added; one removed while others are told is not told.
template <typename Delegate, typename Call>
void tellDelegates(const Call& call) {
  const std::vector<Delegate*> listeners = delegates<Delegate>();
  for (Delegate* listener : listeners) {
    const auto& current = delegates<Delegate>();
    if (std::find(current.begin(), current.end(), listener) != current.end()) call(listener);
  }
}

void tellAmount(QvString* key, int32_t value) {
  tellDelegates<PurchaseHelper::PurchaseAmountChangedDelegate>(
      [&](PurchaseHelper::PurchaseAmountChangedDelegate* d) { d->purchaseAmountChanged(key, value); });
}

QvString* hatProduct(const HatPool& hat) { return productOf(hat.key); }

}  // namespace

void PurchaseHelper::addAmountChangedDelegate(PurchaseAmountChangedDelegate* d) { addDelegate(d); }
void PurchaseHelper::removeAmountChangedDelegate(PurchaseAmountChangedDelegate* d) { removeDelegate(d); }
void PurchaseHelper::addStateChangedDelegate(PurchaseStateChangedDelegate* d) { addDelegate(d); }
void PurchaseHelper::removeStateChangedDelegate(PurchaseStateChangedDelegate* d) { removeDelegate(d); }

int32_t PurchaseHelper::readProtected(QvString* key) {
  const int32_t stored = prefs()->getInt(key);
  const bool keep = keepsMismatches();
  if (!canCheck() || companionMatches(key, stored)) return stored;
  // Told values by key, for listeners that read again while they are told.
  static std::vector<std::pair<std::string, int32_t>> beingTold;
  const std::string name = key->toStdString();
  for (const auto& [told, value] : beingTold) {
    if (told == name) return value;
  }
  const int32_t value = stored != 0 && keep ? stored : 0;
  if (value != stored) reportWiped(key, stored);
  writeSigned(key, value);
  beingTold.emplace_back(name, value);
  tellAmount(key, value);
  beingTold.pop_back();
  return value;
}

void PurchaseHelper::writeProtected(QvString* key, int32_t value) {
  writeSigned(key, value);
  ProtectedWrites::tell();
}

void PurchaseHelper::setAmount(QvString* key, int32_t value) {
  writeProtected(key, value);
  tellAmount(key, value);
}

void PurchaseHelper::increment(QvString* key, int32_t n, bool countAsBought) {
  const int32_t current = readProtected(key);
  for (const char32_t* item : kSaleFlagItems) {
    if (productOf(item)->isEqualToString(key)) {
      prefs()->setBool(true, QvString::format(PREFS_TARGETSALE_POWERUP_POPUP, key), false);
      break;
    }
  }
  setAmount(key, saturatedSum(current, n));
  if (countAsBought) addBought(key, n);
}

void PurchaseHelper::consume(QvString* key, int32_t n) {
  if (QvString* pack = getUnlimitedProduct(key); pack && readProtected(pack) != kNotOwned) return;
  setAmount(key, saturatedSum(readProtected(key), -static_cast<int64_t>(n)));
  addUsed(key, n);
}

bool PurchaseHelper::hasAny(QvString* key) {
  QvString* pack = getUnlimitedProduct(key);
  return (pack && readProtected(pack) != kNotOwned) || readProtected(key) > 0;
}

bool PurchaseHelper::isUnlimited(QvString* key) {
  QvString* pack = getUnlimitedProduct(key);
  return pack && readProtected(pack) == kActive;
}

QvString* PurchaseHelper::getUnlimitedProduct(QvString* key) {
  for (const UnlimitedPack& entry : kUnlimitedPacks) {
    if (productOf(entry.item)->isEqualToString(key)) return productOf(entry.pack);
  }
  return nullptr;
}

QvString* PurchaseHelper::getAmountText(QvString* key) {
  if (isUnlimited(key)) return QvString::createWithUtf32(U"\u221E", -1);
  return QvString::format("%1", readProtected(key));
}

void PurchaseHelper::setState(QvString* key, int32_t state, bool countAsBought) {
  writeProtected(key, state);
  tellDelegates<PurchaseStateChangedDelegate>([&](PurchaseStateChangedDelegate* d) { d->purchaseStateChanged(key, state); });
  applyHatEffects(key, state);
  if (countAsBought) markBought(key);
}

void PurchaseHelper::markBought(QvString* key) { prefs()->setBool(true, QvString::format("%1_BOUGHT", key), false); }

bool PurchaseHelper::isBought(QvString* key) { return prefs()->getBool(QvString::format("%1_BOUGHT", key)); }

void PurchaseHelper::addBought(QvString* key, int32_t n) {
  QvString* counter = QvString::format("%1_BOUGHT", key);
  prefs()->setInt(saturatedSum(prefs()->getInt(counter), n), counter, false);
}

int32_t PurchaseHelper::getBoughtCount(QvString* key) { return prefs()->getInt(QvString::format("%1_BOUGHT", key)); }

void PurchaseHelper::addUsed(QvString* key, int32_t n) {
  QvString* counter = QvString::format("%1_USED", key);
  prefs()->setInt(saturatedSum(prefs()->getInt(counter), n), counter, false);
}

int32_t PurchaseHelper::getUsedCount(QvString* key) { return prefs()->getInt(QvString::format("%1_USED", key)); }

void PurchaseHelper::applyHatEffects(QvString* key, int32_t state) {
  if (state == kActive) {
    for (const HatPool& hat : kHatPools) {
      if (!hatProduct(hat)->isEqualToString(key)) continue;
      prefs()->setInt(hat.pool, ENERGY_MAX_POOL, false);
      if (hat.pool < 0) {
        const int32_t missing = EnergyHelper::kStandardPool - EnergyHelper::getCurrent();
        if (missing >= 1) EnergyHelper::add(missing);
      }
      break;
    }
  }
  EnergyHelper::notifyChanged();
}

void PurchaseHelper::applyActiveHatOnLaunch() {
  for (std::size_t i = 1; i < std::size(kHatPools); ++i) {
    QvString* product = hatProduct(kHatPools[i]);
    if (getAmount(product) == kActive) {
      applyHatEffects(product, kActive);
      return;
    }
  }
  applyHatEffects(hatProduct(kHatPools[0]), kActive);
}

int32_t PurchaseHelper::getPowerupGiftAmount(int32_t kind) {
  switch (kind) {
    case 2: return 10;  // balloons
    case 4: return 5;   // teleports
    case 5: return 5;   // bombs
    default: return 0;
  }
}

namespace ProtectedWrites {
namespace {
std::function<void()>& listener() {
  static std::function<void()> installed;
  return installed;
}
bool g_telling = false;
}  // namespace

void setListener(std::function<void()> installed) { listener() = std::move(installed); }

void tell() {
  if (g_telling || !listener()) return;
  g_telling = true;
  listener()();
  g_telling = false;
}

}  // namespace ProtectedWrites
