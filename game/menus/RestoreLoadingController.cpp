/*
 * Reloads the live textures behind a loading screen, one per step, and reports progress.
 * Activation first reloads what the loading screen itself draws with, its pictures and the two
 * fonts of the current language, and only then starts loading; loadStep goes on until no texture
 * is left.
 */
#include "game/menus/RestoreLoadingController.h"

#include <algorithm>

#include "game/menus/LoadingView.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/gfx/Texture2D.h"

namespace {

// The loading card's atlas, the vignette and the character pictures show at once.
constexpr int32_t kOwnPictures[] = {176, 247, 141};

}  // namespace

RestoreLoadingController* RestoreLoadingController::create() { return new RestoreLoadingController(); }

AbstractLoadingView* RestoreLoadingController::createLoadingView() { return LoadingView::create(); }

void RestoreLoadingController::onActivated() {
  // Taken once at the start, as the fixed total that getProgress divides by.
  texturesToReload = Texture2D::liveTextureCount();
  for (int32_t id : kOwnPictures) Texture2D::reloadByResourceId(id, true);
  // Text shows on the loading screen itself.
  QvString* language = Krel2ResourceMgr::currentLanguage();
  Texture2D::reloadByResourceId(Krel2ResourceMgr::localizedFontId(FONT_BIG, language), true);
  Texture2D::reloadByResourceId(Krel2ResourceMgr::localizedFontId(FONT_SMALL, language), true);
  startLoading();
}

int32_t RestoreLoadingController::getProgress() const {
  if (done) return 100;
  if (texturesToReload <= 0) return 99;
  // Capped at 99, since 100 is kept for done: 30 of 40 textures give 75, and 40 of 40 still give
  // 99.
  return std::min(99, texturesReloaded * 100 / texturesToReload);
}

void RestoreLoadingController::loadStep() {
  if (done) return;
  if (Texture2D::reloadNext()) {
    ++texturesReloaded;
  } else {
    done = true;
  }
}

// Having reloaded everything is not enough; the loading view must also report that it has
// finished.
bool RestoreLoadingController::isFinished() const { return done && loadingView && loadingView->isFinished(); }
