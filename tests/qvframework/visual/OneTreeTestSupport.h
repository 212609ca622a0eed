#pragma once

#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

// An element file of one loaded tree, as the filtered and lazy copies read it: the root owns
// timelines 0 and 2; "door" owns 0 and 2 and has a child "handle"; "lamp" owns 1; "ground" none.
// Each timeline moves its element right in 0.5 s: the root's 0/2 to x 10/20, the door's to 30/40,
// the lamp's to 50.
class OneTreeTest : public VisualTest {
 protected:
  static constexpr int32_t kTreeId = 77;

  void SetUp() override {
    VisualTest::SetUp();
    tree = FlashAnimation::create();
    tree->addTimelineAt(moveTimeline(10), 0);
    tree->addTimelineAt(moveTimeline(20), 2);
    BaseElement* door = named("door");
    door->addTimelineAt(moveTimeline(30), 0);
    door->addTimelineAt(moveTimeline(40), 2);
    door->addChild(named("handle"));
    BaseElement* lamp = named("lamp");
    lamp->addTimelineAt(moveTimeline(50), 1);
    tree->addChild(door);
    tree->addChild(lamp);
    tree->addChild(named("ground"));
    source.tree = tree;
    installResourceSource(&source);
  }
  void TearDown() override {
    installResourceSource(nullptr);
    VisualTest::TearDown();
  }

  static Timeline* moveTimeline(float x) {
    Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
    timeline->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
    timeline->addKeyFrame(0.5f, keyFrameType(TRACK_POSITION), x, 0);
    return timeline;
  }
  static BaseElement* named(const char* name) {
    BaseElement* element = BaseElement::create();
    element->setName(QvString::createWithStdString(name));
    return element;
  }

  class OneTreeSource : public ResourceSource {
   public:
    QvObject* resourceById(int32_t id) const override { return id == kTreeId ? tree : nullptr; }
    QvString* stringById(int32_t) const override { return nullptr; }
    BaseElement* tree = nullptr;
  };

  OneTreeSource source;
  FlashAnimation* tree = nullptr;
};
