// The cloud page reached from the progress page: Yes switches cloud save on and merges this
// device's progress into the cloud's copy without touching what the device has, No switches it
// off, a missing store closes the page without a sync, and the back key waits for the store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/menus/Krel2CloudAccessor.h"
#include "game/menus/Processing.h"
#include "game/menus/settings/CloudController.h"
#include "game/menus/settings/ProgressController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/CloudMerge.h"
#include "game/social/CloudStorage.h"
#include "platform/CloudKeyValueStore.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "tests/game/menus/settings/SettingsFixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// No server listens here: the store keeps its local copy and answers from it.
constexpr const char* kNoServer = "http://127.0.0.1:1";

// Starts the cloud store and installs an accessor around each test, then walks to the cloud page
// by pressing the same ids as the menus. Outcomes are read from the preferences, the trace, the
// events, the store's copy and whether the progress page still has a child.
class CloudControllerTest : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // The store is reached through static calls and outlives a test, so it is reset both here,
    // before it starts, and in TearDown.
    Platform::CloudKeyValueStore::reset();
    CloudStorage::start(kNoServer, "family", 1);
    Platform::CloudKeyValueStore::setPollSeconds(0);
    CloudAccessor::setCurrent(Krel2CloudAccessor::create(), false);
  }
  // The processing count is shared and nested, one hide for each show. A test that stops between
  // the two would leave it above zero, so it is brought down here before the next test.
  void TearDown() override {
    while (Krel2ProcessingSupervisor::instance().count() > 0) Krel2ProcessingSupervisor::instance().hide();
    CloudAccessor::setCurrent(nullptr, false);
    Platform::CloudKeyValueStore::reset();
    SettingsFixture::TearDown();
  }

  // Settings, then progress, then the cloud row.
  CloudController* openCloudPage() {
    // Each step returns null when its page or row is missing, so the caller's single ASSERT_NE
    // covers the whole path.
    SettingsController* settings = openSettings();
    settings->onButtonPressed(SettingsController::kProgressId);
    progress = dynamic_cast<ProgressController*>(settings->getActiveChildView());
    if (!progress) return nullptr;
    makeImmediate(progress);
    // onButtonPressed is called directly and needs no real button, so this makes sure the row is
    // actually on the page.
    if (!findButton(progress, ProgressController::kCloudId)) return nullptr;
    progress->onButtonPressed(ProgressController::kCloudId);
    return dynamic_cast<CloudController*>(progress->getActiveChildView());
  }
  bool prefOn(QvString* key) const { return resources->prefs->getBool(key); }
  // Takes whichever achievement is registered first, so the tests depend on no particular one. The
  // registry must not be empty.
  static Achievement* firstAchievement() { return Achievement::registry().front(); }

  // Null until openCloudPage sets it. A non-null cloud page implies that this is set too, so tests
  // use it only after asserting the page.
  ProgressController* progress = nullptr;
};

