#include "game/store/PurchaseHelper.h"

#include <algorithm>
#include <iterator>

#include "game/prefs/PreferenceKeys.h"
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

Preferences* prefs() {
  QV_ASSERT(Preferences::sharedInstance != nullptr);
  return Preferences::sharedInstance;
}

std::vector<PurchaseHelper::PurchaseStateChangedDelegate*>& stateDelegates() {
  static std::vector<PurchaseHelper::PurchaseStateChangedDelegate*> delegates;
  return delegates;
}

QvString* hatProduct(const HatPool& hat) { return makeProductId(QvString::createWithUtf32(hat.key, -1)); }

}  // namespace

int32_t PurchaseHelper::getAmount(QvString* key) { return prefs()->getInt(key); }

void PurchaseHelper::setState(QvString* key, int32_t state, bool countAsBought) {
  prefs()->setInt(state, key, false);
  applyHatEffects(key, state);
  if (countAsBought) prefs()->setBool(true, QvString::format("%1_BOUGHT", key), false);
  // A copy: a listener may unregister itself while it is told.
  const std::vector<PurchaseStateChangedDelegate*> listeners = stateDelegates();
  for (PurchaseStateChangedDelegate* listener : listeners) {
    const auto& current = stateDelegates();
    if (std::find(current.begin(), current.end(), listener) != current.end()) listener->purchaseStateChanged(key, state);
  }
}

void PurchaseHelper::addStateChangedDelegate(PurchaseStateChangedDelegate* delegate) {
  auto& delegates = stateDelegates();
  if (std::find(delegates.begin(), delegates.end(), delegate) == delegates.end()) delegates.push_back(delegate);
}

void PurchaseHelper::removeStateChangedDelegate(PurchaseStateChangedDelegate* delegate) {
  auto& delegates = stateDelegates();
  delegates.erase(std::remove(delegates.begin(), delegates.end(), delegate), delegates.end());
}

void PurchaseHelper::applyHatEffects(QvString* key, int32_t state) {
  if (state != kActive) return;
  for (const HatPool& hat : kHatPools) {
    if (!hatProduct(hat)->isEqualToString(key)) continue;
    prefs()->setInt(hat.pool, ENERGY_MAX_POOL, false);
    if (hat.pool < 0) {
      const int32_t missing = EnergyHelper::kStandardPool - EnergyHelper::getCurrent();
      if (missing >= 1) EnergyHelper::add(missing);
    }
    return;
  }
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
