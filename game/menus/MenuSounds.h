#pragma once

#include <cstdint>

// The menu's sounds: once, at full volume, on the installed sound manager (none in some tests).
namespace MenuSounds {

void play(int32_t soundId);
// One of the two menu taps, drawn through the engine's random source.
void playTap();
void stop(int32_t soundId);
void stopAll();
// Every sound holds still; the held sounds go on (nothing when none is held).
void pauseAll();
void resumePaused();
// An ad has ended: every sound goes on now, or with the application while it is suspended.
void resumeAfterAd();

}  // namespace MenuSounds
