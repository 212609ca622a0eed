// The result screen's score box: the states of the star-time count frame by frame, the time
// text, the delegate's two calls, the one line of a level won with a power-up, and the row
// fitted to its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/play/ScoreBox.h"
#include "game/play/ScoreCounter.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

class Hooks : public ScoreBoxDelegate {
 public:
  void onStarPointsCounted() override { calls.push_back("stars at step " + std::to_string(step)); }
  void onTimePointsCounted() override { calls.push_back("time at step " + std::to_string(step)); }
  int32_t step = 0;
  std::vector<std::string> calls;
};

class ScoreBoxTest : public PlayScreensTest {
 protected:
  void SetUp() override {
    PlayScreensTest::SetUp();
    box = qvRetain(ScoreBox::create(&hooks));
  }
  void TearDown() override {
    qvClear(box);
    PlayScreensTest::TearDown();
  }
  void step(float dt) {
    ++hooks.step;
    box->update(dt);
  }
  static std::string text(const Text* t) { return t->getString()->toStdString(); }
  const StarTimeScoreCounter* counter() const { return dynamic_cast<const StarTimeScoreCounter*>(box->counter); }

  Hooks hooks;
  ScoreBox* box = nullptr;
};

TEST_F(ScoreBoxTest, TheStarTimeCountFrameByFrame) {
  box->startStarTimeCounter(75.4f, 500, 1000, true);
  EXPECT_EQ(text(box->labelText), "Star bonus");
  EXPECT_EQ(text(box->valueText), "1000");
  EXPECT_EQ(text(box->totalText), "0");
  struct Frame {
    int32_t state;
    const char* label;
    const char* value;
    const char* total;
    float rowAlpha;
  };
  // Quarter-second frames: each fade (0.2 s) ends in one frame, each count (1 s) in four.
  const Frame frames[] = {
      {1, "Star bonus", "1000", "0", 1},     // faded in
      {1, "Star bonus", "750", "250", 1},    // star points counted into the total
      {1, "Star bonus", "500", "500", 1},
      {1, "Star bonus", "250", "750", 1},
      {2, "Star bonus", "0", "1000", 1},
      {3, "Time bonus", "1:15", "1000", 0},  // faded out, the time shown
      {4, "Time bonus", "1:15", "1000", 1},  // faded in
      {4, "Time bonus", "0:57", "1125", 1},  // the time turned into points
      {4, "Time bonus", "0:38", "1250", 1},
      {4, "Time bonus", "0:19", "1375", 1},
      {5, "Time bonus", "0:00", "1500", 1},
      {6, "Challenge complete", "", "1500", 0},
      {6, "Challenge complete", "", "1500", 1},
      {6, "Challenge complete", "", "1500", 1},
  };
  for (const Frame& f : frames) {
    step(0.25f);
    SCOPED_TRACE("step " + std::to_string(hooks.step));
    ASSERT_NE(counter(), nullptr);
    EXPECT_EQ(counter()->state, f.state);
    EXPECT_EQ(text(box->labelText), f.label);
    EXPECT_EQ(text(box->valueText), f.value);
    EXPECT_EQ(text(box->totalText), f.total);
    EXPECT_EQ(box->labelText->color.a, f.rowAlpha);
    EXPECT_EQ(box->valueText->color.a, f.rowAlpha);
  }
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"stars at step 7", "time at step 11"}));
  EXPECT_TRUE(box->finalFlag);
}

// Frames far longer than any state still go one state a frame; without the flag the closing
// line is the plain one. No star points: the first count shows 0 and the total stays 0.
TEST_F(ScoreBoxTest, OneStateAFrameWhateverTheFrameLength) {
  box->startStarTimeCounter(5, 40, 0, false);
  std::vector<int32_t> states;
  std::vector<std::string> totals;
  for (int32_t i = 0; i < 8; ++i) {
    step(5.0f);
    states.push_back(counter()->state);
    totals.push_back(text(box->totalText));
    if (counter()->state == 2) {
      EXPECT_EQ(text(box->valueText), "0");
    }
  }
  EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 6, 6}));
  EXPECT_EQ(totals, (std::vector<std::string>{"0", "0", "0", "0", "40", "40", "40", "40"}));
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"stars at step 4", "time at step 5"}));
  EXPECT_EQ(text(box->labelText), "Level complete");
  EXPECT_FALSE(box->finalFlag);
}

TEST_F(ScoreBoxTest, TimeTexts) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {{75.4f, "1:15"}, {5, "0:05"}, {74.5f, "1:15"}, {59.5f, "1:00"}, {0, "0:00"},
                        {0.49f, "0:00"}, {600, "10:00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(StarTimeScoreCounter::formatTime(c.seconds)->toStdString(), c.text) << c.seconds;
  }
}

