/*
 * Answers analytics queries by reading progress, store and social helpers at the moment of each
 * call; the object holds no values of its own. Most methods only forward, while itemCounts first
 * builds a product id and socialUser gathers a record whose fields depend on the login and the
 * kind of player.
 */
#include "game/GameAnalyticsParams.h"

#include "game/progress/ProgressPrefs.h"
#include "game/social/BlitzHelper.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/store/EnergyHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/QvString.h"

GameAnalyticsParams& GameAnalyticsParams::instance() {
  static GameAnalyticsParams params;
  return params;
}

int32_t GameAnalyticsParams::levelsWon() { return ProgressPrefs::getLevelsWonCount(); }
int32_t GameAnalyticsParams::medals() { return ProgressPrefs::getTotalMedals(); }
int32_t GameAnalyticsParams::energy() { return EnergyHelper::getCurrent(); }
int32_t GameAnalyticsParams::coins() { return QvCoinsHelper::getCoins(); }
int32_t GameAnalyticsParams::coinsSpent() { return QvCoinsHelper::getCoinsSpent(); }

// The results fill ItemCounts by position, so bought, current and used must keep this order.
AnalyticsParamsSource::ItemCounts GameAnalyticsParams::itemCounts(const char* shortKey) {
  QvString* product = makeProductId(QvString::createWithStdString(shortKey));
  return {PurchaseHelper::getBoughtCount(product), PurchaseHelper::getCount(product),
          PurchaseHelper::getUsedCount(product)};
}

int32_t GameAnalyticsParams::clothesOwned() { return ProgressPrefs::getCustomizationsOwned(); }
int32_t GameAnalyticsParams::blitzWon() { return BlitzHelper::getTimesWon(); }
int32_t GameAnalyticsParams::blitzPlayed() { return BlitzHelper::getTimesPlayed(); }

AnalyticsParamsSource::SocialUser GameAnalyticsParams::socialUser() {
  const FacebookNetworkManager* network = FacebookNetworkManager::instance();
  SocialUser user;
  user.loggedIn = network->isLoggedIn();
  // Logged out, the remaining fields keep the defaults of SocialUser; the -1 birthday below is not
  // set.
  if (!user.loggedIn) return user;
  // Tells an unknown list from an empty one: a null list gives false and 0, an empty list true and
  // 0.
  user.friendsKnown = network->getFriends() != nullptr;
  user.friends = user.friendsKnown ? static_cast<int32_t>(network->getFriends()->size()) : 0;
  // Stays at -1 when there is no local player or it is not a FacebookLocalPlayer, since the cast
  // then gives null.
  user.birthday = {{-1, -1, -1}};
  if (const auto* local = dynamic_cast<const FacebookLocalPlayer*>(network->getLocalPlayer())) {
    // The profile writes month, day, year; the parameters take day, month, year.
    const std::array<int32_t, 3>& written = local->getBirthday();
    // A written {7, 25, 1990} becomes {25, 7, 1990}.
    user.birthday = {{written[1], written[0], written[2]}};
    user.gender = local->getGender();
  }
  return user;
}
