#pragma once

#include <cstdint>
#include <string>

#include "game/media/MovieDecoder.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/CrawlDeclarations.h"

class Texture2D;

// A movie's states, as the platform's movie player reports them.
enum class MoviePlayback { kStopped, kPlaying, kPaused };

// The full screen in design points: the extended size where the screen is wider or taller, else
// the host's size (640 × 960 when it has none).
Vector movieScreenSize(const BaseElement* host);

// What a movie on screen tells its player: the full-screen movie manager or the video player view.
class MovieViewOwner {
 public:
  virtual ~MovieViewOwner() = default;
  // A touch on the picture.
  virtual void onMovieTouched() = 0;
  // The fade of a dismissal is done.
  virtual void onMovieFadedOut() = 0;
  // The movie played out (or its file broke off).
  virtual void onMovieOver() = 0;
  // Asked once, at the first sound: whether it is heard.
  virtual bool movieSoundAllowed() = 0;
  // The player shows controls of its own (the video player): its movie is a place to press, not
  // one that passes by itself.
  virtual bool movieHasControls() const { return false; }
};

// The movie on screen: the picture (turned to landscape when the view is taller than wide) over
// the black backdrop, the touch overlay, and the sound streamed to the mixer. Pictures reach GL at draw
// time, on the main thread; the decoder's worker never touches GL.
class MovieView : public BaseElement, public PassesByItself {
 public:
  MovieView* initWith(MovieViewOwner* owner, const Vector& size);
  // Opens the file; false with the reason when it cannot be played.
  bool open(const std::string& path, std::string* error);

  void setPlayback(MoviePlayback playback);
  MoviePlayback playback() const { return playback_; }
  // Playing out (or fading away) by itself, without controls to press.
  bool passing() const override {
    return owner_ && !owner_->movieHasControls() && (playback_ == MoviePlayback::kPlaying || fading_);
  }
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
  // Seconds the file says it lasts (0 when it does not say).
  double duration() const { return decoder_.duration(); }
  float opacity() const { return opacity_; }

 private:
  void showPicture(const MovieDecoder::Picture& picture);
  void queueSound();
  bool wantsSound();
  void stopSound();

  MovieViewOwner* owner_ = nullptr;  // null once detached
  MovieDecoder decoder_;
  Texture2D* picture_ = nullptr;
  MoviePlayback playback_ = MoviePlayback::kPlaying;
  double time_ = 0;
  float opacity_ = 1;
  bool fading_ = false;
  uint32_t source_ = 0;
  bool soundless_ = false;
  int32_t picturesShown_ = 0;
};
