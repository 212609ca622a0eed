#pragma once

#include <cstdint>

#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/TouchElement.h"

class Button;
class PackSelectElement;

// Hears a pack box's presses.
class PackSelectElementDelegate {
 public:
  virtual ~PackSelectElementDelegate() = default;
  virtual void packSelectBoxPressed(PackSelectElement* element) = 0;
  virtual void packSelectUnlockBoxPressed(PackSelectElement* element) = 0;
};

// One pack on its page: the box (squashed when the hero lands on it), the lock with the stars
// still needed while the pack is closed and, for a pack that is neither open nor opened by its
// stars, the unlock box with its buy button.
class PackSelectElement : public TouchElement, public ButtonDelegate, public TouchElementDelegate {
 public:
  enum ButtonId : int32_t { kBuyButton = 1 };
  static constexpr int32_t kStarsRequired[] = {0, 30, 70, 130, 200, 280};

  static PackSelectElement* create();
  // status: the pack's status (0 locked, 1 open with its opening still to show, 2 open).
  PackSelectElement* initWithPack(int32_t packIndex, int32_t status, PackSelectElementDelegate* owner);

  void onButtonPressed(int32_t id) override;
  void onTouchElementHit(int32_t) override;
  // The lock opens and goes; the unlock box goes with it.
  void playOpening();
  void squash();
  // The unlock box fades to the side (another page) or comes back in.
  void setUnlockBoxShown(bool shown);

  PackSelectElementDelegate* delegate = nullptr;  // not retained
  int32_t pack = 0;
  bool locked = false;
  int32_t starsRequired = 0;
  BaseElement* box = nullptr;        // children; null when absent
  BaseElement* lock = nullptr;
  BaseElement* unlockBox = nullptr;
  Button* buyButton = nullptr;
};
