// The sibling game's popups in the running game: which buttons the confirmation offers to whom,
// the chain confirm -> notify -> share, the contact entry's alerts (a cancelled or refused entry
// keeps the popup and stores nothing), share only while the game is in front, and the final
// popup's store button without a store id.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/menus/Krel2RootController.h"
#include "game/menus/popups/PromoPopups.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/Alerts.h"
#include "platform/Device.h"
#include "platform/Sheets.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/PopupCloser.h"
#include "tests/game/GameTestSupport.h"

namespace {

using ::testing::ElementsAre;

void collectButtons(BaseElement* element, std::set<int32_t>* ids) {
  if (!element) return;
  if (auto* button = dynamic_cast<Button*>(element)) ids->insert(button->buttonID);
  for (int32_t i = 0; i < element->childrenCount(); ++i) collectButtons(element->getChild(i), ids);
}

std::vector<int32_t> buttonsOf(Popup* popup) {
  std::set<int32_t> ids;
  collectButtons(popup, &ids);
  return {ids.begin(), ids.end()};
}

std::string stored(Krel2Preferences* prefs, QvString* key) {
  QvString* value = prefs->getString(key);
  return value ? value->toStdString() : std::string();
}

// Whether a queued share answer is still waiting (the sheet was not shown): the next alert takes it.
bool shareAnswerStillQueued() {
  Platform::Alert probe;
  probe.buttons = {"cancel", "mail"};
  return Platform::presentAlert(probe).button == 1;
}

class PromoPopupsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    prefs()->setBool(false, PREFS_PLAY_INTRO, false);
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    frames(120);
    Platform::clearAlertAnswers();
    watcher = RoadTrace::watch([this](const std::string& line) {
      if (line.rfind("popup", 0) == 0 && line.find("Promo") != std::string::npos) popups.push_back(line);
    });
  }
  void TearDown() override {
    RoadTrace::unwatch(watcher);
    Platform::clearAlertAnswers();
    Platform::setSystemVersion("9.0");
    GameTest::TearDown();
  }
  template <class P>
  P* shown(P* popup) {
    popup->delegate = &PopupCloser::instance();
    popup->showInCurrentView();
    frames(60);  // flown in
    return popup;
  }
  // The entry alert answers on the main thread's next pass, then the popups move on.
  void answerAlert() {
    QvF::MainThread::runPending();
    frames(60);
  }
  void setRestricted(bool restricted) { prefs()->setBool(restricted, PREFS_COPPA_RESTRICTED, false); }

  std::vector<std::string> popups;
  int32_t watcher = 0;
};

