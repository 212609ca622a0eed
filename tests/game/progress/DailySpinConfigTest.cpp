// The paid edition's daily spin configuration: when a spin is due by the server's ticket, the
// prize groups read from the reply (hostile numbers included) and the wheel's draws.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/progress/DailySpinConfig.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/GameTestSupport.h"

namespace {

using Prize = DailySpinConfig::Prize;

// A group of the reply: counts, probabilities and weights, position by position.
std::string group(const char* name, const char* counts, const char* probabs, const char* weights) {
  // The three lists are comma-separated and belong together by position: counts "2,3" with weights
  // "1,4" describe a prize of 2 with weight 1 and a prize of 3 with weight 4.
  return std::string("<") + name + "><var_elem_count val=\"" + counts + "\"/><var_probab val=\"" + probabs +
         "\"/><var_weight val=\"" + weights + "\"/></" + name + ">";
}

// A reply whose period has passed, with a new ticket; tests use it when the spin should depend on
// the prizes alone.
constexpr const char* kPassed = "<gift_period passed=\"true\" time_ticket=\"T2\" period_size=\"86400\"/>";

class DailySpinConfigTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
  }
  // The gift period goes directly under the response, the prize groups under
  // parameters/daily_spin. The parse is checked with EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  XMLNode* reply(const std::string& rootChildren, const std::string& groups) {
    XMLDocument* document = XMLDocument::create();
    const std::string text =
        "<response>" + rootChildren + "<parameters><daily_spin>" + groups + "</daily_spin></parameters></response>";
    EXPECT_TRUE(document->parseBytes(text.data(), text.size()));
    return document->root;
  }
  static std::string storedTicket() {
    QvString* ticket = Preferences::sharedInstance->getString(DailySpinFtpConfig::ticketKey());
    // A missing ticket becomes a visible text, so it can be compared like any other and a failure
    // message shows it.
    return ticket ? ticket->toStdString() : "(none)";
  }
  static void setOwned(const std::string& item, bool owned) {
    PurchaseHelper::setState(makeProductId(QvString::createWithStdString(item)),
                             owned ? PurchaseHelper::kOwned : PurchaseHelper::kNotOwned, false);
  }
  // When the spared name is not on the list, all special items become owned.
  static void ownAllSpecialItemsBut(const std::string& spared) {
    for (const std::string& item : DailySpinConfig::specialItems()) setOwned(item, item != spared);
  }
  // As a process killed now and started again: nothing more is saved.
  void restart() {
    quit();
    forgetRunState();
    launch();
  }
};

