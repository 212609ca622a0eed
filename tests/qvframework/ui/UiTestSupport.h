#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "qvframework/app/linux/Script.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

// Widget tests: a root element on the 640 x 960 design screen driven frame by frame by a touch
// script in the host's script language ("touch down 0 X Y", "wait N"): each frame runs the
// script's commands, one update of a fixed step and a draw, and the tree is drawn once before
// the first frame so that hit tests see drawn geometry. Sounds are recorded, not played.
class UiTest : public VisualTest {
 protected:
  class RecordingSound : public QvF::SoundService {
   public:
    void playSound(int32_t resourceId, int32_t loops, float volume) override {
      played.push_back(resourceId);
      EXPECT_EQ(loops, 0);
      EXPECT_EQ(volume, 1.0f);
    }
    void suspend() override {}
    void resume() override {}
    std::vector<int32_t> played;
  };

  class RecordingDelegate : public ButtonDelegate {
   public:
    void onButtonPressed(int32_t buttonID) override { ids.push_back(buttonID); }
    std::vector<int32_t> ids;
  };

  void SetUp() override {
    VisualTest::SetUp();
    sound = new RecordingSound();
    sound->init();
    QvF::installSoundService(sound);
    root = BaseElement::create();
    qvRetain(root);
    root->setSize(640, 960);
  }
  void TearDown() override {
    QvF::installSoundService(nullptr);
    qvClear(root);
    qvClear(sound);
    VisualTest::TearDown();
  }

  // Runs the script to its end, then `extraFrames` more frames.
  void run(const std::string& script, int32_t extraFrames = 0) {
    QvF::Linux::Script parsed;
    std::string error;
    ASSERT_TRUE(parsed.load(script, error)) << error;
    if (!drawn) root->draw();
    drawn = true;
    Target target{root};
    // "wait N" lets N frames run; the script ends with the tick that finds nothing left.
    for (parsed.tick(target); !parsed.finished(); parsed.tick(target)) frame();
    for (int32_t i = 0; i < extraFrames; ++i) frame();
  }
  void frame() {
    root->update(dt);
    root->draw();
    elapsed += dt;
  }

  // An animation element w x h holding a child named "button"; timeline i scales it over
  // lengths[i] seconds (a length below 0 leaves slot i empty).
  static BaseElement* animation(float w, float h, std::initializer_list<float> lengths) {
    BaseElement* element = BaseElement::create();
    element->setSize(w, h);
    BaseElement* slot = BaseElement::create();
    slot->setName(U"button"_qs);
    element->addChild(slot);
    int32_t index = 0;
    for (float length : lengths) {
      if (length >= 0) {
        Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
        timeline->addKeyFrame(0, keyFrameType(TRACK_SCALE), 1, 1);
        timeline->addKeyFrame(length, keyFrameType(TRACK_SCALE), 0.9f, 0.9f);
        element->addTimelineAt(timeline, index);
      }
      ++index;
    }
    return element;
  }

  // 1/64 s: whole seconds are whole frames, without rounding.
  float dt = 1.0f / 64;
  float elapsed = 0;
  bool drawn = false;
  BaseElement* root = nullptr;
  RecordingSound* sound = nullptr;

 private:
  struct Target : QvF::Linux::ScriptTarget {
    explicit Target(BaseElement* r) : root(r) {}
    void scriptTouch(const std::string& phase, int64_t finger, float x, float y) override {
      const auto touch = static_cast<int32_t>(finger);
      if (phase == "down") root->onTouchDown(x, y, touch);
      if (phase == "move") root->onTouchMove(x, y, touch);
      if (phase == "up") root->onTouchUp(x, y, touch);
      if (phase == "cancel") root->onTouchCancel(x, y, touch);
    }
    void scriptResign() override {}
    void scriptBackground() override {}
    void scriptForeground() override {}
    void scriptBecome() override {}
    void scriptTerminate() override {}
    void scriptMemoryWarning() override {}
    void scriptTimeChange() override {}
    void scriptBack() override { root->processButtonDown(QV_BASE_BUTTON_BACK); }
    void scriptResize(int32_t, int32_t) override {}
    void scriptScreenshot(const std::string&) override {}
    void scriptOpenUrl(const std::string&) override {}
    void scriptPush(const std::string&) override {}
    void scriptOrientation(bool) override {}
    void scriptEnd(int32_t, const std::string&) override {}
    BaseElement* root;
  };
};
