#pragma once

#include <cstdint>

// Told when a button (or a toggle) is clicked; screens, popups and composite widgets implement
// it. Buttons keep a plain pointer to it.
class ButtonDelegate {
 public:
  virtual ~ButtonDelegate() = default;
  virtual void onButtonPressed(int32_t buttonID) = 0;
};
