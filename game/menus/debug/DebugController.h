#pragma once

#include <cstdint>

#include "game/menus/Krel2View.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/ui/Popup.h"

// The debug screen: a test bench that shows each of the game's popups with test values (the
// amount 42), reached as the main menu's child view 1 or with `krel2 --debug-screen`. A plain
// list of the numbered actions comes up when the screen shows; each row runs its action. Every
// popup an action shows closes through the shared popup closer, whatever button is pressed.
class DebugController : public Krel2View, public ButtonDelegate, public PopupDelegate {
 public:
  static constexpr int32_t kActionCount = 52;
  static constexpr int32_t kTestAmount = 42;

  // For the menu: made, then initWithParent with the menu.
  static DebugController* create();
  // The toggles and counters of the actions start over (tests).
  static void resetToggles();
  // The action's name in the list.
  static const char* actionName(int32_t index);

  void onActivated() override;
  void onChildViewHidden(int32_t index) override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  void onButtonPressed(int32_t) override {}
  void popupClosed(Popup* popup) override;
  void popupClosePressed(Popup*) override {}
  // A row of the list: runs that action.
  void popupCustomButtonPressed(Popup*, int32_t index) override { runAction(index); }

  // Builds the action's popup and shows it; the popup, or null for an alert or nothing.
  Popup* runAction(int32_t index);

 private:
  void showActionList();

  Popup* list_ = nullptr;  // in the view's tree while shown
};
