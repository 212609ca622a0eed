#pragma once

#include <cstdint>

#include "game/menus/settings/SettingsPage.h"

// The confirmation before the progress is wiped: two warnings, a confirm button that must be
// held for three seconds, cancel and back.
class ResetController : public SettingsPage {
 public:
  enum ButtonId : int32_t { kConfirmId = 0, kCancelId = 1, kBackId = 2 };
  static constexpr float kHoldSeconds = 3.0f;

  static ResetController* create();
  View* initWithParent(View* parent) override;
  void onButtonPressed(int32_t id) override;

 private:
  void buildView();
  void resetProgress();
};