// The notify button (10) for an unrestricted player on the badge's type only; the share button
// (11) for an unrestricted player wherever the platform has the share sheet.
TEST_F(PromoPopupsTest, TheConfirmationOffersNotifyAndShareByTypePlayerAndPlatform) {
  const struct {
    int32_t type;
    bool restricted;
    const char* system;
    std::vector<int32_t> buttons;
  } cases[] = {
      {1, false, "9.0", {0, 10, 11}}, {2, false, "9.0", {0, 11}}, {1, true, "9.0", {0}},
      {2, true, "9.0", {0}},          {1, false, "5.1", {0, 10}}, {2, false, "5.1", {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + (c.restricted ? " restricted" : "") + " system " + c.system);
    setRestricted(c.restricted);
    Platform::setSystemVersion(c.system);
    PromoConfirmPopup* popup = PromoConfirmPopup::create()->initWithType(c.type);
    EXPECT_EQ(buttonsOf(popup), c.buttons);
    EXPECT_EQ(popup->getChildWithName(U"shareButton"_qs) != nullptr, c.buttons.back() == 11);
  }
}

// The notify button closes the confirmation and the contact choice follows; a confirmed e-mail
// is stored as typed and the share invitation follows that.
TEST_F(PromoPopupsTest, NotifyThenAConfirmedAddressLeadsToTheShareInvitation) {
  PromoConfirmPopup* confirm = shown(PromoConfirmPopup::create()->initWithType(1));
  confirm->onButtonPressed(PromoPopup::kFirstButton);
  frames(60);
  // The next popup is on its way before the confirmation has left.
  ASSERT_THAT(popups, ElementsAre("popup shown PromoConfirmPopup", "popup shown PromoNotifyMePopup",
                                  "popup closed PromoConfirmPopup button 0"));
  auto* notify = dynamic_cast<PromoNotifyMePopup*>(root()->getTopmostView()->getChildWithName(U"PromoNotifyMePopup"_qs));
  ASSERT_NE(notify, nullptr);
  frames(60);
  Platform::queueAlertAnswer("Kid.Fan@Example.org");
  notify->onButtonPressed(PromoPopup::kFirstButton);
  answerAlert();
  EXPECT_EQ(stored(prefs(), PREFS_PROMO_NOTIFY_EMAIL), "Kid.Fan@Example.org");
  EXPECT_THAT(popups, ElementsAre("popup shown PromoConfirmPopup", "popup shown PromoNotifyMePopup",
                                  "popup closed PromoConfirmPopup button 0", "popup shown PromoSharePopup",
                                  "popup closed PromoNotifyMePopup button 0"));
}

// Each entry as the alert answers it: what is stored and whether the popup stays. A cancelled
// alert (no answer) and a text its rule refuses keep the popup and store nothing; a phone number
// is stored as "+" and its digits, whatever the player typed around them.
TEST_F(PromoPopupsTest, TheEntryAlertsStoreOnlyAConfirmedContact) {
  const struct {
    int32_t button;
    const char* answer;  // null: no answer, the alert is cancelled
    const char* email;
    const char* phone;
    bool closes;
  } cases[] = {
      {10, nullptr, "", "", false},
      {10, "a@b", "", "", false},
      {10, "a@b.c.d", "", "", false},
      {10, "first.last@mail.com", "first.last@mail.com", "", true},
      {11, nullptr, "", "", false},
      {11, "555 1234", "", "", false},
      {11, "1 (555) 123-4567", "", "+15551234567", true},
      {11, "4915512345678", "", "+4915512345678", true},
      {11, "call me", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.answer ? c.answer : "(cancelled)"));
    prefs()->removeKey(PREFS_PROMO_NOTIFY_EMAIL, false);
    prefs()->removeKey(PREFS_PROMO_NOTIFY_PHONE, false);
    popups.clear();
    PromoNotifyMePopup* notify = shown(PromoNotifyMePopup::create());
    QvRef<PromoNotifyMePopup> keep(notify);
    if (c.answer) Platform::queueAlertAnswer(c.answer);
    notify->onButtonPressed(c.button);
    answerAlert();
    EXPECT_EQ(stored(prefs(), PREFS_PROMO_NOTIFY_EMAIL), c.email);
    EXPECT_EQ(stored(prefs(), PREFS_PROMO_NOTIFY_PHONE), c.phone);
    EXPECT_EQ(notify->submitted, c.closes);
    EXPECT_EQ(std::count(popups.begin(), popups.end(), "popup closed PromoNotifyMePopup button 0"), c.closes ? 1 : 0);
    if (!c.closes) notify->onButtonPressed(0);
    frames(60);
    // Whatever follows is closed for the next case.
    if (auto* share = root()->getTopmostView()->getChildWithName(U"PromoSharePopup"_qs)) {
      dynamic_cast<Popup*>(share)->onButtonPressed(0);
      frames(60);
    }
  }
}

// A restricted player who confirms a contact is never invited to share, nor is one on a system
// without the share sheet.
TEST_F(PromoPopupsTest, NoShareInvitationForARestrictedPlayerOrWithoutTheSheet) {
  for (const bool restricted : {true, false}) {
    SCOPED_TRACE(restricted ? "restricted" : "no share sheet");
    setRestricted(restricted);
    Platform::setSystemVersion(restricted ? "9.0" : "5.1");
    popups.clear();
    PromoNotifyMePopup* notify = shown(PromoNotifyMePopup::create());
    Platform::queueAlertAnswer("a@b.com");
    notify->onButtonPressed(PromoPopup::kFirstButton);
    answerAlert();
    EXPECT_THAT(popups, ElementsAre("popup shown PromoNotifyMePopup", "popup closed PromoNotifyMePopup button 0"));
  }
}

