/*
 * Follows the application object through launch, frames, resizing and life-cycle events. The test
 * application, its root and its managers write to one log, so most tests check the order of steps
 * by comparing that log. app() gives an application that has not launched, launched() one past its
 * launch with an empty log. One application may exist per process, so a test that needs another
 * deletes the first or works in a child process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/FontGeneric.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/qvframework/app/TestApplication.h"

using ::testing::ElementsAre;

namespace {

TEST_F(ApplicationTest, LaunchCreatesTheManagersInOrderThenActivatesTheRoot) {
  TestApplication& application = app();
  application.onApplicationDidFinishLaunching(640, 1136);
  EXPECT_THAT(application.log, ElementsAre("onApplicationDidFinishLaunching 640 1136", "createPreferences",
                                           "createResourceMgr", "createRootViewProxy", "createRootController",
                                           "createMovieMgr", "createSoundMgr", "root activate"));
  // The screen: drawable size, design 640 x 960, fit mode.
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  // The width ratio is 640 / 640 = 1 and the height ratio 1136 / 960 = 1.18. Fit mode takes the
  // smaller, 1, and centres the rest: (1136 - 960) / 2 = 88.
  EXPECT_EQ(screen.screenSize.x, 640);
  EXPECT_EQ(screen.screenSize.y, 1136);
  EXPECT_EQ(screen.designSize.x, 640);
  EXPECT_EQ(screen.designSize.y, 960);
  EXPECT_EQ(screen.scale.x, 1);
  EXPECT_EQ(screen.offset.y, 88);
  ASSERT_NE(application.rootController, nullptr);
  ASSERT_NE(application.preferences, nullptr);
  EXPECT_EQ(application.rootController->count, 1);
  // The engine's own resource manager: initialised, with nothing to load until it has a table.
  ASSERT_NE(application.resourceMgr, nullptr);
  EXPECT_EQ(application.resourceMgr->count, 1);
  EXPECT_EQ(application.resourceMgr->currentClass, 1);
}

// A stored language wins over the device's. Otherwise the device's is stored in lower case, DE as
// de, with en when it names none.
TEST_F(ApplicationTest, LaunchStoresTheDeviceLanguageOnlyWhenNoneIsStored) {
  struct Case {
    const char* stored;  // null: nothing stored
    const char* device;  // "" the device names none
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "DE", "de"},
      {nullptr, "", "en"},
      {"fr", "de", "fr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Seeded through a separate Preferences object before the launch, so that the launch finds the
    // value in the store.
    if (c.stored) {
      auto* seed = new Preferences();
      seed->init();
      seed->setString(QvString::createWithStdString(c.stored), U"PREFS_LOCALE"_qs, true);
      seed->release();
    }
    Platform::setPreferredLanguage(c.device);
    TestApplication& application = app();
    application.onApplicationDidFinishLaunching(640, 960);
    EXPECT_EQ(application.preferences->getString(U"PREFS_LOCALE"_qs)->toStdString(), c.expected);
    // Makes room for the next case's application, as a second one in the same process stops the
    // program.
    delete &application;
    // The next case starts from an empty store.
    Platform::UserDefaults::standard().removeAll();
    Platform::UserDefaults::standard().synchronize();
  }
  // The preferred language is process-wide and would reach later tests.
  Platform::setPreferredLanguage("");
}

TEST_F(ApplicationTest, FrameUpdatesThenDrawsBetweenTwoNestedFrameBeginsAndDrainsThePoolAfterEach) {
  TestApplication& application = launched();
  // Makes the root put an object into the autorelease pool in update and in draw; its "died" line
  // marks the moment the pool is drained.
  application.autoreleaseInFrame = true;
  application.update(0.25f);
  application.draw();
  EXPECT_THAT(application.log,
              ElementsAre("root update 0.25", "died: made in update",  //
                          "beginFrame", "beginFrame", "root draw", "endFrame", "endFrame", "died: made in draw"));
  EXPECT_EQ(QvAutoreleasePool::pendingCount(), 0u);
}

TEST_F(ApplicationTest, NoUpdateAndNoDrainWhileTheContextIsLostOrRestoring) {
  TestApplication& application = launched();
  application.autoreleaseInFrame = true;
  // A probe: as long as this object is alive, nothing has drained the pool.
  qvAutorelease(new MortalObject(application, "listed before the frame"));
  // One condition at a time: first lost without restoring, then restoring without lost. Either
  // alone must hold back the update. The second pass leaves contextLost false, so clearing
  // restoringResources is enough afterwards.
  for (bool lost : {true, false}) {
    application.contextLost = lost;
    application.restoringResources = !lost;
    application.update(0.016f);
  }
  EXPECT_TRUE(application.log.empty());
  EXPECT_EQ(QvAutoreleasePool::pendingCount(), 1u);
  application.restoringResources = false;
  application.update(0.016f);
  // The pool releases the newest object first, so the one made in update dies before the older
  // probe.
  EXPECT_THAT(application.log,
              ElementsAre("root update 0.016", "died: made in update", "died: listed before the frame"));
}

TEST_F(ApplicationTest, RestoringFramesOnlyClearAndRunOneRestoreStepEach) {
  TestApplication& application = launched();
  application.restoringResources = true;
  // One true means that more is left after the first step. The second step finds no further answer
  // and ends the restoring, and the third draw is an ordinary frame with its nested pair of
  // begins.
  application.restoreAnswers = {true};
  application.draw();
  EXPECT_TRUE(application.restoringResources);
  application.draw();
  EXPECT_FALSE(application.restoringResources);
  application.draw();
  EXPECT_THAT(application.log, ElementsAre("beginFrame", "restoreNextResource", "endFrame",  //
                                           "beginFrame", "restoreNextResource", "endFrame",  //
                                           "beginFrame", "beginFrame", "root draw", "endFrame", "endFrame"));
}

TEST_F(ApplicationTest, ResizeSetsTheScreenSizeBeforeTellingTheGame) {
  TestApplication& application = launched();
  application.resize(1536, 2048);
  EXPECT_THAT(application.log, ElementsAre("onScreenSizeChanged 1536 2048"));
  EXPECT_EQ(ScreenSizeMgr::instance().screenSize.x, 1536);
  // The ratios are 1536 / 640 = 2.4 and 2048 / 960 = 2.133; the smaller one applies to both axes.
  EXPECT_EQ(ScreenSizeMgr::instance().scale.x, 2048.0f / 960.0f);
}

TEST_F(ApplicationTest, LifeCycleCallsRunTheGameFirstThenTheEngine) {
  TestApplication& application = launched();
  application.applicationWillResignActive();
  application.applicationWillResignActive();  // a second resign finds the root disabled already
  application.applicationDidBecomeActive();
  application.applicationDidBecomeActive();
  application.applicationWillTerminate();
  // Disabling the root and suspending the sound happen once, on the change from enabled to
  // disabled, whereas the game's own call and the saving of preferences repeat with every resign.
  // Becoming active again likewise resumes just once.
  EXPECT_THAT(application.log,
              ElementsAre("onApplicationWillResignActive", "root disabled", "sound suspend", "preferences save",  //
                          "onApplicationWillResignActive", "preferences save",                                    //
                          "onApplicationDidBecomeActive", "sound resume", "root enabled",                         //
                          "onApplicationDidBecomeActive",                                                         //
                          "onApplicationWillTerminate", "preferences synchronize"));
}

TEST_F(ApplicationTest, WithoutManagersFramesAndEventsStillDrain) {
  // An application whose launch never ran has no proxy, no root and no preferences.
  TestApplication& application = app();
  application.autoreleaseInFrame = true;
  qvAutorelease(new MortalObject(application, "listed before draw"));
  application.update(0.016f);
  EXPECT_TRUE(application.log.empty());  // update without a proxy does not drain
  // Without a root there is nothing to draw and no beginFrame, but the pool is still drained, so
  // the object left over by update dies here.
  application.draw();
  application.applicationWillResignActive();
  application.applicationDidBecomeActive();
  application.applicationWillTerminate();
  EXPECT_THAT(application.log, ElementsAre("died: listed before draw", "onApplicationWillResignActive",
                                           "onApplicationDidBecomeActive", "onApplicationWillTerminate"));
}

TEST_F(ApplicationTest, OneApplicationPerProcess) {
  // The child starts with this application already registered, so constructing another must stop
  // it. Returning 0 would mean it survived.
  app();
  EXPECT_NE(runInChild([] {
              new TestApplication();
              return 0;
            }),
            0);
  // A factory whose product is not the registered application, or that makes none, stops the program.
  for (QvF::Application::Factory factory : {+[]() -> QvF::Application* {
                                              new TestApplication();
                                              return nullptr;
                                            },
                                            +[]() -> QvF::Application* { return nullptr; }}) {
    EXPECT_NE(runInChild([factory] {
                // The application inherited from the parent has to go first, or instance() would
                // return it without calling the factory.
                delete QvF::Application::existingInstance();
                QvF::Application::setFactory(factory);
                QvF::Application::instance();
                return 0;
              }),
              0);
  }
}

// A font with no glyphs that notes when it is destroyed.
class NotedFont : public FontGeneric {
 public:
  explicit NotedFont(bool& destroyed) : destroyed_(destroyed) {}
  // The flag is set before the base class's dealloc, after which the object's members may no
  // longer be touched.
  void dealloc() override {
    destroyed_ = true;
    FontGeneric::dealloc();
  }
  float getLineHeight() override { return 10; }
  bool hasChar(char32_t) override { return false; }
  float charWidth(char32_t) override { return 0; }
  int32_t pageForChar(char32_t) override { return -1; }
  int32_t quadForChar(char32_t) override { return -1; }
  TexturedShader* getPageShader(int32_t) override { return nullptr; }
  bool usesStraightAlpha() override { return false; }
  float kerning(const char32_t*, int32_t, int32_t) override { return 0; }
  float getLineSpacing() override { return 0; }
  int32_t getPageCount() override { return 0; }
  Image* getPageImage(int32_t) override { return nullptr; }

 private:
  // Refers to a variable of the test, which can be read after the font is gone and must outlive
  // it.
  bool& destroyed_;
};

// Giving the counter the font it already has, when the counter holds its only references,
// keeps the font alive.
TEST_F(ApplicationTest, TheCounterKeepsTheFontItIsGivenAgain) {
  app();
  bool destroyed = false;
  auto* font = new NotedFont(destroyed);
  {
    QvF::RootViewProxy proxy;
    proxy.setFpsFont(font);
    // Gives up the test's own reference. From here on a setter that released the old font before
    // retaining the new one would destroy it in the second setFpsFont.
    font->release();
    QvAutoreleasePool::drainAndRelease();  // the counter's font and text hold it now
    proxy.setFpsFont(font);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(proxy.fpsFont, font);
    ASSERT_NE(proxy.fpsText, nullptr);
    EXPECT_EQ(proxy.fpsText->font, font);
    // Carries out releases that the second call may have left in the pool, so that the check does
    // not pass merely because they are pending.
    QvAutoreleasePool::drainAndRelease();
    EXPECT_FALSE(destroyed);
  }
  // The proxy is gone, but references in the pool can outlast it; after the drain nothing may hold
  // the font, which also rules out a leaked reference.
  QvAutoreleasePool::drainAndRelease();
  EXPECT_TRUE(destroyed);
}

}  // namespace
