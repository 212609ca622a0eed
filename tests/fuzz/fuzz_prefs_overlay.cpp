// The preference values a test run lays over the saved store (--with-prefs): any bytes are read
// or refused with a message, and what is read is laid over a store.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/PrefsOverlay.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrefsOverlay overlay;
  std::string error;
  if (!overlay.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  QvAutoreleasePool::drainAndRelease();
  Preferences* store = (new Preferences())->init();
  overlay.applyTo(*store);
  store->release();
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
