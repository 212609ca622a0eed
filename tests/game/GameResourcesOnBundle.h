#pragma once

// The game's resource manager on the generated bundle, as the application has it: a bare engine
// application whose manager is a Krel2ResourceMgr for the current screen, and preferences that
// hold the player's language. Make it after the engine test's SetUp; the font wrappers, which
// outlive managers, are released with it.
#include <string>

#include "game/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "platform/Paths.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

class GameResourcesOnBundle {
 public:
  explicit GameResourcesOnBundle(const std::string& bundleDir) {
    Platform::setBundleDirectory(bundleDir);
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    app = new QvF::Application();
    app->resourceMgr = manager = (new Krel2ResourceMgr())->init();
  }
  ~GameResourcesOnBundle() {
    Krel2ResourceMgr::releaseFontWrappers();
    delete app;
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    Platform::setBundleDirectory("");
  }
  GameResourcesOnBundle(const GameResourcesOnBundle&) = delete;
  GameResourcesOnBundle& operator=(const GameResourcesOnBundle&) = delete;

  void speak(const std::string& language) { prefs->setString(QvString::createWithStdString(language), PREFS_LOCALE, false); }
  // Queues the ids (interface fonts in the current language) and loads them on this thread.
  void load(std::initializer_list<int32_t> ids, bool uploadNow = false) {
    std::vector<int32_t> list(ids);
    list.push_back(-1);
    manager->clearQueue();
    manager->queueResources(list.data());
    manager->loadQueuedResources(uploadNow);
  }

  Preferences* prefs = nullptr;
  QvF::Application* app = nullptr;
  Krel2ResourceMgr* manager = nullptr;
};
