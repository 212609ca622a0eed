#pragma once

#include <cstdint>
#include <string>

#include "game/media/MovieDecoder.h"
#include "game/media/MovieMgr.h"
#include "qvframework/visual/BaseElement.h"

class Texture2D;

// The movie on screen: the picture turned to landscape over the black backdrop, the touch
// overlay that dismisses it, and the sound streamed to the mixer. Pictures reach GL at draw
// time, on the main thread; the decoder's worker never touches GL.
class MovieView : public BaseElement {
 public:
  MovieView* initWith(MovieMgr* movies, const Vector& size);
  // Opens the file; false with the reason when it cannot be played.
  bool open(const std::string& path, std::string* error);

  void setPlayback(MovieMgr::Playback playback);
  MovieMgr::Playback playback() const { return playback_; }
  // Starts the fade of a dismissal; the manager stops the movie when it is done.
  void fadeOut() { fading_ = true; }
  // Leaves the screen; nothing more is reported.
  void detach();

  void update(float dt) override;
  void draw() override;
  void dealloc() override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;

  int32_t picturesShown() const { return picturesShown_; }
  double movieTime() const { return time_; }
  float opacity() const { return opacity_; }

 private:
  void showPicture(const MovieDecoder::Picture& picture);
  void queueSound();
  bool wantsSound();
  void stopSound();

  MovieMgr* movies_ = nullptr;  // the application's; null once detached
  MovieDecoder decoder_;
  Texture2D* picture_ = nullptr;
  MovieMgr::Playback playback_ = MovieMgr::Playback::kPlaying;
  double time_ = 0;
  float opacity_ = 1;
  bool fading_ = false;
  uint32_t source_ = 0;
  bool soundless_ = false;
  int32_t picturesShown_ = 0;
};
