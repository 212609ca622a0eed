// The debug screen's numbered actions: what each one shows (a ready-made popup with its buttons,
// a stand-in popup of a later subsystem, a platform alert, or nothing), the alternating test
// values, and that the shared closer closes every popup, whichever button is pressed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/media/SeamLog.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/debug/DebugController.h"
#include "game/menus/popups/PromoPopups.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/PopupCloser.h"
#include "tests/game/GameTestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

void collectButtons(BaseElement* element, std::set<int32_t>* ids) {
  if (auto* button = dynamic_cast<Button*>(element)) ids->insert(button->buttonID);
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    if (BaseElement* child = element->getChild(i)) collectButtons(child, ids);
  }
}

std::vector<int32_t> buttonsOf(Popup* popup) {
  std::set<int32_t> ids;
  collectButtons(popup, &ids);
  return {ids.begin(), ids.end()};
}

class DebugControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    installGatesRoad();  // action 26 shows the first gate of the map
    launch();
    prefs()->setBool(false, PREFS_PLAY_INTRO, false);
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    frames(120);
    DebugController::resetToggles();
    screen = DebugController::create();
    screen->initWithParent(root());
    watcher = RoadTrace::watch([this](const std::string& line) {
      if (line.rfind("popup", 0) == 0) popups.push_back(line);
    });
  }
  void TearDown() override {
    RoadTrace::unwatch(watcher);
    screen->release();
    GameTest::TearDown();
  }

  DebugController* screen = nullptr;
  std::vector<std::string> popups;
  int32_t watcher = 0;
};

enum Kind { kPopup, kSeamPopup, kAlert, kNothing };

struct Expected {
  int32_t index;
  Kind kind;
  const char* name;             // the popup's name (kPopup, kSeamPopup)
  std::vector<int32_t> buttons;  // a ready-made popup's button ids
  const char* seamCall;         // a stand-in's recorded init, or null
  int32_t press = -1;           // the button pressed to close it; -1: the last of its buttons
};

// First presses, from a fresh start of the toggles.
const std::vector<Expected>& expectations() {
  static const std::vector<Expected> table = {
      {0, kNothing, "", {}, nullptr},
      {1, kPopup, "Krel2Popup", {0}, nullptr},
      {2, kNothing, "", {}, nullptr},  // the paid edition's gift
      {3, kPopup, "Krel2Popup", {0, 1}, nullptr},
      {4, kPopup, "Krel2Popup", {0, 1}, nullptr},
      {5, kPopup, "Krel2Popup", {0}, nullptr},
      {6, kPopup, "Krel2Popup", {1, 2}, nullptr},
      {7, kPopup, "Krel2Popup", {0, 1}, nullptr},
      {8, kPopup, "Krel2Popup", {1}, nullptr},
      {9, kPopup, "PowerGiftPopup", {0, 1}, nullptr},
      {10, kPopup, "PowerGiftPopup", {0, 1}, nullptr},
      {11, kPopup, "PowerGiftPopup", {0, 1}, nullptr},
      {12, kPopup, "PowerGiftPopup", {0, 1}, nullptr},
      {13, kAlert, "", {}, "ReviewRequest show"},
      {14, kPopup, "FingertraceSalePopup", {0, 1}, nullptr},
      {15, kPopup, "CoinsSalePopup", {0, 1}, nullptr},
      {16, kPopup, "PowerupSalePopup", {0, 1}, nullptr},
      {17, kPopup, "PowerupSalePopup", {0, 1}, nullptr},
      {18, kPopup, "PowerupSalePopup", {0, 1}, nullptr},
      {19, kPopup, "PowerupSalePopup", {0, 1}, nullptr},
      {20, kPopup, "HatSalePopup", {0, 1}, nullptr},
      {21, kPopup, "facebook", {0, 1}, nullptr},
      {22, kPopup, "OutOfEnergyPopup", {0, 1, 4}, nullptr, 0},  // no coins, no screen: the close button,
      {23, kPopup, "ChestGiftPopup", {0}, nullptr},
      {24, kPopup, "Krel2Popup", {0}, nullptr},
      {25, kPopup, "Krel2Popup", {1, 2}, nullptr},
      {26, kPopup, "Krel2Popup", {0, 2}, nullptr},
      {27, kPopup, "Krel2Popup", {0}, nullptr},
      {28, kPopup, "Krel2Popup", {0}, nullptr},
      {29, kPopup, "Krel2Popup", {1, 3}, nullptr},
      {30, kPopup, "AdsGiftPopup", {0}, nullptr},
      {31, kPopup, "ThanksPopup", {}, nullptr},  // takes no button: it ends with its animation,
      {32, kPopup, "StorePopup", {0, 1}, nullptr},
      {33, kNothing, "", {}, nullptr},
      {34, kPopup, "Krel2Popup", {0}, nullptr},
      {35, kPopup, "Krel2Popup", {1}, nullptr},
      {36, kPopup, "Krel2Popup", {0}, nullptr},
      {37, kPopup, "Krel2Popup", {1}, nullptr},
      {38, kPopup, "Krel2Popup", {1}, nullptr},
      {39, kPopup, "SuperiorBundlePopup", {0, 1}, nullptr},
      {40, kPopup, "BlitzInvitationPopup", {0, 1, 2}, nullptr},
      {41, kPopup, "BlitzRewardPopup", {0, 2}, nullptr},
      {42, kPopup, "Krel2Popup", {1}, nullptr},
      {43, kPopup, "Krel2Popup", {1, 2}, nullptr},
      {44, kPopup, "Krel2Popup", {1, 2}, nullptr},
      {45, kPopup, "blitzHat", {0, 1}, nullptr},
      {46, kPopup, "Krel2Popup", {0}, nullptr},
      {47, kPopup, "Krel2Popup", {0, 1}, nullptr},  // step 1: string 290 with a close button
      {48, kPopup, "MissionGiftPopup", {0}, nullptr},
      {49, kPopup, "PromoConfirmPopup", {0, 10, 11}, nullptr, 0},  // 10 would lead on, 11 shares
      {50, kPopup, "PromoFinalPopup", {0, 10}, nullptr},
      {51, kPopup, "PromoNotifyMePopup", {0, 10, 11}, nullptr, 0},  // 10 and 11 ask through alerts
      {52, kPopup, "PromoSharePopup", {0, 10}, nullptr, 0},
      {53, kNothing, "", {}, nullptr},
  };
  return table;
}

