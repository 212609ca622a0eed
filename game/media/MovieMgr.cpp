/*
 * Plays one movie at a time through a MovieView that it retains and adds to a host element.
 * Starting a movie silences the sound manager, drops the previous view and opens the new one.
 * Taps, the end of the fade and the end of the movie come back through the owner callbacks and
 * lead to a single finish routine. That routine releases the view, leaves a fading black backdrop
 * and tells the delegate; playerExists_ lets it run once per start.
 */
#include "game/media/MovieMgr.h"

#include <cstdio>

#include "game/media/AudioBackend.h"
#include "game/media/MovieView.h"
#include "game/media/SoundMgr.h"
#include "game/media/SoundMgrImpl.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/View.h"

namespace {

// The black backdrop left when a movie ends: clears over the fade's time, then goes.
class FadingBackdrop : public RectangleElement {
 public:
  void update(float dt) override {
    RectangleElement::update(dt);
    // Alpha starts at 1, so steps of 0.1 s take about a third off each time.
    ownColor.a -= dt / MovieMgr::kFadeSeconds;
    if (ownColor.a > 0) return;
    ownColor.a = 0;
    markForRemoval();
  }
};

}  // namespace

MovieMgr* MovieMgr::init() {
  QvObject::init();
  return this;
}

void MovieMgr::dealloc() {
  // Cleared first, so no callback can reach the delegate during teardown.
  delegate = nullptr;
  clearMoviePlayer();
  QvObject::dealloc();
}

// A manager set in sounds wins over the application's. The cast gives null when the application
// holds some other kind of sound service, so callers check the result.
SoundMgr* MovieMgr::soundMgr() const {
  if (sounds) return sounds;
  QvF::Application* app = QvF::Application::existingInstance();
  return app ? dynamic_cast<SoundMgr*>(app->soundMgr) : nullptr;
}

MovieMgr* MovieMgr::shared() {
  QvF::Application* app = QvF::Application::existingInstance();
  return app ? dynamic_cast<MovieMgr*>(app->movieMgr) : nullptr;
}

bool MovieMgr::soundAllowed() const {
  SoundMgr* manager = soundMgr();
  return !soundsMuted && manager && manager->impl && !manager->impl->disabled;
}

void MovieMgr::onMovieTouched() {
  if (controlsHidden_) dismiss();
}

// A bare name is looked up in the bundle directory; anything with a slash is taken as a complete
// path or address, and an empty name stays empty.
std::string MovieMgr::pathOf(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos) return name;
  return Platform::joinPath(Platform::bundleDirectory(), name);
}

MovieMgr::Playback MovieMgr::playback() const { return view_ ? view_->playback() : Playback::kStopped; }

void MovieMgr::playURL(QvString* fileName) {
  url_ = fileName ? fileName->toStdString() : std::string();
  isDismissed_ = false;
  start();
}

void MovieMgr::start() {
  RoadTrace::moviePlay(url_);
  if (SoundMgr* manager = soundMgr()) {
    manager->stopAll();
    // Muted movies keep the music quiet as well, and give its volume back at the end.
    if (soundsMuted && !AudioBackend::shared()->isOtherAudioPlaying()) {
      appVolume_ = manager->musicVolume();
      if (appVolume_ != 0) manager->setMusicVolume(0);
    }
  }
  // A movie still on screen is dropped here without a word to the delegate.
  clearMoviePlayer();
  BaseElement* parent = host;
  if (!parent) {
    View* screen = View::rootView();
    parent = screen ? screen->getTopmostView() : nullptr;
  }
  std::string error;
  MovieView* view = parent ? (new MovieView())->initWith(this, movieScreenSize(parent)) : nullptr;
  if (view && !view->open(pathOf(url_), &error)) {
    std::fprintf(stderr, "krel2: the movie %s cannot be played: %s\n", url_.c_str(), error.c_str());
    qvClear(view);
  }
  // Set even when no view could be made, because the finish routine returns at once without it and
  // the delegate would never hear of this movie.
  playerExists_ = true;
  if (!view) {
    // Nothing to show: the movie is over at once, still told once.
    moviePlayBackDidFinish();
    return;
  }
  view_ = view;
  parent->addChild(view);
}

void MovieMgr::dismiss() {
  if (isDismissed_) return;
  isDismissed_ = true;
  // With a fade the movie keeps running, and the view calls back at zero opacity to reach stop();
  // without one it ends here.
  if (fadeOnDismiss_ && view_) {
    view_->fadeOut();
  } else {
    stop();
  }
}

void MovieMgr::stop() {
  if (view_) view_->setPlayback(Playback::kStopped);
  moviePlayBackDidFinish();
}

void MovieMgr::pauseBySystem() {
  if (view_ && view_->playback() == Playback::kPlaying) view_->setPlayback(Playback::kPaused);
}

// Keeps the view and url_ and tells the delegate nothing, which is what lets continuePlayback()
// recognise the stopped movie and start it again.
void MovieMgr::stopBySystem() {
  if (view_) view_->setPlayback(Playback::kStopped);
}

void MovieMgr::continuePlayback() {
  if (!view_) return;
  if (view_->playback() == Playback::kPaused) view_->setPlayback(Playback::kPlaying);
  if (!url_.empty() && view_->playback() == Playback::kStopped) {
    clearMoviePlayer();
    isDismissed_ = false;
    start();
  }
}

void MovieMgr::moviePlayBackDidFinish() {
  // The platform's finish after a stop finds no player: told once per movie.
  if (!playerExists_) return;
  // Volume is given back only if it is still zero, so a level set during the movie is kept.
  if (SoundMgr* manager = soundMgr(); manager && soundsMuted && !AudioBackend::shared()->isOtherAudioPlaying()) {
    if (manager->musicVolume() == 0 && appVolume_ != 0) manager->setMusicVolume(appVolume_);
  }
  // Parent, size and name are copied out now, since the view and url_ are both cleared before they
  // are used.
  BaseElement* parent = view_ ? view_->parent : nullptr;
  const Vector size = view_ ? Vector{view_->width, view_->height} : Vector{};
  const std::string name = url_;
  clearMoviePlayer();
  url_.clear();
  if (parent) {
    auto* backdrop = qvAutorelease(new FadingBackdrop());
    backdrop->init();
    backdrop->setSize(size.x, size.y);
    backdrop->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    backdrop->ownColor = RGBAColor{0, 0, 0, 1};
    parent->addChild(backdrop);
  }
  RoadTrace::movieFinished(name);
  // Cleared first: a delegate may start the next movie from here.
  if (delegate) delegate->onMovieFinished(QvString::createWithStdString(name));
}

void MovieMgr::clearMoviePlayer() {
  playerExists_ = false;
  if (!view_) return;
  // The parent can still hold the view after our reference goes, so it must first lose its pointer
  // back to this manager.
  view_->detach();
  qvClear(view_);
}
