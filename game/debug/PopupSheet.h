#pragma once

#include "qvframework/visual/View.h"

class Krel2RootController;

// A debugging screen for popups and the back key: a child view of the root controller that
// shows a test popup over a grey ground, with a close button and a custom one, both clicking as
// the game's buttons do. The debug popup closer is the popup's delegate, so either button closes
// it; the back key closes it too, and with no popup left it leaves the screen.
class PopupSheet : public View {
 public:
  // Adds the sheet to the root's child views and switches to it.
  static void showOn(Krel2RootController* root);

  void onActivated() override;
  void onDeactivated() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
};
