/*
 * Runs the score animation as timed states on the box's texts. A star-time step spends dt through
 * advance, draws the current state from the time left and only then enters the next one, so a
 * state's last frame is drawn with exactly 0 left. The create methods write the first texts, while
 * enter swaps the later ones and tells the delegate. The box is not retained, so it must outlive
 * its counter.
 */
#include "game/play/ScoreCounter.h"

#include <cmath>

#include "game/play/ScoreBox.h"
#include "game/level/model/TimeText.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"

namespace {

// At one second, the time left is also the fraction still to count, and step multiplies by it
// directly; another length would break those sums.
constexpr float kCountTime = 1.0f;

QvString* number(float value) { return QvString::stringWithInt(static_cast<int32_t>(value)); }

}  // namespace

// A spent timer returns false, so the end is reported once. Overshoot is dropped: 0.1 left with a
// dt of 0.25 gives 0, and the next state still gets its full time.
bool ScoreCounter::advance(float dt) {
  if (remaining <= 0) return false;
  remaining = remaining > dt ? remaining - dt : 0;
  return remaining == 0;
}

StarTimeScoreCounter* StarTimeScoreCounter::create(ScoreBox* box, float timeSeconds, int32_t timePoints,
                                                   int32_t starPoints, bool flag) {
  auto* counter = qvAutorelease(new StarTimeScoreCounter());
  counter->box = box;
  counter->timeSeconds = timeSeconds;
  counter->timePoints = timePoints;
  counter->starPoints = starPoints;
  counter->flag = flag;
  counter->remaining = kFadeTime;
  box->totalText->setString(U"0"_qs);
  box->labelText->setString(gameString(kStarLabel));
  box->valueText->setString(QvString::stringWithInt(starPoints));
  box->fitToScreen();
  return counter;
}

QvString* StarTimeScoreCounter::formatTime(float seconds) {
  return QvString::createWithStdString(minutesAndSeconds(static_cast<int32_t>(std::lround(seconds))));
}

void StarTimeScoreCounter::step(float dt) {
  const bool done = advance(dt);
  switch (state) {
    case 0:
      box->fadeRow(fadingIn());
      box->totalText->color = RGBAColor{1, 1, 1, fadingIn()};
      break;
    case 1:
      // With 3000 star points and 0.25 left, the value shows 750 and the total 2250.
      box->valueText->setString(number(remaining * static_cast<float>(starPoints)));
      box->totalText->setString(number(static_cast<float>(starPoints) * (1 - remaining)));
      box->fitToScreen();
      break;
    case 2:
    case 5: box->fadeRow(fadingOut()); break;
    case 3:
    case 6: box->fadeRow(fadingIn()); break;
    case 4:
      box->valueText->setString(formatTime(remaining * timeSeconds));
      box->fitValue();
      box->totalText->setString(number(static_cast<float>(starPoints) + (1 - remaining) * static_cast<float>(timePoints)));
      break;
    default: break;
  }
  if (done && state < kLastState) enter(state + 1);
}

void StarTimeScoreCounter::enter(int32_t next) {
  state = next;
  remaining = next == 1 || next == 4 ? kCountTime : kFadeTime;
  switch (next) {
    // State 2 has just faded the row to alpha 0, so the new label and value are not seen to jump.
    case 3:
      box->labelText->setString(gameString(kTimeLabel));
      box->valueText->setString(formatTime(timeSeconds));
      box->fitToScreen();
      break;
    case 4:
      // Comes after the row has faded out and in again, at least 0.4 seconds after the star count
      // ended.
      if (box->delegate) box->delegate->onStarPointsCounted();
      break;
    case 5:
      // The integer sum settles the total, since the counting frames go through float and drop the
      // fraction.
      box->totalText->setString(QvString::stringWithInt(timePoints + starPoints));
      if (box->delegate) box->delegate->onTimePointsCounted();
      break;
    case 6:
      box->labelText->setString(gameString(flag ? kFlagClosingLabel : kClosingLabel));
      if (flag) box->finalFlag = true;
      box->valueText->setString(U""_qs);
      box->fitToScreen();
      break;
    default: break;
  }
}

CompletedWithPowerupScoreCounter* CompletedWithPowerupScoreCounter::create(ScoreBox* box) {
  auto* counter = qvAutorelease(new CompletedWithPowerupScoreCounter());
  counter->box = box;
  counter->remaining = kFadeTime;
  box->labelText->setString(gameString(kLabel));
  box->totalText->setString(U""_qs);
  box->valueText->setString(U""_qs);
  box->fitToScreen();
  return counter;
}

void CompletedWithPowerupScoreCounter::step(float dt) {
  // No state follows, so the result is ignored; with 0 left the alpha stays at 1.
  advance(dt);
  box->fadeRow(fadingIn());
}
