/*
 * Takes the whole application through launch, pause, notifications, termination and a lost
 * graphics context, and checks what that leaves in the managers, the preferences and the root
 * controller. A launch reads the device kind, the launch options and the stored defaults, so tests
 * set these before launch(). Some of that state outlives quit(), which is why loops over several
 * launches set or clear it again for each case. Frames are run by hand with update(), so a test
 * decides exactly how much game time passes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/media/SoundMgr.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/LoadingView.h"
#include "game/menus/RestoreLoadingController.h"
#include "game/menus/StartupController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceCatalogue.h"
#include "game/social/BlitzHelper.h"
#include "platform/CrashReporter.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/FontConfig.h"
#include "platform/Pasteboards.h"
#include "platform/Paths.h"
#include "platform/UrlCache.h"
#include "platform/UserDefaults.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/gfx/Texture2D.h"
#include "tests/game/GameTestSupport.h"

namespace {

namespace Functionality = QvNative::ApplicationFunctionality;

// Counts the updates that reach it.
class CountingElement : public BaseElement {
 public:
  void update(float dt) override {
    ++updates;
    BaseElement::update(dt);
  }
  int updates = 0;
};

// The kinds become the keys of userInfo, and the launch target is chosen by which keys are there;
// {"6", "4"} sets two of them on one notification.
Platform::LocalNotification notificationOf(std::initializer_list<const char*> kinds) {
  Platform::LocalNotification notification;
  notification.badgeNumber = 1;
  for (const char* kind : kinds) notification.userInfo[kind] = "";
  return notification;
}

// Replaces the launch options as a whole, so nothing of an earlier notification or push stays in
// them. Call it before launch().
void launchFrom(const Platform::LocalNotification& notification) {
  Platform::LaunchOptions options;
  options.localNotification = notification;
  Platform::setLaunchOptions(options);
}

// The payload goes in as plain text, so a test can also pass something that is not JSON.
void launchFromPush(const std::string& payload) {
  Platform::LaunchOptions options;
  options.remoteNotification = payload;
  Platform::setLaunchOptions(options);
}

// Both helpers work on the running game, so launch() has to come first.
class Krel2ApplicationTest : public GameTest {
 protected:
  // Lets the start-up screen end and the player land.
  // Past the start-up screen (without its first-launch popup) onto the landing screen.
  void land() {
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    // 120 frames of 1/60 s are two seconds of game time.
    for (int frame = 0; frame < 120; ++frame) app->update(1.0f / 60);
  }
  // On the root itself, with no screen shown over it.
  CountingElement* addCountingChild() {
    // Clears the screens first, so the new element is the only child and a test can tell from
    // childrenCount() whether it was removed.
    root()->resetChildViews();
    root()->setTransition(ImmediateTransition::create(root()));
    auto* element = new CountingElement();
    element->init();
    root()->addChild(element);
    // Gives up the reference that came with new and leaves the one the root holds. The returned
    // pointer is therefore good only as long as the element stays a child of the root.
    element->release();
    return element;
  }
};

TEST_F(Krel2ApplicationTest, LaunchBuildsTheGamesManagersAndSetsUpTheEdition) {
  launch();
  ASSERT_NE(root(), nullptr);
  EXPECT_NE(root()->touchFlags & BaseElement::kSecondaryTouches, 0u);
  EXPECT_EQ(root()->getPlayMode(), 1);
  EXPECT_NE(app->soundMgr, nullptr);
  EXPECT_NE(app->movieMgr, nullptr);
  ASSERT_NE(dynamic_cast<Krel2Preferences*>(app->preferences), nullptr);
  EXPECT_EQ(prefs()->getInt(PREFS_FORMAT_VERSION), 5);
  // The game's resource manager: the whole catalogue, the phone's class and the class scales;
  // the strings table is loaded at launch.
  auto* resources = dynamic_cast<Krel2ResourceMgr*>(app->resourceMgr);
  // Ends the test here on a failed cast, since the checks below dereference the pointer.
  ASSERT_NE(resources, nullptr);
  EXPECT_TRUE(resources->hasResource(376));
  EXPECT_EQ(resources->resourceCount, RESOURCE_COUNT);
  // A phone uses the 640x960 class and falls back to 320x480, whose scale of 0.5 is the ratio of
  // the two widths. The file name checked below carries the current class as its suffix.
  EXPECT_EQ(resources->currentClass, RESOLUTION_640_960);
  EXPECT_EQ(resources->fallbackClasses[0], RESOLUTION_320_480);
  EXPECT_EQ(resources->fallbackClasses[1], 0);
  EXPECT_EQ(resources->scales[RESOLUTION_320_480], 0.5f);
  EXPECT_EQ(resources->scales[RESOLUTION_1024_768], 1.0f);
  EXPECT_EQ(resources->scales[RESOLUTION_UNUSED_4], 1.56f);
  EXPECT_EQ(resources->scales[RESOLUTION_1536_2048], 2.0f);
  EXPECT_EQ(resources->getResourceFileName(178)->toStdString(), "main_assets_640_960.png");
  EXPECT_EQ(SoundMgr::sourceCount, 20);
  EXPECT_EQ(Platform::FontConfig::getConfig(1).fontSize, 48);
  EXPECT_EQ(Platform::FontConfig::getConfig(2).lineOffset, -60);
  EXPECT_EQ(Platform::sharedUrlCache().diskCapacity, 0);
  EXPECT_TRUE(Platform::CrashReporter::isStarted());
  EXPECT_EQ(QvF::AppConfiguration::instance().editionKey, "krel2_f2p");
  // The pasteboard's name ends in the edition key and its content is the application's version.
  // The tablet edition below has another key and so a pasteboard of its own.
  EXPECT_EQ(Platform::Pasteboards::string("com.qvstudio.krel2_f2p"),
            Functionality::getAppVersion(false)->toStdString());
  EXPECT_EQ(Platform::LocalNotificationCenter::standard().badgeNumber(), 0);
  quit();

  // The edition is chosen at launch, so the device kind changes between quit() and the next
  // launch().
  Platform::setDeviceKind(Platform::DeviceKind::Tablet);
  launch();
  EXPECT_EQ(QvF::AppConfiguration::instance().editionKey, "krel2_f2p_hd");
  EXPECT_EQ(QvF::AppConfiguration::instance().storeAppId, "1000000002");
  EXPECT_TRUE(Platform::Pasteboards::exists("com.qvstudio.krel2_f2p_hd"));
  quit();
  Platform::setDeviceKind(Platform::DeviceKind::Phone);
}

TEST_F(Krel2ApplicationTest, ANotificationThatOpenedTheGameBecomesItsLaunchTarget) {
  struct Case {
    std::initializer_list<const char*> kinds;
    int32_t target;
    const char* source;
  };
  // Kinds "0" and "1" share target 7 and differ only in their source. "6" alone leads nowhere, but
  // together with "4" it gives target 1, still from "red". "39" and "info" give 0, which means no
  // target.
  const Case cases[] = {
      {{"0"}, 7, "daily"}, {{"1"}, 7, "weekly"}, {{"3"}, 8, "other"}, {{"23"}, 9, "other"},
      {{"6"}, 0, "red"},   {{"6", "4"}, 1, "red"}, {{"39"}, 0, "other"}, {{"info"}, 0, "other"},
  };
  for (const Case& c : cases) {
    const Platform::LocalNotification notification = notificationOf(c.kinds);
    SCOPED_TRACE(notification.userInfo.begin()->first);
    // A target left pending by the case before would otherwise pass for one set by this launch.
    Functionality::clearPendingLocalNotification();
    launchFrom(notification);
    launch();
    // With false the target is only looked at: the pause test below reads it the same way, and it
    // is still pending when the game resumes.
    EXPECT_EQ(Functionality::getPendingLocalNotification(false), c.target);
    EXPECT_STREQ(Krel2Application::launchSource(Platform::launchOptions()), c.source);
    quit();
  }
  launchFromPush(R"({"aps": {"alert": "hi"}})");
  // launchSource() works on the options alone, so this case needs no launch.
  EXPECT_STREQ(Krel2Application::launchSource(Platform::launchOptions()), "other");
}

TEST_F(Krel2ApplicationTest, ABlitzPushOpensBlitzOnlyWhenItCanBePlayed) {
  struct Case {
    const char* payload;
    bool available;
    bool tutorialShown;
    bool toBlitz;
  };
  const char* blitz = R"({"info": {"event_type": "blitz"}})";
  // The first case meets all the conditions; each of the others breaks one: Blitz switched off,
  // the tutorial not shown, another event type, an info that is text instead of an object, and a
  // payload that does not parse.
  const Case cases[] = {
      {blitz, true, true, true},
      {blitz, false, true, false},
      {blitz, true, false, false},
      {R"({"info": {"event_type": "sale"}})", true, true, false},
      {R"({"info": "blitz"})", true, true, false},
      {"{not json", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    BlitzHelper::setBlitzEnabled(c.available);
    Platform::UserDefaults& store = Platform::UserDefaults::standard();
    store.setBool("PREFS_BLITZ_TUTORIAL_SHOWN", c.tutorialShown);
    // Stored as true on purpose: where false is expected, the launch must have reset the flag, and
    // not merely left it unset.
    store.setBool("PREFS_LAUNCH_TO_BLITZ", true);  // left from the last run
    // The values have to be in the store before launch(), which reads the preferences from it.
    store.synchronize();
    launchFromPush(c.payload);
    launch();
    EXPECT_EQ(prefs()->getBool(PREFS_LAUNCH_TO_BLITZ), c.toBlitz);
    quit();
  }
}

TEST_F(Krel2ApplicationTest, APortugueseLanguageBecomesBrazilianAndIsSavedAtOnce) {
  struct Case {
    const char* stored;
    const char* expected;
  };
  for (const Case& c : {Case{"pt", "br"}, Case{"pt_PT", "br"}, Case{"br", "br"}, Case{"de", "de"}}) {
    SCOPED_TRACE(c.stored);
    Platform::UserDefaults& store = Platform::UserDefaults::standard();
    store.setString("PREFS_LOCALE", c.stored);
    store.synchronize();
    launch();
    EXPECT_EQ(prefs()->getString(PREFS_LOCALE)->toStdString(), c.expected);
    // A second store opened on the file sees what is on disk, not what the running game holds in
    // memory. Checking it before quit() proves that the launch itself saved the language.
    EXPECT_EQ(Platform::UserDefaults(Platform::joinPath(Platform::dataDirectory(), "preferences.json"))
                  .getString("PREFS_LOCALE"),
              c.expected);
    quit();
  }
}

TEST_F(Krel2ApplicationTest, ResigningTwicePausesTheRootOnceAndBecomingActiveResumesIt) {
  launch();
  CountingElement* child = addCountingChild();
  app->applicationWillResignActive();
  EXPECT_TRUE(root()->suspended);
  EXPECT_TRUE(root()->returnedFromBackground);
  EXPECT_FALSE(root()->isEnabled());

  // Cleared by hand so that a second pause would show, as pausing sets it to true.
  root()->returnedFromBackground = false;
  app->applicationWillResignActive();  // already suspended: not paused again
  EXPECT_FALSE(root()->returnedFromBackground);

  app->update(0.016f);  // disabled and suspended: no frame logic
  EXPECT_EQ(child->updates, 0);

  // Put back by hand after the check above, so that the update below has something to clear.
  root()->returnedFromBackground = true;
  app->applicationDidBecomeActive();
  EXPECT_FALSE(root()->suspended);
  EXPECT_TRUE(root()->isEnabled());
  EXPECT_TRUE(root()->returnedFromBackground);  // cleared by the next update
  app->update(0.016f);
  EXPECT_FALSE(root()->returnedFromBackground);
  // Exactly one: the frame during the pause did not count, and the one after resuming did.
  EXPECT_EQ(child->updates, 1);
}

TEST_F(Krel2ApplicationTest, ANotificationOpenedFromThePauseLeadsToItsTargetOneInFrontOnlyClearsTheBadge) {
  launch();
  land();
  // Gives the notification a badge to clear, so the zero below means something.
  Platform::LocalNotificationCenter::standard().setBadgeNumber(1);
  // The game is in front here, so kind "3", which leads to target 8 at launch, leaves no target at
  // all.
  app->didReceiveLocalNotification(notificationOf({"3"}));
  EXPECT_EQ(Platform::LocalNotificationCenter::standard().badgeNumber(), 0);
  EXPECT_EQ(Functionality::getPendingLocalNotification(false), 0);
  EXPECT_EQ(root()->pendingLaunchTarget, 0);

  // Leaves the root with one child, so the count of zero below shows that the restart removed it.
  // The returned pointer is not kept, as the element goes with it.
  addCountingChild();
  app->applicationWillResignActive();
  app->didReceiveLocalNotification(notificationOf({"38"}));  // the player opened it
  EXPECT_EQ(Functionality::getPendingLocalNotification(false), 9);
  EXPECT_EQ(root()->pendingLaunchTarget, 9);
  EXPECT_EQ(root()->childrenCount(), 0);  // the game starts again from its first screen

  // Coming back, the root goes to the target left pending.
  root()->pendingLaunchTarget = 0;
  // Only the root's own target was reset above; the pending notification still holds 9, and
  // resuming copies it to the root again.
  app->applicationDidBecomeActive();
  EXPECT_EQ(root()->pendingLaunchTarget, 9);
}

TEST_F(Krel2ApplicationTest, TerminatingSavesTheBlitzCacheAndSchedulesTheReminders) {
  launch();
  app->applicationWillTerminate();
  const auto cache = Platform::readFile(Platform::joinPath(Platform::cachesDirectory(), "blitz_cache"));
  // The content is dereferenced below, so a file that cannot be read ends the test here.
  ASSERT_TRUE(cache);
  EXPECT_NE(cache->find("toFinishGames"), std::string::npos);
  // Position 32 for the first line break means a first line of exactly 32 characters.
  EXPECT_EQ(cache->find('\n'), 32u);  // the digest heads the file
  EXPECT_FALSE(Platform::LocalNotificationCenter::standard().scheduled().empty());
  // The foreground starts a new ads session.
  prefs()->setInt(3, PREFS_IOS_ADS_IN_SESSION, false);
  // The count was set to 3 just before, so the zero can only come from this call.
  app->onApplicationWillEnterForeground();
  EXPECT_EQ(prefs()->getInt(PREFS_IOS_ADS_IN_SESSION), 0);
}

// Goes through the three ways onGraphicsRestored() can take, in one launch: towards a pending
// target, leaving the start-up screen to itself, and the restore screen. Only the last creates a
// restoreController, so each earlier way has to be undone before the next is tried.
TEST_F(Krel2ApplicationTest, AfterALostContextTheGameRestoresOneTextureAFrame) {
  launch();
  land();
  // 2 x 2 pixels of four bytes each, 16 bytes in all.
  const uint8_t pixels[16] = {};
  for (int i = 0; i < 3; ++i) {
    auto* texture = new Texture2D();
    texture->initWithPixels(pixels, kPixelRGBA8888, 2, 2, false, true);
    texture->autorelease();
  }
  // Stands for the lost context.
  Texture2D::invalidateAll();

  // A launch target pending: the game restarts towards it without a restore screen.
  Functionality::setPendingLocalNotification(7);
  addCountingChild();
  app->onGraphicsRestored();
  EXPECT_EQ(app->restoreController, nullptr);
  EXPECT_EQ(root()->pendingLaunchTarget, 7);
  Functionality::clearPendingLocalNotification();

  // The start-up screen still loading reloads its own pictures.
  auto* startup = StartupController::create();
  startup->initWithParent(root());
  root()->addChildAt(startup, 0);
  // The root keeps the controller alive from here on, which is why startup can still be used
  // further down.
  startup->release();
  app->onGraphicsRestored();
  EXPECT_EQ(app->restoreController, nullptr);

  // Otherwise the restore screen reloads every texture, one a frame, then shows its full card
  // for the loading screen's half second (no card animation is loaded here).
  startup->resourcesLoaded = true;
  app->onGraphicsRestored();
  ASSERT_NE(app->restoreController, nullptr);
  EXPECT_EQ(app->restoreController->count, 1);
  EXPECT_EQ(app->restoreController->texturesToReload, Texture2D::liveTextureCount());
  // The steps below are called directly and not from a frame, so the matrix stack has to be put in
  // order by hand.
  RenderStateStack::reset();  // as every frame begins
  // Read once before the steps, so the bounds below do not move while textures are reloaded.
  const int textures = Texture2D::liveTextureCount();
  int steps = 1;
  // Stops one short of the last texture, because progress must stay under 100 only until then:
  // with 10 textures the last check comes at 8 reloaded. The controller is tested first, since it
  // becomes null when the restore ends.
  while (app->restoreController && app->restoreController->texturesReloaded < textures - 1) {
    EXPECT_LT(app->restoreController->getProgress(), 100);
    app->restoreNextResource();
    ++steps;
  }
  while (app->restoreNextResource()) ++steps;
  // Back to a single matrix after all the steps, so none of them left a matrix pushed.
  EXPECT_EQ(RenderStateStack::matrixDepth(), 1u);
  // Half a second in steps of 0.016 s is 31.25, cut to 31.
  const int waitSteps = static_cast<int>(LoadingView::kFinishDelay / 0.016f);
  // The exact number may vary by a few steps around the change to the full card: 10 textures would
  // allow 41 to 44.
  EXPECT_GE(steps, textures + waitSteps);
  EXPECT_LE(steps, textures + waitSteps + 3);
  EXPECT_EQ(app->restoreController, nullptr);
  EXPECT_FALSE(app->restoreNextResource());  // the engine's own step, nothing left
}

}  // namespace
