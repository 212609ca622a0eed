#pragma once

#include <cstdint>

#include "game/menus/settings/SettingsPage.h"

// The progress page's question whether to keep the progress in the cloud. Yes switches cloud save
// on and, when the store is there, merges this device's progress with the cloud's copy, writes it
// back into the game and keeps this device's purchases there; No switches it off. Every answer
// closes the page; the back key waits while the store is asked.
class CloudController : public SettingsPage {
 public:
  enum ButtonId : int32_t { kUseCloudId = 0, kNoCloudId = 1, kBackId = 2 };

  static CloudController* create();
  View* initWithParent(View* parent) override;
  void onButtonPressed(int32_t id) override;

 private:
  void switchCloudOn();
  void onCloudAnswer(bool available);
};
