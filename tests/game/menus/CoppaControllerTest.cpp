// The age gate on the real root controller, launched in the US on a fresh store: the ages that
// are answered and what they store, the invalid age that only shakes, the information button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/menus/CoppaController.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/Rollbar.h"
#include "qvframework/visual/Image.h"
#include "tests/game/GameTestSupport.h"

namespace {

class CoppaControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    savedCountry = Platform::countryCode();
    Platform::setCountryCode("US");
    QvNative::forgetCachedDeviceInfo();
    Platform::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    Platform::setLogSink({});
    Platform::setCountryCode(savedCountry);
    QvNative::forgetCachedDeviceInfo();
    GameTest::TearDown();
  }

  // Launched on a fresh store and past the start-up screen: the age gate shows, its reel's
  // opening spin over.
  CoppaController* launchOnGate() {
    launch();
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    frames(kSwitchFrames);
    auto* gate = dynamic_cast<CoppaController*>(root()->getActiveChildView());
    if (gate) frames(90);
    return gate;
  }
  // The reel stopped on the age, as a finger leaves it.
  void pick(CoppaController* gate, int32_t age) {
    gate->agePicker->offset = (age - 99) * static_cast<double>(gate->agePicker->rowHeight);
    frames(10);
  }
  // Nothing of the answer stored.
  void expectUnanswered() const {
    EXPECT_FALSE(prefs()->getBool(PREFS_COPPA_SHOWN));
    EXPECT_FALSE(prefs()->getBool(PREFS_COPPA_RESTRICTED));
    EXPECT_EQ(prefs()->getInt(PREFS_USER_AGE), 0);
  }

  static void collectTexts(BaseElement* element, std::vector<std::string>& texts) {
    if (const auto* text = dynamic_cast<Text*>(element); text && text->getString()) {
      texts.push_back(text->getString()->toStdString());
    }
    for (int32_t i = 0; i < element->childrenCount(); ++i) collectTexts(element->getChild(i), texts);
  }

  std::string savedCountry;
  std::vector<std::string> log;
};

TEST_F(CoppaControllerTest, AConfirmedAgeIsStoredWithTheRestrictionForTwelveOrLessAndTheStartGoesOn) {
  const struct {
    int32_t age;
    bool restricted;
  } cases[] = {{12, true}, {13, false}, {1, true}, {99, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    CoppaController* gate = launchOnGate();
    ASSERT_NE(gate, nullptr);
    pick(gate, c.age);
    ASSERT_EQ(gate->agePicker->getValue(), c.age);
    EXPECT_FLOAT_EQ(gate->confirmButton->color.a, 1.0f);
    gate->onButtonPressed(CoppaController::kConfirmId);
    frames(kSwitchFrames);
    EXPECT_TRUE(prefs()->getBool(PREFS_COPPA_SHOWN));
    EXPECT_EQ(prefs()->getBool(PREFS_COPPA_RESTRICTED), c.restricted);
    EXPECT_EQ(prefs()->getInt(PREFS_USER_AGE), c.age);
    EXPECT_EQ(root()->getChildView(kAgeGateScreen), nullptr);
    EXPECT_NE(root()->getActiveChildView(), nullptr);
    EXPECT_THAT(trace, ::testing::Contains("age gate answered " + std::to_string(c.age) +
                                           (c.restricted ? " restricted" : "")));
    // Kept over a restart: the gate is not asked again.
    quit();
    forgetRunState();
    EXPECT_EQ(launchOnGate(), nullptr);
    EXPECT_EQ(prefs()->getInt(PREFS_USER_AGE), c.age);
    EXPECT_EQ(prefs()->getBool(PREFS_COPPA_RESTRICTED), c.restricted);
    for (QvString* key : {PREFS_COPPA_SHOWN, PREFS_COPPA_RESTRICTED, PREFS_USER_AGE}) prefs()->removeKey(key, false);
    prefs()->save();
    quit();
    forgetRunState();
    trace.clear();
  }
}

TEST_F(CoppaControllerTest, AgeZeroStoresNothingShakesTheHintAndSpinsTheReel) {
  CoppaController* gate = launchOnGate();
  ASSERT_NE(gate, nullptr);
  pick(gate, 0);
  EXPECT_FLOAT_EQ(gate->confirmButton->color.a, 0.3f);
  const float arrowX = gate->arrowImage->x;
  gate->onButtonPressed(CoppaController::kConfirmId);
  EXPECT_EQ(gate->agePicker->velocity, 100);
  frames(2);
  EXPECT_NE(gate->arrowImage->x, arrowX);  // shaking
  EXPECT_TRUE(gate->hintText->isTimelinePlaying(0));
  frames(30);
  EXPECT_EQ(gate->arrowImage->x, arrowX);  // back in place
  expectUnanswered();
  EXPECT_EQ(root()->getActiveChildView(), gate);
  EXPECT_THAT(trace, ::testing::Contains("age gate refused 0"));
}

// The address is the strings table's (this test's table says "Text 522"), at any age.
TEST_F(CoppaControllerTest, TheInformationButtonOpensTheAddressAndStoresNothing) {
  CoppaController* gate = launchOnGate();
  ASSERT_NE(gate, nullptr);
  for (const int32_t age : {0, 30}) {
    pick(gate, age);
    gate->onButtonPressed(CoppaController::kInfoId);
    frames(2);
  }
  int opened = 0;
  for (const std::string& line : log) opened += line.find("opens Text 522") != std::string::npos;
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "age gate information opened"), 2);
  expectUnanswered();
  EXPECT_EQ(root()->getActiveChildView(), gate);
}

// The confirm button's word is an entry of its own: the fruit challenge's power-up gift popup
// shows another entry, which once was this same "Confirm".
TEST_F(CoppaControllerTest, TheConfirmCaptionIsNotTheFruitGiftsMessage) {
  CoppaController* gate = launchOnGate();
  ASSERT_NE(gate, nullptr);
  std::vector<std::string> caption, gift;
  collectTexts(gate->confirmButton, caption);
  ASSERT_EQ(caption.size(), 1u);
  Krel2Popup* popup = Krel2Popup::createLevelPopup7(nullptr);
  collectTexts(popup, gift);
  EXPECT_THAT(gift, ::testing::Not(::testing::Contains(caption[0])));
}

}  // namespace
