// What the level controller tells the missions and the analytics, the debug menu and the skip
// buttons, the music fader, and the score gate on a changed level file.
#include <gtest/gtest.h>

#include <json/json.h>
#include <algorithm>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "game/level/model/Challenge.h"
#include "game/level/model/LevelScoreGate.h"
#include "game/menus/Krel2CloudAccessor.h"
#include "game/media/SeamLog.h"
#include "game/media/SoundMgr.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/resources/ResourceMgr.h"
#include "game/play/MusicFader.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/GameCenter.h"
#include "game/social/SocialSeams.h"
#include "game/store/QvCoinsHelper.h"
#include "platform/CloudKeyValueStore.h"
#include "platform/FileSystem.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/menus/GameControllerTestSupport.h"

namespace {

class GameControllerEventsTest : public GameControllerTest {
 protected:
  // The mission events the seam recorded, as "ID VALUE".
  static std::vector<std::string> missionEvents() {
    std::vector<std::string> events;
    const std::string head = "Missions::Manager processEvent ";
    for (const std::string& call : SeamLog::calls()) {
      if (call.rfind(head, 0) == 0) events.push_back(call.substr(head.size()));
    }
    return events;
  }
  std::vector<std::string> analyticsEvents() const {
    std::vector<std::string> events;
    for (const std::string& line : lines) {
      if (line.rfind("analytics ", 0) == 0) events.push_back(line.substr(10, line.find(' ', 10) - 10));
    }
    return events;
  }
};

TEST_F(GameControllerEventsTest, EachLevelEventCarriesItsOwnParameters) {
  const std::set<std::string> used = {"balloons", "teleport", "bombs"};
  const std::set<std::string> won = {"already_got_medal", "already_won", "balloons", "bombs", "hint", "level_mission",
                                     "medal", "mission", "money_earned", "powerups", "score", "teleport"};
  const struct {
    const char* event;
    std::set<std::string> keys;
  } cases[] = {
      {"LEVSCR_LEVEL_STARTED", {"already_got_medal", "already_won", "level_mission", "mission"}},
      {"LEVSCR_LEVEL_WON", won},
      {"LEVSCR_LEVEL_LOST",
       {"already_got_medal", "already_won", "balloons", "bombs", "hint", "level_mission", "mission", "powerups", "teleport"}},
      {"PAUSEMENU_RESTARTBT_PRESSED", {"hint", "level_mission", "powerups"}},
      {"LEVSCR_SHOP_PRESSED", {"level_mission", "mission"}},
      {"LEVSCR_MENUBT_PRESSED", {"level_mission"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    QvDictionary* params = QvDictionary::create();
    level->fillAnalyticsParamsF2p(params, c.event);
    std::set<std::string> keys;
    for (const std::string& key : params->toJson().getMemberNames()) keys.insert(key);
    EXPECT_EQ(keys, c.keys);
  }
  // No map node for this level: number 0, mission mode + 1.
  QvDictionary* params = QvDictionary::create();
  GameState::instance().setMode(2);
  level->fillAnalyticsParamsF2p(params, "LEVSCR_LEVEL_STARTED");
  EXPECT_EQ(params->toJson()["level_mission"].asString(), "0_3");
  EXPECT_EQ(params->toJson()["mission"].asInt(), 3);
}

// A start tells mission 4 and the mode's start; a quick win of a level played for the first time
// tells the quick win, the stars, the win without a cut, the pack, the win and the score gained.
TEST_F(GameControllerEventsTest, AStartAndAWinTellTheMissionsInOrder) {
  const struct {
    const char* name;
    int32_t mode;
    std::vector<std::string> start;
  } cases[] = {{"classic", 0, {"4 1", "35 1"}}, {"fruit", 1, {"4 1", "36 1"}}, {"challenge", 2, {"4 1", "37 1"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameState::instance().setMode(c.mode);
    SeamLog::clear();
    lines.clear();
    level->onStart(GameState::kRestart);
    // The reloaded level's old objects go with this frame's pool.
    frames(1);
    EXPECT_EQ(missionEvents(), c.start);
    EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"LEVSCR_LEVEL_STARTED"}));
  }
  GameState::instance().setMode(0);
  level->onStart(GameState::kRestart);
  frames(1);
  SeamLog::clear();
  lines.clear();
  GameState::instance().addStar();
  GameState::instance().win();
  // 4000 points gained from 0: the time bonus of a level won at once and one star; the classic
  // challenge not completed (27) and the coins paid (31) come in between.
  EXPECT_EQ(missionEvents(),
            (std::vector<std::string>{"24 1", "11 1", "14 1", "5 1", "3 1", "27 1", "31 40", "40 4000"}));
  const std::vector<std::string> events = analyticsEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "LEVSCR_LEVEL_WON"), 1);
}

