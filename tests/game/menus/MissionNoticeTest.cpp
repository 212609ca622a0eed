// The missions' completion notice: the banner it is made of, and the screen it shows over, looked
// up when it shows (the root installed with it may be gone by then).
#include "game/menus/MissionNotice.h"

#include <gtest/gtest.h>

#include "game/progress/AchievementNotifications.h"
#include "game/progress/Missions.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/View.h"
#include "tests/game/menus/EconomyPopupsFixture.h"

namespace {

// Checks that the hooks MissionNotice::install() puts into the mission manager work out their
// answer when called, not when installed. The root provider reads this pointer on each call, so
// changing it swaps the root under hooks already in place.
View* shownRoot = nullptr;

class MissionNoticeTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({IMAGE_MENU_POPUP_ACHIEV});
  }
  // The manager is a singleton, so hooks left in it would carry over into later tests. The pointer
  // is cleared too, since the provider lambda reads it and would otherwise hand out this test's
  // root.
  void TearDown() override {
    Missions::Manager::instance().noticeView = nullptr;
    Missions::Manager::instance().makeNotice = nullptr;
    shownRoot = nullptr;
    EconomyPopupsTest::TearDown();
  }
};

TEST_F(MissionNoticeTest, TheNoticeGoesOverTheRootThatIsThereWhenItShows) {
  MissionNotice::install();
  Missions::Manager& missions = Missions::Manager::instance();
  View::setRootViewProvider([] { return shownRoot; });
  EXPECT_EQ(missions.noticeView(), nullptr) << "no root, no screen";
  View* root = View::create();
  View* screen = View::create();
  root->addChildView(screen);
  root->setActiveChildView(screen);
  shownRoot = root;
  EXPECT_EQ(missions.noticeView(), screen);
  // This root has no active child, so the root itself is the expected view.
  View* later = View::create();
  shownRoot = later;
  EXPECT_EQ(missions.noticeView(), later) << "a root made after the installation";

  BaseElement* notice = missions.makeNotice("Win 10 levels");
  ASSERT_NE(notice, nullptr);
  EXPECT_GT(notice->width, 0);
  ASSERT_NE(notice->name, nullptr);
  EXPECT_EQ(notice->name->toStdString(), AchievementNotificationView::kContainerName) << "the achievements' banner";
}

}  // namespace
