/*
 * Keeps no balance of its own: the functions pass the full identifier of "coins" to
 * PurchaseHelper, which checks, signs and stores the amount and its counters. A change is written
 * first, then told to the mission reporter and last to the analytics, so a reporter that reads the
 * balance sees the new one.
 */
#include "game/store/QvCoinsHelper.h"

#include <utility>

#include "game/prefs/PreferenceKeys.h"
#include "game/ads/AdConfig.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"

namespace {

constexpr int32_t kCoinsCollectedEvent = 31;
constexpr int32_t kCoinsSpentEvent = 30;

QvString* coins() { return makeProductId(U"coins"_qs); }

// A static inside the function is built on first use, so the reporter can be installed at any
// point of the start-up.
std::function<void(int32_t, int32_t)>& missionReporter() {
  static std::function<void(int32_t, int32_t)> reporter;
  return reporter;
}

void report(int32_t eventId, int32_t amount) {
  // With no reporter installed the event is dropped, not queued for a later one.
  if (missionReporter()) missionReporter()(eventId, amount);
}

void logChange(const char* event, const std::string& method, int32_t amount) {
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [&](QvDictionary* parameters) {
    parameters->setObjectForKey(QvString::createWithStdString(method), U"method"_qs);
    parameters->setObjectForKey(QvNumber::numberWithInt(amount), U"value"_qs);
  });
}

}  // namespace

int32_t QvCoinsHelper::getCoins() { return PurchaseHelper::getAmount(coins()); }

int32_t QvCoinsHelper::getCoinsBought() { return PurchaseHelper::getBoughtCount(coins()); }

int32_t QvCoinsHelper::getCoinsSpent() { return PurchaseHelper::getUsedCount(coins()); }

void QvCoinsHelper::increment(int32_t amount, bool countAsBought, const std::string& source) {
  // The sum saturates in PurchaseHelper, yet the missions and the analytics below are told the
  // full amount asked for.
  PurchaseHelper::increment(coins(), amount, countAsBought);
  report(kCoinsCollectedEvent, amount);
  logChange("COINS_MONEY_GOT", source, amount);
}

void QvCoinsHelper::consume(int32_t amount, const std::string& reason) {
  // The amount is not held at 0 there: spending 50 from a balance of 30 would store -20.
  PurchaseHelper::consume(coins(), amount);
  Preferences* prefs = Preferences::sharedInstance;
  // Counts purchases, not coins: one call adds one, whatever the amount.
  prefs->addToInt(NUMBER_OF_SOFT_PURCHASES);
  report(kCoinsSpentEvent, amount);
  logChange("COINS_MONEY_SPENT", reason, amount);
}

int32_t QvCoinsHelper::getCartoonFromMapReward() { return AdConfig::instance().moneyFor("cartoon_from_map", 50); }
int32_t QvCoinsHelper::getVideoAdFromMapReward() { return AdConfig::instance().moneyFor("video_ad_from_map", 70); }
int32_t QvCoinsHelper::getBannerAdFromMapReward() { return AdConfig::instance().moneyFor("banner_ad_from_map", 25); }

void QvCoinsHelper::setMissionReporter(std::function<void(int32_t, int32_t)> reporter) {
  missionReporter() = std::move(reporter);
}
