#pragma once

#include "game/menus/settings/SettingsController.h"
#include "qvframework/visual/View.h"

class Krel2RootController;

// A debugging screen: the settings page (child 0) over a plain ground, as the menu opens it.
// Back leaves the page for the ground; a tap on the ground opens it again. Each opening (with
// the page's language and first caption) and each language change is printed.
class SettingsBackdrop : public View, public SettingsDelegate {
 public:
  // Loads what the page draws, adds the backdrop to the root's child views and switches to it.
  static void showOn(Krel2RootController* root);

  void onActivated() override;
  void onBeforeChildViewShow(int32_t index) override;
  void onChildViewHidden(int32_t index) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  void onLanguageChanged(QvString* code) override;
};