// Each action once: what it shows, and the popup closes through the closer (a custom button
// closes it too; the messages of 47 keep no delegate and close by their close button).
TEST_F(DebugControllerTest, EveryActionShowsItsPopupAndTheCloserClosesIt) {
  // The made-up Blitz match draws its scores: a seeded draw gives the reward popup its buttons.
  QvF::Random::seed(3);
  ASSERT_EQ(expectations().size(), static_cast<std::size_t>(DebugController::kActionCount + 2));
  for (const Expected& e : expectations()) {
    SCOPED_TRACE("action " + std::to_string(e.index));
    SeamLog::clear();
    popups.clear();
    const int32_t alerts = AlertPresenter::shownCount();
    Popup* popup = screen->runAction(e.index);
    EXPECT_EQ(AlertPresenter::shownCount() > alerts, e.kind == kAlert);
    if (e.seamCall) {
      EXPECT_THAT(SeamLog::calls(), Contains(e.seamCall));
    }
    AlertPresenter::hideAllAlerts();
    if (e.kind == kAlert || e.kind == kNothing) {
      EXPECT_EQ(popup, nullptr);
      continue;
    }
    ASSERT_NE(popup, nullptr);
    QvRef<Popup> keep(popup);  // a popup that ends by itself may be gone from the screen
    EXPECT_EQ(popup->roadName(), e.name);
    if (e.kind == kPopup) {
      EXPECT_EQ(buttonsOf(popup), e.buttons);
    }
    EXPECT_EQ(popup->delegate, e.index == 47 ? nullptr : &PopupCloser::instance());
    frames(60);  // shown: popups take no button while they fly in
    const int32_t press = e.press >= 0 ? e.press : e.buttons.empty() ? 1 : e.buttons.back();
    popup->onButtonPressed(e.index == 47 ? 0 : press);
    frames(60);
    EXPECT_THAT(popups, ElementsAre("popup shown " + std::string(e.name), ::testing::StartsWith("popup closed " + std::string(e.name))));
  }
}

// The alternating actions: the first press gives the first look, the next the other.
TEST_F(DebugControllerTest, TogglesAlternateAcrossPresses) {
  const struct {
    int32_t index;
    std::vector<int32_t> first, second;
  } cases[] = {{29, {1, 3}, {2, 3}}};  // energy first (yes 1), then coins (yes 2)
  for (const auto& c : cases) {
    SCOPED_TRACE("action " + std::to_string(c.index));
    EXPECT_EQ(buttonsOf(screen->runAction(c.index)), c.first);
    EXPECT_EQ(buttonsOf(screen->runAction(c.index)), c.second);
  }
  // The announcement: with its badge and notify button first, then without.
  EXPECT_EQ(dynamic_cast<PromoConfirmPopup*>(screen->runAction(49))->type, 1);
  EXPECT_EQ(dynamic_cast<PromoConfirmPopup*>(screen->runAction(49))->type, 2);
}

// Action 47 cycles through four messages, the fourth a platform alert, then starts over.
TEST_F(DebugControllerTest, TheMessagesComeInTurnTheFourthAnAlert) {
  const int32_t alerts = AlertPresenter::shownCount();
  EXPECT_EQ(buttonsOf(screen->runAction(47)), (std::vector<int32_t>{0, 1}));  // 290, with a close button
  EXPECT_EQ(buttonsOf(screen->runAction(47)), (std::vector<int32_t>{0}));     // 300
  EXPECT_EQ(screen->runAction(47), nullptr);
  EXPECT_EQ(AlertPresenter::shownCount(), alerts + 1);
  AlertPresenter::hideAllAlerts();
  EXPECT_EQ(buttonsOf(screen->runAction(47)), (std::vector<int32_t>{0}));  // 291
}

}  // namespace
