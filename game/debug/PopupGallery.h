#pragma once

#include <cstddef>

#include "game/menus/popups/CharacterIntroPopup.h"
#include "qvframework/visual/View.h"

class Krel2RootController;

// A debugging screen that shows every ready-made popup in turn over a grey ground, the four
// most used first (message, question, gates unlock, character intro), for looking at their art
// and texts in each language. Each popup stays kShownSeconds after its show animation began,
// then hides; the next one comes when it has closed. The intro closes itself.
class PopupGallery : public View, public CharacterIntroPopupDelegate {
 public:
  static constexpr float kShownSeconds = 1.5f;

  // Adds the gallery to the root's child views and switches to it.
  static void showOn(Krel2RootController* root);
  static std::size_t popupCount();
  // What the ready-made popups draw and say, loaded at once.
  static void loadPopupResources();

  void onActivated() override;
  void onDeactivated() override;
  void update(float dt) override;

  void popupClosed(Popup* popup) override;
  void popupClosePressed(Popup*) override {}
  void popupCustomButtonPressed(Popup*, int32_t) override {}
  void characterIntroStarted(CharacterIntroPopup*) override {}

 private:
  void showNext();

  Popup* shown_ = nullptr;  // in the view's tree while it lives
  std::size_t next_ = 0;
  float shownFor_ = 0;
};
