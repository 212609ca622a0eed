/*
 * Tests the banner systems without a server: a test parses a small configuration into an XML tree,
 * hands it to applyConfig() and checks which banners are listed or chosen and what is stored.
 * Pictures are drawn into the caches folder first, since a banner without a readable one is not
 * chosen. Display counts and campaign records live in the preferences and the session count is
 * static, so they outlive a single system; tests use this to play a later run and must reset what
 * they do not want to carry over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/ads/Banner.h"
#include "game/ads/BannerSystem.h"
#include "game/ads/CurtainBannerSystem.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/ads/BannerPictures.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;

class BannerSystemTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    // With a virtual clock the day moves only when a test advances it, so the daily limit can be
    // checked to the second.
    QvF::Clock::setVirtual(1700000000.0);
    InterstitialBannerSystem::resetSessionCountForTests();
  }
  void TearDown() override {
    QvF::Clock::setReal();
    // The session count is static and would otherwise reach the next test in the same process.
    InterstitialBannerSystem::resetSessionCountForTests();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    qvClear(document);
    EngineTest::TearDown();
  }
  // The root of a configuration with this body; the banners' pictures are drawn for ids 1 to 9.
  XMLNode* config(const std::string& body) {
    // Every call draws all nine pictures again. A test that needs a damaged one must therefore
    // write it after its last call of config().
    for (int id = 1; id <= 9; ++id) writeBannerPicture(id, drawAdCreativePng("system-" + std::to_string(id), 32, 20));
    // Releases the document of the previous call, and is passed null at the first. The returned
    // root belongs to the document, so a root from an earlier call must not be used any more.
    qvClear(document);
    document = XMLDocument::create();
    document->retain();
    const std::string text = "<feeder><response>change</response>" + body + "</feeder>";
    // A fatal assertion cannot stand in a function that returns a value, so a parse error is only
    // recorded here.
    EXPECT_TRUE(document->parseBytes(text.data(), text.size()));
    return document->root;
  }
  // The picture id equals the banner id, which matches the files that config() draws for ids 1 to
  // 9.
  static std::string banner(int id, int weight, const std::string& type = "interstitial",
                            const std::string& locations = "between_levels") {
    return "<banner id='" + std::to_string(id) + "' type='" + type + "' location='" + locations + "' weight='" +
           std::to_string(weight) + "' image_id='" + std::to_string(id) + "'><url>lk:" + std::to_string(id) + "</url></banner>";
  }
  static std::vector<int32_t> ids(const BaseBannerSystem& system) {
    std::vector<int32_t> list;
    for (BaseBanner* banner : system.getBanners()) list.push_back(banner->id);
    return list;
  }
  // Choosing is not a mere query: a successful call counts as a display in the preferences and
  // towards the limits. 0 stands for no choice, as no banner here has that id.
  static int32_t chosenId(InterstitialBannerSystem& system) {
    BaseBanner* chosen = system.chooseBanner();
    return chosen ? chosen->id : 0;
  }

  Preferences* prefs = nullptr;
  XMLDocument* document = nullptr;
};

// Banners 3 to 8 each miss one condition of the first system: type, location, url, type given at
// all, element name, exact location. Banner 8 shows that a location is compared as a whole name
// and not by its beginning.
TEST_F(BannerSystemTest, ASystemTakesTheBannersOfItsTypeAndLocationInOrder) {
  XMLNode* root = config(banner(1, 1) + banner(2, 1, "interstitial", "after_load,between_levels") +
                         banner(3, 1, "curtain", "between_levels") + banner(4, 1, "interstitial", "after_load") +
                         "<banner id='5' type='interstitial' location='between_levels'/>" +  // no url
                         "<banner id='6' location='between_levels'><url>u</url></banner>" +  // no type
                         "<promo id='7' type='interstitial' location='between_levels'><url>u</url></promo>" +
                         banner(8, 1, "interstitial", "between_levels_x"));
  InterstitialBannerSystem between(kBannerBetweenLevels);
  between.applyConfig(root);
  EXPECT_THAT(ids(between), ElementsAre(1, 2));
  InterstitialBannerSystem afterLoad(kBannerAfterLoad);
  afterLoad.applyConfig(root);
  EXPECT_THAT(ids(afterLoad), ElementsAre(2, 4));
  between.applyConfig(config(""));
  EXPECT_TRUE(between.getBanners().empty()) << "each configuration replaces the list";
}

TEST_F(BannerSystemTest, TheFirstChoiceIsTheHeaviestAndLaterOnesFollowTheWeights) {
  InterstitialBannerSystem system(kBannerBetweenLevels);
  system.applyConfig(config(banner(1, 5) + banner(2, 9) + banner(3, 9)));
  // Makes the thousand draws repeatable, so the tolerance below either holds at each run or at
  // none.
  QvF::Random::seed(1);
  EXPECT_EQ(chosenId(system), 2) << "the first of the heaviest";
  std::map<int32_t, int> counts;
  const int draws = 1000;
  for (int i = 0; i < draws; ++i) ++counts[chosenId(system)];
  EXPECT_EQ(counts[0], 0);
  // The weights add up to 5 + 9 + 9 = 23, so banner 1 should take about 0.22 of the draws and the
  // other two about 0.39 each.
  EXPECT_NEAR(counts[1] / double(draws), 5.0 / 23, 0.04);
  EXPECT_NEAR(counts[2] / double(draws), 9.0 / 23, 0.04);
  EXPECT_NEAR(counts[3] / double(draws), 9.0 / 23, 0.04);
  // Equal to the loop's count because the first choice went to banner 2, whose own total would be
  // one higher.
  EXPECT_EQ(prefs->getInt(U"KEY_INTERSTITIAL_TIMES_SHOWN_1_1"_qs), counts[1]);
}

TEST_F(BannerSystemTest, NothingIsChosenWithoutWeightOrPicture) {
  InterstitialBannerSystem weightless(kBannerBetweenLevels);
  // The first choice and the later ones work differently, so both are tried: one looks for the
  // heaviest, the other walks along the weights.
  weightless.applyConfig(config(banner(1, 0) + banner(2, 0)));
  EXPECT_EQ(weightless.chooseBanner(), nullptr) << "first choice: nothing weighs more than 0";
  EXPECT_EQ(weightless.chooseBanner(), nullptr) << "weighted walk over a total of 0";
  InterstitialBannerSystem unready(kBannerBetweenLevels);
  unready.applyConfig(config(banner(1, 5)));
  // Spoils the picture after the configuration was applied; the banner must still be refused, so
  // readiness counts at the moment of choosing.
  writeBannerPicture(1, "\x89PNG cut");
  EXPECT_EQ(unready.chooseBanner(), nullptr);
  EXPECT_EQ(prefs->getInt(KEY_INTERSTITIALS_SHOWS_DAY), 0) << "nothing counted";
}

TEST_F(BannerSystemTest, LimitsPerDaySessionAndLifetime) {
  InterstitialBannerSystem daily(kBannerBetweenLevels);
  daily.applyConfig(config(banner(1, 5) + "<bms_game_parameter_interstitials_max_per_day>2</bms_game_parameter_interstitials_max_per_day>"));
  EXPECT_EQ(chosenId(daily), 1);
  EXPECT_EQ(chosenId(daily), 1);
  EXPECT_EQ(chosenId(daily), 0) << "two a day";
  // The two displays fall on the starting second. At 86400 seconds the limit still holds, and at
  // 86402 a new day has begun, so the boundary itself belongs to the old day.
  QvF::Clock::advance(86400.0);
  EXPECT_EQ(chosenId(daily), 0) << "exactly a day later the day has not ended";
  QvF::Clock::advance(2.0);
  EXPECT_EQ(chosenId(daily), 1) << "a new counting day";

  // The part above made three displays in this session. Without the reset the limit of one would
  // already be passed before the first choice.
  InterstitialBannerSystem::resetSessionCountForTests();
  InterstitialBannerSystem perSession(kBannerAfterLoad);
  perSession.applyConfig(config(banner(1, 5, "interstitial", "after_load") +
                                "<bms_game_parameter_interstitials_max_per_session>1</bms_game_parameter_interstitials_max_per_session>"));
  EXPECT_EQ(chosenId(perSession), 1);
  EXPECT_EQ(chosenId(perSession), 0);

  InterstitialBannerSystem::resetSessionCountForTests();
  InterstitialBannerSystem lifetime(kBannerBetweenLevels);
  XMLNode* root = config(banner(7, 5) + banner(8, 1) +
                         "<bms_game_parameter_interstitials_max_lifetime>3</bms_game_parameter_interstitials_max_lifetime>");
  prefs->setInt(0, KEY_INTERSTITIALS_SHOWS_DAY, false);
  lifetime.applyConfig(root);
  // Two earlier displays are planted, so the next one is the third and reaches the limit. Banner 7
  // is chosen first for its weight of 5 against 1.
  prefs->setInt(2, U"KEY_INTERSTITIAL_TIMES_SHOWN_7_1"_qs, false);
  EXPECT_EQ(chosenId(lifetime), 7) << "its third time";
  EXPECT_THAT(ids(lifetime), ElementsAre(7, 8)) << "gone only at the next update";
  // Called for its effect on the list: the used-up banner 7 is removed during this choice, not
  // when its last display was counted.
  chosenId(lifetime);
  EXPECT_THAT(ids(lifetime), ElementsAre(8));
}

TEST_F(BannerSystemTest, BetweenLevelsPlacesComeFromTheLocationList) {
  InterstitialBannerSystem system(kBannerBetweenLevels);
  EXPECT_FALSE(system.canShowAt(0, 0)) << "no configuration";
  // The list counts packs and levels from 1, canShowAt() from 0: "2-7" allows pack 1, level 6. The
  // case of pack 6, level 1 would pass only if the two were swapped.
  system.applyConfig(config(banner(1, 5) + "<bms_game_parameter_interstitials_locations>1-1,2-7</bms_game_parameter_interstitials_locations>" +
                            "<bms_game_parameter_interstitials_sessions>4</bms_game_parameter_interstitials_sessions>"));
  const struct {
    int32_t pack, level;
    bool shown;
  } cases[] = {{1, 6, true}, {0, 0, true}, {1, 5, false}, {6, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(system.canShowAt(c.pack, c.level), c.shown) << c.pack << "-" << c.level;
  EXPECT_EQ(system.getSessions(), 4);
}

// The weights are 3, 1, 3 and 2, which gives 2, 4, 1, 3: the two banners of weight 3 keep the
// order of the configuration.
TEST_F(BannerSystemTest, MoreGamesAreListedLightestFirstInAStableOrder) {
  MoreGamesBannerSystem system(kBannerMainMenu);
  system.applyConfig(config(banner(1, 3, "more_games", "main_menu") + banner(2, 1, "more_games", "main_menu") +
                            banner(3, 3, "more_games", "main_menu") + banner(4, 2, "more_games", "main_menu")));
  EXPECT_THAT(ids(system), ElementsAre(2, 4, 1, 3));
  EXPECT_TRUE(system.hasAcceptedBanner());
  ASSERT_NE(system.findBannerById(3), nullptr);
  EXPECT_EQ(system.findBannerById(3)->url, "lk:3");
  EXPECT_EQ(system.findBannerById(5), nullptr);
  for (int id = 1; id <= 4; ++id) writeBannerPicture(id, "not a picture");
  EXPECT_FALSE(system.hasAcceptedBanner()) << "no picture is ready";
}

TEST_F(BannerSystemTest, TheCurtainPagesThroughWhatItsFilterAccepts) {
  struct Heard : CurtainBannerSystemDelegate {
    void onBannersChanged(bool several) override { heard.push_back(several); }
    std::vector<bool> heard;
  } owner;
  // Declared after its delegate, so it is destroyed first and never holds a pointer to a dead one.
  CurtainBannerSystem curtain(kBannerMainMenu);
  curtain.delegate = &owner;
  EXPECT_EQ(curtain.getCurrentBanner(), nullptr);
  curtain.selectNextBanner();
  curtain.rotateToNextWeighted();
  EXPECT_EQ(curtain.currentIndex, 0) << "nothing to page through";
  // Banners 1 and 3 have no weight. Paging by hand still stops at them and the first is current at
  // the start, but the weighted rotation goes only between 2 and 4.
  curtain.applyConfig(config(banner(1, 0, "curtain", "main_menu") + banner(2, 3, "curtain", "main_menu") +
                             banner(3, 0, "curtain", "main_menu") + banner(4, 1, "curtain", "pause_menu,main_menu")));
  EXPECT_THAT(owner.heard, ElementsAre(true));
  EXPECT_EQ(curtain.getCurrentBanner()->id, 1);
  curtain.rotateToNextWeighted();
  EXPECT_EQ(curtain.getCurrentBanner()->id, 2);
  curtain.rotateToNextWeighted();
  EXPECT_EQ(curtain.getCurrentBanner()->id, 4) << "the weightless one is passed over";
  curtain.rotateToNextWeighted();
  EXPECT_EQ(curtain.getCurrentBanner()->id, 2) << "wrapping round";
  curtain.selectPreviousBanner();
  EXPECT_EQ(curtain.getCurrentBanner()->id, 1);
  curtain.selectPreviousBanner();
  EXPECT_EQ(curtain.getCurrentBanner()->id, 4);

  // Only 1 and 3 pass, so the search goes on from the refused banner 4 and wraps round to 1.
  curtain.setFilter([](BaseBanner* banner) { return banner->id % 2 == 1; });
  EXPECT_EQ(curtain.getCurrentBanner()->id, 1) << "the current banner was refused: the next accepted one";
  EXPECT_TRUE(curtain.hasSeveralAcceptedBanners());
  curtain.rotateToNextWeighted();
  EXPECT_EQ(curtain.getCurrentBanner()->id, 1) << "no accepted banner has a weight";
  // With everything refused, getCurrentBanner() still returns the banner at the start and not
  // null, so hasAcceptedBanner() is the call that tells whether it may be shown.
  curtain.setFilter([](BaseBanner*) { return false; });
  curtain.selectNextBanner();
  EXPECT_EQ(curtain.getCurrentBanner()->id, 1) << "back at the start";
  EXPECT_FALSE(curtain.hasAcceptedBanner());
  curtain.applyConfig(config(banner(5, 1, "curtain", "main_menu")));
  // Two entries after two configurations: setting a filter does not notify the delegate.
  EXPECT_THAT(owner.heard, ElementsAre(true, false));
}

TEST_F(BannerSystemTest, ACampaignBannerIsForcedOnceOnTheLaunchesTheSessionsPick) {
  // Campaign 5 names banners 9 and 3. There is no banner 9 at this place, so the next in the list,
  // 3, is taken.
  const std::string forced = "<forceshow id='5'>9,3</forceshow><bms_game_parameter_curtain_sessions>3</bms_game_parameter_curtain_sessions>";
  CurtainBannerSystem curtain(kBannerPauseMenu);
  EXPECT_EQ(curtain.forceShowId, -1);
  EXPECT_EQ(curtain.takeForcedBanner(), nullptr);
  curtain.applyConfig(config(banner(2, 1, "curtain", "pause_menu") + banner(3, 1, "curtain", "pause_menu") + forced));
  EXPECT_EQ(curtain.forceShowId, 5);
  EXPECT_EQ(curtain.forcedBannerId, 3);
  // Ids are stored one higher than they are: 5 as 6 and 3 as 4. A missing preference reads as 0
  // and so gives -1, the value for no campaign.
  EXPECT_EQ(prefs->getInt(U"LAST_FORCESHOW_0_1"_qs), 6);
  EXPECT_EQ(prefs->getInt(U"LAST_FORCEBANNER_0_1"_qs), 4);
  ASSERT_NE(curtain.takeForcedBanner(), nullptr);
  // Taking the banner does not use it up, as the second call shows; only markForceShown() ends the
  // campaign.
  EXPECT_EQ(curtain.takeForcedBanner()->id, 3);
  std::vector<int32_t> offered;
  for (int32_t launch = 1; launch <= 9; ++launch) {
    prefs->setInt(launch, PREFS_LAUNCHES_COUNT, false);
    if (curtain.shouldForceShow()) offered.push_back(launch);
  }
  // With three sessions every third launch is picked, starting at the second: launches 2, 5 and 8
  // leave the remainder 2 when divided by 3.
  EXPECT_THAT(offered, ElementsAre(2, 5, 8));

  // The next run remembers the campaign; one naming no banner of this place changes nothing.
  CurtainBannerSystem nextRun(kBannerPauseMenu);
  EXPECT_EQ(nextRun.forceShowId, 5);
  nextRun.applyConfig(config(banner(2, 1, "curtain", "pause_menu") + "<forceshow id='8'>7</forceshow>"));
  EXPECT_EQ(nextRun.forceShowId, 5);
  EXPECT_EQ(prefs->getInt(U"LAST_FORCESHOW_0_1"_qs), 6);
  EXPECT_EQ(nextRun.takeForcedBanner(), nullptr) << "its banner is no longer offered";
  EXPECT_TRUE(nextRun.shouldForceShow()) << "one session: every launch";

  // Marked on one system and seen by the other, because the record is in the preferences and
  // belongs to the campaign and the place, not to the object.
  curtain.markForceShown();
  EXPECT_EQ(curtain.takeForcedBanner(), nullptr);
  EXPECT_FALSE(nextRun.shouldForceShow()) << "shown once per campaign and place";
  CurtainBannerSystem mainMenu(kBannerMainMenu);
  mainMenu.applyConfig(config(banner(3, 1, "curtain", "main_menu") + "<forceshow id='5'>3</forceshow>" +
                              "<bms_game_parameter_curtain_sessions>0</bms_game_parameter_curtain_sessions>"));
  EXPECT_NE(mainMenu.takeForcedBanner(), nullptr) << "another place keeps its own record";
  for (int32_t launch = 1; launch <= 4; ++launch) {
    prefs->setInt(launch, PREFS_LAUNCHES_COUNT, false);
    EXPECT_FALSE(mainMenu.shouldForceShow()) << "sessions 0 never force, launch " << launch;
  }
}

}  // namespace
