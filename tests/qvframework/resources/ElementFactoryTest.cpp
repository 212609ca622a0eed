// The element factory's two readers: element files (serialised messages) and XML element
// descriptions, played headless (no GL) to the poses their timelines give.
#include <gtest/gtest.h>

#include <string>

#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/resources/ElementFactory.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/Action.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/Animation.h"
#include "qvframework/visual/ElementFile.pb.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"
#include "tests/support/TestSupport.h"

namespace {

namespace pb = ElementSerialization;

class ElementFactoryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    factory = ElementFactory::create();
  }

  // Goes through serialised bytes instead of handing the message over, so the factory's parsing is
  // tested along with its building.
  BaseElement* fromMessage(const pb::BaseElement& message) {
    std::string bytes;
    message.SerializeToString(&bytes);
    return factory->createElementFromData(QvData::createWithStdString(bytes));
  }
  BaseElement* fromXml(const std::string& xml) { return factory->createElementFromXmlData(QvData::createWithStdString(xml)); }

  static BaseElement* child(BaseElement* root, const char* name) {
    return root->getChildWithName(QvString::createWithStdString(name));
  }
  // Plays timeline index and moves the tree on by the given steps.
  static void play(BaseElement* root, int32_t index, std::initializer_list<float> steps = {}) {
    root->playTimeline(index);
    for (float dt : steps) root->update(dt);
  }

  // Times count from the previous key frame, not from the start of the track. A time of 0 is left
  // unset, so such a frame also covers the reading of an absent field.
  static pb::Timeline_KeyFrame* key(pb::Timeline_Track* track, float time, float a, float b) {
    pb::Timeline_KeyFrame* k = track->add_key_frames();
    if (time != 0) k->set_time(time);
    k->set_value_a(a);
    k->set_value_b(b);
    return k;
  }
  // Parameters of the action travel in values a and b, the same fields that hold x and y in a
  // position track.
  static pb::Timeline_KeyFrame* action(pb::Timeline_Track* track, float time, pb::Timeline_KeyFrame::ActionType type,
                                       float a, float b) {
    pb::Timeline_KeyFrame* k = key(track, time, a, b);
    k->set_action_type(type);
    return k;
  }

  ElementFactory* factory = nullptr;
};

