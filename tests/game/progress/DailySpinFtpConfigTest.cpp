// The daily gift's configuration: when a gift is due by the server's ticket, the days' tables and
// their draws, the ticket sent back.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/prefs/PreferenceKeys.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/GameTestSupport.h"

namespace {

// Days 0 to 3 are all present, so a reply built from this counts as a complete calendar. With a
// single item a day's draw is certain, and a missing max makes the amount the min.
constexpr const char* kFourDays =
    "<day num=\"0\"><hint min=\"1\" probab=\"1\"/></day><day num=\"1\"><hint min=\"1\" probab=\"1\"/></day>"
    "<day num=\"2\"><hint min=\"1\" probab=\"1\"/></day><day num=\"3\"><hint min=\"1\" probab=\"1\"/></day>";

// Tests build their own config objects, but the accepted ticket lives in the shared preferences,
// so two objects in one test see the same ticket.
class DailySpinFtpConfigTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
  }
  // A reply: extra children of the root, then the calendar's body inside a parameters element.
  XMLNode* reply(const std::string& rootChildren, const std::string& days = kFourDays) {
    // The gift period and the minimum version are read from direct children of the root, the days
    // from daily_spin_ftp under parameters, so the two strings go to different depths.
    XMLDocument* document = XMLDocument::create();
    const std::string text =
        "<response>" + rootChildren + "<parameters><daily_spin_ftp>" + days + "</daily_spin_ftp></parameters></response>";
    EXPECT_TRUE(document->parseBytes(text.data(), text.size()));
    return document->root;
  }
  static void storeTicket(const char* ticket) {
    Preferences::sharedInstance->setString(QvString::createWithUtf8(ticket, -1), DailySpinFtpConfig::ticketKey(), true);
  }
  // The kinds drawn for a day, with the amounts each kind came with.
  static std::map<int32_t, std::map<int32_t, int>> draws(const DailySpinFtpConfig& config, int32_t day, int count) {
    std::map<int32_t, std::map<int32_t, int>> seen;
    for (int i = 0; i < count; ++i) {
      const Rewards::Result result = config.pickDayReward(day);
      ++seen[result.type][result.amount];
    }
    return seen;
  }
  // Adds up how often a kind was drawn, not the amounts themselves: {1: 3, 2: 4} gives 7, not 11.
  static int total(const std::map<int32_t, int>& amounts) {
    int sum = 0;
    for (const auto& entry : amounts) sum += entry.second;
    return sum;
  }
};

