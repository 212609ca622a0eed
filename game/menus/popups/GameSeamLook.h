#pragma once

#include "game/media/SeamLook.h"

// The stand-ins in the game's own look: a popup in the standard frame with its name, a line of
// what it stands for, an OK button and the corner close button; a screen on a plain ground with
// the same frame as a panel and the back arrow at the bottom left.
class GameSeamLook : public SeamLook {
 public:
  static GameSeamLook& instance();
  void framePopup(Popup* popup, const std::string& name) override;
  void fillView(View* view, const std::string& name, ButtonDelegate* buttons) override;
};