// Builds a door with an arm and, inside the arm, a hand, then follows the arm through one timeline
// that moves it, fades it in and changes its anchor midway.
TEST_F(ElementFactoryTest, AnElementFileBuildsItsTreeAndPlaysItsPoses) {
  pb::BaseElement root;
  root.set_type(pb::BaseElement::FLASH_ANIMATION);
  root.set_name("door");
  root.set_anchor(BaseElement::HCENTER | BaseElement::VCENTER);
  pb::Timeline* rootTimeline = root.add_timelines();
  rootTimeline->set_index(0);
  // An empty entry claims its slot without creating a timeline: slot 2 raises the count to 3, yet
  // getTimeline(2) gives null.
  pb::Timeline* emptySlot = root.add_timelines();
  emptySlot->set_index(2);
  emptySlot->set_empty(true);
  emptySlot->add_tracks()->set_type(pb::Timeline_Track::POSITION);  // ignored

  pb::BaseElement* arm = root.add_children();
  arm->set_name("arm");
  arm->set_width(30);
  pb::Timeline* swing = arm->add_timelines();
  swing->set_index(0);
  pb::Timeline_Track* pos = swing->add_tracks();
  pos->set_type(pb::Timeline_Track::POSITION);
  key(pos, 0, 10, 20);
  key(pos, 1, 110, 70)->set_transition_type(pb::Timeline_KeyFrame::TRANSITION_LINEAR);
  pb::Timeline_Track* color = swing->add_tracks();
  color->set_type(pb::Timeline_Track::COLOR);
  // Red, green and blue stay at 1 and alpha alone runs from 0 to 1, so alpha equals the time
  // played.
  pb::Timeline_KeyFrame* c0 = key(color, 0, 1, 1);
  c0->set_value_c(1);
  c0->set_value_d(0);
  pb::Timeline_KeyFrame* c1 = key(color, 1, 1, 1);
  c1->set_value_c(1);
  c1->set_value_d(1);
  pb::Timeline_Track* actions = swing->add_tracks();
  actions->set_type(pb::Timeline_Track::ACTION);
  // Occupies key frame 0, which is applied as soon as the timeline plays. Without it the anchor
  // change would be key frame 0 itself and would not wait until 0.5.
  action(actions, 0, pb::Timeline_KeyFrame::NO_EFFECT, 0, 0);
  action(actions, 0.5f, pb::Timeline_KeyFrame::SET_ANCHOR_POINT, 3, 4);
  pb::BaseElement* image = arm->add_children();
  image->set_type(pb::BaseElement::IMAGE);
  image->set_name("hand");
  image->set_resource_id(42);
  image->set_quad_index(3);

  BaseElement* door = fromMessage(root);
  ASSERT_NE(dynamic_cast<FlashAnimation*>(door), nullptr);
  EXPECT_EQ(door->name->toStdString(), "door");
  EXPECT_EQ(door->anchor, BaseElement::HCENTER | BaseElement::VCENTER);
  EXPECT_EQ(door->parentAnchor, BaseElement::kNoParentAnchor);  // absent: left as it was
  EXPECT_NE(door->getTimeline(0), nullptr);
  EXPECT_EQ(door->timelinesCount(), 3);
  EXPECT_EQ(door->getTimeline(2), nullptr);

  BaseElement* armElement = child(door, "arm");
  // The hand is a child of the arm, yet it is looked up from the door below: the search by name
  // goes down the whole tree.
  ASSERT_NE(armElement, nullptr);
  EXPECT_EQ(armElement->width, 30);
  // Built in the pose of the start of timeline 0, with nothing left playing.
  EXPECT_EQ(armElement->x, 10);
  EXPECT_EQ(armElement->y, 20);
  EXPECT_EQ(armElement->color.a, 0);
  EXPECT_FALSE(armElement->isTimelinePlaying(0));

  // The image uses what is loaded and loads nothing: here, no texture, but its quad.
  auto* hand = dynamic_cast<Image*>(child(door, "hand"));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->texture, nullptr);
  EXPECT_EQ(hand->quad, 3);

  // A quarter of the way, x is 10 + 0.25 × 100 = 35 and y is 20 + 0.25 × 50 = 32.5. The anchor
  // action at 0.5 isn't due yet.
  play(door, 0, {0.25f});
  EXPECT_FLOAT_EQ(armElement->x, 35);
  EXPECT_FLOAT_EQ(armElement->y, 32.5f);
  EXPECT_FLOAT_EQ(armElement->color.a, 0.25f);
  EXPECT_NE(armElement->anchor, BaseElement::CUSTOM);
  // Now at 0.75: x is 10 + 0.75 × 100 = 85, and the step has crossed 0.5, so the anchor has become
  // the custom point 3, 4.
  door->update(0.5f);
  EXPECT_FLOAT_EQ(armElement->x, 85);
  EXPECT_EQ(armElement->anchor, BaseElement::CUSTOM);
  EXPECT_EQ(armElement->anchorX, 3);
  EXPECT_EQ(armElement->anchorY, 4);
  // Runs to 1.25, past the last key frame at 1; the position stops at its final values and doesn't
  // overshoot.
  door->update(0.5f);
  EXPECT_FLOAT_EQ(armElement->x, 110);
  EXPECT_FLOAT_EQ(armElement->y, 70);
}