TEST_F(CloudControllerTest, YesSwitchesCloudSaveOnAndSendsTheProgressKeepingEveryAchievement) {
  // A part-way value shows both kinds of damage: a reset would give 0 and an unlock 100. It must
  // be saved before the press that sends it.
  Achievement::savePercent(firstAchievement()->platformId(), 40);
  ProgressPrefs::setLevelStatus(0, 0, 0x3);
  CloudController* page = openCloudPage();
  ASSERT_NE(page, nullptr);
  EXPECT_THAT(buttonIdsIn(page), ElementsAre(0, 1, 2));

  page->onButtonPressed(CloudController::kUseCloudId);
  // Runs the work queued for the main thread, so the checks below see the state after it.
  QvF::MainThread::runPending();
  EXPECT_EQ(progress->getActiveChildView(), nullptr);
  // Zero means that each show made during the sync was matched by a hide.
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
  EXPECT_TRUE(prefOn(PREFS_CLOUD_STORAGE_ON));
  EXPECT_TRUE(prefOn(PREFS_CLOUD_NOTIFICATION_SHOWED));
  EXPECT_THAT(trace, Contains("cloud sync apply"));
  EXPECT_THAT(events, Contains("SETSCR_ICLOUD_ENABLED"));
  // The copy is in the cloud's form, and writing it back left the achievement where it was.
  QvDictionary* copy = CloudStorage::getGameProgress();
  ASSERT_NE(copy, nullptr);
  // The device saves under platformId but the copy is looked up by shortId, so finding the 40 here
  // proves the key was converted.
  auto* percent = dynamic_cast<QvNumber*>(copy->objectForKey(QvString::createWithStdString(firstAchievement()->shortId())));
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(percent->doubleValue(), 40);
  EXPECT_EQ(firstAchievement()->percent(), 40);
  // The key comes from the same helper as the merge, so the test follows the key format. The
  // level's status 0x3 must arrive unchanged.
  auto* level = dynamic_cast<QvNumber*>(copy->objectForKey(QvString::createWithStdString(CloudMerge::levelKey(0, 0))));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->intValue(), 0x3);
}

TEST_F(CloudControllerTest, NoSwitchesCloudSaveOffAndForgetsTheNotice) {
  // Both preferences are first set to true; otherwise the false values below would prove nothing
  // about the press.
  resources->prefs->setBool(true, PREFS_CLOUD_STORAGE_ON, false);
  resources->prefs->setBool(true, PREFS_CLOUD_NOTIFICATION_SHOWED, false);
  CloudController* page = openCloudPage();
  ASSERT_NE(page, nullptr);
  page->onButtonPressed(CloudController::kNoCloudId);
  EXPECT_EQ(progress->getActiveChildView(), nullptr);
  EXPECT_FALSE(prefOn(PREFS_CLOUD_STORAGE_ON));
  EXPECT_FALSE(prefOn(PREFS_CLOUD_NOTIFICATION_SHOWED));
  EXPECT_THAT(trace, Not(Contains("cloud sync apply")));
  EXPECT_THAT(events, Not(Contains("SETSCR_ICLOUD_ENABLED")));
}

TEST_F(CloudControllerTest, YesWithoutTheStoreClosesWithoutASync) {
  CloudController* page = openCloudPage();
  ASSERT_NE(page, nullptr);
  // The store class goes missing while the page shows.
  Platform::CloudKeyValueStore::setUnavailable(true);
  // The page opened while the store was there, so the loss is first met on this press.
  page->onButtonPressed(CloudController::kUseCloudId);
  QvF::MainThread::runPending();
  EXPECT_EQ(progress->getActiveChildView(), nullptr);
  // The failing path must also leave no processing count behind, or it would go on blocking the
  // back key.
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
  EXPECT_THAT(trace, Not(Contains("cloud sync apply")));
  // Null here means that no copy was made, in contrast to the Yes test, where the same call
  // returns the merged progress.
  EXPECT_EQ(CloudStorage::getGameProgress(), nullptr);
  EXPECT_THAT(events, Not(Contains("SETSCR_ICLOUD_ENABLED")));
}

TEST_F(CloudControllerTest, TheBackKeyWaitsWhileTheStoreIsAskedAndTheBackButtonCloses) {
  CloudController* page = openCloudPage();
  ASSERT_NE(page, nullptr);
  // Raises the count by hand to imitate a request in progress, without starting a sync.
  Krel2ProcessingSupervisor::instance().show();
  // True means that the key was handled, yet the page stays open: the press is swallowed rather
  // than passed on.
  EXPECT_TRUE(host->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_EQ(progress->getActiveChildView(), page);
  Krel2ProcessingSupervisor::instance().hide();
  // With the count back at zero, the page's own back button closes it, and no sync is started.
  page->onButtonPressed(CloudController::kBackId);
  EXPECT_EQ(progress->getActiveChildView(), nullptr);
  EXPECT_THAT(trace, Not(Contains("cloud sync apply")));
}

}  // namespace
