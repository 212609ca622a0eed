#pragma once

#include "qvframework/core/MediaServices.h"

// The engine's movie manager: plays the intro and outro movies full-screen. (So far only what
// the application and the sound manager need of it.)
class MovieMgr : public QvF::MovieService {
 public:
  MovieMgr* init() override;

  // True while the game's sound effects are switched off; the sound manager writes it.
  bool soundsMuted = false;
};