// Each group of actions fires at the time of the key frame that opened it, the last group
// included, whatever tracks follow. (Playing applies key frame 0 at once, as for every track.)
TEST_F(ElementFactoryTest, ActionGroupsFireAtTheirOwnTimes) {
  struct Step {
    float dt;
    bool visible;
  };
  struct Case {
    const char* what;
    bool positionTrackAfter;
    std::vector<std::pair<float, float>> actions;  // (time, p1) of set-visible key frames
    std::vector<Step> steps;
  };
  // In the first case the groups are due at 0.3 and 0.3 + 0.2 = 0.5. The checks fall at 0.1, 0.35
  // and 0.55, so the lamp turns visible only at the last one. In the third case the first two key
  // frames form one group at 0.2; its actions run in order, so hiding wins over showing until the
  // group at 0.5.
  const Case cases[] = {
      {"two groups, the first late", false, {{0.3f, 0}, {0.2f, 1}}, {{0.1f, false}, {0.25f, false}, {0.2f, true}}},
      {"one group", false, {{0.4f, 0}}, {{0.01f, false}}},
      {"a key frame at time 0 joins the group before it",
       false,
       {{0.2f, 1}, {0, 0}, {0.3f, 1}},
       {{0.1f, false}, {0.3f, false}, {0.2f, true}}},
      {"a track after the actions", true, {{0.4f, 0}}, {{0.01f, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pb::BaseElement root;
    root.set_type(pb::BaseElement::FLASH_ANIMATION);
    pb::BaseElement* lamp = root.add_children();
    lamp->set_name("lamp");
    pb::Timeline* timeline = lamp->add_timelines();
    pb::Timeline_Track* track = timeline->add_tracks();
    track->set_type(pb::Timeline_Track::ACTION);
    for (const auto& a : c.actions) action(track, a.first, pb::Timeline_KeyFrame::SET_VISIBLE, 0, a.second);
    // The added track ends at 2, well after the actions, and comes after them in the message, so
    // the last action group has to be closed when another track follows as well.
    if (c.positionTrackAfter) key(timeline->add_tracks(), 2, 5, 5);
    BaseElement* tree = fromMessage(root);
    BaseElement* element = child(tree, "lamp");
    // Building leaves the tree in the start pose of timeline 0, so visibility is set back first;
    // the checks then depend on this play alone.
    element->visible = true;
    play(tree, 0);
    float time = 0;
    for (const Step& step : c.steps) {
      tree->update(step.dt);
      time += step.dt;
      EXPECT_EQ(element->visible, step.visible) << "at " << time;
    }
  }
}

TEST_F(ElementFactoryTest, AbsentFieldsReadAsTheirDefaults) {
  pb::BaseElement empty;
  EXPECT_EQ(empty.type(), pb::BaseElement::PLAIN);
  EXPECT_EQ(empty.name(), "");
  EXPECT_EQ(empty.width(), 0);
  pb::Timeline_KeyFrame frame;
  EXPECT_EQ(frame.time(), 0);
  EXPECT_EQ(frame.transition_type(), pb::Timeline_KeyFrame::TRANSITION_LINEAR);
  EXPECT_EQ(frame.action_type(), pb::Timeline_KeyFrame::SET_VISIBLE);

  // An empty message is a plain element with nothing set.
  BaseElement* plain = factory->createElementFromData(QvData::createWithStdString(std::string("\x08\x00", 2)));
  // The data holds one field: tag 08 is field 1, the type, as a varint, with the value 0.
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dynamic_cast<FlashAnimation*>(plain), nullptr);
  // An unset name stays null on the element although the message's accessor reads it as "", so
  // code using names must allow for null.
  EXPECT_EQ(plain->name, nullptr);
  EXPECT_EQ(plain->anchor, BaseElement::LEFT | BaseElement::TOP);
}

// Golden bytes pin the schema's field numbers and wire types; an enum number the schema does
// not know is kept as an unknown field and written back.
TEST_F(ElementFactoryTest, TheSchemaWritesTheWireBytesOfTheFiles) {
  pb::BaseElement element;
  element.set_type(pb::BaseElement::IMAGE);
  element.set_name("a");
  element.set_resource_id(7);
  element.set_quad_index(2);
  element.set_anchor(18);
  element.set_parent_anchor(9);
  element.set_width(1.0f);
  element.set_height(2.0f);
  // An empty child still takes two bytes, its tag 4a and a length of 0, so its presence survives
  // in the file.
  element.add_children();
  pb::Timeline* timeline = element.add_timelines();
  timeline->set_index(1);
  timeline->set_name("t");
  timeline->set_empty(true);
  timeline->set_frame_step(0.5f);
  pb::Timeline_Track* track = timeline->add_tracks();
  track->set_type(pb::Timeline_Track::ACTION);
  pb::Timeline_KeyFrame* frame = track->add_key_frames();
  frame->set_time(1.0f);
  frame->set_value_a(1.0f);
  frame->set_value_b(1.0f);
  frame->set_value_c(1.0f);
  frame->set_value_d(1.0f);
  frame->set_action_type(pb::Timeline_KeyFrame::NO_EFFECT);
  frame->set_transition_type(pb::Timeline_KeyFrame::TRANSITION_HOLD);
  std::string bytes;
  ASSERT_TRUE(element.SerializeToString(&bytes));
  // 1.0f is 0x3F800000, stored low byte first. The explicit length is needed because the literal
  // starts with zero bytes and would otherwise give an empty string.
  const std::string one("\x00\x00\x80\x3f", 4);
  // A tag is the field number times 8 plus the wire type: 0d is field 1 as a 32-bit value (8 + 5),
  // 2d is field 5, and 30 and 38 are fields 6 and 7 as varints. Five floats of 5 bytes and two
  // varints of 2 make 29 bytes.
  const std::string keyFrame = "\x0d" + one + "\x15" + one + "\x1d" + one + "\x25" + one + "\x2d" + one + "\x30\x04\x38\x06";
  // One byte is enough for a length while it stays below 128. Here the key frame has 29 bytes, the
  // track 4 + 29 = 33 and the timeline 13 + 1 + 33 = 47; anything from 128 up would need a longer
  // varint.
  const std::string trackBytes = "\x08\x04\x12" + std::string(1, static_cast<char>(keyFrame.size())) + keyFrame;
  const std::string timelineBytes = std::string("\x08\x01\x12\x01t\x18\x01\x25\x00\x00\x00\x3f\x2a", 13) +
                                    std::string(1, static_cast<char>(trackBytes.size())) + trackBytes;
  // The literal is split before "a" because a is a hex digit: unsplit, \x01a would be read as the
  // single byte 1a. The "t" in the timeline bytes needs no split. The counts 14 and 8 keep the
  // zero bytes inside the literals.
  const std::string expected = std::string("\x08\x01\x12\x01" "a\x18\x07\x20\x02\x28\x12\x30\x09\x3d", 14) + one +
                               std::string("\x45\x00\x00\x00\x40\x4a\x00\x52", 8) +
                               std::string(1, static_cast<char>(timelineBytes.size())) + timelineBytes;
  EXPECT_EQ(bytes, expected);

  // Type 5 is not in the schema's enum, so the field reads as absent, but its bytes are written
  // back unchanged, and the factory doesn't make a FlashAnimation of it.
  pb::BaseElement unknownType;
  ASSERT_TRUE(unknownType.ParseFromString(std::string("\x08\x05", 2)));
  EXPECT_FALSE(unknownType.has_type());
  std::string again;
  unknownType.SerializeToString(&again);
  EXPECT_EQ(again, std::string("\x08\x05", 2));
  EXPECT_EQ(dynamic_cast<FlashAnimation*>(factory->createElementFromData(QvData::createWithStdString(again))), nullptr);
}

// Damaged input of either kind must come back as null, never as a partly built tree. The kinds
// differ in who reports it: the XML reader prints a message itself, the binary reader stays
// silent.
TEST_F(ElementFactoryTest, DamagedFilesAndDescriptionsGiveNullWithAMessage) {
  struct Case {
    bool xml;
    std::string bytes;
  };
  // The first length decodes to 4294967295 with no data behind it. In the second, tag 4a announces
  // a child of 5 bytes and only one follows. In the third, the low three bits of 07 give wire type
  // 7, which the format doesn't define.
  const Case cases[] = {
      {false, std::string("\x0a\xff\xff\xff\xff\x0f", 6)},  // a length beyond the data
      {false, std::string("\x4a\x05\x08", 3)},              // a child cut short
      {false, std::string("\x07", 1)},                      // wire type 7
      {true, "<FlashAnimation><Timeline ID='0'>"},
      {true, "not xml"},
      {true, ""},
  };
  for (const Case& c : cases) {
    // Captured separately for each case, so a message can't be credited to the wrong input.
    testing::internal::CaptureStderr();
    BaseElement* element = c.xml ? fromXml(c.bytes) : factory->createElementFromData(QvData::createWithStdString(c.bytes));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(element, nullptr) << c.bytes;
    // A binary file that does not parse is named by the resource manager, which read it.
    if (c.xml) EXPECT_NE(message.find("krel2: an element "), std::string::npos) << c.bytes << ": " << message;
    else EXPECT_EQ(message, "") << c.bytes;
  }
}

// The index comes from the file and decides how large the slot table grows, so a huge or negative
// one is reported and dropped. The rest of the element is still built: index 1 gives a count of 2,
// with slot 0 unfilled.
TEST_F(ElementFactoryTest, TimelineSlotsBeyondTheLimitAreSkipped) {
  pb::BaseElement root;
  root.add_timelines()->set_index(2000000000);
  root.add_timelines()->set_index(-1);
  root.add_timelines()->set_index(1);
  testing::internal::CaptureStderr();
  BaseElement* element = fromMessage(root);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("out of range"), std::string::npos);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->timelinesCount(), 2);
  EXPECT_NE(element->getTimeline(1), nullptr);
}

