/*
 * Checks how coins are earned and spent, and what the ad rewards are before and after their
 * configuration loads. The fixture listens to missions and analytics and writes both into one
 * list, so a test can check the order of reports across the two. The listeners and the ad
 * configuration belong to shared singletons, so they are set up and cleared around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/prefs/PreferenceKeys.h"
#include "game/ads/AdConfig.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/progress/Missions.h"
#include "game/store/EnergyHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/QvValuable.h"
#include "tests/game/store/StoreTestSupport.h"

namespace {

using ::testing::ElementsAre;

class QvCoinsHelperTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Missions::Manager::instance().listener = [this](const Missions::Event& event) {
      lines.push_back("mission " + std::to_string(event.id) + " " + std::to_string(static_cast<int>(event.value)));
    };
    AnalyticsSupervisor::instance()->listener = [this](const char* event, QvDictionary* parameters) {
      const auto text = [parameters](const char32_t* key) {
        // A missing key gives a null object, the cast of which is null as well, so an absent
        // parameter shows as "-" instead of crashing the test.
        auto* value = dynamic_cast<QvValuable*>(parameters->objectForKey(QvString::createWithUtf32(key, -1)));
        return value ? value->stringValue()->toStdString() : std::string("-");
      };
      lines.push_back(std::string(event) + " method=" + text(U"method") + " value=" + text(U"value"));
    };
  }
  // The listeners capture this fixture, and the singletons outlive it: left in place, they would
  // call into a destroyed object. A loaded ad configuration would also hide the fallback values
  // from later tests.
  void TearDown() override {
    Missions::Manager::instance().listener = nullptr;
    AnalyticsSupervisor::instance()->listener = nullptr;
    AdConfig::instance().clear();
    StoreTest::TearDown();
  }
  std::vector<std::string> lines;
};

// The balance goes 50, 170, 140. Only the increment flagged true adds to the bought count, and a
// spend also counts as one soft purchase. Each change reports its mission first, then its
// analytics event.
TEST_F(QvCoinsHelperTest, EarningAndSpendingAreCountedReportedAndLogged) {
  QvCoinsHelper::increment(50, false, "level");
  EXPECT_EQ(QvCoinsHelper::getCoins(), 50);
  EXPECT_EQ(QvCoinsHelper::getCoinsBought(), 0);
  QvCoinsHelper::increment(120, true, "shop_purchase");
  EXPECT_EQ(QvCoinsHelper::getCoins(), 170);
  EXPECT_EQ(QvCoinsHelper::getCoinsBought(), 120);
  QvCoinsHelper::consume(30, "energy");
  EXPECT_EQ(QvCoinsHelper::getCoins(), 140);
  EXPECT_EQ(QvCoinsHelper::getCoinsSpent(), 30);
  EXPECT_EQ(store->getInt(NUMBER_OF_SOFT_PURCHASES), 1);
  EXPECT_THAT(lines, ElementsAre("mission 31 50", "COINS_MONEY_GOT method=level value=50", "mission 31 120",
                                 "COINS_MONEY_GOT method=shop_purchase value=120", "mission 30 30",
                                 "COINS_MONEY_SPENT method=energy value=30"));
}

// Spending 30 with only 10 coins leaves the balance and the spent total untouched.
TEST_F(QvCoinsHelperTest, TheUnlimitedCoinsPackSpendsNothing) {
  QvCoinsHelper::increment(10, false, "level");
  PurchaseHelper::setState(item("coins_unlim"), PurchaseHelper::kOwned, false);
  QvCoinsHelper::consume(30, "customize");
  EXPECT_EQ(QvCoinsHelper::getCoins(), 10);
  EXPECT_EQ(QvCoinsHelper::getCoinsSpent(), 0);
}

TEST_F(QvCoinsHelperTest, AdRewardsFallBackUntilTheAdConfigurationLoads) {
  EXPECT_EQ(QvCoinsHelper::getCartoonFromMapReward(), 50);
  EXPECT_EQ(QvCoinsHelper::getVideoAdFromMapReward(), 70);
  EXPECT_EQ(QvCoinsHelper::getBannerAdFromMapReward(), 25);
  EXPECT_EQ(EnergyHelper::getVideoAdReward(), 5);
  EXPECT_EQ(EnergyHelper::getBannerAdReward(), 5);
  EXPECT_EQ(EnergyHelper::getCartoonFromPopupReward(), 3);
  // Coin rewards read the second number of a pair, energy rewards the first: 90 from {2, 90} and 7
  // from {7, 0}. Once anything is loaded, a place that is not listed gives 0, no longer its
  // fallback.
  AdConfig::instance().load({{"video_ad_from_map", {2, 90}}, {"video_ad", {7, 0}}});
  EXPECT_EQ(QvCoinsHelper::getVideoAdFromMapReward(), 90);
  EXPECT_EQ(QvCoinsHelper::getBannerAdFromMapReward(), 0);
  EXPECT_EQ(EnergyHelper::getVideoAdReward(), 7);
  EXPECT_EQ(EnergyHelper::getCartoonFromPopupReward(), 0);
}

}  // namespace
