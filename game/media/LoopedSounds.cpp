#include "game/media/LoopedSounds.h"

#include "game/media/SoundMgr.h"

LoopedSoundSet& loopedSounds() {
  static LoopedSoundSet* set = new LoopedSoundSet();  // never destroyed: it outlives every level
  return *set;
}

void playLoopedSound(SoundMgr* sounds, LoopedSoundSet& set, int32_t id) {
  // A sound already looping goes on as one: two objects humming hum as one.
  if (!set.insert(id).second) return;
  if (sounds) sounds->playSound(id, -1, 1.0f);
}

void stopLoopedSound(SoundMgr* sounds, LoopedSoundSet& set, int32_t id) {
  if (sounds) sounds->stopSound(id, -1);
  set.erase(id);
}

void clearLoopedSounds(LoopedSoundSet& set) { set.clear(); }

void resumeLoopedSounds(SoundMgr* sounds, const LoopedSoundSet& set) {
  if (!sounds) return;
  for (int32_t id : set) sounds->playSound(id, -1, 1.0f);
}
