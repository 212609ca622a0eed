#pragma once

#include <cstdint>

class SoundMgr;

// The sounds of the level's objects: one-shot effects at full volume and the level's looped
// sounds, all through the sound manager the application installed. Without one they are silent,
// but every take is still drawn, so seeded runs draw the same numbers with sound or without.
namespace ObjectSounds {

// The installed sound manager, or null.
SoundMgr* manager();
// Once, at volume 1 unless given.
void play(int32_t id, float volume = 1.0f);
// Stops count playing instances of the sound (-1 every one).
void stop(int32_t id, int32_t count);
// One of count takes from firstId on, once, at volume 1.
void playOneOf(int32_t firstId, int32_t count);
// Endlessly, remembered in the level's looped-sound set until stopped or the level is cleared.
void playLooped(int32_t id);
// Stops every channel playing it and forgets it.
void stopLooped(int32_t id);

}  // namespace ObjectSounds