// ---- XML descriptions ----

// The action codes of an action key frame, with their first parameters.
std::vector<std::pair<int, float>> actionsOf(Timeline* timeline, int32_t frame) {
  std::vector<std::pair<int, float>> out;
  // Assumes that the timeline has an action track and that the frame exists; callers compare the
  // key frame count first.
  KeyFrame* key = timeline->getTrack(TRACK_ACTION)->keyFrameAt(frame);
  for (Action* a : *key->actions) out.emplace_back(a->data->code, a->data->p0);
  return out;
}

TEST_F(ElementFactoryTest, SequencesAreFrameAnimationsOfQuads) {
  // The three sequences cover both loop modes and no loop. In the last one "@p" adds a pause to a
  // frame and "@0.5" replaces the common delay for one frame.
  BaseElement* root = fromXml(R"(<Animation src="999">
      <Sequence ID="0" delay="0.1" loop="1">0,1,2</Sequence>
      <Sequence ID="1" delay="0.1" loop="2">0,1,2</Sequence>
      <Sequence ID="2" delay="0.25">5,3@p,4@0.5</Sequence>
    </Animation>)");
  auto* animation = dynamic_cast<Animation*>(root);
  ASSERT_NE(animation, nullptr);
  struct Frame {
    float time;
    std::vector<std::pair<int, float>> actions;
  };
  // Quad 2 appears twice in the replayed sequence: the extra key frame keeps the last picture up
  // for another 0.1 before the timeline ends and starts over.
  const std::vector<Frame> replay = {
      {0.1f, {{AC_SDQ, 0}}}, {0.1f, {{AC_SDQ, 1}}}, {0.1f, {{AC_SDQ, 2}}}, {0.1f, {{AC_SDQ, 2}}}};
  // With loop="2" the first quad comes at time 0 and the last one isn't repeated, so three quads
  // give three key frames.
  const std::vector<Frame> pingPong = {{0, {{AC_SDQ, 0}}}, {0.1f, {{AC_SDQ, 1}}}, {0.1f, {{AC_SDQ, 2}}}};
  // Order within a frame matters: the pause comes before the quad change in the same key frame.
  // The first two frames use the delay of 0.25, the third its own 0.5.
  const std::vector<Frame> paused = {{0.25f, {{AC_SDQ, 5}}}, {0.25f, {{AC_PAT, 0}, {AC_SDQ, 3}}}, {0.5f, {{AC_SDQ, 4}}}};
  const std::vector<Frame>* expected[] = {&replay, &pingPong, &paused};
  for (int32_t index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    Timeline* timeline = animation->getTimeline(index);
    ASSERT_NE(timeline, nullptr);
    const std::vector<Frame>& frames = *expected[index];
    ASSERT_EQ(timeline->getTrack(TRACK_ACTION)->keyFrameCount(), static_cast<int32_t>(frames.size()));
    for (int32_t f = 0; f < static_cast<int32_t>(frames.size()); ++f) {
      EXPECT_FLOAT_EQ(timeline->getTrack(TRACK_ACTION)->keyFrameAt(f)->time, frames[f].time) << f;
      EXPECT_EQ(actionsOf(timeline, f), frames[f].actions) << f;
    }
  }
  EXPECT_EQ(animation->getTimeline(0)->loopType, LOOP_REPLAY);
  EXPECT_EQ(animation->getTimeline(2)->loopType, LOOP_NONE);
  // The "@p" frame pauses the owner's timeline 0 as it shows quad 3.
  EXPECT_EQ(animation->getTimeline(2)->getTrack(TRACK_ACTION)->keyFrameAt(1)->actions->objectAtIndex(0)->target,
            animation);
}

