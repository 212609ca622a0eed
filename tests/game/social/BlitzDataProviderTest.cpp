// The blitz cache is saved like every other saved file (platform/SavedFile.h).
#include "game/social/BlitzDataProvider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"
#include "qvframework/core/Preferences.h"
#include "tests/game/social/BlitzTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Collects the log lines in log and clears the record of unsaved files before and after each test,
// so that a failed save in one is not counted in the next.
class BlitzDataProviderTest : public BlitzTest {
 protected:
  void SetUp() override {
    BlitzTest::SetUp();
    Platform::forgetUnsavedFiles();
    Platform::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it has to go before the fixture does.
    Platform::setLogSink({});
    Platform::forgetUnsavedFiles();
    BlitzTest::TearDown();
  }
  std::vector<std::string> log;
};

TEST_F(BlitzDataProviderTest, AFailedSaveNamesThePathAndTheReason) {
  const std::string caches = Platform::cachesDirectory();
  // Puts a plain file where the caches folder belongs, so nothing can be created beneath it and
  // the save has to fail.
  ASSERT_TRUE(Platform::removePath(caches));
  ASSERT_TRUE(Platform::writeFileAtomically(caches, std::string("a file where the folder goes")));
  const std::string path = Platform::joinPath(caches, "blitz_cache");
  BlitzDataProvider::instance()->saveCache();
  ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
  // The text after the bracket is the reason of the failure, and its wording is left open here.
  EXPECT_THAT(log[0], HasSubstr("could not save the blitz cache " + path + " ("));
  EXPECT_THAT(Platform::unsavedFiles(), ElementsAre(path));
}

TEST_F(BlitzDataProviderTest, TheTemporaryOfAKilledSaveIsRemoved) {
  const std::string path = Platform::joinPath(Platform::cachesDirectory(), "blitz_cache");
  ASSERT_TRUE(Platform::makeDirectories(Platform::cachesDirectory()));
  // A process id no process has (above the kernel's largest).
  const std::string abandoned = path + ".tmp-99999999-0";
  ASSERT_TRUE(Platform::writeFileAtomically(abandoned, std::string("half")));
  BlitzDataProvider::instance()->saveCache();
  EXPECT_FALSE(Platform::pathExists(abandoned));
  // The save itself still goes through beside the cleanup, and logs nothing.
  EXPECT_TRUE(Platform::isRegularFile(path));
  EXPECT_THAT(log, ElementsAre());
}

}  // namespace

namespace {

// Notes the length of the list at each call, so both the number of notifications and their order
// can be checked.
struct ActiveGamesListener : BlitzDataProviderDelegate {
  void onActiveGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>& games) override {
    sizes.push_back(games.size());
  }
  std::vector<size_t> sizes;
};

// The tutorial match joins the running ones once, however many times a map asks for it, before
// and after another match; removing it keeps the other. Every change is told.
TEST_F(BlitzDataProviderTest, TheTutorialMatchJoinsTheRunningMatchesOnce) {
  BlitzDataProvider* provider = BlitzDataProvider::instance();
  Blitz::Game other;
  other.id = 5;
  // Set before the listener joins, so this change is missing from its sizes.
  provider->setActiveGames({other});
  ActiveGamesListener listener;
  provider->addDelegate(&listener);
  provider->addTutorialGame();
  provider->addTutorialGame();
  const std::vector<Blitz::Game>& games = provider->getActiveGames();
  ASSERT_EQ(games.size(), 2u);
  const Blitz::Game& tutorial = games[1];
  EXPECT_TRUE(tutorial.isTutorial());
  EXPECT_EQ(tutorial.state, Blitz::Game::kStarted);
  EXPECT_EQ(tutorial.me.blitzState, Blitz::Player::kStarted);
  EXPECT_EQ(tutorial.opponent.blitzState, Blitz::Player::kTurnDone);
  EXPECT_TRUE(tutorial.opponent.bot);
  ASSERT_EQ(tutorial.levels.size(), 3u);
  EXPECT_EQ(Blitz::Game::getCurrentLevelName(tutorial), "a_blitz_tut1b.xml");
  EXPECT_EQ(tutorial.levels[2].name, "a_blitz_tut3.xml");
  provider->removeTutorialGame();
  ASSERT_EQ(provider->getActiveGames().size(), 1u);
  EXPECT_EQ(provider->getActiveGames()[0].id, 5);
  // The second addTutorialGame leaves the list as it was but still tells the delegate, hence 2
  // twice; the removal then gives 1.
  EXPECT_THAT(listener.sizes, ElementsAre(2u, 2u, 1u));
  // The listener lives on the stack, so it leaves the provider before the test returns. The list
  // is emptied after that, so match 5 is not carried into another test.
  provider->removeDelegate(&listener);
  provider->setActiveGames({});
}

}  // namespace