TEST_F(GameControllerEventsTest, ALossTellsTheMissionsAndTheAnalytics) {
  SeamLog::clear();
  GameState::instance().lose();
  EXPECT_EQ(missionEvents().front(), "27 1");
  EXPECT_EQ(analyticsEvents().front(), "LEVSCR_LEVEL_LOST");
}

// The HUD's event 17 opens the debug menu over a frozen level and closes it again; 16 and the
// pause screen's skip go on to the next level.
TEST_F(GameControllerEventsTest, TheDebugMenuOpensAndClosesOverAFrozenLevel) {
  level->onGameHudEvent(GameHud::kNextLevel);
  EXPECT_TRUE(level->getDebugMenu()->isEnabled());
  EXPECT_TRUE(level->isModalShown());
  level->onGameHudEvent(GameHud::kNextLevel);
  EXPECT_FALSE(level->getDebugMenu()->isEnabled());
  EXPECT_FALSE(level->isModalShown());
}

TEST_F(GameControllerEventsTest, TheSkipButtonsGoOnToTheNextLevel) {
  const struct {
    const char* name;
    bool pause;
  } cases[] = {{"HUD", false}, {"pause screen", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pause) openLevel();
    if (c.pause) {
      GameState::instance().pause();
      level->onPauseScreenEvent(PauseScreen::kNext);
    } else {
      level->onGameHudEvent(GameHud::kBlitzLevelFinished);
    }
    frames(kSwitchFrames);
    // Through the compass, which the road shows as the switch to the map.
    EXPECT_TRUE(traced("screen 3 -> 9 immediate music stopped"));
  }
}

// The fader takes the music down over a second when the result comes up and half way back up
// when play goes on; nothing moves while the track is not loaded.
TEST_F(GameControllerEventsTest, TheMusicFadesOutForTheResultAndComesBack) {
  MusicFader* fader = level->getMusicFader();
  ASSERT_NE(fader, nullptr);
  GameState::instance().win();
  ASSERT_NE(fader->getTimeline(MusicFader::kFadeOut), nullptr);
  EXPECT_EQ(fader->getTimeline(MusicFader::kFadeOut)->state, TIMELINE_PLAYING);
  frames(70);
  EXPECT_EQ(fader->getTimeline(MusicFader::kFadeOut)->state, TIMELINE_STOPPED);
  level->onResultScreenEvent(ResultScreen::kReplayFruit);
  EXPECT_EQ(fader->getTimeline(MusicFader::kFadeBack)->state, TIMELINE_PLAYING);
}

// A better score on a level file that is not the one shipped keeps its stars but neither its
// score nor coins, and says so.
TEST_F(GameControllerEventsTest, AWinOnAChangedLevelFileKeepsItsStarsButNotItsScore) {
  ASSERT_TRUE(Platform::writeFileAtomically(bundleDir.file("maps/empty.xml"), "<map><layer/><layer/></map>"));
  const int32_t coins = QvCoinsHelper::getCoins();
  Challenge challenge;
  const GameController::WinRecord record = GameController::recordWin(0, 2, 0, 3, 4750, challenge);
  EXPECT_TRUE(record.starsImproved);
  EXPECT_EQ(ProgressPrefs::getStars(0, 2), 3);
  EXPECT_EQ(ProgressPrefs::getScore(0, 2, 0), 0);
  EXPECT_EQ(record.coins, 0);
  EXPECT_EQ(QvCoinsHelper::getCoins(), coins);
  EXPECT_TRUE(traced("score not kept 1-3: the level file is not the shipped one"));
}

