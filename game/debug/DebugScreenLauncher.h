#pragma once

class Krel2RootController;

// `krel2 --debug-screen`: the debug screen without the menu, as a child view of the root beyond
// the game's screens, with what the popups draw loaded.
namespace DebugScreenLauncher {

void showOn(Krel2RootController* root);

}  // namespace DebugScreenLauncher
