// The result screen's medal scores on the start hub: the medal board, the score board with one
// line per medal that has a score, and the check marks appearing one after another.
#include <algorithm>
#include <string>

#include "game/level/model/Challenge.h"
#include "game/play/BlueStartHub.h"
#include "game/play/StartHubParts.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

using namespace StartHubParts;

namespace {

constexpr int32_t kSmallFont = 110;
constexpr int32_t kTotalTitle = 230, kMedalScore = 231, kPlayPoints = 234, kStarPoints = 235, kChallengeBonus = 236,
                  kFruitPoints = 237;
constexpr int32_t kLabelArea = makeImageId(226, 57);  // "result_screen_ftp_2"
constexpr float kWaitBeforeCounting = 0.5f;
constexpr float kPauseBetweenTuples = 0.2f;

Text* hubText(const QvString* string, float scale) {
  Text* text = Text::createWithFont(kSmallFont, string);
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  text->setScale(scale);
  text->color = startHubTextColor();
  return text;
}

// The title and the total of the three medal scores in the board's parts.
void putTotals(FlashAnimation* board, const int32_t scores[3]) {
  putInto(board, U"_total_title"_qs, hubText(hubString(kTotalTitle), 0.7f));
  putInto(board, U"_total_score"_qs, hubText(QvString::stringWithInt(scores[0] + scores[1] + scores[2]), 1));
}

}  // namespace

void BlueStartHub::stopCounterSound() { stopHubSound(kCounterLoopSound); }

// The scene follows the played tab. On tab 0 the star count picks it: two stars give
// kMedalBoardFirst + 2, while three give + 3 the first time and + 4 when the challenge was already
// completed. Other tabs use kMedalBoardLast - 1 for a fresh completion and kMedalBoardLast
// otherwise. A null playedChallenge counts as not completed.
void BlueStartHub::showMedalBoard() {
  putTotals(medalBoard, scores);
  medalBoard->setEnabled(true);
  medalBoard->stopAllTimelines();
  medalBoard->playTimeline(fadeInTimeline);
  const bool completedBefore = playedChallenge && playedChallenge->wasAlreadyCompleted();
  const bool completedNow = playedChallenge && playedChallenge->isCompleted();
  int32_t scene = -1;
  if (initialTab == 0) {
    if (starCount >= 0 && starCount <= 2) scene = kMedalBoardFirst + starCount;
    if (starCount == 3) scene = completedBefore ? kMedalBoardFirst + 4 : kMedalBoardFirst + 3;
  } else {
    scene = completedNow && !completedBefore ? kMedalBoardLast - 1 : kMedalBoardLast;
  }
  // A star count outside 0 to 3 leaves the scene at -1, and the board then only fades in.
  if (scene >= 0) medalBoard->playTimeline(scene);
}

// The rows the played line counts through, in order. The medal score comes last with duration 0,
// which update shows at once instead of counting up. Kind 2 is served by the default case.
std::vector<BlueStartHub::ScoreLine::Tuple> BlueStartHub::tuplesOfKind(int32_t kind) const {
  auto text = [](int32_t entry) { return hubString(entry)->toStdWString(); };
  switch (kind) {
    case 0:
      return {{text(kPlayPoints), playPoints, 0.6f}, {text(kStarPoints), starPoints, 0.6f}, {text(kMedalScore), scores[0], 0}};
    case 1:
      return {{text(kFruitPoints), kind1Score, 1.2f}, {text(kMedalScore + 1), scores[1], 0}};
    default:
      return {{text(kPlayPoints), playPoints, 0.6f},
              {text(kChallengeBonus), challengeBonus, 0.6f},
              {text(kMedalScore + 2), scores[2], 0}};
  }
}

void BlueStartHub::showScoreBoard() {
  const bool played = currentTab == initialTab;
  // The played kind goes first even with a score of 0; the others follow in kind order when they
  // have one. With tab 1 played and scores 50, 0, 30 the queue becomes 1, 0, 2.
  lineQueue.clear();
  if (played) lineQueue.push_back(currentTab);
  for (int32_t k = 0; k < kTabCount; ++k) {
    if (scores[k] > 0 && !(played && k == currentTab)) lineQueue.push_back(k);
  }
  // Kept apart from the queue, which loses an entry with each check shown; showNextCheck still
  // needs the full count for its closing pause.
  lineCount = static_cast<int32_t>(lineQueue.size());
  putTotals(scoreBoard, scores);
  scoreBoard->setEnabled(true);
  scoreBoard->stopAllTimelines();
  // The timelines run by line count: three lines play the base index + 2. With no lines the index
  // would fall before the first, so none is played.
  if (lineCount > 0) scoreBoard->playTimeline((played ? kScoreBoardPlayed : kScoreBoard) + lineCount - 1);
  ScoreLine* lines[kTabCount];
  for (int32_t k = 0; k < kTabCount; ++k) {
    lines[k] = ScoreLine::create()->initLine();
    if (played && k == initialTab) {
      lines[k]->showDynamic(tuplesOfKind(k));
    } else {
      lines[k]->showStatic(hubString(kMedalScore + k), scores[k]);
    }
  }
  for (int32_t u = 0; u < lineCount; ++u) {
    const QvString* frame = QvString::createWithStdString("_medal_frame_" + std::to_string(u + 1));
    putInto(scoreBoard, frame, lines[lineQueue[static_cast<std::size_t>(u)]]);
  }
  for (FlashAnimation* check : checks) check->stopAllTimelines();
  if (lineQueue.empty()) return;
  const int32_t first = lineQueue.front();
  lineQueue.erase(lineQueue.begin());
  checks[first]->setEnabled(true);
  checks[first]->playTimeline(kCheckShown + first);
  lineDelay = played ? 2.15f : 0.3f;
}

