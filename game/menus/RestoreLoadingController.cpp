#include "game/menus/RestoreLoadingController.h"

#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/gfx/Texture2D.h"

RestoreLoadingController* RestoreLoadingController::create() { return new RestoreLoadingController(); }

void RestoreLoadingController::onActivated() {
  texturesToReload = Texture2D::liveTextureCount();
  // Text shows on the loading screen itself.
  QvString* language = Krel2ResourceMgr::currentLanguage();
  Texture2D::reloadByResourceId(Krel2ResourceMgr::localizedFontId(FONT_BIG, language), true);
  Texture2D::reloadByResourceId(Krel2ResourceMgr::localizedFontId(FONT_SMALL, language), true);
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
