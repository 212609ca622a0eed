#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

// Fades the game music: timeline 0 takes its volume from 1 down to 0 in a second (the result
// screen comes up), timeline 1 from 0.5 up to 1 (play goes on). The volume goes to the track the
// preferences chose, and only while its sound is loaded.
class MusicFader : public BaseElement {
 public:
  enum : int32_t { kFadeOut = 0, kFadeBack = 1 };
  static constexpr float kSeconds = 1.0f;

  // For the track firstTrack + the preference PREFS_GAME_MUSIC.
  static MusicFader* create(int32_t firstTrack);
  void fadeOut() { playTimeline(kFadeOut); }
  void fadeBack() { playTimeline(kFadeBack); }

 private:
  void setVolume(float volume) const;
  int32_t firstTrack_ = 0;
};
