/*
 * Registers the script's cloud command: check admits two exact words, and run passes the chosen
 * event to the key-value store.
 */
#include "game/CloudCommands.h"

#include "platform/CloudKeyValueStore.h"
#include "qvframework/app/linux/Script.h"

namespace {

bool check(const std::string& rest, std::string& error) {
  const bool fits = rest == "changed" || rest == "unavailable";
  if (!fits) error = "'cloud " + rest + "' does not fit: cloud changed|unavailable";
  return fits;
}

// Relies on check: a word other than changed makes the store unavailable.
void run(const std::string& rest) {
  if (rest == "changed") {
    Platform::CloudKeyValueStore::raiseExternalChange();
  } else {
    Platform::CloudKeyValueStore::setUnavailable(true);
  }
}

}  // namespace

void installCloudCommands() { QvF::Linux::installGameCommand("cloud", {check, run}); }