void BlueStartHub::showNextCheck() {
  // -1 stands for an empty queue: the deferred command then plays the final timeline on the checks
  // instead of showing another one.
  int32_t next = -1;
  if (lineQueue.empty()) {
    lineDelay = currentTab != initialTab ? 0.6f : lineCount != 1 ? 1.0f : 2.3f;
  } else {
    next = lineQueue.front();
    lineQueue.erase(lineQueue.begin());
  }
  checkTimeline = BaseElementHelper::setDeferredTimlineCommand(this, lineDelay, checkTimeline, [this, next](float) {
    if (next < 0) {
      for (int32_t i = 0; i < kTabCount; ++i) checks[i]->playTimeline(kCheckFinal + i);
    } else {
      checks[next]->setEnabled(true);
      checks[next]->playTimeline(kCheckShown + next);
    }
  });
  playTimeline(checkTimeline);
  // Set after the command is made, so it applies to the following check, not this one.
  lineDelay = currentTab == initialTab ? 0.5f : 0.3f;
}

// ---- ScoreLine -------------------------------------------------------------------------------

BlueStartHub::ScoreLine* BlueStartHub::ScoreLine::create() { return qvAutorelease(new ScoreLine()); }

BlueStartHub::ScoreLine* BlueStartHub::ScoreLine::initLine() {
  init();
  setAnchor(CENTER);
  label = qvRetain(Text::createWithFont(kSmallFont, U"Medal bonus"_qs));
  label->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  label->color = startHubTextColor();
  valueText = qvRetain(hubText(U"1543"_qs, 0.7f));
  valueText->x = 0.15f * valueText->width;
  plank = qvRetain(scenePart({kScoreLinePlank}));
  putInto(plank, U"_score_1"_qs, label);
  putInto(plank, U"_score_2"_qs, valueText);
  setSize(plank->width, plank->height);
  addChild(plank);
  return this;
}

void BlueStartHub::ScoreLine::dealloc() {
  qvClear(label);
  qvClear(valueText);
  qvClear(plank);
  BaseElement::dealloc();
}

// Must run after each change of the label's string, since it works from the new width. The scale
// is capped at 0.7, and x moves left by half of what scaling takes off the width: at 0.7 a 200
// wide label moves by -30, which keeps its left edge in place.
void BlueStartHub::ScoreLine::fitLabel() {
  const Vector area = getQuadSize(kLabelArea);
  if (area.x > 0 && area.y > 0) label->fitToSize(area.x, area.y);
  if (label->scaleX > 0.7f) label->setScale(0.7f);
  label->x = (1 - label->scaleX) * label->width * -0.5f;
}

// Needs at least one tuple; both callers check. elapsed starts again at 0 for the new value.
void BlueStartHub::ScoreLine::nextTuple() {
  const Tuple tuple = tuples.front();
  tuples.erase(tuples.begin());
  label->setString(QvString::createWithUtf32(tuple.label.data(), static_cast<int32_t>(tuple.label.size())));
  fitLabel();
  plank->playTimeline(kScoreLinePlank);
  elapsed = 0;
  duration = tuple.duration;
  target = tuple.value;
}

void BlueStartHub::ScoreLine::showDynamic(const std::vector<Tuple>& newTuples) {
  state = kWaiting;
  tuples = newTuples;
  if (!tuples.empty()) nextTuple();
  // Stops the plank timeline that nextTuple has just started, so only the later tuples play it.
  plank->stopAllTimelines();
  counterTimeline = BaseElementHelper::setDeferredTimlineCommand(
      this, 0.3f, counterTimeline, [](float) { playHubSound(kCounterLoopSound, -1); });
  playTimeline(counterTimeline);
}

// Writes the final value straight away, because update leaves a static line alone.
void BlueStartHub::ScoreLine::showStatic(const QvString* text, int32_t value) {
  state = kStatic;
  plank->playTimeline(kScoreLinePlank);
  plank->stopAllTimelines();
  label->setString(text);
  valueText->setString(QvString::stringWithInt(value));
  fitLabel();
  duration = 0.5f;
  elapsed = 0;
  target = value;
}

// A dynamic line waits 0.5 s, then counts each tuple up over its duration and holds it for 0.2 s
// before taking the next. Kind 0 therefore reaches its medal score after about 0.5 + 2 x (0.6 +
// 0.2) = 2.1 s, if the stop sound is ready by then. The last value stays.
void BlueStartHub::ScoreLine::update(float dt) {
  BaseElement::update(dt);
  if (state == kStatic) return;
  if (state == kWaiting) {
    elapsed += dt;
    if (elapsed <= kWaitBeforeCounting) return;
    state = kCounting;
    elapsed = 0;
  }
  elapsed += dt;
  // Capping elapsed holds the value at the target after the count, and the first branch avoids
  // dividing by a duration of 0. Halfway through 1.2 s, a target of 400 shows 200.
  const int32_t shown = duration <= 0 ? target : static_cast<int32_t>(target * std::min(elapsed, duration) / duration);
  valueText->setString(QvString::stringWithInt(shown));
  if (elapsed > duration && hubSoundLoaded(kCounterLoopSound)) stopHubSound(kCounterLoopSound);
  if (elapsed <= duration + kPauseBetweenTuples || tuples.empty()) return;
  // The stop click is waited for while it loads; one that failed to load must not freeze the count.
  const bool stopLoaded = hubSoundLoaded(kCounterStopSound);
  if (!stopLoaded && !hubSoundFailed(kCounterStopSound)) return;
  nextTuple();
  if (stopLoaded) {
    playHubSound(kCounterStopSound, 0);
    playHubSound(kCounterLoopSound, -1);
  }
}
