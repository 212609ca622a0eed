#pragma once

#include <string>

class Popup;
class View;
class ButtonDelegate;

// How the stand-ins of popups and screens still to come show themselves, so that a player who
// meets one sees what it is and can leave it. The menus install the game's frame and buttons at
// start-up; without a look (the lower layers' own tests) a stand-in stays bare.
class SeamLook {
 public:
  virtual ~SeamLook() = default;
  // Builds the fresh popup in the game's frame: its name, one line (in the player's language) of
  // what it stands for and a close button (id 0) reporting to the popup.
  virtual void framePopup(Popup* popup, const std::string& name) = 0;
  // Fills the view: a ground, its name, one line of what it stands for and a back button (id 0)
  // reporting to buttons.
  virtual void fillView(View* view, const std::string& name, ButtonDelegate* buttons) = 0;

  // Not owned; null uninstalls.
  static void install(SeamLook* look);
  static SeamLook* installed();
};