TEST_F(DailySpinConfigTest, ASpinIsDueWhenAPeriodHasPassedAndTheTicketIsAcceptedAtOnce) {
  struct Case {
    const char* name;
    const char* stored;  // accepted ticket, null for none
    const char* period;
    bool due;
    const char* ticketAfter;
  };
  // Each case gets the same valid prize, so a spin that is not due can be blamed on the period
  // alone.
  const std::string prizes = group("balloons", "3", "1", "1");
  // A first ticket is taken even though no period has passed. Once one is accepted, a new ticket
  // replaces it only together with a passed period, and "passed" must be spelled exactly "true".
  const Case cases[] = {
      {"first reply, not passed: its ticket is taken", nullptr,
       "<gift_period passed=\"false\" time_ticket=\"T1\" period_size=\"5\"/>", false, "T1"},
      {"not passed with a ticket accepted: nothing changes", "T1",
       "<gift_period passed=\"false\" time_ticket=\"T2\" period_size=\"5\"/>", false, "T1"},
      {"passed: due, the new ticket taken", "T1", kPassed, true, "T2"},
      {"passed in any other spelling is not passed", "T1",
       "<gift_period passed=\"TRUE\" time_ticket=\"T2\" period_size=\"5\"/>", false, "T1"},
      {"passed without a ticket: due, the old ticket kept", "T1", "<gift_period passed=\"true\"/>", true, "T1"},
      {"no gift period", "T1", "", false, "T1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case accepted; the config is new for each case as well, so
    // available does not carry over.
    Preferences::sharedInstance->removeKey(DailySpinFtpConfig::ticketKey(), true);
    if (c.stored) {
      Preferences::sharedInstance->setString(QvString::createWithUtf8(c.stored, -1), DailySpinFtpConfig::ticketKey(),
                                             true);
    }
    DailySpinConfig config;
    config.onServerConfigReceived(reply(c.period, prizes));
    EXPECT_EQ(config.available, c.due);
    EXPECT_EQ(storedTicket(), c.ticketAfter);
  }
}

TEST_F(DailySpinConfigTest, TheAcceptedTicketAndPeriodSurviveAKillRightAfterTheReply) {
  DailySpinConfig config;
  config.onServerConfigReceived(reply(kPassed, group("hints", "2", "1", "1")));
  ASSERT_TRUE(config.available);
  // Nothing is saved between the reply and the restart, so both values read below must have been
  // stored while the reply was handled.
  restart();
  EXPECT_EQ(storedTicket(), "T2");
  EXPECT_EQ(Preferences::sharedInstance->getInt(DailySpinConfig::periodKey()), 86400);
  // The ticket goes back with the next request, encoded.
  QvArray<QvString>* params = config.getServerConfigParams();
  ASSERT_NE(params, nullptr);
  ASSERT_EQ(params->count(), 1);
  EXPECT_EQ(params->objectAtIndex(0)->toStdString(), "gift_time_ticket=T2");
}

// A passed period without prizes opened a wheel that could never be won or closed.
TEST_F(DailySpinConfigTest, NoPrizesMeansNoSpinAndANullReplyChangesNothing) {
  DailySpinConfig config;
  // The wheel's element is present but empty here, while the next reply has no such element at
  // all; both must leave no spin.
  config.onServerConfigReceived(reply(kPassed, ""));
  EXPECT_FALSE(config.available);
  XMLDocument* withoutWheel = XMLDocument::create();
  const std::string text = std::string("<response>") + kPassed + "<parameters/></response>";
  ASSERT_TRUE(withoutWheel->parseBytes(text.data(), text.size()));
  config.onServerConfigReceived(withoutWheel->root);
  EXPECT_FALSE(config.available);
  // The ticket was still accepted, although the reply offered no spin.
  EXPECT_EQ(storedTicket(), "T2");
  config.onServerConfigReceived(reply(kPassed, group("hints", "2", "1", "1")));
  ASSERT_TRUE(config.available);
  // After a null reply both the due spin and its prize list stay as they were.
  config.onServerConfigReceived(nullptr);
  EXPECT_TRUE(config.available);
  EXPECT_EQ(config.prizes.size(), 1u);
}

TEST_F(DailySpinConfigTest, GroupsAreReadInWheelOrderAndABrokenGroupEndsTheReading) {
  struct Case {
    const char* name;
    std::string groups;
    std::vector<int32_t> kinds;
  };
  // Each prize here has probability 1, which lets the total be compared with the number of prizes.
  // The balloons group lists two values and so makes two prizes.
  const std::string rain = group("candy_rain", "1", "1", "1");
  const std::string balloons = group("balloons", "2,3", "1,1", "1,1");
  const std::string hints = group("hints", "4", "1", "1");
  const std::string special = group("special_item", "1", "1", "1");
  // The wheel's order is candy rain (1), balloons (0), hints (2), special item (3). A missing
  // group is passed over, but a broken one adds nothing and also stops the groups after it, so
  // valid hints behind broken balloons are lost. The first case needs a special item that is
  // unowned after the launch.
  const Case cases[] = {
      {"every group, the file's order ignored", special + hints + balloons + rain, {1, 0, 0, 2, 3}},
      {"a missing group is skipped", rain + hints, {1, 2}},
      {"lists of different lengths", rain + group("balloons", "2,3", "1", "1,1") + hints, {1}},
      {"a list without its values", rain + "<balloons><var_elem_count val=\"1\"/><var_probab/>"
                                           "<var_weight val=\"1\"/></balloons>" + hints, {1}},
      {"a list missing", rain + balloons + "<hints><var_elem_count val=\"1\"/><var_probab val=\"1\"/></hints>" +
                             special, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DailySpinConfig config;
    config.onServerConfigReceived(reply(kPassed, c.groups));
    std::vector<int32_t> kinds;
    for (const Prize& prize : config.prizes) kinds.push_back(prize.kind);
    EXPECT_EQ(kinds, c.kinds);
    // Shows that a broken group leaves no part of its probabilities in the total.
    EXPECT_FLOAT_EQ(config.totalProbab, static_cast<float>(c.kinds.size()));
  }
}

TEST_F(DailySpinConfigTest, SpecialItemsAreOfferedOnlyWhileOneIsUnowned) {
  // The hints prize is there in both rounds, so the count moves between 2 and 1 by the special
  // item alone.
  const std::string groups = group("hints", "4", "1", "1") + group("special_item", "1", "1", "1");
  for (const bool spareOne : {true, false}) {
    SCOPED_TRACE(spareOne ? "candyskin4 unowned" : "all owned");
    ownAllSpecialItemsBut(spareOne ? "candyskin4" : "");
    EXPECT_EQ(DailySpinConfig::hasUnownedSpecialItem(), spareOne);
    DailySpinConfig config;
    config.onServerConfigReceived(reply(kPassed, groups));
    EXPECT_EQ(config.prizes.size(), spareOne ? 2u : 1u);
  }
}

// A negative probability or weight from the server made the draws' bounds wrap, so that no
// prize was reached; a count below 1 granted nothing or took power-ups away.
TEST_F(DailySpinConfigTest, HostileNumbersReadAsZeroAndEmptyPrizesAreSkipped) {
  DailySpinConfig config;
  // Of the candy rain counts 0, -4, 2 and x only the 2 makes a prize. The balloons keep all three
  // counts, but -3 and nan become probability 0, 2e6 is cut to 1e6, and the weights -2 and inf
  // become 0.
  config.onServerConfigReceived(reply(
      kPassed, group("candy_rain", "0,-4,2,x", "1,1,1,1", "1,1,1,1") +
                   group("balloons", "5,6,7", "-3,nan,2e6", "-2,inf,2")));
  ASSERT_EQ(config.prizes.size(), 4u);
  EXPECT_EQ(config.prizes[0].kind, DailySpinConfig::kCandyRain);
  EXPECT_EQ(config.prizes[0].count, 2);
  const float expectedProbab[] = {1, 0, 0, 1.0e6f};
  const float expectedWeight[] = {1, 0, 0, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(config.prizes[i].probab, expectedProbab[i]) << i;
    EXPECT_FLOAT_EQ(config.prizes[i].weight, expectedWeight[i]) << i;
    EXPECT_GE(config.prizes[i].count, 1) << i;
  }
  // The sum is 1 + 0 + 0 + 1000000, which a float holds exactly; the skipped prizes add nothing.
  EXPECT_FLOAT_EQ(config.totalProbab, 1.0e6f + 1);
  // Every wheel still shows four prizes of the reply.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(config.pickWheelPrizes().size(), 4u);

  DailySpinConfig negative;
  // Both probabilities read as 0, so the total is 0 and every draw ends at the first prize, the
  // one with count 1.
  negative.onServerConfigReceived(reply(kPassed, group("hints", "1,2", "-1,-1", "-5,-5")));
  EXPECT_FLOAT_EQ(negative.totalProbab, 0.0f);
  const std::deque<Prize> wheel = negative.pickWheelPrizes();
  ASSERT_EQ(wheel.size(), 4u);
  for (const Prize& prize : wheel) EXPECT_EQ(prize.count, 1);
}

// With every probability 0 each draw stops at the first prize; the winner is still picked by weight.
TEST_F(DailySpinConfigTest, AllProbabilitiesZeroDrawTheFirstPrizeFourTimes) {
  DailySpinConfig config;
  // The hints weigh most, but weight matters only among drawn prizes. With a total of 0 the first
  // candy rain fills all four places and the hints never get onto the wheel.
  config.onServerConfigReceived(reply(kPassed, group("candy_rain", "3,5", "0,0", "1,1") + group("hints", "9", "0", "4")));
  ASSERT_TRUE(config.available);
  EXPECT_FLOAT_EQ(config.totalProbab, 0.0f);
  // The draws are random, so one wheel would prove little.
  for (int i = 0; i < 20; ++i) {
    const std::deque<Prize> wheel = config.pickWheelPrizes();
    ASSERT_EQ(wheel.size(), 4u);
    for (const Prize& prize : wheel) {
      EXPECT_EQ(prize.kind, DailySpinConfig::kCandyRain);
      EXPECT_EQ(prize.count, 3);
    }
  }
}

TEST_F(DailySpinConfigTest, TheWinnerIsTheDrawnPrizeTheWeightsPointAt) {
  // A weighs nothing, B weighs 10: any wheel holding a B is won by a B, except for a draw of
  // exactly 0 that lands on an A drawn first.
  DailySpinConfig config;
  // Equal probabilities put a B in each place half of the time. About one wheel in 16 then has no
  // B, some 25 of the 400, which leaves the bounds of 300 and 0 below plenty of room.
  config.onServerConfigReceived(reply(kPassed, group("balloons", "1,2", "1,1", "0,10")));
  int wheelsWithB = 0;
  int wonByB = 0;
  int wheelsWithoutB = 0;
  for (int i = 0; i < 400; ++i) {
    const std::deque<Prize> wheel = config.pickWheelPrizes();
    ASSERT_EQ(wheel.size(), 4u);
    bool hasB = false;
    for (const Prize& prize : wheel) hasB = hasB || prize.count == 2;
    // Without a B all weights on the wheel are 0, so it says nothing about the choice by weight
    // and is only counted.
    if (!hasB) {
      ++wheelsWithoutB;
      continue;
    }
    ++wheelsWithB;
    // The winner stands at the front of the returned wheel.
    if (wheel.front().count == 2) ++wonByB;
  }
  EXPECT_GT(wheelsWithB, 300);
  EXPECT_GT(wheelsWithoutB, 0);
  // The margin of 5 allows for the rare draws of exactly 0 that an A in front may win.
  EXPECT_GE(wonByB, wheelsWithB - 5);

}

}  // namespace
