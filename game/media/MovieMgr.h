#pragma once

#include <string>

#include "game/media/MovieView.h"
#include "qvframework/core/MediaServices.h"

class BaseElement;
class QvString;
class SoundMgr;

// Hears the end of a movie, once per movie, with the name that was played.
class MovieMgrDelegate {
 public:
  virtual ~MovieMgrDelegate() = default;
  virtual void onMovieFinished(QvString* name) = 0;
};

// The engine's movie manager: plays the bundle's intro and outro movies full-screen, turned to
// landscape on the portrait screen, over a black backdrop. A tap fades the movie out (0.3 s) and
// ends it. The picture is decoded on a worker and shown on the game's clock; the sound streams
// through the sound manager's mixer unless the effects are off. Main thread only.
class MovieMgr : public QvF::MovieService, private MovieViewOwner {
 public:
  using Playback = MoviePlayback;
  static constexpr float kFadeSeconds = 0.3f;

  MovieMgr* init() override;
  void dealloc() override;

  // Plays the bundle file (a name as the resource manager gives it, or a path); the delegate,
  // set just before, hears onMovieFinished once. A file that cannot be played ends at once.
  void playURL(QvString* fileName);
  // A tap on the movie: fades it out, then stops it. Only the first counts.
  void dismiss();
  // Ends the movie now and tells the delegate.
  void stop();
  // On every return to the application: a paused movie resumes; one the system stopped while
  // the application was away starts again from its beginning.
  void continuePlayback();
  // The system pauses the movie when the application loses the focus and stops it when the
  // application goes to the background.
  void pauseBySystem();
  void stopBySystem();
  void setControlsHidden(bool hidden) { controlsHidden_ = hidden; }
  void setFadeOnDismiss(bool fade) { fadeOnDismiss_ = fade; }

  bool isPlaying() const { return view_ != nullptr; }
  // Whether a movie's sound is heard: the effects are on and the mixer works.
  bool soundAllowed() const;
  // The application's, else null.
  static MovieMgr* shared();
  Playback playback() const;
  // The view while a movie is on screen, else null.
  MovieView* view() const { return view_; }

  // True while the game's sound effects are switched off; the sound manager sets it.
  bool soundsMuted = false;
  void setSoundsMuted(bool muted) override { soundsMuted = muted; }
  MovieMgrDelegate* delegate = nullptr;  // not retained
  // The sound manager whose channels a movie stops and whose music volume it mutes; the
  // application's when null.
  SoundMgr* sounds = nullptr;
  // Where the movie shows; the root's topmost view when null. With neither, a movie ends at once.
  BaseElement* host = nullptr;

 private:
  void onMovieTouched() override;
  void onMovieFadedOut() override { stop(); }
  void onMovieOver() override { moviePlayBackDidFinish(); }
  bool movieSoundAllowed() override { return soundAllowed(); }
  SoundMgr* soundMgr() const;
  std::string pathOf(const std::string& name) const;
  void start();
  void moviePlayBackDidFinish();
  void clearMoviePlayer();

  MovieView* view_ = nullptr;  // retained while a movie is on screen
  bool playerExists_ = false;  // from the start of a movie to its one finish
  std::string url_;            // the name being played, empty when idle
  bool controlsHidden_ = true;
  bool fadeOnDismiss_ = true;
  bool isDismissed_ = false;
  float appVolume_ = 1.0f;
};