// Share shows the sheet only while the game is in front; in the background the press does nothing.
TEST_F(PromoPopupsTest, ShareWhileTheGameIsInTheBackgroundDoesNothing) {
  for (const bool suspended : {true, false}) {
    SCOPED_TRACE(suspended ? "in the background" : "in front");
    PromoSharePopup* share = shown(PromoSharePopup::create());
    PromoConfirmPopup* confirm = shown(PromoConfirmPopup::create()->initWithType(2));
    root()->suspended = suspended;
    for (PromoPopup* popup : std::vector<PromoPopup*>{share, confirm}) {
      Platform::queueShareAnswer(true);
      popup->onButtonPressed(popup == share ? PromoPopup::kFirstButton : PromoPopup::kSecondButton);
      EXPECT_EQ(shareAnswerStillQueued(), suspended);
      Platform::clearAlertAnswers();
    }
    root()->suspended = false;
    share->onButtonPressed(0);
    confirm->onButtonPressed(0);
    frames(60);
  }
}

// The place in line stays within 50000..99999 and follows the engine's random source.
TEST_F(PromoPopupsTest, ThePlaceInLineIsDrawnFromTheRange) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    QvF::Random::seed(seed);
    const int32_t place = PromoSharePopup::create()->placeInLine;
    EXPECT_GE(place, 50000);
    EXPECT_LE(place, 99999);
    QvF::Random::seed(seed);
    EXPECT_EQ(PromoSharePopup::create()->placeInLine, place);
  }
}

// Each final popup counts itself; its store button, with no store id in this edition, sets the
// count to 3 and closes without opening anything.
TEST_F(PromoPopupsTest, TheFinalPopupCountsItselfAndItsStoreButtonClosesWithoutAStoreId) {
  ASSERT_EQ(PromoConfig::instance()->getAppId(), nullptr);
  PromoFinalPopup* first = shown(PromoFinalPopup::create());
  first->onButtonPressed(0);
  frames(60);
  EXPECT_EQ(prefs()->getInt(PREFS_PROMO_FINAL_POPUP_SHOWN_TIMES), 1);
  PromoFinalPopup* second = shown(PromoFinalPopup::create());
  EXPECT_EQ(prefs()->getInt(PREFS_PROMO_FINAL_POPUP_SHOWN_TIMES), 2);
  EXPECT_EQ(buttonsOf(second), (std::vector<int32_t>{0, 10}));
  second->onButtonPressed(PromoPopup::kFirstButton);
  frames(60);
  EXPECT_EQ(prefs()->getInt(PREFS_PROMO_FINAL_POPUP_SHOWN_TIMES), 3);
  EXPECT_THAT(popups, ElementsAre("popup shown PromoFinalPopup", "popup closed PromoFinalPopup button 0",
                                  "popup shown PromoFinalPopup", "popup closed PromoFinalPopup button 0"));
}

// Each contact popup keeps its own alert delegate: one that goes away while another's alert is up
// (a shared slot would free the other's delegate with it) leaves the other's entry working.
TEST_F(PromoPopupsTest, AContactPopupThatGoesAwayLeavesAnotherOnesEntryWorking) {
  PromoNotifyMePopup* first = shown(PromoNotifyMePopup::create());
  PromoNotifyMePopup* second = shown(PromoNotifyMePopup::create());
  QvRef<PromoNotifyMePopup> keep(second);
  Platform::queueAlertAnswer("15551234567");
  second->onButtonPressed(PromoPopup::kSecondButton);
  first->onButtonPressed(0);
  frames(60);  // the first has left and is gone
  answerAlert();
  EXPECT_TRUE(second->submitted);
  EXPECT_EQ(stored(prefs(), PREFS_PROMO_NOTIFY_PHONE), "+15551234567");
}

}  // namespace
