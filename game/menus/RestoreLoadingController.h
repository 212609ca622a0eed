#pragma once

#include <cstdint>

#include "game/menus/AbstractLoadingController.h"

// Shown while the textures are loaded again after the graphics context came back: one texture
// per update, under the card of the ordinary loading screen.
class RestoreLoadingController : public AbstractLoadingController {
 public:
  // A new screen with a count of 1; the caller runs initWithParent.
  static RestoreLoadingController* create();

  // Counts the textures to reload and reloads the loading screen's own pictures and the
  // game's two fonts at once.
  void onActivated() override;

  // Never 100 before every texture has been reloaded.
  int32_t getProgress() const override;
  // Reloads the next texture.
  void loadStep() override;
  bool isFinished() const override;
  AbstractLoadingView* createLoadingView() override;

  int32_t texturesToReload = 0;
  int32_t texturesReloaded = 0;
  bool done = false;
};
