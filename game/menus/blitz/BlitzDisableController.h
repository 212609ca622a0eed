#pragma once

#include <cstdint>

#include "game/menus/settings/SettingsPage.h"
#include "game/social/BlitzGame.h"

// The settings' page that switches Blitz challenges off: confirmed, the player's Blitz profile is
// hidden on the game server, and only its answer records the choice; a failed answer says the
// connection problem and leaves the challenges on.
class BlitzDisableController : public SettingsPage, public BlitzDataProviderDelegate {
 public:
  enum ButtonId : int32_t { kConfirm = 0, kCancel = 1, kBack = 2 };
  static constexpr int32_t kHideProfile = 1;

  static BlitzDisableController* create();
  View* initWithParent(View* parent) override;
  void dealloc() override;
  void onButtonPressed(int32_t buttonId) override;
  void onProfileVisibilityChanged(BlitzDataProvider* provider, int32_t mode, bool ok) override;

 private:
  bool waiting_ = false;  // registered with the provider until its answer
};
