#pragma once

#include <cstdint>

#include "qvframework/core/MediaServices.h"

class SoundMgrImpl;

// Every sound effect and piece of music plays through this one manager, reached through the
// application. (So far the audio context and its suspension; playing arrives with the sounds.)
class SoundMgr : public QvF::SoundService {
 public:
  // The number of channels the audio engine makes; the game lowers it before the manager exists.
  static int32_t sourceCount;
  // Everything on: master, music and effects.
  static int32_t defaultAudioState() { return 7; }

  SoundMgr* init() override;
  void dealloc() override;

  // Plays a sound or music resource; loops > 0 or -1 repeat an effect endlessly.
  void playSound(int32_t resourceId, int32_t loops, float volume) override;
  // Suspends the audio context while the application is inactive.
  void suspend() override;
  void resume() override;

  SoundMgrImpl* impl = nullptr;
};
