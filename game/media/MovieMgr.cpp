#include "game/media/MovieMgr.h"

#include "game/media/SeamLog.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/View.h"

// Covers the screen while the movie "plays": counts the game time down, then ends the movie and
// leaves the screen.
class MovieStandIn : public BaseElement {
 public:
  MovieStandIn* initWith(MovieMgr* movies) {
    BaseElement::init();
    movies_ = movies;
    left_ = movies->finishSeconds;
    return this;
  }
  void update(float dt) override {
    BaseElement::update(dt);
    if (done_) return;
    left_ -= dt;
    if (left_ > 0) return;
    done_ = true;
    markForRemoval();
    movies_->finishMovie();
  }

 private:
  MovieMgr* movies_ = nullptr;  // the application's, alive as long as any screen
  float left_ = 0;
  bool done_ = false;
};

MovieMgr* MovieMgr::init() {
  QvObject::init();
  return this;
}

void MovieMgr::playURL(QvString* fileName) {
  SeamLog::record("MovieMgr", "playURL " + (fileName ? fileName->toStdString() : std::string()));
  View* screen = View::rootView();
  if (finishSeconds <= 0 || !screen) {
    finishMovie();
    return;
  }
  screen->getTopmostView()->addChild(qvAutorelease(new MovieStandIn())->initWith(this));
}

void MovieMgr::finishMovie() {
  SeamLog::record("MovieMgr", "finished");
  if (delegate) delegate->onMovieFinished();
}
