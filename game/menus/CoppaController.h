#pragma once

#include <cstdint>

#include "game/menus/Krel2View.h"
#include "qvframework/ui/ButtonDelegate.h"

class Button;
class Image;
class Rollbar;
class Text;

// The age gate (root screen 1), shown once per installation before the first play where the
// player's age must be asked: an age picked on the number reel and confirmed is stored with
// whether the player is a child (12 or less). Nothing is stored before a valid confirmation, so
// leaving the game here asks again at the next start.
class CoppaController : public Krel2View, public ButtonDelegate {
 public:
  enum ButtonId : int32_t { kConfirmId = 0, kInfoId = 1 };
  static constexpr int32_t kAtlas = 189;
  static constexpr int32_t kBackground = 190;
  static constexpr int32_t kOldestChild = 12;

  static CoppaController* create();
  // The screen's atlas and background, for the start-up screen to load with its own.
  static void queueResources();
  static void releaseResources();
  // 1..99: 0, the reel's first row, is no age.
  static bool isValidAge(int32_t age) { return age > 0 && age < 100; }

  View* initWithParent(View* parent) override;
  void update(float dt) override;
  void onDeactivated() override;
  void onButtonPressed(int32_t id) override;

  Button* confirmButton = nullptr;  // in the tree
  Rollbar* agePicker = nullptr;     // in the tree
  Image* arrowImage = nullptr;      // in the tree; shakes on an invalid age
  Text* hintText = nullptr;         // in the tree; shakes with the arrow

 private:
  void confirm();
};
