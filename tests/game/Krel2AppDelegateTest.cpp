/*
 * Drives the application delegate through the bridge calls that stand in for the system: push
 * registration, arriving pushes, opened addresses and the orientation mask. Outcomes are read from
 * return values, preferences and captured log lines. The fixture installs its delegate and a log
 * sink before a test and undoes both afterwards, along with the platform settings a test may have
 * changed, since these live outside the fixture. Tests of the running game call launch() before
 * they touch prefs() or root().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/Krel2AppDelegate.h"
#include "game/menus/Krel2RootController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzHelper.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/RemoteNotifications.h"
#include "platform/SocialNetworkClient.h"
#include "qvframework/app/linux/Bridge.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvString.h"
#include "tests/game/GameTestSupport.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class Krel2AppDelegateTest : public GameTest {
 protected:
  // The sink captures this fixture and the bridge keeps the address of its delegate, so TearDown
  // must detach both before the members go. Taking the notification answers and ignoring them
  // keeps a test from starting with those of another.
  void SetUp() override {
    GameTest::SetUp();
    Platform::setLogSink([this](const std::string& line) { log.push_back(line); });
    Platform::takeRemoteNotificationAnswers();
    QvF::Linux::setApplicationDelegate(&delegate);
  }
  // The routing callback has to go too: the push test leaves one that refers to a local variable
  // of its loop. The token goes back to the value the fixture found at construction.
  void TearDown() override {
    QvF::Linux::setApplicationDelegate(nullptr);
    Platform::setTokenRequestFailure(std::nullopt);
    Platform::setDeviceToken(serviceToken_);
    Platform::takeRemoteNotificationAnswers();
    Platform::setLogSink({});
    BlitzHelper::screens().routePush = nullptr;
    Platform::setDeviceKind(Platform::DeviceKind::Phone);
    GameTest::TearDown();
  }

  // The player went through the age gate, so the game may ask for pushes.
  void allowPushes() {
    prefs()->setBool(true, PREFS_COPPA_SHOWN, false);
    prefs()->setBool(false, PREFS_COPPA_RESTRICTED, false);
  }

  // Matches any part of a line, whereas the Contains() checks on the log below need a whole line
  // to be equal.
  bool logged(const std::string& text) const {
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  Krel2AppDelegate delegate;
  // Filled by the sink; a test clears it to look only at what the next call logs.
  std::vector<std::string> log;

 private:
  // Initialised while the fixture is constructed, so it is read before SetUp() or a test body can
  // set another token.
  const std::vector<uint8_t> serviceToken_ = Platform::deviceToken();
};

TEST(PushTokenTextTest, EveryByteBecomesTwoLowerCaseDigitsHighNibbleFirst) {
  const struct {
    std::vector<uint8_t> token;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{0x0A, 0xFF}, "0aff"},
      {{0x00, 0x01, 0x10}, "000110"},
      {{0xDE, 0xAD, 0xBE, 0xEF}, "deadbeef"},
  };
  for (const auto& c : cases) EXPECT_EQ(Krel2AppDelegate::pushTokenText(c.token), c.text);

  // Every byte value reads back from its two digits.
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
  const std::string text = Krel2AppDelegate::pushTokenText(all);
  // Two digits for each of 256 bytes. It must hold before the loop below, where substr() throws
  // when it starts past the end.
  ASSERT_EQ(text.size(), 512u);
  for (int i = 0; i < 256; ++i) {
    const std::string digits = text.substr(static_cast<std::size_t>(i) * 2, 2);
    // strtol() alone would let wrong text through: it also reads "0A" as 10 and "+5" as 5.
    EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << digits;
    EXPECT_EQ(std::strtol(digits.c_str(), nullptr, 16), i);
  }
}

// Asking for pushes grants the settings, which asks for the token; the token is kept as text and
// the device registered and linked with the push-campaign service under the device identifier.
TEST_F(Krel2AppDelegateTest, ARegisteredTokenIsKeptAndTheDeviceRegisteredWithThePushCampaigns) {
  // 0x0A needs its leading zero and 0xFF both high digits, so the kept text is "0aff107c".
  const std::vector<uint8_t> token = {0x0A, 0xFF, 0x10, 0x7C};
  Platform::setDeviceToken(token);
  launch();
  allowPushes();
  root()->registerForPushIfAllowed();
  QvF::Linux::deliverPushServiceAnswers();  // the settings, which ask for the token
  // Still null after the first delivery: it answers only the settings, and the token request that
  // follows waits for the second.
  EXPECT_EQ(prefs()->getPushToken(), nullptr);
  QvF::Linux::deliverPushServiceAnswers();  // the token

  ASSERT_NE(prefs()->getPushToken(), nullptr);
  const std::string text = prefs()->getPushToken()->toStdString();
  EXPECT_EQ(text, Krel2AppDelegate::pushTokenText(token));
  const std::string device = QvNative::getDeviceUUID()->toStdString();
  EXPECT_TRUE(logged("device " + text + " registered for user " + device)) << ::testing::PrintToString(log);
  EXPECT_TRUE(logged("device linked to " + device));
  EXPECT_FALSE(logged("Failed to register"));
}

// Takes the same two deliveries as the successful case, but the token request is set to fail
// beforehand. The reason appears in the log line, no token is kept and no device is registered.
TEST_F(Krel2AppDelegateTest, AFailedRegistrationIsOnlyLogged) {
  Platform::setTokenRequestFailure(std::string("no connection to the push service"));
  launch();
  allowPushes();
  root()->registerForPushIfAllowed();
  QvF::Linux::deliverPushServiceAnswers();
  QvF::Linux::deliverPushServiceAnswers();
  EXPECT_THAT(log, Contains("Failed to register for remote notifications: no connection to the push service"));
  EXPECT_EQ(prefs()->getPushToken(), nullptr);
  EXPECT_FALSE(logged("registered for user"));
}

// The push-campaign client hears every push; a Blitz push opens the Blitz mode only when the
// player opened the game from it (the game returns from a pause), not while it runs in front.
TEST_F(Krel2AppDelegateTest, APushIsRoutedOnlyWhenTheGameReturnsFromAPause) {
  const std::string blitz = R"({"info": {"event_type": "blitz"}})";
  const std::string sale = R"({"info": {"event_type": "sale"}})";
  enum class State { Running, Inactive, Background };
  const struct {
    State state;
    std::string payload;
    bool blitzAvailable;
    int opened;
  } cases[] = {
      {State::Running, blitz, true, 0},     {State::Inactive, blitz, true, 1},   {State::Background, blitz, true, 1},
      {State::Background, sale, true, 0},   {State::Inactive, "{", true, 0},     {State::Inactive, blitz, false, 0},
  };
  // Each case gets its own launch() and quit(), so a pause or a routed push does not carry over
  // into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    SCOPED_TRACE(c.payload);
    launch();
    BlitzHelper::setBlitzEnabled(c.blitzAvailable);
    // The same in every case, so that only the state, the payload and the availability of Blitz
    // decide the result.
    prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
    int opened = 0;
    BlitzHelper::screens().routePush = [&opened] { ++opened; };
    app->update(0.016f);
    // Going to the background passes through the inactive state first, so Background makes both
    // calls and Inactive only this one.
    if (c.state != State::Running) app->applicationWillResignActive();
    if (c.state == State::Background) app->onApplicationDidEnterBackground();
    log.clear();

    QvF::Linux::applicationDidReceiveRemoteNotification(c.payload);
    EXPECT_EQ(opened, c.opened);
    // Holds for all the cases, even the payload "{", which is no JSON: the text is handed on as it
    // came.
    EXPECT_TRUE(logged("push campaigns: notification received " + c.payload));
    quit();
  }
}

TEST_F(Krel2AppDelegateTest, AddressesOfTheSocialNetworkGoToItsClientAndOthersToTheFallback) {
  launch();
  const std::string own = Platform::SocialNetworkClient::urlScheme() + "://authorize#token=1";
  EXPECT_TRUE(QvF::Linux::applicationOpenUrl(own));
  EXPECT_TRUE(logged("social network: took the address " + own));
  EXPECT_FALSE(logged("In fallback handler"));

  // The second address starts with the client's own scheme and adds an "x", so comparing only the
  // beginning would wrongly take it.
  const std::string lookalikes[] = {"https://example.org/", Platform::SocialNetworkClient::urlScheme() + "x://a",
                                    "sn://a", "no scheme"};
  for (const std::string& url : lookalikes) {
    log.clear();
    EXPECT_FALSE(QvF::Linux::applicationOpenUrl(url)) << url;
    EXPECT_THAT(log, Contains("In fallback handler")) << url;
  }
}

// Portrait, upside down too on a tablet, and both landscapes while a screen asks for them.
TEST_F(Krel2AppDelegateTest, TheOrientationMaskFollowsTheDeviceAndTheLandscapeCounter) {
  // The masks are sums of bits: 2 for portrait, 4 for upside down, 8 and 16 for the landscapes. A
  // phone with a request gives 2 + 24 = 26, a tablet 6 + 24 = 30.
  const struct {
    Platform::DeviceKind device;
    int32_t landscapeRequests;
    int32_t mask;
  } cases[] = {
      {Platform::DeviceKind::Phone, 0, 2},  {Platform::DeviceKind::Phone, 1, 26},
      {Platform::DeviceKind::Tablet, 0, 6}, {Platform::DeviceKind::Tablet, 2, 30},
  };
  for (const auto& c : cases) {
    Platform::setDeviceKind(c.device);
    launch();
    for (int32_t i = 0; i < c.landscapeRequests; ++i) root()->allowLandscape();
    EXPECT_EQ(QvF::Linux::supportedInterfaceOrientations(), c.mask);
    // Each request is taken back once, so the counter is at zero again before the next check.
    for (int32_t i = 0; i < c.landscapeRequests; ++i) root()->disallowLandscape();
    // The & 6 drops the landscape bits: 26 becomes 2 and 30 becomes 6, the masks without requests.
    EXPECT_EQ(QvF::Linux::supportedInterfaceOrientations(), c.mask & 6);
    quit();
  }
}

}  // namespace
