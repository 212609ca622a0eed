/*
 * Passes the menu's sound requests to the installed sound service. Playing works with the general
 * service interface, while stopping, pausing and resuming need the game's SoundMgr and do nothing
 * when the cast to it yields null, as it also does with no service installed.
 */
#include "game/menus/MenuSounds.h"

#include "game/media/SoundMgr.h"
#include "game/menus/Krel2RootController.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"

namespace MenuSounds {

void play(int32_t soundId) {
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(soundId, 0, 1.0f);
}

void playTap() {
  constexpr int32_t kFirstTap = 356;
  // uniform(2) yields 0 or 1, so the tap is sound 356 or 357.
  play(kFirstTap + static_cast<int32_t>(QvF::Random::uniform(2)));
}

void stop(int32_t soundId) {
  if (auto* manager = dynamic_cast<SoundMgr*>(QvF::installedSoundService())) manager->stopSound(soundId, -1);
}

void stopAll() {
  if (auto* manager = dynamic_cast<SoundMgr*>(QvF::installedSoundService())) manager->stopAll();
}

void pauseAll() {
  if (auto* manager = dynamic_cast<SoundMgr*>(QvF::installedSoundService())) manager->pauseAll();
}

void resumePaused() {
  auto* manager = dynamic_cast<SoundMgr*>(QvF::installedSoundService());
  if (manager && manager->paused) manager->resumeAll();
}

void resumeAfterAd() {
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  // While the root is suspended only its flag is set here, and the sound manager is left alone.
  if (root && root->suspended) {
    root->soundResumePending = true;
  } else if (auto* manager = dynamic_cast<SoundMgr*>(QvF::installedSoundService())) {
    manager->resume();
    manager->resumeAll();
  }
}

}  // namespace MenuSounds
