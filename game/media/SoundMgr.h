#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "game/media/SoundResources.h"
#include "qvframework/core/MediaServices.h"

class AudioBackend;
class Preferences;
class SoundMgrImpl;

// Every sound effect and every piece of music plays through this one manager, reached through
// the application. Sounds are addressed by resource id; music goes to one channel, effects to a
// pool. The player's choices are one bit mask kept in the preference "AUDIO_STATE".
class SoundMgr : public QvF::SoundService {
 public:
  // Bits of the state word.
  static constexpr int32_t kMaster = 1;
  static constexpr int32_t kMusic = 2;
  static constexpr int32_t kEffects = 4;
  static constexpr int32_t kNoMusic = -1;

  // The number of channels the manager makes; the game lowers it before the manager exists.
  static int32_t sourceCount;
  // Everything on: master, music and effects.
  static int32_t defaultAudioState() { return kMaster | kMusic | kEffects; }

  // On the application's mixer, resource manager, preferences and movie manager.
  SoundMgr* init() override;
  // On the given ones (the movie manager may be null). Call on the main thread: it becomes the
  // thread that plays.
  virtual SoundMgr* initWith(AudioBackend* backend, std::unique_ptr<SoundResources> resources, Preferences* preferences,
                             QvF::MovieService* movies);
  void dealloc() override;

  // Plays an effect (loops > 0 or -1: endlessly) or a music (always looping). From another
  // thread the request is handed to the main thread.
  void playSound(int32_t resourceId, int32_t loops, float volume) override;
  // Stops up to count channels playing the effect (-1 all); for a music, the music channel.
  virtual void stopSound(int32_t resourceId, int32_t count);
  // The audio context follows the application's activity.
  void suspend() override;
  void resume() override;
  virtual void pauseAll();
  virtual void resumeAll();
  // Flips one bit (kMaster, kMusic or kEffects), makes the sound follow and saves it.
  virtual void toggleState(int32_t mask);
  virtual void turnOn(int32_t mask);
  virtual void turnOff(int32_t mask);
  virtual bool isOn(int32_t mask) const;
  virtual void stopAll();
  virtual void stopAllSounds();
  virtual void stopMusic();
  virtual void setSoundVolume(int32_t resourceId, float volume);
  // The music's volume, 1 unless changed: stands for the system's music volume, which a movie
  // played with the effects off saves, zeroes and gives back.
  float musicVolume() const;
  void setMusicVolume(float volume);
  virtual void loadState();
  virtual void applyState(int32_t mask);

  SoundMgrImpl* impl = nullptr;
  int32_t audioState = 0;
  int32_t currentMusic = kNoMusic;
  bool paused = false;

 private:
  void setMoviesMuted(bool muted);

  std::unique_ptr<SoundResources> resources_;
  Preferences* preferences_ = nullptr;
  QvF::MovieService* movies_ = nullptr;
  std::thread::id mainThread_;
};
