#pragma once

// The game's resource manager on a generated bundle, as the application has it, for programs
// and tests that run parts of the game without the application: a bare engine application
// whose manager is a Krel2ResourceMgr for the current screen (set the screen-size manager
// first), and preferences that hold the player's language; optionally the game's audio. The font
// wrappers, which outlive managers, are released with it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/media/OALSound.h"
#include "game/media/SoundMgr.h"
#include "game/prefs/PreferenceKeys.h"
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

  // The game's audio as the application has it, every sound switched on: sounds queued from
  // now on load into the mixer and play through the sound manager, which the application
  // releases after the resources.
  void openSound() {
    manager->soundFactory = &OALSound::createFromFile;
    prefs->setInt(SoundMgr::defaultAudioState(), U"AUDIO_STATE"_qs, false);
    app->soundMgr = (new SoundMgr())->init();
    QvF::installSoundService(app->soundMgr);
  }
  void speak(const std::string& language) { prefs->setString(QvString::createWithStdString(language), PREFS_LOCALE, false); }
  // Queues the ids (interface fonts in the current language) and loads them on this thread;
  // textures go to GL only with uploadNow (a headless run without a context leaves them in
  // memory).
  void load(const std::vector<int32_t>& ids, bool uploadNow = false) {
    std::vector<int32_t> list(ids);
    list.push_back(-1);
    manager->clearQueue();
    manager->queueResources(list.data());
    manager->loadQueuedResources(uploadNow);
  }
  void load(std::initializer_list<int32_t> ids, bool uploadNow = false) { load(std::vector<int32_t>(ids), uploadNow); }

  Preferences* prefs = nullptr;
  QvF::Application* app = nullptr;
  Krel2ResourceMgr* manager = nullptr;
};
