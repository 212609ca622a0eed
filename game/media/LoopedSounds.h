#pragma once

#include <cstdint>
#include <set>

class SoundMgr;

// The effects level objects play endlessly (teleports, helicopters, magnets, water), remembered
// so that they can be stopped one by one, forgotten when a level is cleared and started again
// when play resumes after a pause. One set for the whole process.
using LoopedSoundSet = std::set<int32_t>;

LoopedSoundSet& loopedSounds();
// Plays the sound endlessly at full volume and remembers it; one already remembered goes on as
// it is.
void playLoopedSound(SoundMgr* sounds, LoopedSoundSet& set, int32_t id);
// Stops every channel playing it (also when the set does not hold it) and forgets it.
void stopLoopedSound(SoundMgr* sounds, LoopedSoundSet& set, int32_t id);
// Forgets them all without stopping anything (the scene clearing its level).
void clearLoopedSounds(LoopedSoundSet& set);
// Plays every remembered sound again, in ascending order.
void resumeLoopedSounds(SoundMgr* sounds, const LoopedSoundSet& set);