TEST_F(ElementFactoryTest, DescriptionsSetAttributesTracksAndEmptyTimelines) {
  // Attribute keys are case-sensitive, so the lower-case "color" and "scale" are decoys that must
  // not override "Color" and "Scale". In a track, "+" separates key frames, "@" gives the time
  // since the one before and the number in parentheses picks the transition.
  BaseElement* root = fromXml(R"(<FlashAnimation name="root">
      <BaseElement name="box" x="5" y="6" Scale="2" Rotation="30" Color="1,0.5" color="0,0,0,0" scale="9"
                   width="12.7" anchor="RIGHT|BOTTOM" parentAnchor="CENTER" visible="0" touchable="0">
        <Timeline ID="1" maxKeyFrames="4"><Pos>0,0 + 10,20(3)@1 + 20,40@1</Pos><Rotation>90@2</Rotation></Timeline>
        <EmptyTimelines>2;5</EmptyTimelines>
      </BaseElement>
    </FlashAnimation>)");
  ASSERT_NE(root, nullptr);
  BaseElement* box = child(root, "box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->x, 5);
  EXPECT_EQ(box->y, 6);
  EXPECT_EQ(box->scaleX, 2);  // "scale" in lower case is not a key
  EXPECT_EQ(box->scaleY, 2);
  EXPECT_EQ(box->rotation, 30);
  EXPECT_EQ(box->color.r, 1);
  EXPECT_EQ(box->color.g, 0.5f);
  EXPECT_EQ(box->color.b, 0);  // missing pieces read 0
  EXPECT_EQ(box->color.a, 0);
  // The fraction is cut off, not rounded: 12.7 gives 12.
  EXPECT_EQ(box->width, 12);
  EXPECT_EQ(box->anchor, BaseElement::RIGHT | BaseElement::BOTTOM);
  // CENTER is shorthand for both centre flags, horizontal and vertical.
  EXPECT_EQ(box->parentAnchor, BaseElement::HCENTER | BaseElement::VCENTER);
  EXPECT_FALSE(box->visible);
  EXPECT_EQ(box->touchFlags & BaseElement::kTouchable, 0u);

  Timeline* moves = box->getTimeline(1);
  ASSERT_NE(moves, nullptr);
  Track* pos = moves->getTrack(TRACK_POSITION);
  ASSERT_EQ(pos->keyFrameCount(), 3);
  EXPECT_EQ(pos->keyFrameAt(1)->transition, TRANSITION_EASE_OUT);
  // The third key frame names no transition and takes over the one from the second.
  EXPECT_EQ(pos->keyFrameAt(2)->transition, TRANSITION_EASE_OUT);  // carried on
  EXPECT_EQ(pos->keyFrameAt(2)->values[1], 40);
  EXPECT_EQ(moves->getTrack(TRACK_ROTATION)->keyFrameAt(0)->values[0], 90);
  EXPECT_FLOAT_EQ(moves->getTrack(TRACK_ROTATION)->keyFrameAt(0)->time, 2);

  // Unlike an empty slot in an element file, which stays null, an empty timeline in XML is a real
  // one that hides its element when played.
  for (int32_t index : {2, 5}) {
    SCOPED_TRACE(index);
    // Shown again before each round, so that the second timeline has to do its own hiding.
    box->visible = true;
    ASSERT_NE(box->getTimeline(index), nullptr);
    box->playTimeline(index);
    EXPECT_FALSE(box->visible);
  }
  // Slots between the listed ones aren't filled in: 3 lies below 5 but stays null.
  EXPECT_EQ(box->getTimeline(3), nullptr);
}

// The timeline stands before the children in the description, so "door" doesn't exist yet when its
// action is read. Targets are therefore resolved by name after the tree is complete, and a name
// that isn't found is reported without failing the build.
TEST_F(ElementFactoryTest, ActionsAimAtNamedDescendantsOnceTheTreeExists) {
  testing::internal::CaptureStderr();
  BaseElement* root = fromXml(R"(<FlashAnimation>
      <Timeline ID="0"><Action>AC_D,self + AC_SV,door,0,0@0.1 + AC_SV,nobody,0,0</Action></Timeline>
      <BaseElement name="frame"><BaseElement name="door"/></BaseElement>
      <Widget name="a"><BaseElement name="door"/></Widget>
      <Widget/>
    </FlashAnimation>)");
  const std::string messages = testing::internal::GetCapturedStderr();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(messages.find("Can't postlink timeline action to \"nobody\""), std::string::npos) << messages;
  // The unknown tag is reported once and skipped with its subtree.
  EXPECT_EQ(messages.find("Unknown element type \"Widget\""), messages.rfind("Unknown element type \"Widget\""));
  EXPECT_NE(messages.find("Unknown element type \"Widget\""), std::string::npos);
  // Only "frame" remains. The second "door" went with its Widget, so the name leads to one
  // element.
  EXPECT_EQ(root->childrenCount(), 1);

  Timeline* timeline = root->getTimeline(0);
  Track* actions = timeline->getTrack(TRACK_ACTION);
  // Three actions make two key frames: the last one gives no time and joins the group at 0.1.
  ASSERT_EQ(actions->keyFrameCount(), 2);
  EXPECT_EQ(actions->keyFrameAt(1)->actions->count(), 2);
  EXPECT_EQ(actions->keyFrameAt(1)->actions->objectAtIndex(1)->target, nullptr);  // inert
  BaseElement* door = child(root, "door");
  EXPECT_EQ(actions->keyFrameAt(1)->actions->objectAtIndex(0)->target, door);

  play(root, 0, {0.05f});
  EXPECT_TRUE(door->visible);
  // Reaches 0.15, past the group at 0.1. The door is hidden, and the action without a target runs
  // in the same group and has no effect, so the root stays visible.
  root->update(0.1f);
  EXPECT_FALSE(door->visible);
  EXPECT_TRUE(root->visible);
}

// An unknown name gives 0 instead of an error, and the match is case-sensitive, so "ac_sv" is
// unknown too.
TEST_F(ElementFactoryTest, ActionCodesByName) {
  EXPECT_EQ(ElementFactory::actionCode("AC_SE"), AC_SE);
  EXPECT_EQ(ElementFactory::actionCode("AC_SDQ"), AC_SDQ);
  EXPECT_EQ(ElementFactory::actionCode("AC_JTF"), AC_JTF);
  EXPECT_EQ(ElementFactory::actionCode("AC_NOPE"), 0);
  EXPECT_EQ(ElementFactory::actionCode("ac_sv"), 0);
}

}  // namespace
