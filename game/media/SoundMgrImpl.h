#pragma once

#include <cstdint>
#include <vector>

#include "game/media/AudioBackend.h"
#include "game/media/SoundResources.h"
#include "qvframework/core/QvObject.h"

// The sound manager's mixer side: a fixed pool of channels, one mixer source each. Channel 0
// plays music only, the others effects. Main thread only.
//
// Each channel keeps its source's state as the manager set it, so that choosing a channel asks
// the mixer nothing; the one change the mixer makes alone, a sound that does not loop coming to
// its end, is asked for only of such channels, and found once.
class SoundMgrImpl : public QvObject {
 public:
  struct SourceSlot {
    uint32_t source = 0;
    uint32_t buffer = 0;  // 0: the channel is free
    float gain = 0.0f;
    AudioBackend::SourceState state = AudioBackend::SourceState::kInitial;
    bool looping = false;
  };

  // Opens the mixer's device and makes the channels; without a device it stays disabled.
  SoundMgrImpl* initWith(AudioBackend* backend, const SoundResources* resources, int32_t channelCount);
  void dealloc() override;

  void playSound(int32_t id, int32_t loops, float volume);
  void playMusic(int32_t id);
  void playOnFreeSource(int32_t id, int32_t first, int32_t last, float volume);
  void playOnSource(int32_t id, int32_t channel, bool looping, float volume);
  void playSourceAt(int32_t channel);
  void stopSound(int32_t id, int32_t count);
  void stopSource(int32_t channel);
  void stopMusic();
  void stopAll();
  void stopAllEffects();
  void suspend();
  void resume();
  void pauseAll();
  void resumeAll();
  void setVolume(int32_t id, float gain);
  // The music channel's gain, kept for the musics played after.
  void setMusicGain(float gain);

  static bool isMusic(int32_t kind) { return kind == 3; }
  static bool isEffect(int32_t kind) { return kind == 2 || kind == 4; }

  AudioBackend* backend = nullptr;
  const SoundResources* resources = nullptr;
  std::vector<SourceSlot> sources;
  bool disabled = false;   // no device: nothing plays
  bool suspended = false;
  float musicGain = 1.0f;

 private:
  // Attaches the sound's buffer to the channel, with its loop flag and the gain, and plays it.
  void attachAndPlay(const OALSound* sound, int32_t channel, float volume);
  // The channel's state now: the kept one, or the mixer's while a sound that ends alone plays.
  AudioBackend::SourceState stateOf(SourceSlot& slot);
  bool isPlaying(SourceSlot& slot) { return stateOf(slot) == AudioBackend::SourceState::kPlaying; }
};
