#include "game/menus/RestoreLoadingController.h"

#include "game/resources/ResourceIds.h"
#include "qvframework/gfx/Texture2D.h"

RestoreLoadingController* RestoreLoadingController::create() { return new RestoreLoadingController(); }

void RestoreLoadingController::onActivated() {
  texturesToReload = Texture2D::liveTextureCount();
  // Text shows on the loading screen itself.
  Texture2D::reloadByResourceId(FONT_BIG, true);
  Texture2D::reloadByResourceId(FONT_SMALL, true);
}

void RestoreLoadingController::update(float dt) {
  AbstractLoadingController::update(dt);
  if (finished) return;
  if (Texture2D::reloadNext()) {
    ++texturesReloaded;
  } else {
    texturesReloaded = texturesToReload;
    finished = true;
  }
}
