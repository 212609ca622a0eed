/*
 * Passes each coin or item change to its counter, then appends a line about it to one list shared
 * by the whole run. Nothing here empties that list; a caller can do so through the reference it
 * gets.
 */
#include "game/store/ServiceStandIns.h"

#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/QvString.h"

namespace ServiceStandIns {

std::vector<std::string>& calls() {
  static std::vector<std::string> lines;
  return lines;
}

void addCoins(int32_t amount, const char* source) {
  QvCoinsHelper::increment(amount, false, source);
  calls().push_back("coins +" + std::to_string(amount) + " " + source);
}

void consumeCoins(int32_t amount, const char* reason) {
  QvCoinsHelper::consume(amount, reason);
  calls().push_back("coins -" + std::to_string(amount) + " " + reason);
}

void addItems(const char* shortKey, int32_t amount) {
  // The counter needs the full product id, while the logged line keeps the short key.
  PurchaseHelper::increment(makeProductId(QvString::createWithUtf8(shortKey, -1)), amount, false);
  calls().push_back("items +" + std::to_string(amount) + " " + shortKey);
}

}  // namespace ServiceStandIns
