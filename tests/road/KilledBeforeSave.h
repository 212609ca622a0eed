#pragma once

#include <cstdlib>
#include <string>

#include "tests/road/RoadFixture.h"

namespace Road {

// What run returns, the program killed before its save-th atomic file replacement (of any file,
// or only of paths holding onto).
template <typename Run>
RoadRun killedBeforeSave(int save, const Run& run, const char* onto = nullptr) {
  // A sanitized program refuses to start with a library preloaded ahead of the sanitizer's
  // runtime; the killer wraps only rename, so that order is safe to allow.
  const char* const sanitizerOptions = std::getenv("ASAN_OPTIONS");
  const std::string kept = sanitizerOptions ? sanitizerOptions : "";
  setenv("ASAN_OPTIONS", (kept + (kept.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
  setenv("LD_PRELOAD", KREL2_KILL_AT_RENAME, 1);
  setenv("KREL2_KILL_AT_RENAME", std::to_string(save).c_str(), 1);
  if (onto) setenv("KREL2_KILL_AT_RENAME_TO", onto, 1);
  RoadRun killed = run();
  unsetenv("LD_PRELOAD");
  unsetenv("KREL2_KILL_AT_RENAME");
  unsetenv("KREL2_KILL_AT_RENAME_TO");
  if (sanitizerOptions) {
    setenv("ASAN_OPTIONS", kept.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  return killed;
}

}  // namespace Road