// A kept better classic score takes the pack's new total to the pack's leaderboard; a worse one,
// another mode's and one from a changed level file report nothing. No service answers here, so
// what was reported waits in the player's stored reports, the best per board.
TEST_F(GameControllerEventsTest, AWinAboveTheBestReportsThePackTotal) {
  ProgressPrefs::setScore(0, 0, 0, 1000);
  ProgressPrefs::updateScoresHash(false);
  GameCenter::instance()->signIn("G:1", "Ann");
  auto storedScores = [] {
    Json::Value stored;
    std::istringstream(Platform::readFile(GameCenter::instance()->storedPath()).value_or("{}")) >> stored;
    return stored["scores"];
  };
  const std::string forest = LevelScoreGate::packLeaderboard(0);
  Challenge challenge;
  GameController::recordWin(0, 2, 0, 3, 4750, challenge);
  EXPECT_EQ(storedScores()[forest].asInt64(), 5750);
  GameController::recordWin(0, 2, 0, 3, 4000, challenge);
  GameController::recordWin(0, 3, 1, 3, 4000, challenge);
  ASSERT_TRUE(Platform::writeFileAtomically(bundleDir.file("maps/empty.xml"), "<map><layer/><layer/></map>"));
  GameController::recordWin(0, 4, 0, 3, 4000, challenge);
  const Json::Value scores = storedScores();
  EXPECT_EQ(scores.getMemberNames(), std::vector<std::string>{forest});
  EXPECT_EQ(scores[forest].asInt64(), 5750) << "a changed level file's score would make it 9750";
  GameCenter::instance()->signOut();
}

