#pragma once

#include "qvframework/core/MediaServices.h"

class QvString;

// Hears the end of a movie.
class MovieMgrDelegate {
 public:
  virtual ~MovieMgrDelegate() = default;
  virtual void onMovieFinished() = 0;
};

// The engine's movie manager: plays the intro and outro movies full-screen. No video decoder is
// there yet: a movie asked for is recorded and ends after finishSeconds of game time (at once
// with 0, the headless default, and when no screen runs to count the time).
class MovieMgr : public QvF::MovieService {
 public:
  MovieMgr* init() override;

  // Recorded and traced as "seam MovieMgr playURL FILE"; the delegate hears onMovieFinished.
  void playURL(QvString* fileName);

  // True while the game's sound effects are switched off; the sound manager writes it.
  bool soundsMuted = false;
  MovieMgrDelegate* delegate = nullptr;  // not retained
  float finishSeconds = 0.0f;

 private:
  friend class MovieStandIn;
  void finishMovie();
};
