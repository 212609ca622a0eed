#pragma once

#include <string>
#include <vector>

#include "qvframework/app/Application.h"
#include "qvframework/app/RootViewProxy.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/visual/View.h"
#include "tests/support/TestSupport.h"

// An engine application that needs no GL context: its frame wrapper and root controller write
// what happens to them into one shared log, as do its life-cycle operations and factories.
class TestApplication : public QvF::Application {
 public:
  std::vector<std::string> log;
  // Objects the root autoreleases in its update and its draw.
  bool autoreleaseInFrame = false;
  // Answers of restoreNextResource, one per call (then false).
  std::vector<bool> restoreAnswers;

  void onApplicationDidFinishLaunching(float width, float height) override;
  void onApplicationWillTerminate() override { log.push_back("onApplicationWillTerminate"); }
  void onScreenSizeChanged(float width, float height) override;
  void onApplicationWillResignActive() override { log.push_back("onApplicationWillResignActive"); }
  void onApplicationDidEnterBackground() override { log.push_back("onApplicationDidEnterBackground"); }
  void onApplicationWillEnterForeground() override { log.push_back("onApplicationWillEnterForeground"); }
  void onApplicationDidBecomeActive() override { log.push_back("onApplicationDidBecomeActive"); }
  void onMemoryWarning() override { log.push_back("onMemoryWarning"); }
  void onSignificantTimeChange() override { log.push_back("onSignificantTimeChange"); }
  bool restoreNextResource() override;
  View* createRootController() override;
  QvF::RootViewProxy* createRootViewProxy() override;
  ResourceMgr* createResourceMgr() override;
  QvF::SoundService* createSoundMgr() override;
  QvF::MovieService* createMovieMgr() override;
  Preferences* createPreferences() override;

  // Entries of the log that start with the prefix, in order.
  std::vector<std::string> entries(const std::string& prefix) const;
};

// The root controller of the test application.
class RecordingRoot : public View {
 public:
  explicit RecordingRoot(TestApplication& app) : app_(app) {}
  void update(float dt) override;
  void draw() override;
  bool onTouchDown(float x, float y, int32_t id) override { return record("touchDown", x, y, id); }
  bool onTouchMove(float x, float y, int32_t id) override { return record("touchMove", x, y, id); }
  bool onTouchUp(float x, float y, int32_t id) override { return record("touchUp", x, y, id); }
  bool onTouchCancel(float x, float y, int32_t id) override { return record("touchCancel", x, y, id); }
  void setEnabled(bool enabled) override;
  void activate() override;

 private:
  bool record(const char* what, float x, float y, int32_t id);
  TestApplication& app_;
};

// An object that notes in the log when it dies.
class MortalObject : public QvObject {
 public:
  MortalObject(TestApplication& app, std::string name) : app_(app), name_(std::move(name)) {}
  void dealloc() override;

 private:
  TestApplication& app_;
  std::string name_;
};

// Every test starts with the test application registered as the factory's product and ends
// with the application deleted, as the host does at exit.
class ApplicationTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The application, built through the factory.
  TestApplication& app();
  // The application started on a drawable of the given pixel size, with its pool and log emptied.
  TestApplication& launched(float width = 640, float height = 960);
};

// "name 1.5 2" from a name and numbers, as the log writes them.
std::string logLine(const std::string& name, std::initializer_list<double> numbers = {});
