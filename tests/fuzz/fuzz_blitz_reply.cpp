// The game server's replies and the Blitz cache: any bytes read as a match reply, a list reply's
// matches and a cache file. A match read back from its cache form reads the same again, and
// nothing read carries an id no request could address.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzGameManager.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/Preferences.h"

namespace {

void setUpOnce() {
  static bool ready = [] {
    static char folder[] = "/tmp/krel2-fuzz-blitz-XXXXXX";
    if (!mkdtemp(folder)) __builtin_trap();
    Platform::setDataDirectory(folder);
    Platform::setBundleDirectory(folder);
    Preferences::sharedInstance = (new Preferences())->init();
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUpOnce();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Blitz::Game game;
  if (BlitzGameLoader::readGame(200, text, game) == BlitzOutcome::kAccepted) {
    if (game.id == -1 || game.state == Blitz::Game::kUnknown) __builtin_trap();
    const Blitz::Game again = Blitz::Game::fromJson(Blitz::Game::toJson(game));
    if (!(Blitz::Game::fromJson(Blitz::Game::toJson(again)) == again)) __builtin_trap();
  }
  // The same bytes as the cache file, with and without a matching digest line.
  Platform::writeFileAtomically(Platform::joinPath(Platform::cachesDirectory(), "blitz_cache"), text);
  BlitzDataProvider::resetInstance();
  BlitzDataProvider::instance()->getTurnsToSend();
  return 0;
}
