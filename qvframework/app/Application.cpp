/*
 * Owns the game's managers and runs its frames. Building an Application records it as the instance
 * and gives the lower layers a way to its resources and root view; the managers come later, in
 * onApplicationDidFinishLaunching, so code reached in between must cope with null. After that the
 * host calls update and then draw for each frame. A lost graphics context takes draw through two
 * states, probing and then reloading, during which update does nothing and the back key is
 * refused.
 */
#include "qvframework/app/Application.h"

#include "qvframework/app/RootViewProxy.h"
#include "qvframework/core/BuildSettings.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/GraphicsRestore.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/Loader.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/View.h"

namespace QvF {
namespace {

Application* applicationInstance = nullptr;
Application::Factory applicationFactory = nullptr;

// The application's resource manager as the layers below it see it. Read at every look-up: the
// manager is made after the application and may be replaced.
class ApplicationResources final : public ResourceSource {
 public:
  QvObject* resourceById(int32_t id) const override {
    ResourceMgr* manager = current();
    return manager ? manager->getResource(id) : nullptr;
  }
  QvString* stringById(int32_t id) const override {
    ResourceMgr* manager = current();
    return manager ? manager->getString(id) : nullptr;
  }

 private:
  static ResourceMgr* current() { return applicationInstance ? applicationInstance->resourceMgr : nullptr; }
};
const ApplicationResources applicationResources;

}  // namespace

void Application::setFactory(Factory factory) { applicationFactory = factory; }

Application* Application::instance() {
  if (!applicationInstance) {
    QV_ASSERT(applicationFactory != nullptr);
    Application* app = applicationFactory();
    // The Application constructor sets applicationInstance itself; this checks that the factory
    // built its object that way and returned that same one.
    QV_ASSERT(app != nullptr && applicationInstance == app);
  }
  return applicationInstance;
}

Application* Application::existingInstance() { return applicationInstance; }

namespace {

View* applicationRootView() { return applicationInstance ? applicationInstance->rootController : nullptr; }

}  // namespace

Application::Application() {
  QV_ASSERT(applicationInstance == nullptr);
  applicationInstance = this;
  installResourceSource(&applicationResources);
  View::setRootViewProvider(&applicationRootView);
}

Application::~Application() {
  QV_ASSERT(applicationInstance == this);
  // Answers still to come would reach screens that are going.
  Loader::dropRequestsOut();
  qvClear(rootController);
  qvClear(resourceMgr);
  // Uninstalled before the release below, so that the installed pointer does not outlast its
  // object.
  installSoundService(nullptr);
  qvClear(soundMgr);
  qvClear(movieMgr);
  qvClear(preferences);
  delete rootViewProxy;
  rootViewProxy = nullptr;
  // Drained while the instance and the resource source are still set, since destructors run by the
  // pool may look either up.
  QvAutoreleasePool::drainAndRelease();
  installResourceSource(nullptr);
  applicationInstance = nullptr;
}

void Application::onApplicationDidFinishLaunching(float width, float height) {
  preferences = createPreferences();

  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  screen.setScreenSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  screen.setDesignSize(BuildSettings::designWidth, BuildSettings::designHeight);
  screen.setScaleMode(ScreenSizeMgr::kFit);

  // Done before createResourceMgr, so that a manager which reads the locale finds one. A stored
  // locale is left as it is; without one the device's language is used when detection is on and
  // gives an answer, else "en".
  if (preferences) {
    QvString* localeKey = U"PREFS_LOCALE"_qs;
    if (!preferences->getString(localeKey)) {
      QvString* language = BuildSettings::detectDeviceLanguage ? QvNative::getPreferredLanguage() : nullptr;
      preferences->setString(language ? language : U"en"_qs, localeKey, false);
    }
  }

  resourceMgr = createResourceMgr();
  rootViewProxy = createRootViewProxy();
  rootController = createRootController();
  movieMgr = createMovieMgr();
  soundMgr = createSoundMgr();  // after the movie manager, whose mute flag it sets
  installSoundService(soundMgr);
  if (rootController) rootController->activate();
}

bool Application::restoreNextResource() { return Texture2D::reloadNext(); }

bool Application::backKeyPressed() {
  if (!rootController || contextLost || restoringResources) return false;
  // The reference is held across the call because a handler may replace or release rootController.
  QvRef<View> root(rootController);
  return rootController->processButtonDown(QV_BASE_BUTTON_BACK);
}

View* Application::createRootController() {
  auto* root = new View();
  root->initWithParent(nullptr);
  return root;
}

RootViewProxy* Application::createRootViewProxy() { return new RootViewProxy(); }

ResourceMgr* Application::createResourceMgr() { return (new ResourceMgr())->init(); }

// The sound and movie managers are the game's: its application makes them.
SoundService* Application::createSoundMgr() { return nullptr; }

MovieService* Application::createMovieMgr() { return nullptr; }

Preferences* Application::createPreferences() {
  auto* store = new Preferences();
  store->init();
  return store;
}

void Application::update(float dt) {
  // The pool is not drained on this path; draw, which drains on every path, does it for the frame.
  if (contextLost || restoringResources || !rootViewProxy) return;
  rootViewProxy->update(dt);
  QvAutoreleasePool::drainAndRelease();
}

void Application::draw() {
  DrawStats::reset();
  if (contextLost) {
    // Probes for a context; when one answers, every shader is rebuilt and every texture marked
    // for reloading.
    if (!restoreGraphicsIfContextReturned()) {
      QvAutoreleasePool::drainAndRelease();
      return;
    }
    contextLost = false;
    restoringResources = true;
    onGraphicsRestored();
  }
  if (rootViewProxy) rootViewProxy->beginFrame();
  // One reload step per frame takes the place of rootViewProxy->draw. If restoreNextResource
  // answers true, true, false, three frames are spent here, the first being the one in which the
  // context returned, and the fourth draws the game.
  if (restoringResources) {
    if (!restoreNextResource()) restoringResources = false;
  } else {
    if (!rootViewProxy) {
      QvAutoreleasePool::drainAndRelease();
      return;
    }
    rootViewProxy->draw();
  }
  if (rootViewProxy) rootViewProxy->endFrame();
  QvAutoreleasePool::drainAndRelease();
}

void Application::resize(float width, float height) {
  // The new size is stored first, so onScreenSizeChanged can already read it from ScreenSizeMgr.
  ScreenSizeMgr::instance().setScreenSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  onScreenSizeChanged(width, height);
}

void Application::applicationWillResignActive() {
  onApplicationWillResignActive();
  // The enabled flag also records that the pause has happened: a second call neither disables nor
  // suspends again, though the hook and the save run each time.
  if (rootController && rootController->isEnabled()) {
    rootController->setEnabled(false);
    if (soundMgr) soundMgr->suspend();
  }
  if (preferences) preferences->save();
}

void Application::applicationDidBecomeActive() {
  onApplicationDidBecomeActive();
  // Undoes the pause in reverse order, sound first and then the root; a root that is still enabled
  // needs neither.
  if (rootController && !rootController->isEnabled()) {
    if (soundMgr) soundMgr->resume();
    rootController->setEnabled(true);
  }
}

void Application::applicationWillTerminate() {
  onApplicationWillTerminate();
  if (preferences) preferences->synchronize();
}

}  // namespace QvF
