// The road a new player walks, end to end: the krel2 program run headless on the scripts of
// tests/road/, its trace checked against the lists beside them, the screenshots of its stations
// against their goldens, and what it leaves in the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/resources/SigningSecret.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PaymentQueue.h"
#include "platform/UserDefaults.h"
#include "qvframework/resources/SignedXml.h"
#include "tests/road/KilledBeforeSave.h"
#include "tests/road/RoadFixture.h"
#include "tests/road/TraceList.h"
#include "tests/support/EditedStoreConfig.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ServerProcess.h"

using namespace Road;

namespace {

// The platform store's records in directory: the charges made and the transactions not finished.
struct StoreRecords {
  std::size_t charges, unfinished;
};
StoreRecords storeRecords(const std::string& directory) {
  Platform::setStoreDirectory(directory);
  const StoreRecords records{Platform::Store::charges().size(), Platform::Store::unfinishedTransactions().size()};
  Platform::Store::reset();
  Platform::setStoreDirectory("");
  return records;
}

// The popups' lines of a run's trace ("popup shown ...", "popup closed ...").
std::vector<std::string> popupLines(const RoadRun& run) {
  std::vector<std::string> popups;
  for (const std::string& line : run.lines) {
    if (line.rfind("popup ", 0) == 0) popups.push_back(line);
  }
  return popups;
}

// Both launches on the same folders: the first walks from the start-up screen through 1-1 and
// 1-2 back to the menu and leaves its progress behind; the second lands on the menu and starts
// 1-3 from the map.
TEST_F(RoadTest, TheFirstAndTheSecondLaunchWalkTheRoad) {
  const RoadRun first = walk("first-launch.txt");
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  EXPECT_EQ(TraceList::firstMissing(first.lines, expectedTrace("first-launch-trace.txt")), "") << first.errors;

  for (const char* station : {"road_startup.png", "road_intro_movie.png", "road_intro.png", "road_level_1_1.png", "road_pause.png",
                              "road_result.png", "road_map_unlocked.png", "road_hub.png", "road_menu.png"}) {
    EXPECT_TRUE(matchesGoldenPng(shot(station), KREL2_ROAD_GOLDEN_DIR, station));
  }

  const Platform::UserDefaults state = saved();
  const LevelStatus won11 = levelStatus(state, 0, 0), won12 = levelStatus(state, 0, 1), open13 = levelStatus(state, 0, 2);
  EXPECT_TRUE(won11.won);
  EXPECT_EQ(won11.stars, 3);
  EXPECT_TRUE(won12.won);
  EXPECT_EQ(won12.stars, 3);
  EXPECT_TRUE(open13.unlocked);
  EXPECT_FALSE(open13.won);
  EXPECT_FALSE(levelStatus(state, 0, 3).unlocked);
  // 1-1, reached from the start-up screen, was free; 1-2 took one unit, which no refill gave back.
  EXPECT_EQ(state.getInt32("ENERGY_CURRENT"), 29);
  const double spentAt = state.getDouble("ENERGY_TIMESTAMP");
  EXPECT_GE(spentAt, kNowSeconds);
  EXPECT_LT(spentAt, kNowSeconds + kEnergyRefillSeconds);
  EXPECT_FALSE(state.getBool("PREFS_PLAY_INTRO"));
  EXPECT_EQ(state.getInt32("PREFS_CHOMPEL_PLACE_PACK"), 0);
  EXPECT_EQ(state.getInt32("PREFS_CHOMPEL_PLACE_LEVEL"), 1);

  const RoadRun second = walk("second-launch.txt");
  ASSERT_EQ(second.exitCode, 0) << second.errors;
  EXPECT_EQ(TraceList::firstMissing(second.lines, expectedTrace("second-launch-trace.txt")), "") << second.errors;
  // The platform service's sign-in sheet, drawn over the menu.
  EXPECT_TRUE(matchesGoldenPng(shot("road_signin.png"), KREL2_ROAD_GOLDEN_DIR, "road_signin.png"));
}

// A first launch in the US asks the age first: a swipe on the reel and the confirm button answer
// it, the answer is saved and the start goes on to the intro.
// The win is kept at the bite, yet read when the level ends: fruits the hero picks while it eats
// count. 1-17's fruit solution has crossed 14 fruits when the hero bites and the 15 the challenge
// asks when he has eaten; the fruit medal and the score are the whole count's.
TEST_F(RoadTest, FruitsPickedWhileTheHeroEatsCountForTheFruitMedal) {
  const std::string script = dir.file("fruits.txt");
  Platform::writeFileAtomically(script, "until trace \"level start 1-17 mode 1\" within 900\n" +
                                            solutionScript("1_17.fruit_challenge") +
                                            "until trace \"result shown 1-17\" within 1800\nwait 2\nquit\n");
  const RoadRun run = walk(script, {"--with-prefs", kRoadDir + "/social-prefs.json", "--play", "1-17", "--mode", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.errors << lastLines(run, 30);
  const auto won = std::find_if(run.lines.begin(), run.lines.end(),
                                [](const std::string& line) { return line.rfind("level won 1-17 ", 0) == 0; });
  ASSERT_NE(won, run.lines.end());
  EXPECT_GE(std::atoi(won->substr(won->rfind(' ') + 1).c_str()), 1500) << *won;
  constexpr int32_t kFruitMedalBit = 1 << 20;
  EXPECT_NE(saved().getInt32("PREFS_LEVEL_STATUS__0_16") & kFruitMedalBit, 0) << "the fruit medal of 1-17";
}

TEST_F(RoadTest, TheAgeGateAsksFirstInTheUsAndASwipeAndConfirmAnswerIt) {
  const RoadRun road = walk("age-gate.txt", {"--country", "US"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("age-gate-trace.txt")), "") << road.errors;
  const Platform::UserDefaults state = saved();
  EXPECT_TRUE(state.getBool("PREFS_COPPA_SHOWN"));
  const int32_t age = state.getInt32("PREFS_USER_AGE");
  EXPECT_GT(age, 12);
  EXPECT_LT(age, 100);
  EXPECT_FALSE(state.getBool("PREFS_COPPA_RESTRICTED"));
}

// Past the first five levels the map answers: 1-6 opens its hub through the cartoon's TV beside
// it and is played, the chest gives its gift, the TV asks its question and the energy pill opens
// its popup; every popup shows drawn and is closed by a tap. Then, further on, the first gate
// opens for coins.
TEST_F(RoadTest, TheMapPastTheFirstLevelsAnswersEveryTap) {
  const RoadRun road = walk("map-road.txt", {"--with-prefs", kRoadDir + "/map-road-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("map-road-trace.txt")), "") << road.errors;
  EXPECT_TRUE(matchesGoldenPng(shot("road_energy_popup.png"), KREL2_ROAD_GOLDEN_DIR, "road_energy_popup.png"));
  {
    const Platform::UserDefaults state = saved();
    EXPECT_EQ(state.getInt32("ENERGY_CURRENT"), 0);
    EXPECT_EQ(state.getInt32("PREFS_CHOMPEL_PLACE_LEVEL"), 5);
    EXPECT_EQ(state.getInt32("MAP_CHEST_STATE_1"), 3) << "the chest was opened";
  }

  std::filesystem::remove_all(dir.file("data"));
  const RoadRun gate = walk("map-gate.txt", {"--with-prefs", kRoadDir + "/map-gate-prefs.json"});
  ASSERT_EQ(gate.exitCode, 0) << gate.errors;
  EXPECT_EQ(TraceList::firstMissing(gate.lines, expectedTrace("map-gate-trace.txt")), "") << gate.errors;
  EXPECT_EQ(saved().getInt32("MAP_GATES_STATE_1"), 2) << "the gate is open";
}

// On the first levels the hub offers only the classic medal: a tap on either padlocked tab is
// answered (the padlock squashes, the tap sounds, a note says when the other missions open).
TEST_F(RoadTest, TheHubsLockedTabsAnswerATap) {
  const RoadRun road = walk("hub-locked-tab.txt", {"--with-prefs", kRoadDir + "/hub-locked-tab-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("hub-locked-tab-trace.txt")), "") << road.errors;
  EXPECT_TRUE(matchesGoldenPng(shot("hub_locked_tab.png"), KREL2_ROAD_GOLDEN_DIR, "hub_locked_tab.png"));
}

// Out of energy on the map with 600 coins: the energy pill's popup sells the full refill for 500,
// the thanks play and the popup leaves with them; the coins and the energy are saved.
TEST_F(RoadTest, TheMapSellsTheFullEnergyRefillAndSaysThanks) {
  const RoadRun road = walk("map-energy.txt", {"--with-prefs", kRoadDir + "/map-energy-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("map-energy-trace.txt")), "") << road.errors;
  const Platform::UserDefaults state = saved();
  EXPECT_EQ(state.getInt32("ENERGY_CURRENT"), state.getInt32("ENERGY_MAX_POOL"));
  EXPECT_EQ(state.getInt32("com.qvstudio.krel2.coins"), 100);
}

// The out-of-energy popup's royal bundle card buys the bundle through the platform store under the
// processing overlay: granted once, the overlay hidden once, the popup closed by the bundle's
// refill and the thanks shown; the coins are untouched.
TEST_F(RoadTest, TheEnergyPopupsBundleCardBuysTheBundleOnce) {
  const RoadRun road = walk("map-energy-bundle.txt", {"--with-prefs", kRoadDir + "/map-energy-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("map-energy-bundle-trace.txt")), "") << road.errors;
  EXPECT_EQ(std::count(road.lines.begin(), road.lines.end(), "processing hidden"), 1);
  const Platform::UserDefaults state = saved();
  EXPECT_TRUE(state.getBool("royalbundle"));
  EXPECT_EQ(state.getInt32("com.qvstudio.krel2.hints"), 5);
  EXPECT_EQ(state.getInt32("com.qvstudio.krel2.bombs"), 10);
  EXPECT_EQ(state.getInt32("com.qvstudio.krel2.coins"), 600);
}

// The bundle bought from the out-of-energy popup, killed before one save after another, then the
// next launch on the same folders: after every kill the bundle and its power-ups are there once, or
// (killed before the payment) not at all.
TEST_F(RoadTest, AKillWhileTheEnergyPopupBuysTheBundleGrantsItOnce) {
  struct Granted {
    bool bundle = false;
    int32_t hints = 0, bombs = 0;
  };
  const auto read = [this] {
    const Platform::UserDefaults state = saved();
    return Granted{state.getBool("royalbundle"), state.getInt32("com.qvstudio.krel2.hints"),
                   state.getInt32("com.qvstudio.krel2.bombs")};
  };
  const auto expectOnce = [](const Granted& granted) {
    EXPECT_EQ(granted.hints, granted.bundle ? 5 : 0);
    EXPECT_EQ(granted.bombs, granted.bundle ? 10 : 0);
  };
  const std::string toMap = startKillLoop(kRoadDir + "/map-energy-prefs.json");
  ASSERT_FALSE(HasFailure());
  bool finished = false;
  for (int rename = 1; rename <= 40 && !finished; ++rename) {
    SCOPED_TRACE("killed before save " + std::to_string(rename));
    restartKillLoop();
    finished = killedBeforeSave(rename, [this] { return walk("map-energy-bundle.txt"); }).exitCode == 0;
    expectOnce(read());
    if (finished) break;
    // The next launch finishes what the platform store still holds, once.
    const RoadRun next = krel2({"--script", toMap});
    ASSERT_EQ(next.exitCode, 0) << next.errors;
    expectOnce(read());
  }
  EXPECT_TRUE(finished) << "more saves than the loop reaches";
  EXPECT_TRUE(read().bundle);
}

// The debug list's economy popups, in turn: each shows with its art and its close button leaves
// it; the thanks ends with its animation and keeps the tap given meanwhile from the list below,
// so no other popup shows.
TEST_F(RoadTest, TheDebugListShowsTheEconomyPopupsAndEachLeavesByItsButton) {
  const RoadRun road = walk("debug-economy.txt", {"--debug-screen"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(popupLines(road), expectedTrace("debug-economy-trace.txt")) << road.errors;
}

// The debug list's sale popups, opened with no map behind them: each shows drawn and a tap on its
// close button leaves it.
TEST_F(RoadTest, TheDebugListShowsTheSalePopupsAndEachLeavesByItsCloseButton) {
  const RoadRun road = walk("debug-sales.txt", {"--debug-screen"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(popupLines(road), expectedTrace("debug-sales-trace.txt")) << road.errors;
}

// The map's shop button opens the store; a coin pack sold for real money is bought through the
// platform store, granted once and thanked; two backs lead to the map. The coins are saved.
TEST_F(RoadTest, TheStoreSellsACoinPackThroughThePlatformStore) {
  const RoadRun road = walk("store-coins.txt", {"--with-prefs", kRoadDir + "/store-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("store-coins-trace.txt")), "") << road.errors;
  EXPECT_EQ(saved().getInt32("com.qvstudio.krel2.coins"), 120);
}

// With 40 coins a power-up of 100 is 60 short: the buy-more-coins popup offers the 120 pack, which
// the platform store sells; its coins pay the power-up that waited and the thanks follow.
TEST_F(RoadTest, TheStoreOffersTheCoinPackAPowerupLacksAndPaysThePowerupWithIt) {
  const RoadRun road = walk("store-buy-more-coins.txt", {"--with-prefs", kRoadDir + "/store-buy-more-prefs.json", "--dump-prefs"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("store-buy-more-coins-trace.txt")), "") << road.errors;
  EXPECT_EQ(dumped(road, "com.qvstudio.krel2.coins"), "int32 60");
  EXPECT_EQ(dumped(road, "com.qvstudio.krel2.balloons"), "int32 5");
  EXPECT_EQ(dumped(road, "NUMBER_OF_PURCHASES"), "int32 1");
}

// That road killed before each file replacement in turn (the preferences and the platform store's
// own records), then launched again to the map, which finishes what the platform store still holds:
// the pack is credited once for the one charge, the power-up paid at most once from it, and never
// is a coin lost or made. A run that is not killed ends with 60 coins and the power-up once.
TEST_F(RoadTest, AKillAroundTheBuyMoreCoinsPurchaseCreditsThePackOnce) {
  const std::string toMap = startKillLoop(kRoadDir + "/store-buy-more-prefs.json");
  ASSERT_FALSE(HasFailure());
  eachKillRound(
      toMap, [this](int rename) { return killedBeforeSave(rename, [this] { return walk("store-buy-more-coins.txt"); }); },
      [this](bool finished) {
        const Platform::UserDefaults state = saved();
        const int32_t coins = state.getInt32("com.qvstudio.krel2.coins"), balloons = state.getInt32("com.qvstudio.krel2.balloons"),
                      purchases = state.getInt32("NUMBER_OF_PURCHASES");
        const StoreRecords store = storeRecords(dir.file("store"));
        EXPECT_EQ(store.unfinished, 0u);
        EXPECT_EQ(purchases, static_cast<int32_t>(store.charges)) << "a charge without its coins, or coins without a charge";
        EXPECT_TRUE(balloons == 0 || balloons == 5) << balloons;
        EXPECT_EQ(coins, 40 + 120 * purchases - 100 * (balloons / 5));
        if (finished) {
          EXPECT_EQ(coins, 60);
          EXPECT_EQ(balloons, 5);
          EXPECT_EQ(purchases, 1);
        }
      });
}

// The store's special offers open on the royal bundle while it is on offer; bought there, it is
// granted once, and with no offer left the sales page and its tab go: one back leads to the map.
TEST_F(RoadTest, TheStoresSpecialOffersSellTheRoyalBundleAndCloseWhenNoOfferIsLeft) {
  const RoadRun road = walk("store-royal.txt", {"--with-prefs", kRoadDir + "/store-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("store-royal-trace.txt")), "") << road.errors;
  EXPECT_TRUE(saved().getBool("royalbundle"));
  EXPECT_EQ(saved().getInt32("com.qvstudio.krel2.hints"), 5) << "the bundle's power-ups, once";
}

// The map with 19 levels won offers the finger trace on sale; its button opens the store on the
// sales page and two backs lead to the map. The offer is made once: the next visit shows none.
TEST_F(RoadTest, TheMapOffersTheFingerTraceSaleOnceAndItsButtonOpensTheSalesPage) {
  const std::vector<std::string> prefs = {"--with-prefs", kRoadDir + "/sale-fingertrace-prefs.json"};
  const RoadRun road = walk("sale-fingertrace.txt", prefs);
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("sale-fingertrace-trace.txt")), "") << road.errors;
  EXPECT_TRUE(saved().getBool("PREFS_TARGETSALE_FINGERTRACE_POPUP"));
  // The sales page: the finger trace at its sale price, its countdown running.
  EXPECT_TRUE(matchesGoldenPng(shot("road_sale_fingertrace_store.png"), KREL2_ROAD_GOLDEN_DIR, "road_sale_fingertrace_store.png"));

  const RoadRun again = walk("map-visit.txt", prefs);
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  EXPECT_EQ(TraceList::firstMissing(again.lines, {"analytics MAP_SCREEN_SHOWN"}), "") << again.errors;
  for (const std::string& line : again.lines) EXPECT_EQ(line.find("SalePopup"), std::string::npos) << line;
}

// The map with 49 levels won and no coins bought offers the coin pack on sale; bought inside the
// popup, the catalogue grants the sale's count once for the popup's source, thanks, and the popup goes.
TEST_F(RoadTest, TheMapsCoinsSaleSellsItsPackInsideThePopup) {
  const RoadRun road = walk("sale-coins.txt", {"--with-prefs", kRoadDir + "/sale-coins-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("sale-coins-trace.txt")), "") << road.errors;
  EXPECT_EQ(saved().getInt32("com.qvstudio.krel2.coins"), 180);
  EXPECT_TRUE(saved().getBool("PREFS_TARGETSALE_COINS_POPUP"));
}

// Sale 2 of a configuration that puts it on "coins3": the popup embeds that pack at the sale's
// count, and its payment credits that count once and marks the sale bought; coins2 is not sold.
TEST_F(RoadTest, TheCoinsSaleOnAnotherPackCreditsThatPacksSaleCountOnce) {
  const std::string edited =
      editedStoreConfig(KREL2_BUNDLE_DIR, "action=\"coins2\" count=\"180\"", "action=\"coins3\" count=\"390\"");
  ASSERT_NE(edited, "");
  std::filesystem::create_directories(dir.file("data/caches"));
  ASSERT_TRUE(Platform::writeFileAtomically(dir.file("data/caches/store.xml"), edited));
  const RoadRun road = walk("sale-coins.txt", {"--with-prefs", kRoadDir + "/sale-coins-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, {"popup shown CoinsSalePopup", "store payment com.qvstudio.krel2.coins3 tx 1",
                                                 "purchase granted coins3 tx 1 coins +390", "popup shown ThanksPopup",
                                                 "popup closed CoinsSalePopup button 2"}),
            "")
      << road.errors;
  EXPECT_EQ(std::count_if(road.lines.begin(), road.lines.end(),
                          [](const std::string& line) { return line.rfind("purchase granted", 0) == 0; }),
            1);
  const Platform::UserDefaults state = saved();
  EXPECT_EQ(state.getInt32("com.qvstudio.krel2.coins"), 390);
  EXPECT_TRUE(state.getBool("SALE_UNIQUE_ID_102_BOUGHT"));
}

// The coins sale's road killed before each file replacement in turn, then launched again to the
// map, which finishes what the platform store still holds: the sale's pack is credited once for
// the one charge, at the sale's count, after every kill.
TEST_F(RoadTest, AKillAroundTheCoinsSalePurchaseCreditsThePackOnce) {
  const std::string toMap = startKillLoop(kRoadDir + "/sale-coins-prefs.json");
  ASSERT_FALSE(HasFailure());
  eachKillRound(
      toMap, [this](int rename) { return killedBeforeSave(rename, [this] { return walk("sale-coins.txt"); }); },
      [this](bool finished) {
        const Platform::UserDefaults state = saved();
        const StoreRecords store = storeRecords(dir.file("store"));
        EXPECT_EQ(store.unfinished, 0u);
        EXPECT_LE(store.charges, 1u);
        EXPECT_EQ(state.getInt32("NUMBER_OF_PURCHASES"), static_cast<int32_t>(store.charges))
            << "a charge without its coins, or coins without a charge";
        EXPECT_EQ(state.getInt32("com.qvstudio.krel2.coins"), 180 * static_cast<int32_t>(store.charges));
        if (finished) {
          EXPECT_EQ(store.charges, 1u);
        }
      });
}

// A signed-in player one balloon short of "acBaloons100" pops 2-8's balloon: the achievement is
// stored at 100 %, reported to the platform service (unreachable here: kept in the player's stored
// reports for the next sign-in) and announced.
// On the map the achievements button opens the achievements screen, whose reward button pays the
// bundle's 50 coins once with a gift popup and whose shop button opens the store; back leads to
// the map.
TEST_F(RoadTest, APoppedBalloonCompletesItsAchievementWhoseRewardTheScreenPays) {
  const RoadRun road = walk("achievement-balloon.txt", {"--with-prefs", kRoadDir + "/achievement-prefs.json",
                                                        "--scorer-player", "G:1:Chompy", "--play", "2-8"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("achievement-balloon-trace.txt")), "") << road.errors;
  // The store's status bar and the map's after the screen: their icons drawn from the map's atlas.
  for (const char* name : {"achievements_store.png", "achievements_back_on_map.png"}) {
    EXPECT_TRUE(matchesGoldenPng(shot(name), KREL2_ROAD_GOLDEN_DIR, name)) << name;
  }
  const Platform::UserDefaults state = saved();
  EXPECT_DOUBLE_EQ(state.getDouble("PREFS_ACHIEVEMENT__grp.com.qvstudio.krel2.acBaloons100"), 100.0);
  EXPECT_TRUE(state.getBool("PREFS_ACHIEVEMENT_REWARDED_acBaloons100"));
  const std::string id = "grp.com.qvstudio.krel2.acBaloons100";
  EXPECT_NE(std::find(road.lines.begin(), road.lines.end(), "scorer report " + id + " 100 failed"), road.lines.end());
  EXPECT_EQ(Platform::readFile(Platform::joinPath(dir.file("data"), "cachedAchievements_G_1")).value_or(""),
            "{\"" + id + "\":100.0}");
  EXPECT_EQ(Platform::readFile(Platform::joinPath(dir.file("data"), "storedAchievements2_G_1")).value_or(""),
            "{\"achievements\":{\"" + id + "\":100.0},\"scores\":{}}");
}

// The reward's tap killed around its collection (as the gift shows, as it closes, as the screen
// is left), then before each save of the run in turn: the coins and the collected flag are saved
// together or not at all, and a visit after the kill pays what is missing, never the reward twice.
TEST_F(RoadTest, AKillAroundAnAchievementsRewardNeverPaysItTwice) {
  const std::vector<std::string> run = {"--with-prefs", kRoadDir + "/achievement-complete-prefs.json", "--script",
                                        kRoadDir + "/achievement-reward.txt"};
  const auto coinsAndFlag = [this] {
    const Platform::UserDefaults state = saved();
    return std::make_pair(state.getInt32("com.qvstudio.krel2.coins"),
                          state.getBool("PREFS_ACHIEVEMENT_REWARDED_acBaloons100"));
  };
  ASSERT_EQ(krel2(run).exitCode, 0);
  const auto [paid, collected] = coinsAndFlag();
  ASSERT_TRUE(collected);
  const int32_t before = paid - 50;
  for (const char* killAt : {"popup shown CommonGiftPopup", "popup closed CommonGiftPopup", "screen 11 -> 9"}) {
    SCOPED_TRACE(killAt);
    Platform::removePath(dir.file("data"));
    std::filesystem::create_directories(dir.file("data"));
    ASSERT_TRUE(krel2(run, killAt).killed);
    const auto [coins, flag] = coinsAndFlag();
    EXPECT_EQ(coins, flag ? paid : before) << "coins and flag saved apart";
    ASSERT_EQ(krel2(run).exitCode, 0);
    EXPECT_EQ(coinsAndFlag(), std::make_pair(paid, true));
  }
  // Killed before each save of the preferences (where the coins and the flag live) in turn.
  bool finished = false;
  for (int save = 1; save <= 40 && !finished; ++save) {
    SCOPED_TRACE("killed before save " + std::to_string(save));
    Platform::removePath(dir.file("data"));
    std::filesystem::create_directories(dir.file("data"));
    finished = killedBeforeSave(save, [&] { return krel2(run); }, "preferences").exitCode == 0;
    const auto [coins, flag] = coinsAndFlag();
    EXPECT_EQ(flag, coins == paid) << "coins " << coins;
    // Killed before the collection was saved, the next visit is the first run again.
    if (finished || !flag) continue;
    ASSERT_EQ(krel2(run).exitCode, 0);
    EXPECT_EQ(coinsAndFlag(), std::make_pair(paid, true));
  }
  EXPECT_TRUE(finished) << "more saves than the loop reaches";
}

// The bundle's "win 10 levels" mission, at 9 wins, is completed by winning 1-1, its notice rising
// centred from the bottom edge over the level; the result's map button leads to the map, which
// pays its reward with a gift popup, then shows the missions list. The mission is saved closed
// with the coins it paid.
TEST_F(RoadTest, AWinCompletesAMissionWhoseRewardTheMapPays) {
  const RoadRun road = walk("mission-reward.txt", {"--with-prefs", kRoadDir + "/mission-reward-prefs.json", "--play", "1-1"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("mission-reward-trace.txt")), "") << road.errors;
  EXPECT_TRUE(matchesGoldenPng(shot("road_mission_notice.png"), KREL2_ROAD_GOLDEN_DIR, "road_mission_notice.png"));
  const Platform::UserDefaults state = saved();
  const std::string mission = state.getString("MISSION_1002").value_or("");
  EXPECT_NE(mission.find("\"cancelled\":1"), std::string::npos) << mission;
}

// The map pays the bundle's completed "win 10 levels" mission on arrival, killed before one save
// after another: after every kill the reward and the mission's closing are saved both or neither,
// and the next launch pays it only when it was not; the reward is never paid twice.
TEST_F(RoadTest, AKillWhileTheMapPaysAMissionNeverPaysItTwice) {
  struct Paid {
    bool closed = false;
    int32_t coins = 0, hints = 0;
    int rewards() const { return (coins > 0) + (hints > 0); }
  };
  const auto read = [this] {
    const Platform::UserDefaults state = saved();
    return Paid{state.getString("MISSION_1002").value_or("").find("\"cancelled\":1") != std::string::npos,
                state.getInt32("com.qvstudio.krel2.coins"), state.getInt32("com.qvstudio.krel2.hints")};
  };
  // The store to start from: the prefs laid down by a launch that stops on the menu.
  const std::string menu = dir.file("menu.txt");
  Platform::writeFileAtomically(menu, "until screen 2 within 900\nquit\n");
  const std::string toMap = dir.file("map.txt");
  Platform::writeFileAtomically(toMap,
                                "scorer login cancel\nuntil screen 2 within 900\nwait 30\ntap 320 785\nuntil screen 9 within 900\nwait 30\nquit\n");
  ASSERT_EQ(krel2({"--with-prefs", kRoadDir + "/mission-collect-prefs.json", "--script", menu}).exitCode, 0);
  ASSERT_FALSE(read().closed);
  ASSERT_EQ(read().rewards(), 0);
  std::filesystem::copy(dir.file("data"), dir.file("start"), std::filesystem::copy_options::recursive);
  bool finished = false;
  for (int rename = 1; rename <= 40 && !finished; ++rename) {
    SCOPED_TRACE("killed before save " + std::to_string(rename));
    std::filesystem::remove_all(dir.file("data"));
    std::filesystem::copy(dir.file("start"), dir.file("data"), std::filesystem::copy_options::recursive);
    const RoadRun killed = killedBeforeSave(rename, [this] { return walk("mission-collect.txt"); });
    finished = killed.exitCode == 0;
    const Paid afterKill = read();
    EXPECT_EQ(afterKill.closed, afterKill.rewards() == 1) << "coins " << afterKill.coins << " hints " << afterKill.hints;
    if (finished) break;
    // The next launch pays what is still owed, once.
    const RoadRun next = krel2({"--script", toMap});
    ASSERT_EQ(next.exitCode, 0) << next.errors;
    const Paid settled = read();
    EXPECT_TRUE(settled.closed);
    EXPECT_EQ(settled.rewards(), 1);
    if (afterKill.closed) EXPECT_EQ(settled.coins, afterKill.coins);
    if (afterKill.closed) EXPECT_EQ(settled.hints, afterKill.hints);
  }
  EXPECT_TRUE(finished) << "more saves than the loop reaches";
  const Paid done = read();
  EXPECT_TRUE(done.closed);
  EXPECT_EQ(done.rewards(), 1);
  EXPECT_TRUE((done.coins >= 150 && done.coins <= 250) || done.hints == 1) << done.coins << " " << done.hints;
}

// The configuration server's missions replace the bundle's as soon as its reply arrives: its "win a
// level" mission, open at the run's time, is completed by winning 1-1 and paid on the map.
TEST_F(RoadTest, AMissionTheServerSendsIsWonAndPaidOnTheMap) {
  TempDir serverData;
  ServerProcess server(KREL2_SERVER, serverData.path(), "--content " + kRoadDir + "/mission-server");
  ASSERT_TRUE(server.running());
  const RoadRun road = walk("mission-served.txt", {"--with-prefs", kRoadDir + "/mission-served-prefs.json", "--play",
                                                   "1-1", "--config-url", server.url()});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, {"server config received", "mission 77 completed"}), "");
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("mission-served-trace.txt")), "") << road.errors;
  for (const std::string& line : road.lines) EXPECT_NE(line.rfind("mission 100", 0), 0u) << "a bundle's mission: " << line;
  const std::string mission = saved().getString("MISSION_77").value_or("");
  EXPECT_NE(mission.find("\"cancelled\":1"), std::string::npos) << mission;
}

// Killed once the hero has bitten 1-1's candy (in its celebration, before the result shows) or on
// the result screen, before the map: the win was saved with the intro taken as seen, and the next
// launch lands on the menu.
TEST_F(RoadTest, AKillAfterTheFirstWinKeepsItAndTheRestartLandsOnTheMenu) {
  for (const char* killAt : {"hero bites the candy", "result shown 1-1"}) {
    SCOPED_TRACE(killAt);
    Platform::removePath(dir.file("data"));
    std::filesystem::create_directories(dir.file("data"));
    const RoadRun killed = krel2({"--script", kRoadDir + "/first-launch.txt"}, killAt);
    ASSERT_TRUE(killed.killed) << "the run ended before its win: " << killed.errors;

    const Platform::UserDefaults state = saved();
    EXPECT_TRUE(levelStatus(state, 0, 0).won);
    EXPECT_EQ(levelStatus(state, 0, 0).stars, 3);
    EXPECT_TRUE(levelStatus(state, 0, 1).unlocked);
    EXPECT_FALSE(state.getBool("PREFS_PLAY_INTRO"));

    const std::string landing = dir.file("landing.txt");
    Platform::writeFileAtomically(landing, "until trace \"screen 0 ->\" within 900\nwait 30\nquit\n");
    const RoadRun restart = krel2({"--script", landing});
    ASSERT_EQ(restart.exitCode, 0) << restart.errors;
    EXPECT_EQ(TraceList::firstMissing(restart.lines, {"screen -1 -> 0", "screen 0 -> 2"}), "");
  }
}

// A copy of the bundle made of links, but for the files `leaveOut` names; how many it left out.
int copyBundle(const std::filesystem::path& bundle, const std::function<bool(const std::filesystem::path&)>& leaveOut) {
  const std::filesystem::path source = KREL2_BUNDLE_DIR;
  int removed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
    const std::filesystem::path copy = bundle / std::filesystem::relative(entry.path(), source);
    if (entry.is_directory()) {
      std::filesystem::create_directories(copy);
    } else if (leaveOut(entry.path())) {
      ++removed;
    } else {
      std::filesystem::create_directories(copy.parent_path());
      std::filesystem::create_symlink(entry.path(), copy);
    }
  }
  return removed;
}

// The map's own atlas missing from a copy of the bundle: the game names it once and the first
// launch still walks its whole road.
TEST_F(RoadTest, TheRoadIsWalkedWithTheMapsAtlasMissing) {
  const std::filesystem::path bundle = dir.file("bundle");
  // The atlas's files (one a device size) left out.
  const int removed = copyBundle(bundle, [](const std::filesystem::path& file) {
    return file.filename().string().rfind("map_common_", 0) == 0 && file.extension() == ".raw";
  });
  ASSERT_GT(removed, 0);

  const RoadRun run = walk("first-launch.txt", {"--bundle-dir", bundle.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("first-launch-trace.txt")), "") << run.errors;
  std::size_t named = 0;
  for (std::size_t at = run.errors.find("could not be loaded"); at != std::string::npos;
       at = run.errors.find("could not be loaded", at + 1)) {
    ++named;
  }
  EXPECT_EQ(named, 1u) << run.errors;
  EXPECT_NE(run.errors.find("could not be loaded from map_common_640_960.raw"), std::string::npos) << run.errors;
}

// Without a player on the device, the start-up's sign-in sheet signs the device's player in at
// the player's yes; the settings then open the service's achievements sheet, left by its close
// button, and its leaderboards sheet, left by back.
TEST_F(RoadTest, TheSignInSheetSignsInAndTheSettingsOpenTheServicesSheets) {
  const RoadRun road =
      walk("scorer-sheets.txt", {"--with-prefs", kRoadDir + "/pack-score-prefs.json", "--settings-screen"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, {"scorer sheet shown", "scorer login ok", "popup shown scorer_achievements",
                                                 "popup closed scorer_achievements", "popup shown scorer_leaderboards",
                                                 "popup closed scorer_leaderboards"}),
            "")
      << lastLines(road, 30);
}

// A first launch leaves the platform service alone, at start-up and through a second level won
// again; the first win of a third level starts it, which opens its sign-in sheet (nobody on the
// device is signed in).
TEST_F(RoadTest, AFirstLaunchStartsThePlatformServiceAtItsFirstWinOfAThirdLevel) {
  const RoadRun road =
      walk("scorer-first-launch.txt", {"--with-prefs", kRoadDir + "/scorer-first-launch-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors << lastLines(road, 30);
  EXPECT_EQ(TraceList::firstMissing(road.lines, {"result shown 1-2", "level won 1-3", "seam GameCenterBridge init",
                                                 "scorer sheet shown", "result shown 1-3"}),
            "")
      << lastLines(road, 30);
  EXPECT_EQ(std::count(road.lines.begin(), road.lines.end(), "seam GameCenterBridge init"), 1);
}

// A classic win above the level's best is kept and takes the pack's new total to the pack's
// leaderboard (the platform service is unreachable here: the report waits in the player's stored
// reports); the same win on an edited copy of the level file is neither kept nor reported.
TEST_F(RoadTest, AWinAboveTheBestReportsThePackTotalUnlessItsLevelFileWasEdited) {
  const std::filesystem::path edited = dir.file("edited");
  const auto isLevel = [](const std::filesystem::path& file) {
    return file.filename() == "1_01.xml" && file.parent_path().filename() == "maps";
  };
  ASSERT_EQ(copyBundle(edited, isLevel), 1);
  const std::string level = Platform::readFile(std::string(KREL2_BUNDLE_DIR) + "/maps/1_01.xml").value_or("");
  ASSERT_FALSE(level.empty());
  // The same level to play, one comment more.
  ASSERT_TRUE(Platform::writeFileAtomically((edited / "maps/1_01.xml").string(), level + "<!-- edited -->\n"));
  const std::vector<std::string> options = {"--with-prefs", kRoadDir + "/pack-score-prefs.json", "--scorer-player",
                                            "G:1:Chompy", "--play", "1-1"};
  const auto classicScore = [this] { return (saved().getInt32("PREFS_LEVEL_STATUS__0_0") >> 7) & 0x1FFF; };
  const auto storedReports = [this] {
    return Platform::readFile(Platform::joinPath(dir.file("data"), "storedAchievements2_G_1")).value_or("");
  };
  const std::string board = "grp.com.qvstudio.krel2.forest_lb";

  std::vector<std::string> onEdited = options;
  onEdited.insert(onEdited.end(), {"--bundle-dir", edited.string()});
  const RoadRun cheat = walk("pack-score.txt", onEdited);
  ASSERT_EQ(cheat.exitCode, 0) << cheat.errors;
  EXPECT_EQ(TraceList::firstMissing(cheat.lines, {"score not kept 1-1: the level file is not the shipped one",
                                                  "result shown 1-1"}),
            "")
      << lastLines(cheat, 20);
  EXPECT_EQ(classicScore(), 0);
  EXPECT_EQ(storedReports().find("_lb"), std::string::npos) << storedReports();

  const RoadRun genuine = walk("pack-score.txt", options);
  ASSERT_EQ(genuine.exitCode, 0) << genuine.errors;
  EXPECT_EQ(TraceList::firstMissing(genuine.lines, {"result shown 1-1"}), "") << lastLines(genuine, 20);
  const int32_t kept = classicScore();
  EXPECT_GT(kept, 0);
  EXPECT_NE(storedReports().find("\"scores\":{\"" + board + "\":" + std::to_string(kept) + "}"), std::string::npos)
      << storedReports();
}

// A purchase the store delivers again at the start is granted before the first screen; on the
// progress page a restore brings back the bundle the account owns, granted once.
TEST_F(RoadTest, PurchasesAreGrantedOnceAtTheStartAndOnRestore) {
  // The store account: "coins3" paid for while the game was not there to finish it, and the royal
  // bundle bought on another device.
  Platform::setStoreDirectory(dir.file("store"));
  ASSERT_EQ(Platform::Store::addPayment("com.qvstudio.krel2.coins3"), "1");
  Platform::Store::finishTransaction(Platform::Store::addPayment("com.qvstudio.krel2.royalbundle"));
  Platform::Store::reset();
  Platform::setStoreDirectory("");
  // A configuration whose "coins3" counts 300.
  const std::filesystem::path bundle = dir.file("bundle");
  copyBundle(bundle, [](const std::filesystem::path& file) { return file.filename() == "store.xml"; });
  ASSERT_TRUE(Platform::writeFileAtomically(
      (bundle / "store.xml").string(),
      signXmlBody(Krel2::kConfigSigningSecret,
                  "<store><category type=\"0\"><subcategory><sku action=\"coins3\" count=\"300\"/></subcategory>"
                  "</category></store>")));

  const RoadRun run = walk("purchases.txt", {"--bundle-dir", bundle.string(), "--settings-screen", "--dump-prefs"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("purchases-trace.txt")), "") << run.errors;
  auto dumped = [&run](const std::string& key) { return Road::dumped(run, key); };
  EXPECT_EQ(dumped("royalbundle"), "bool true");
  EXPECT_EQ(dumped("com.qvstudio.krel2.hat4"), "int32 2");
  EXPECT_EQ(dumped("com.qvstudio.krel2.coins"), "int32 300");
  EXPECT_EQ(dumped("NUMBER_OF_PURCHASES"), "int32 2");
  // A restore adds no power-ups.
  for (const char* item : {"bombs", "balloons", "teleports", "hints"}) {
    const std::string amount = dumped(std::string("com.qvstudio.krel2.") + item);
    EXPECT_TRUE(amount == "(none)" || amount == "int32 0") << item << ": " << amount;
  }
  // Nothing is left for the next start.
  Platform::setStoreDirectory(dir.file("store"));
  EXPECT_TRUE(Platform::Store::unfinishedTransactions().empty());
  Platform::setStoreDirectory("");
}

}  // namespace

// Every level of the first five packs won with all its medals (the gates open, the chests and
// cartoons done, the hero on the fifth pack's last level): the map is moved on to the candy shop,
// whose first level plays its snail's introduction and is won from its node, and the map's right
// end shows the sign.
TEST_F(RoadTest, WithTheFirstFivePacksWonTheRoadGoesOnIntoTheCandyShopToTheMapsEnd) {
  const RoadRun dump = krel2({"--dump-map"});
  ASSERT_EQ(dump.exitCode, 0) << dump.errors;
  std::string mapText;
  for (const std::string& line : dump.lines) mapText += line + "\n";
  // Won, three stars, both medals: 99 with the challenge medal (bit 4) and the fruit one (bit 20).
  std::string prefs = R"({"PREFS_INAPP_POPUP_SHOWN": true, "PREFS_PLAY_INTRO": false, "PREFS_BLITZ_TUTORIAL_SHOWN": true,
    "PREFS_BLITZ_TUTORIAL_HATS_SHOWN": true, "PREFS_FRUIT_MISSION_TUTORIAL_SHOWN": true,
    "PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED": true, "PREFS_LEVEL_STATUS__5_0": 1)";
  LongRoad::MapLevel candyShop;
  for (const LongRoad::MapLevel& level : LongRoad::mapLevels(mapText)) {
    const int p = LongRoad::packIndex(level.id), l = LongRoad::levelIndex(level.id);
    if (p == 5 && l == 0) candyShop = level;
    if (p >= 5) continue;
    prefs += ", \"PREFS_LEVEL_STATUS__" + std::to_string(p) + "_" + std::to_string(l) + "\": " + std::to_string(99 | 16 | 1 << 20);
  }
  ASSERT_EQ(candyShop.id, "6-1");
  // The hero stands on 5-11, not on the fifth pack's last level, so that the swipes below carry
  // the map the same way however many levels that pack comes to hold.
  prefs += ", \"PREFS_CHOMPEL_PLACE_PACK\": 4, \"PREFS_CHOMPEL_PLACE_LEVEL\": 10";
  for (int gate = 1; gate <= 16; ++gate) prefs += ", \"MAP_GATES_STATE_" + std::to_string(gate) + "\": 2";
  // Chests opened; cartoons offered and paid.
  for (int pack = 1; pack <= 5; ++pack) {
    prefs += ", \"MAP_CHEST_STATE_" + std::to_string(pack) + "\": 3, \"MAP_CARTOON_NODE_STATE_" + std::to_string(pack) + "\": 5";
  }
  const std::string prefsFile = dir.file("pack-six-prefs.json");
  Platform::writeFileAtomically(prefsFile, prefs + "}\n");

  // The snail's introduction once its card has come in; the level as the introduction closes (a
  // shot takes no frame of its own, so the solution's timing stays).
  std::string solution = solutionScript("6_01");
  const std::size_t introClosed = solution.find('\n') + 1;
  ASSERT_NE(solution.find("popup closed CharacterIntroPopup"), std::string::npos) << solution;
  solution = "until popup CharacterIntroPopup within 600\nwait 80\nscreenshot road_pack6_intro.png\n" +
             solution.substr(0, introClosed) + "screenshot road_level_6_1.png\n" + solution.substr(introClosed);
  const std::string node = "AnimatedButtonEx#0 \"" + std::to_string(candyShop.number) + "\"";
  // Two swipes carry the map from the hero to the candy shop's first node, three more to its end.
  const std::string swipe = "swipe 560 700 60 700 20\nwait 90\n";
  const std::string script = dir.file("pack-six.txt");
  Platform::writeFileAtomically(
      script, LongRoad::toTheMap() + swipe + swipe + "until control " + node + " within 300\ntap-control " + node + "\n" +
                  "until trace \"hub shown 6-1\" within 900\nwait 90\ntap 320 765\n" +
                  "until trace \"level start 6-1\" within 900\n" + solution +
                  "until trace \"result shown 6-1\" within 1800\nwait 120\nscreenshot road_pack6_result.png\nwait 1\n" +
                  "tap 160 800\nuntil trace \"node unlocked 6-2\" within 900\nclose-popups 150\n" + swipe + swipe + swipe +
                  "wait 30\nscreenshot road_map_end.png\nwait 1\nquit\n");
  const RoadRun run = walk(script, {"--with-prefs", prefsFile});
  ASSERT_EQ(run.exitCode, 0) << run.errors << lastLines(run, 30);
  for (const char* station : {"road_pack6_intro.png", "road_level_6_1.png", "road_pack6_result.png", "road_map_end.png"}) {
    EXPECT_TRUE(matchesGoldenPng(shot(station), KREL2_ROAD_GOLDEN_DIR, station));
  }
  const Platform::UserDefaults state = saved();
  EXPECT_TRUE(levelStatus(state, 5, 0).won);
  EXPECT_EQ(levelStatus(state, 5, 0).stars, 3);
  EXPECT_TRUE(levelStatus(state, 5, 1).unlocked);
}
