// The reset confirmation on the running game's own preferences in a temporary data folder: the
// confirm button resets only after a full three-second hold, the reset reaches the saved file at
// once, and a save that fails is said and tried again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/map/MapStructure.h"
#include "game/menus/settings/ResetController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "tests/game/GameTestSupport.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class ResetControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AnalyticsSupervisor::instance()->listener = [this](const char* event, QvDictionary*) { events.emplace_back(event); };
  }
  void TearDown() override {
    AnalyticsSupervisor::instance()->listener = nullptr;
    qvClear(page);
    GameTest::TearDown();
  }

  // Level 1-4 won with three stars, the first gate open, the last played pack 2; saved.
  void makeProgress() const {
    ProgressPrefs::setStars(0, 3, 3);
    installGatesRoad();
    openGate(1);
    prefs()->setInt(2, PREFS_LAST_PLAYED_PACK, false);
    prefs()->save();
    ASSERT_EQ(ProgressPrefs::getStars(0, 3), 3);
    ASSERT_TRUE(MapStructure::instance().isFirstGateOpened());
  }
  bool progressKept() const {
    return ProgressPrefs::getStars(0, 3) == 3 && MapStructure::instance().isFirstGateOpened() &&
           prefs()->getInt(PREFS_LAST_PLAYED_PACK) == 2;
  }
  static int32_t savedLastPack() {
    Platform::UserDefaults stored(Platform::joinPath(Platform::dataDirectory(), "preferences.json"));
    return stored.getInt32("PREFS_LAST_PLAYED_PACK");
  }

  // Presses the confirm button, holds it for the seconds and lets it go.
  static void hold(ResetController* page, float seconds) {
    auto* button = dynamic_cast<AnimatedTimedButton*>(page->getChildWithName(U"confirm"_qs));
    ASSERT_NE(button, nullptr);
    button->setSize(100, 50);
    button->calculateDrawPosition(true);
    // As drawn at its place with nothing above it (no GL context here).
    RenderStateStack::reset();
    button->worldMatrix = RenderStateStack::getTopMatrix();
    const float x = button->drawX + 50, y = button->drawY + 25;
    ASSERT_TRUE(button->onTouchDown(x, y, 0));
    for (float held = 0; held < seconds - 1e-4f; held += 0.1f) page->update(0.1f);
    button->onTouchUp(x, y, 0);
  }

  ResetController* openPage() {
    qvClear(page);
    page = ResetController::create();
    page->initWithParent(nullptr);
    return page;
  }

  ResetController* page = nullptr;
  std::vector<std::string> events;
};

TEST_F(ResetControllerTest, OnlyAFullHoldResetsAndTheResetIsSavedAtOnce) {
  launch();
  // The launch's own events.
  events.clear();
  makeProgress();
  ResetController* reset = openPage();
  hold(reset, 2.9f);
  EXPECT_TRUE(progressKept());
  EXPECT_THAT(events, IsEmpty());

  hold(reset, 3.1f);
  EXPECT_EQ(ProgressPrefs::getStars(0, 3), 0);
  EXPECT_FALSE(MapStructure::instance().isFirstGateOpened());
  EXPECT_EQ(prefs()->getInt(PREFS_LAST_PLAYED_PACK), 0);
  EXPECT_EQ(savedLastPack(), 0);
  EXPECT_THAT(events, ElementsAre("SETSCR_RESET_APPLIED"));

  // A new run reads the reset progress back.
  quit();
  forgetRunState();
  launch();
  EXPECT_EQ(ProgressPrefs::getStars(0, 3), 0);
  EXPECT_FALSE(MapStructure::instance().isFirstGateOpened());
}

TEST_F(ResetControllerTest, AResetWhoseSaveFailsIsSaidAndSavedAtTheNextSave) {
  launch();
  makeProgress();
  // The data folder is taken away and a file stands in its place: the save cannot be written.
  const std::string data = Platform::dataDirectory();
  const std::string aside = data + "-aside";
  ASSERT_EQ(std::rename(data.c_str(), aside.c_str()), 0);
  ASSERT_TRUE(Platform::writeFileAtomically(data, std::string("not a folder")));

  testing::internal::CaptureStderr();
  hold(openPage(), 3.1f);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said, HasSubstr("could not save the preferences file " + Platform::joinPath(data, "preferences.json")));
  // The reset stands in the running game and reaches the file once the folder is back.
  EXPECT_EQ(ProgressPrefs::getStars(0, 3), 0);
  ASSERT_TRUE(Platform::removePath(data));
  ASSERT_EQ(std::rename(aside.c_str(), data.c_str()), 0);
  EXPECT_EQ(savedLastPack(), 2);
  prefs()->save();
  EXPECT_EQ(savedLastPack(), 0);
}

}  // namespace