TEST_F(ScoreBoxTest, ALevelWonWithAPowerUpShowsOneLine) {
  box->startStarTimeCounter(10, 10, 10, false);
  box->startCompletedWithPowerupCounter();
  EXPECT_EQ(dynamic_cast<const CompletedWithPowerupScoreCounter*>(box->counter) != nullptr, true);
  EXPECT_EQ(text(box->labelText), "Completed with a power-up");
  EXPECT_EQ(text(box->valueText), "");
  EXPECT_EQ(text(box->totalText), "");
  EXPECT_EQ(box->y, 30);
  EXPECT_EQ(box->row->width, box->labelText->width);
  step(0.1f);
  EXPECT_FLOAT_EQ(box->labelText->color.a, 0.5f);
  step(1.0f);
  step(1.0f);
  EXPECT_FLOAT_EQ(box->labelText->color.a, 1);
  EXPECT_EQ(text(box->labelText), "Completed with a power-up");
  EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(ScoreBoxTest, TheRowFitsItsPlace) {
  box->startStarTimeCounter(10, 10, 1000, false);
  const float labelWidth = box->labelText->width;
  ASSERT_GT(labelWidth, 0);
  // This build has no art to measure against: the row keeps its own size.
  EXPECT_FALSE(box->hasRowArea);
  EXPECT_EQ(box->row->width, labelWidth + ScoreBox::kValueSpace);
  EXPECT_EQ(box->row->scaleX, 1);
  EXPECT_EQ(box->row->scaleY, 1);

  struct Case {
    const char* name;
    float areaWidth, areaHeight, scale;
  };
  const float rowWidth = labelWidth + ScoreBox::kValueSpace, rowHeight = box->row->height;
  const Case cases[] = {
      {"a wide place: only the height factor", rowWidth * 2, rowHeight * 0.8f, 0.8f},
      {"a narrow place shrinks the row", rowWidth / 2, rowHeight, 0.5f},
      {"both", rowWidth / 2, rowHeight * 1.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->hasRowArea = true;
    box->rowArea = {c.areaWidth, c.areaHeight};
    box->fitToScreen();
    EXPECT_FLOAT_EQ(box->row->scaleX, c.scale);
    EXPECT_FLOAT_EQ(box->row->scaleY, c.scale);
  }
}

// Where an element is drawn along x in its parent's space: its place from the anchors, then its
// scale about its pivot.
struct Span {
  float left, right;
};
Span drawnSpan(BaseElement* e) {
  e->calculateDrawPosition(false);
  const float pivot = e->drawX + e->width / 2 + e->rotationCenterX;
  return {pivot + (e->drawX - pivot) * e->scaleX, pivot + (e->drawX + e->width - pivot) * e->scaleX};
}

// Every line of a count in every language, with a score and a time far longer than a level
// gives: the label and the value never touch, the value stays in the row and the row in the box.
TEST_F(ScoreBoxTest, LabelAndValueNeverTouchWhateverTheirLength) {
  ScreenSizeMgr::instance().setDesignSize(640, 960);  // the box as wide as the screen
  for (const char* language : {"en", "de", "he", "ru"}) {
    qvClear(box);
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak(language);
    resources->load({STRINGS_TABLE, FONT_SMALL});
    box = qvRetain(ScoreBox::create(&hooks));
    box->startStarTimeCounter(3599, 99999999, 99999999, true);
    float widestValue = 0;
    for (int32_t frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE(std::string(language) + " frame " + std::to_string(frame) + ": " + text(box->labelText) + " | " +
                   text(box->valueText));
      step(0.1f);
      box->calculateDrawPosition(false);
      const Span row = drawnSpan(box->row);
      EXPECT_GE(row.left, box->drawX - 0.01f);
      EXPECT_LE(row.right, box->drawX + box->width + 0.01f);
      // In the row's own space: the row's scale shrinks the gap as it shrinks everything else.
      const Span label = drawnSpan(box->labelText);
      EXPECT_GE(label.left, box->row->drawX - 0.01f);
      if (box->valueText->width <= 1) continue;
      const Span value = drawnSpan(box->valueText);
      widestValue = std::max(widestValue, value.right - value.left);
      EXPECT_GE(value.left - label.right, ScoreBox::kValueGap - 0.01f);
      EXPECT_NEAR(value.right, box->row->drawX + box->row->width, 0.01f);
    }
    EXPECT_GT(widestValue, ScoreBox::kValueSpace / 2);  // the value was measured, not skipped
    EXPECT_EQ(counter()->state, 6);
  }
}

}  // namespace
