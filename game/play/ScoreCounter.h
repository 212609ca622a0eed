#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"

class QvString;
class ScoreBox;

// Drives the texts of a score box step by step: every step first moves the time left in the
// current state towards 0, and a state whose time ran out hands over to the next one, which
// starts at the next step (one state per frame at most).
class ScoreCounter : public QvObject {
 public:
  static constexpr float kFadeTime = 0.2f;

  virtual void step(float dt) = 0;

  ScoreBox* box = nullptr;  // not owned
  float remaining = 0;

 protected:
  // remaining moved towards 0 by dt; true when it reached 0 in this step.
  bool advance(float dt);
  float fadingIn() const { return 1 - remaining / kFadeTime; }
  float fadingOut() const { return remaining / kFadeTime; }
};

// First counts the star points down in the row while the total counts up, then the level's
// remaining time down to 0:00 while the time points go into the total, then shows the closing
// line.
class StarTimeScoreCounter : public ScoreCounter {
 public:
  static constexpr int32_t kStarLabel = 34, kTimeLabel = 33, kClosingLabel = 35, kFlagClosingLabel = 36;
  static constexpr int32_t kLastState = 6;

  // Autoreleased, started on the box.
  static StarTimeScoreCounter* create(ScoreBox* box, float timeSeconds, int32_t timePoints, int32_t starPoints, bool flag);
  void step(float dt) override;
  // Seconds to the nearest whole (halves away from zero) as "%d:%02d": 75.4 is "1:15".
  static QvString* formatTime(float seconds);

  int32_t state = 0;
  float timeSeconds = 0;
  int32_t timePoints = 0;
  int32_t starPoints = 0;
  bool flag = false;

 private:
  void enter(int32_t next);
};

// The one fixed line of a level finished with a power-up (such a level gets no score count).
class CompletedWithPowerupScoreCounter : public ScoreCounter {
 public:
  static constexpr int32_t kLabel = 89;

  static CompletedWithPowerupScoreCounter* create(ScoreBox* box);
  void step(float dt) override;
};
