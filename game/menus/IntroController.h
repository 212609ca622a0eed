#pragma once

#include "game/level/scene/IntroScene.h"
#include "game/media/MovieMgr.h"
#include "game/menus/Krel2View.h"

class MovieMgr;

// The intro before the first level, child view 0 of the level screen: the intro movie on a
// white backdrop, then the balloon scene. When the hero has fallen out of the scene the view
// deactivates itself and the level screen starts the level.
class IntroController : public Krel2View, public MovieMgrDelegate, public IntroSceneDelegate {
 public:
  static constexpr int32_t kMovie = 1;        // the intro movie's data resource
  static constexpr int32_t kShownEvent = 23;  // ad events
  static constexpr int32_t kLeftEvent = 21;
  static constexpr int32_t kLegacyTablet = 7;  // the device class that plays the small movie

  static IntroController* create();
  View* initWithParent(View* parent) override;
  void onActivated() override;
  void onDeactivated() override;
  void onMovieFinished(QvString* name) override;
  void onIntroFinished() override;

  IntroScene* getScene() const { return scene; }

 private:
  // The application's, or none (tests without an application): the movie then ends at once.
  static MovieMgr* movies();
  IntroScene* scene = nullptr;  // a child once the movie is over
};
