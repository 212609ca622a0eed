/*
 * Decides which sounds and music may be heard and passes those on to impl. playSound finds the
 * resource's kind and checks it against audioState, the bit mask that toggleState changes and
 * saves in the preferences. applyState then brings the music, the running effects and the movies'
 * muting into line with the mask. initWith must come first, on the main thread, since it makes
 * impl and notes the thread that playSound compares with.
 */
#include "game/media/SoundMgr.h"

#include "game/media/AudioBackend.h"
#include "game/media/OALSound.h"
#include "game/media/SoundMgrImpl.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/resources/ResourceMgr.h"

int32_t SoundMgr::sourceCount = 36;

namespace {

QvString* audioStateKey() { return U"AUDIO_STATE"_qs; }

// The application's resource manager, asked when a sound is played (it may be made later).
class ApplicationSounds : public SoundResources {
 public:
  int32_t kindOf(int32_t id) const override {
    ResourceMgr* manager = resourceMgr();
    return manager ? manager->chooseVariant(id, 0).kind : ResourceMgr::kNoResource;
  }
  OALSound* loadedSound(int32_t id) const override {
    ResourceMgr* manager = resourceMgr();
    // The cast gives null for a resource that is not a sound.
    return manager ? dynamic_cast<OALSound*>(manager->getResource(id)) : nullptr;
  }

 private:
  static ResourceMgr* resourceMgr() {
    QvF::Application* app = QvF::Application::existingInstance();
    return app ? app->resourceMgr : nullptr;
  }
};

}  // namespace

SoundMgr* SoundMgr::init() {
  QvF::Application* app = QvF::Application::existingInstance();
  return initWith(AudioBackend::shared(), std::make_unique<ApplicationSounds>(), Preferences::sharedInstance,
                  app ? app->movieMgr : nullptr);
}

SoundMgr* SoundMgr::initWith(AudioBackend* backend, std::unique_ptr<SoundResources> resources, Preferences* preferences,
                             QvF::MovieService* movies) {
  QvObject::init();
  resources_ = std::move(resources);
  preferences_ = preferences;
  movies_ = movies;
  mainThread_ = std::this_thread::get_id();
  // impl receives a plain pointer to resources_, which is why dealloc lets go of impl before
  // resetting them.
  impl = (new SoundMgrImpl())->initWith(backend, resources_.get(), sourceCount);
  loadState();
  return this;
}

void SoundMgr::dealloc() {
  qvClear(impl);
  resources_.reset();
  QvObject::dealloc();
}

void SoundMgr::playSound(int32_t resourceId, int32_t loops, float volume) {
  // Calls from other threads are posted to the main thread, where the repeated call takes the
  // direct path. The retain keeps this object alive until then, and the release in the task
  // balances it. The other methods here act on the calling thread.
  if (std::this_thread::get_id() != mainThread_) {
    retain();
    QvF::MainThread::post([this, resourceId, loops, volume] {
      playSound(resourceId, loops, volume);
      release();
    });
    return;
  }
  RoadTrace::sound(resourceId);
  const int32_t kind = resources_->kindOf(resourceId);
  if (SoundMgrImpl::isEffect(kind)) {
    if (isOn(kEffects)) impl->playSound(resourceId, loops, volume);
  } else if (SoundMgrImpl::isMusic(kind)) {
    // Remembered even while music is off, so that applyState can start it once music is switched
    // on. Music takes neither loops nor volume from the call.
    currentMusic = resourceId;
    if (isOn(kMusic)) impl->playMusic(resourceId);
  }
}

void SoundMgr::stopSound(int32_t resourceId, int32_t count) { impl->stopSound(resourceId, count); }

void SoundMgr::suspend() { impl->suspend(); }

void SoundMgr::resume() { impl->resume(); }

void SoundMgr::pauseAll() {
  impl->pauseAll();
  paused = true;
}

void SoundMgr::resumeAll() {
  impl->resumeAll();
  paused = false;
}

void SoundMgr::toggleState(int32_t mask) {
  if (mask == kMaster) {
    if (isOn(kMaster)) {
      // Keep the player's choices in the high half, so that switching back on restores them.
      audioState = static_cast<int32_t>(static_cast<uint32_t>(audioState) << 16);
      // Done here because applyState(kMaster) at the end does nothing; it acts on music and
      // effects alone.
      stopAll();
      setMoviesMuted(true);
    } else {
      int32_t saved = audioState >> 16;
      // With no choice saved above bit 0, both music and effects come on; otherwise the master
      // would be on with nothing to hear.
      if ((saved & 0xFFFE) == 0) saved |= kMusic | kEffects;
      audioState = saved | kMaster;
      applyState(kMusic);
      applyState(kEffects);
    }
  } else {
    audioState ^= mask;
    // Switching off the last of music and effects switches everything off.
    audioState = (audioState & 0xFFFE) ? audioState | kMaster : 0;
  }
  applyState(mask);
  if (preferences_) {
    preferences_->setInt(audioState, audioStateKey(), false);
    preferences_->save();
  }
}

void SoundMgr::turnOn(int32_t mask) {
  // Toggling only on a difference means a repeated call changes and saves nothing.
  if (!isOn(mask)) toggleState(mask);
}

void SoundMgr::turnOff(int32_t mask) {
  if (isOn(mask)) toggleState(mask);
}

// A mask of several bits counts as on only when all of them are set.
bool SoundMgr::isOn(int32_t mask) const { return (audioState & mask) == mask; }

void SoundMgr::stopAll() { impl->stopAll(); }

float SoundMgr::musicVolume() const { return impl->musicGain; }

void SoundMgr::setMusicVolume(float volume) { impl->setMusicGain(volume); }

void SoundMgr::stopAllSounds() { impl->stopAllEffects(); }

void SoundMgr::stopMusic() { impl->stopMusic(); }

void SoundMgr::setSoundVolume(int32_t resourceId, float volume) { impl->setVolume(resourceId, volume); }

void SoundMgr::loadState() {
  audioState = preferences_ ? preferences_->getInt(audioStateKey()) : defaultAudioState();
  // Movie sound follows the effects choice, not the music one.
  setMoviesMuted(!isOn(kEffects));
}

void SoundMgr::applyState(int32_t mask) {
  if (mask == kEffects) {
    setMoviesMuted(!isOn(kEffects));
    if (!isOn(kEffects)) stopAllSounds();
  } else if (mask == kMusic) {
    if (isOn(kMusic)) {
      // Starts the last requested music, if there was one, but not while pauseAll is in force.
      if (currentMusic != kNoMusic && !paused) playSound(currentMusic, 0, 1.0f);
    } else {
      stopMusic();
    }
  }
}

void SoundMgr::setMoviesMuted(bool muted) {
  if (movies_) movies_->setSoundsMuted(muted);
}
