#pragma once

#include <cstdint>

class ResourceMgr;

// How a loading screen waits for the resource manager. A real-time run loads on the loader
// thread and sleeps the main thread up to 50 ms per frame while below 100 %, leaving the loader
// the processor; the sleep ends early when the pass ends. A run on the engine's virtual clock
// (tests, fixed-step headless runs) loads the queue at once on the calling thread and never
// sleeps, so its frames repeat exactly.
namespace LoadingPace {

using Sleeper = void (*)(int32_t milliseconds);

// Starts the pass of the queue, the screen given as the manager's delegate.
void startLoading(ResourceMgr* resources);
// One waiting frame below 100 % of the resources' pass (null: a plain 50 ms sleep).
void waitFrame(ResourceMgr* resources);
// Replaces the sleep of real-time runs (null: the real one).
void setSleeper(Sleeper sleeper);

}  // namespace LoadingPace
