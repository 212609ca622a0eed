#pragma once

#include <cstdint>

#include "game/menus/AbstractLoadingController.h"

// Shown while the textures are loaded again after the graphics context came back: one texture
// per update. (A first cut: the reloading itself; its picture comes with the menus.)
class RestoreLoadingController : public AbstractLoadingController {
 public:
  // A new screen with a count of 1; the caller runs initWithParent.
  static RestoreLoadingController* create();

  // Counts the textures to reload and reloads the game's two fonts at once.
  void onActivated() override;
  // Reloads the next texture.
  void update(float dt) override;

  int32_t texturesToReload = 0;
  int32_t texturesReloaded = 0;
};
