/*
 * Registers the script's ads command as a pair of functions: check admits three exact words, and
 * run turns the word into a call on the shared AdPlaceholder.
 */
#include "game/AdCommands.h"

#include <string>

#include "game/menus/AdPlaceholder.h"
#include "qvframework/app/linux/Script.h"

namespace {

bool check(const std::string& rest, std::string& error) {
  if (rest == "skip" || rest == "click" || rest == "close") return true;
  error = "'ads " + rest + "' does not fit: ads skip|click|close";
  return false;
}

// Relies on check: whatever is not skip or click closes the placeholder.
void run(const std::string& rest) {
  AdPlaceholder& placeholder = AdPlaceholder::instance();
  if (rest == "skip") {
    placeholder.skipNextVideo();
  } else if (rest == "click") {
    placeholder.click();
  } else {
    placeholder.close(true);
  }
}

}  // namespace

void installAdCommands() { QvF::Linux::installGameCommand("ads", {check, run}); }