TEST_F(DailySpinFtpConfigTest, AGiftIsDueForANewTicketOrBeforeTheFirstCollection) {
  struct Case {
    const char* name;
    const char* stored;  // accepted ticket, null for none
    const char* period;
    bool due;
  };
  // With nothing accepted, a ticket makes the gift due even at 0 periods. After that the ticket
  // must differ and at least one period must have passed: B after A is due at 1 and 3 periods but
  // not at 0. A reply without a ticket gives nothing, even at 2.
  const Case cases[] = {
      {"first reply, nothing accepted", nullptr, "<gift_period periods_passed=\"0\" time_ticket=\"A\"/>", true},
      {"the accepted ticket again", "A", "<gift_period periods_passed=\"1\" time_ticket=\"A\"/>", false},
      {"a new ticket a period later", "A", "<gift_period periods_passed=\"1\" time_ticket=\"B\"/>", true},
      {"a new ticket three periods later", "A", "<gift_period periods_passed=\"3\" time_ticket=\"B\"/>", true},
      {"a new ticket, no period passed", "A", "<gift_period periods_passed=\"0\" time_ticket=\"B\"/>", false},
      {"no ticket in the reply", "A", "<gift_period periods_passed=\"2\"/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ticket outlives a config object, so a pass has to start from none; the null case then
    // stands for a device that has accepted nothing.
    Preferences::sharedInstance->removeKey(DailySpinFtpConfig::ticketKey(), true);
    if (c.stored) storeTicket(c.stored);
    DailySpinFtpConfig config;
    config.onServerConfigReceived(reply(c.period));
    EXPECT_EQ(config.giftAvailable, c.due);
  }
}

TEST_F(DailySpinFtpConfigTest, AcceptingTheTicketEndsTheGiftAndIsSentBackEncoded) {
  DailySpinFtpConfig config;
  // With no accepted ticket there is nothing to send back, and the result is null rather than an
  // empty array.
  EXPECT_EQ(config.getServerConfigParams(), nullptr);
  config.onServerConfigReceived(reply("<gift_period periods_passed=\"3\" time_ticket=\"a-b_c.d\"/>"));
  EXPECT_EQ(config.periodsPassed, 3);
  // Accepting stores the ticket of the last reply, which is what the parameters are then built
  // from and what later replies are compared with.
  config.acceptTicket();
  QvArray<QvString>* params = config.getServerConfigParams();
  ASSERT_NE(params, nullptr);
  ASSERT_EQ(params->count(), 1);
  // The hyphen, underscore and dot are escaped too, as %2D, %5F and %2E, though usual URL encoding
  // leaves them alone; letters stay as they are.
  EXPECT_EQ(params->objectAtIndex(0)->toStdString(), "gift_time_ticket=a%2Db%5Fc%2Ed");
  config.onServerConfigReceived(reply("<gift_period periods_passed=\"3\" time_ticket=\"a-b_c.d\"/>"));
  EXPECT_FALSE(config.giftAvailable);
}

TEST_F(DailySpinFtpConfigTest, WithoutAReplyTheBuiltInDaysAndNoGift) {
  DailySpinFtpConfig config;
  config.onServerConfigReceived(nullptr);
  EXPECT_FALSE(config.giftAvailable);
  const std::map<int32_t, std::pair<int32_t, int32_t>> expected = {
      {0, {Rewards::kGold, 50}}, {1, {Rewards::kBomb, 2}}, {2, {Rewards::kGold, 100}}, {3, {Rewards::kBalloons, 3}}};
  for (const auto& [day, reward] : expected) {
    const Rewards::Result result = config.pickDayReward(day);
    EXPECT_EQ(result.type, reward.first) << day;
    EXPECT_EQ(result.amount, reward.second) << day;
  }
  // The whole game reads the same: nothing due on a first launch without a server.
  EXPECT_FALSE(DailySpinFtpConfig::instance()->giftAvailable);
  EXPECT_EQ(DailySpinFtpConfig::instance()->pickDayReward(0).amount, 50);
}

TEST_F(DailySpinFtpConfigTest, AnIncompleteCalendarIsReplacedWhole) {
  // The first calendar has no day 2; the second has a day without a number and lacks days 2 and 3.
  // The served amount is 7 throughout, so a surviving served item would show up as a hint of 7
  // instead of the built-in prize.
  const char* incomplete[] = {
      "<day num=\"0\"><hint min=\"7\" probab=\"1\"/></day><day num=\"1\"><hint min=\"7\" probab=\"1\"/></day>"
      "<day num=\"3\"><hint min=\"7\" probab=\"1\"/></day>",
      "<day num=\"0\"><hint min=\"7\" probab=\"1\"/></day><day><hint min=\"7\" probab=\"1\"/></day>",
  };
  for (const char* days : incomplete) {
    SCOPED_TRACE(days);
    DailySpinFtpConfig config;
    config.onServerConfigReceived(reply("<gift_period periods_passed=\"1\" time_ticket=\"T\"/>", days));
    EXPECT_EQ(config.pickDayReward(0).type, Rewards::kGold);
    EXPECT_EQ(config.pickDayReward(1).type, Rewards::kBomb);
    EXPECT_EQ(config.pickDayReward(3).amount, 3);
    // The gift period was read before the days.
    EXPECT_TRUE(config.giftAvailable);
  }
}

TEST_F(DailySpinFtpConfigTest, RepliesWhileTheCalendarIsUpAreIgnored) {
  DailySpinFtpConfig config;
  config.onServerConfigReceived(nullptr);
  // While locked, a reply is dropped whole: the ticket, the days and the minimum version in it
  // have no effect, so the prizes cannot change under an open calendar.
  config.locked = true;
  config.onServerConfigReceived(reply("<min_supported_version>9.9</min_supported_version>"
                                      "<gift_period periods_passed=\"1\" time_ticket=\"T\"/>"));
  EXPECT_FALSE(config.giftAvailable);
  EXPECT_EQ(config.pickDayReward(0).amount, 50);
  EXPECT_EQ(Preferences::sharedInstance->getString(PREFS_MIN_GAME_VERSION), nullptr);
  config.locked = false;
  config.onServerConfigReceived(reply("<min_supported_version>9.9</min_supported_version>"));
  EXPECT_EQ(Preferences::sharedInstance->getString(PREFS_MIN_GAME_VERSION)->toStdString(), "9.9");
  EXPECT_EQ(config.pickDayReward(0).type, Rewards::kHint);
}

TEST_F(DailySpinFtpConfigTest, ADayDrawsByItsExactWeights) {
  // A fixed seed makes the draws repeat from run to run, so the tolerance checks below do not fail
  // by chance.
  QvF::Random::seed(11);
  DailySpinFtpConfig config;
  // A second element for day 2 adds to that day's items instead of replacing them.
  config.onServerConfigReceived(reply("", std::string(kFourDays) +
                                              "<day num=\"2\"><gold min=\"10\" probab=\"1\"/>"
                                              "<bomb min=\"1\" max=\"3\" probab=\"3\"/></day>"));
  // Day 2 holds the hint of the four days and the two items: weights 1, 1, 3 of 5.
  const int kDraws = 5000;
  // Of 5000 draws gold should get 5000 * 1 / 5 = 1000 and bombs 5000 * 3 / 5 = 3000, with 5000 /
  // 40 = 125 allowed either way.
  auto seen = draws(config, 2, kDraws);
  ASSERT_EQ(seen[Rewards::kGold].size(), 1u);
  EXPECT_EQ(seen[Rewards::kGold].begin()->first, 10);
  EXPECT_NEAR(total(seen[Rewards::kGold]), kDraws / 5, kDraws / 40);
  EXPECT_NEAR(total(seen[Rewards::kBomb]), kDraws * 3 / 5, kDraws / 40);
  std::map<int32_t, int> bombs = seen[Rewards::kBomb];
  // Both ends of the range count: min 1 and max 3 give the amounts 1, 2 and 3.
  EXPECT_EQ(bombs.size(), 3u);
  EXPECT_EQ(bombs.begin()->first, 1);
  EXPECT_EQ(bombs.rbegin()->first, 3);
}

TEST_F(DailySpinFtpConfigTest, OnlyGoldAndBombsDrawAQuarterAndThreeQuarters) {
  QvF::Random::seed(5);
  DailySpinFtpConfig config;
  // Items go in directly as kind, min, max and weight, so no hint takes a share: gold should get
  // 1000 of 4000 draws and bombs 3000, give or take 100.
  config.dayItems.emplace(0, DailySpinFtpConfig::DayItem{Rewards::kGold, 10, 10, 1});
  config.dayItems.emplace(0, DailySpinFtpConfig::DayItem{Rewards::kBomb, 1, 3, 3});
  const int kDraws = 4000;
  auto seen = draws(config, 0, kDraws);
  EXPECT_NEAR(total(seen[Rewards::kGold]), kDraws / 4, kDraws / 40);
  EXPECT_NEAR(total(seen[Rewards::kBomb]), kDraws * 3 / 4, kDraws / 40);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DailySpinFtpConfigTest, ServerFaultsInADayNeverWrapTheDraw) {
  QvF::Random::seed(3);
  struct Case {
    const char* name;
    std::vector<DailySpinFtpConfig::DayItem> items;
    std::map<int32_t, std::set<int32_t>> allowed;  // kind -> amounts
  };
  // A max below the min gives the min, so 40..5 yields 40. A negative weight counts as zero:
  // adding -5 and 1 raw would make a total of -4, while here the hint with weight 1 takes all the
  // draws. When no positive weight is left the result is kNone with amount 0.
  const Case cases[] = {
      {"max below min: the min", {{Rewards::kGold, 40, 5, 1}}, {{Rewards::kGold, {40}}}},
      {"a negative weight: never drawn", {{Rewards::kGold, 1000000, 1000000, -5}, {Rewards::kHint, 2, 2, 1}},
       {{Rewards::kHint, {2}}}},
      {"only negative weights: nothing", {{Rewards::kGold, 5, 5, -1}}, {{Rewards::kNone, {0}}}},
      {"no items: nothing", {}, {{Rewards::kNone, {0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DailySpinFtpConfig config;
    for (const auto& item : c.items) config.dayItems.emplace(1, item);
    for (const auto& [type, amounts] : draws(config, 1, 200)) {
      // An assert, because at() below would throw for a kind missing from the table.
      ASSERT_TRUE(c.allowed.count(type)) << type;
      for (const auto& amount : amounts) EXPECT_TRUE(c.allowed.at(type).count(amount.first)) << amount.first;
    }
  }
}

TEST_F(DailySpinFtpConfigTest, TheBigPrizeIsAMediumChest) {
  DailySpinFtpConfig config;
  config.onServerConfigReceived(nullptr);
  // Installed by the game at start: the chests' medium table holds no in-app-only rows.
  const Rewards::Result prize = config.pickDayReward(DailySpinFtpConfig::kBigPrizeDay);
  EXPECT_NE(prize.type, Rewards::kNone);
  // The table source is static and is asked at draw time: the config made above gives the new
  // prize without another reply.
  DailySpinFtpConfig::setBigPrizeTable([] {
    Rewards::Item teleports;
    teleports.type = Rewards::kTeleport;
    teleports.min = teleports.max = 4;
    return std::vector<Rewards::Item>{teleports};
  });
  const Rewards::Result fixed = config.pickDayReward(DailySpinFtpConfig::kBigPrizeDay);
  EXPECT_EQ(fixed.type, Rewards::kTeleport);
  EXPECT_EQ(fixed.amount, 4);
}

}  // namespace