// Each press tells the analytics its event and the ads theirs: the level-flow ad before a
// restart or a replay of the classic mode, 31 for another mode chosen, 30 for a replay in
// another mode, the native banners 3 for a pause button.
TEST_F(GameControllerEventsTest, EachPressTellsTheAnalyticsAndTheAds) {
  enum Screen { kHud, kPause, kResult };
  const struct {
    const char* name;
    Screen screen;
    int32_t event;
    std::vector<std::string> told;
  } cases[] = {
      {"HUD power-up list", kHud, GameHud::kPowerListToggled, {"analytics LEVSCR_POWERUPLINE_CLOSE"}},
      // The pause screen tells its own placement (25) and the native banners theirs (2) as it
      // comes up.
      {"HUD pause", kHud, GameHud::kPause,
       {"analytics LEVSCR_MENUBT_PRESSED", "ad event 25", "seam MainAdSystem processEvent 2"}},
      {"HUD restart", kHud, GameHud::kRestart, {"analytics LEVSCR_RESTARTBT_PRESSED", "ad event 34"}},
      {"pause continue", kPause, PauseScreen::kResume, {"analytics PAUSEMENU_CONTBT_PRESSED", "seam MainAdSystem processEvent 3"}},
      {"pause restart", kPause, PauseScreen::kRestart,
       {"analytics PAUSEMENU_RESTARTBT_PRESSED", "seam MainAdSystem processEvent 3", "ad event 34"}},
      // Off, then on again for the next cases.
      {"pause sound switch", kPause, PauseScreen::kSound, {"analytics PAUSEMENU_SOUNDBT_PRESSED"}},
      {"pause sound switch again", kPause, PauseScreen::kSound, {"analytics PAUSEMENU_SOUNDBT_PRESSED"}},
      {"result fruit mode", kResult, ResultScreen::kPlayFruit, {"ad event 31"}},
      {"result classic replay", kResult, ResultScreen::kReplayClassic, {"analytics LEVWONSCR_RESTART_PRESSED", "ad event 34"}},
      {"result fruit replay", kResult, ResultScreen::kReplayFruit, {"analytics LEVWONSCR_RESTART_PRESSED", "ad event 30"}},
      // Last: it leaves the level.
      {"pause menu", kPause, PauseScreen::kOffer, {"analytics PAUSEMENU_MENUBT_PRESSED", "seam MainAdSystem processEvent 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.screen == kPause) GameState::instance().pause();
    if (c.screen == kResult) GameState::instance().win();
    lines.clear();
    if (c.screen == kHud) level->onGameHudEvent(c.event);
    if (c.screen == kPause) level->onPauseScreenEvent(c.event);
    if (c.screen == kResult) level->onResultScreenEvent(c.event);
    std::vector<std::string> told;
    for (const std::string& line : lines) {
      if (line.rfind("analytics ", 0) == 0 && line.find("COINS") == std::string::npos) {
        told.push_back(line.substr(0, line.find(' ', 10)));
      } else if (line.rfind("ad event", 0) == 0 || line.rfind("seam MainAdSystem", 0) == 0) {
        told.push_back(line);
      }
    }
    EXPECT_EQ(told, c.told);
    frames(2);
    if (level->isPaused()) GameState::instance().resume();
  }
}

// The volumes the fader sets on the game music: down from 1 to 0 over its second, back up from
// 0.5 to 1; none while the music is not loaded.
TEST_F(GameControllerEventsTest, TheFaderSetsTheMusicVolumeAlongItsSecond) {
  struct VolumeLog : SoundMgr {
    void setSoundVolume(int32_t id, float volume) override { set.push_back({id, volume}); }
    std::vector<std::pair<int32_t, float>> set;
  };
  VolumeLog log;
  QvF::SoundService* installed = QvF::installedSoundService();
  QvF::installSoundService(&log);
  MusicFader* fader = level->getMusicFader();
  const int32_t track = GameController::kGameMusic + prefs()->getInt(PREFS_GAME_MUSIC);
  const bool loaded = app->resourceMgr->getResource(track) != nullptr;
  const struct {
    int32_t timeline;
    float quarter, end;
  } cases[] = {{MusicFader::kFadeOut, 0.75f, 0.0f}, {MusicFader::kFadeBack, 0.625f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeline);
    log.set.clear();
    fader->playTimeline(c.timeline);
    fader->update(0.25f);
    for (int i = 0; i < 4; ++i) fader->update(0.25f);
    if (!loaded) {
      EXPECT_TRUE(log.set.empty());
      continue;
    }
    ASSERT_GE(log.set.size(), 2u);
    EXPECT_EQ(log.set.front().first, track);
    EXPECT_NEAR(log.set.front().second, c.quarter, 1e-4);
    EXPECT_NEAR(log.set.back().second, c.end, 1e-4);
  }
  QvF::installSoundService(installed);
  EXPECT_TRUE(loaded) << "the game music is not loaded in this bundle";
}

// Leaving the level synchronises the cloud save without its first-time notice, which stays as
// it was; the next level of a Blitz match stays on this screen and does not.
TEST_F(GameControllerEventsTest, LeavingSynchronisesTheCloudSaveSilently) {
  // A store whose server never answers, and an accessor that counts what it collects.
  struct CountingAccessor : Krel2CloudAccessor {
    int collected = 0;
    QvDictionary* collectCloudData() override {
      ++collected;
      return Krel2CloudAccessor::collectCloudData();
    }
  };
  Platform::CloudKeyValueStore::setTransport(
      [](const std::string&, const std::string&, const std::string&) { return Platform::CloudKeyValueStore::HttpAnswer(); });
  Platform::CloudKeyValueStore::configure("http://127.0.0.1:9", "family", dataDir.path());
  auto* counter = new CountingAccessor();
  counter->init();
  CloudAccessor::setCurrent(counter, true);
  qvRelease(counter);
  const struct {
    const char* name;
    bool blitz;
    int32_t reason;
    bool noticeShown;
    bool synced;
  } cases[] = {{"to the map", false, 2, false, true},
               {"to the map, notice seen", false, 0, true, true},
               {"next level of a match", true, 3, false, false},
               {"no leave", false, 6, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Blitz::Game match;
    match.state = c.blitz ? 0 : -1;
    match.levels = {{"empty.xml", 0}, {"empty.xml", 0}};
    GameState::instance().setBlitzGame(match);
    prefs()->setBool(c.noticeShown, PREFS_CLOUD_NOTIFICATION_SHOWED, false);
    prefs()->setBool(true, ANLTCS_TUTORIAL_PENDING_RS, false);
    counter->collected = 0;
    level->onLeave(c.reason);
    EXPECT_EQ(counter->collected, c.synced ? 1 : 0);
    EXPECT_EQ(prefs()->getBool(PREFS_CLOUD_NOTIFICATION_SHOWED), c.noticeShown);
    EXPECT_FALSE(prefs()->getBool(ANLTCS_TUTORIAL_PENDING_RS));
    GameState::instance().clearBlitzGame();
  }
  CloudAccessor::setCurrent(nullptr, false);
  Platform::CloudKeyValueStore::reset();
}

}  // namespace
