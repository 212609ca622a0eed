/*
 * Plays the intro movie over a white backdrop and then builds the interactive intro scene.
 * Activation starts the movie with this controller as its delegate; the movie's end, or the lack
 * of a player, leads to onMovieFinished, which starts the music and adds the scene. The scene
 * reports back through onIntroFinished, which deactivates the view.
 */
#include "game/menus/IntroController.h"

#include "game/ads/AdSeams.h"
#include "game/menus/GameController.h"
#include "game/menus/MenuSounds.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"

IntroController* IntroController::create() { return qvAutorelease(new IntroController()); }

// Null when there is no application yet or its movie manager is of another type, so callers must
// check.
MovieMgr* IntroController::movies() {
  QvF::Application* app = QvF::Application::existingInstance();
  return app ? dynamic_cast<MovieMgr*>(app->movieMgr) : nullptr;
}

View* IntroController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  const ScreenMapping& screen = ScreenMapping::current();
  RectangleElement* backdrop = RectangleElement::create();
  // Falls back to the view's own size while the screen mapping has no extended size.
  const Vector size = screen.extendedSize.x > 0 ? screen.extendedSize : Vector{width, height};
  backdrop->setSize(size.x, size.y);
  backdrop->ownColor = RGBAColor{1, 1, 1, 1};
  backdrop->setAnchors(CENTER, CENTER);
  addChild(backdrop);
  return this;
}

void IntroController::onActivated() {
  Krel2View::onActivated();
  ExtInterstitial::AdSystem::processEvent(kShownEvent);
  const int32_t variant = QvNative::getLegacyDeviceClass() == kLegacyTablet ? 1 : 0;
  ResourceMgr* resources = Krel2ResourceMgr::running();
  QvString* file = resources ? resources->getResourceFileName(kMovie, variant) : nullptr;
  MovieMgr* player = movies();
  if (!player) {
    // Without a player no end would ever be reported, so the scene is built at once.
    onMovieFinished(nullptr);
    return;
  }
  // Set before playback starts, so that even an immediate end is heard.
  player->delegate = this;
  player->playURL(file);
}

void IntroController::onDeactivated() {
  Krel2View::onDeactivated();
  ExtInterstitial::AdSystem::processEvent(kLeftEvent);
}

void IntroController::onMovieFinished(QvString*) {
  // Lets go of the player only if it still reports here, so another owner's delegate is kept.
  if (MovieMgr* player = movies(); player && player->delegate == this) player->delegate = nullptr;
  // A second report of the same movie must not build a second scene.
  if (scene) return;
  Preferences* prefs = Preferences::sharedInstance;
  MenuSounds::play(GameController::kGameMusic + (prefs ? prefs->getInt(PREFS_GAME_MUSIC) : 0));
  scene = IntroScene::create();
  scene->setAnchors(LEFT | TOP, LEFT | TOP);
  scene->passTouchEventsToAllChildren = false;
  scene->introDelegate = this;
  addChild(scene);
}

void IntroController::onIntroFinished() { deactivate(); }
