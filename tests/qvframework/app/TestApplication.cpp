/*
 * Implements the test application and its recording helpers, which write what happens to them into
 * the application's one log, so that a test can check the order of events across objects. The
 * factories hand out helpers that hold a reference to the application, and the fixture registers
 * the application's own factory before a test and deletes the application after it. A test
 * normally calls launched() first, which runs the start-up and then empties the log.
 */
#include "tests/qvframework/app/TestApplication.h"

#include <sstream>

#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/gfx/RenderStateStack.h"

namespace {

// Stands in for the frame wrapper. It keeps a plain reference, so the application must outlive it,
// as it must the other recorders here.
class RecordingProxy : public QvF::RootViewProxy {
 public:
  explicit RecordingProxy(TestApplication& app) : app_(app) {}
  // No GL here, but the frame's render state starts fresh as it does on the device.
  void beginFrame() override {
    app_.log.push_back("beginFrame");
    RenderStateStack::reset();
  }
  void endFrame() override { app_.log.push_back("endFrame"); }
  void setViewport() override { app_.log.push_back("setViewport"); }

 private:
  TestApplication& app_;
};

class RecordingSound : public QvF::SoundService {
 public:
  explicit RecordingSound(TestApplication& app) : app_(app) {}
  void playSound(int32_t resourceId, int32_t, float) override {
    app_.log.push_back("sound play " + std::to_string(resourceId));
  }
  void suspend() override { app_.log.push_back("sound suspend"); }
  void resume() override { app_.log.push_back("sound resume"); }

 private:
  TestApplication& app_;
};

// Real preferences that also log. Each entry is written before the base call, so whatever the base
// call logs comes after it.
class RecordingPreferences : public Preferences {
 public:
  explicit RecordingPreferences(TestApplication& app) : app_(app) {}
  void save() override {
    app_.log.push_back("preferences save");
    Preferences::save();
  }
  void synchronize() override {
    app_.log.push_back("preferences synchronize");
    Preferences::synchronize();
  }

 private:
  TestApplication& app_;
};

}  // namespace

// The stream's default format gives six significant digits and no trailing zeros: 640 prints as
// "640", and a float 0.1 widened to double still prints as "0.1". Expected log strings rely on
// this.
std::string logLine(const std::string& name, std::initializer_list<double> numbers) {
  std::ostringstream line;
  line << name;
  for (double number : numbers) line << ' ' << number;
  return line.str();
}

void TestApplication::onApplicationDidFinishLaunching(float width, float height) {
  log.push_back(logLine("onApplicationDidFinishLaunching", {width, height}));
  QvF::Application::onApplicationDidFinishLaunching(width, height);
}

// Only records the call; the base class's handling is not run.
void TestApplication::onScreenSizeChanged(float width, float height) {
  log.push_back(logLine("onScreenSizeChanged", {width, height}));
}

bool TestApplication::restoreNextResource() {
  log.push_back("restoreNextResource");
  if (restoreAnswers.empty()) return false;
  // front() of a vector<bool> returns a proxy into the storage, so the answer is copied into a
  // bool before erase shifts the elements.
  const bool more = restoreAnswers.front();
  restoreAnswers.erase(restoreAnswers.begin());
  return more;
}

View* TestApplication::createRootController() {
  log.push_back("createRootController");
  auto* root = new RecordingRoot(*this);
  root->initWithParent(nullptr);
  return root;
}

QvF::RootViewProxy* TestApplication::createRootViewProxy() {
  log.push_back("createRootViewProxy");
  return new RecordingProxy(*this);
}

ResourceMgr* TestApplication::createResourceMgr() {
  log.push_back("createResourceMgr");
  return QvF::Application::createResourceMgr();
}

QvF::SoundService* TestApplication::createSoundMgr() {
  log.push_back("createSoundMgr");
  return new RecordingSound(*this);
}

QvF::MovieService* TestApplication::createMovieMgr() {
  log.push_back("createMovieMgr");
  return nullptr;
}

Preferences* TestApplication::createPreferences() {
  log.push_back("createPreferences");
  auto* store = new RecordingPreferences(*this);
  store->init();
  return store;
}

std::vector<std::string> TestApplication::entries(const std::string& prefix) const {
  std::vector<std::string> result;
  for (const std::string& entry : log) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An empty prefix selects the whole log.
    if (entry.rfind(prefix, 0) == 0) result.push_back(entry);
  }
  return result;
}

void RecordingRoot::update(float dt) {
  app_.log.push_back(logLine("root update", {dt}));
  // The object lives until its autorelease pool drains, so the place of its "died" entry in the
  // log shows when that happened.
  if (app_.autoreleaseInFrame) qvAutorelease(new MortalObject(app_, "made in update"));
  View::update(dt);
}

void RecordingRoot::draw() {
  app_.log.push_back("root draw");
  if (app_.autoreleaseInFrame) qvAutorelease(new MortalObject(app_, "made in draw"));
  View::draw();
}

void RecordingRoot::setEnabled(bool enabled) {
  app_.log.push_back(enabled ? "root enabled" : "root disabled");
  View::setEnabled(enabled);
}

void RecordingRoot::activate() {
  app_.log.push_back("root activate");
  View::activate();
}

bool RecordingRoot::record(const char* what, float x, float y, int32_t id) {
  // The id comes last in the call but first in the log: touchDown at 10, 20 with id 0 gives "root
  // touchDown 0 10 20". It needs the cast because braces reject an int32_t variable as a double.
  app_.log.push_back(logLine(std::string("root ") + what, {static_cast<double>(id), x, y}));
  return true;
}

void MortalObject::dealloc() {
  // Logged before the base dealloc, while the name and the reference can still be read.
  app_.log.push_back("died: " + name_);
  QvObject::dealloc();
}

void ApplicationTest::SetUp() {
  EngineTest::SetUp();
  QvF::Application::setFactory([]() -> QvF::Application* { return new TestApplication(); });
}

void ApplicationTest::TearDown() {
  // The application goes first, while the engine set up by EngineTest still stands.
  delete QvF::Application::existingInstance();
  QvF::Application::setFactory(nullptr);
  EngineTest::TearDown();
}

// The unchecked cast holds because SetUp registers a factory that builds a TestApplication.
TestApplication& ApplicationTest::app() { return static_cast<TestApplication&>(*QvF::Application::instance()); }

TestApplication& ApplicationTest::launched(float width, float height) {
  TestApplication& application = app();
  application.onApplicationDidFinishLaunching(width, height);
  // What the launch autoreleased goes with the first frame.
  QvAutoreleasePool::drainAndRelease();
  // Cleared after the drain, so that entries written while the pool empties are dropped too.
  application.log.clear();
  return application;
}
