#include "game/store/QvCoinsHelper.h"

#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

int32_t QvCoinsHelper::getCoins() { return PurchaseHelper::getAmount(makeProductId(U"coins"_qs)); }

int32_t QvCoinsHelper::getCoinsBought() {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs ? prefs->getInt(QvString::format("%1_BOUGHT", makeProductId(U"coins"_qs))) : 0;
}
