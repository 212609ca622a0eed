/*
 * Tests the compiler that turns an XML description of a visual element into a serialized protobuf
 * message. One test compiles a door with timelines, key frames and children, parses the binary
 * back and checks the fields, including which ones were left unset. The other feeds it small
 * faulty sources and checks that each is refused with an error that starts with the file name.
 * Both go through the same call, which takes the source and a name for messages and fills in
 * either the binary or the error.
 */
#include <gtest/gtest.h>

#include <string>

#include "qvframework/visual/ElementFile.pb.h"
#include "tools/bundle/ElementFiles.h"

namespace {

using ElementSerialization::BaseElement;
using ElementSerialization::Timeline;

// Works through the message in source order: root attributes, its timelines and their tracks, then
// the children. Size checks that guard an index are ASSERTs, because reading a repeated field past
// its end is undefined.
TEST(ElementSourceTest, TreesTimelinesAndTracksBecomeTheMessage) {
  // A track's text is a list of key frames joined by " + ". Each has comma-separated values, then
  // an optional transition in parentheses, then an optional time after @. So "10,-4(3)@0.25" is
  // the values 10 and -4, transition 3, time 0.25.
  const char* source = R"(<!-- a door -->
<FlashAnimation name="door" anchor="CENTER" parentAnchor="LEFT|BOTTOM" width="64" height="32">
  <Timeline ID="1" frameStep="0.05">
    <Pos>0,0@0.5 + 10,-4(3)@0.25 + 20,8@1</Pos>
    <Color>1,1,1,0 + 1,0.5,0.25,1(2)@0.5</Color>
    <Action>AC_SV,self,0,1@0.1 + AC_SDQ,self,7 + AC_D,self@2</Action>
  </Timeline>
  <Timeline ID="3" empty="1"/>
  <Image name="leaf" src="192" quadToDraw="4">
    <Timeline ID="0"><Scale>2,3</Scale><Skew>0.5,0</Skew></Timeline>
  </Image>
  <BaseElement/>
</FlashAnimation>
)";
  std::string binary, error;
  ASSERT_TRUE(Bundle::compileElementSource(source, "door.xml", &binary, &error)) << error;
  BaseElement root;
  ASSERT_TRUE(root.ParseFromString(binary));

  EXPECT_EQ(root.type(), BaseElement::FLASH_ANIMATION);
  EXPECT_EQ(root.name(), "door");
  // Anchor names are bit flags, and | in the attribute combines them. CENTER alone stands for both
  // axes.
  EXPECT_EQ(root.anchor(), 18);         // HCENTER | VCENTER
  EXPECT_EQ(root.parent_anchor(), 33);  // LEFT | BOTTOM
  EXPECT_EQ(root.width(), 64.0f);
  EXPECT_EQ(root.height(), 32.0f);
  ASSERT_EQ(root.timelines_size(), 2);
  const Timeline& one = root.timelines(0);
  // The index comes from the ID attribute, not from the position: the second timeline below has
  // index 3.
  EXPECT_EQ(one.index(), 1);
  EXPECT_FLOAT_EQ(one.frame_step(), 0.05f);
  // The field is set only when the attribute is written, so a plain timeline leaves it out.
  EXPECT_FALSE(one.has_empty());
  ASSERT_EQ(one.tracks_size(), 3);

  const Timeline::Track& pos = one.tracks(0);
  EXPECT_EQ(pos.type(), Timeline::Track::POSITION);
  ASSERT_EQ(pos.key_frames_size(), 3);
  struct Frame {
    float time, a, b;
    int transition;
  };
  // Times are stored as written, not added up: the second frame has 0.25 although the first has
  // 0.5. The third frame gives no transition and takes over the 3 of the one before it.
  const Frame expected[] = {{0.5f, 0, 0, 0}, {0.25f, 10, -4, 3}, {1, 20, 8, 3}};  // the transition carries on
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(pos.key_frames(i).time(), expected[i].time) << i;
    EXPECT_EQ(pos.key_frames(i).value_a(), expected[i].a) << i;
    EXPECT_EQ(pos.key_frames(i).value_b(), expected[i].b) << i;
    EXPECT_EQ(pos.key_frames(i).transition_type(), expected[i].transition) << i;
  }
  // The 0 expected for the first frame is only the default that the getter returns. With no
  // earlier transition to carry on, the field itself stays unset.
  EXPECT_FALSE(pos.key_frames(0).has_transition_type());

  const Timeline::Track& color = one.tracks(1);
  EXPECT_EQ(color.type(), Timeline::Track::COLOR);
  ASSERT_EQ(color.key_frames_size(), 2);
  // "1,1,1,0" has no @ part, so its time is left unset rather than written as 0.
  EXPECT_FALSE(color.key_frames(0).has_time());
  // Colour fills the four values a to d in written order, where a position uses only a and b.
  EXPECT_EQ(color.key_frames(1).value_b(), 0.5f);
  EXPECT_EQ(color.key_frames(1).value_c(), 0.25f);
  EXPECT_EQ(color.key_frames(1).value_d(), 1.0f);

  const Timeline::Track& actions = one.tracks(2);
  EXPECT_EQ(actions.type(), Timeline::Track::ACTION);
  ASSERT_EQ(actions.key_frames_size(), 3);
  EXPECT_EQ(actions.key_frames(0).action_type(), Timeline::KeyFrame::SET_VISIBLE);
  // The numbers after the target go to a, then b. "AC_SV,self,0,1" therefore puts 0 in a and 1 in
  // b, while "AC_SDQ,self,7" has its 7 in a.
  EXPECT_EQ(actions.key_frames(0).value_b(), 1.0f);
  EXPECT_EQ(actions.key_frames(1).action_type(), Timeline::KeyFrame::SET_DRAW_QUAD);
  EXPECT_EQ(actions.key_frames(1).value_a(), 7.0f);
  // AC_D is accepted with no numbers after its target and keeps its time of 2, but maps to an
  // action without effect.
  EXPECT_EQ(actions.key_frames(2).action_type(), Timeline::KeyFrame::NO_EFFECT);
  EXPECT_FLOAT_EQ(actions.key_frames(2).time(), 2.0f);

  // A timeline marked empty still takes its place in the list, with its ID and the flag.
  EXPECT_EQ(root.timelines(1).index(), 3);
  EXPECT_TRUE(root.timelines(1).empty());

  ASSERT_EQ(root.children_size(), 2);
  const BaseElement& leaf = root.children(0);
  EXPECT_EQ(leaf.type(), BaseElement::IMAGE);
  // For an Image, src becomes the resource id and quadToDraw the quad index.
  EXPECT_EQ(leaf.resource_id(), 192);
  EXPECT_EQ(leaf.quad_index(), 4);
  // A size missing from the source is left unset, so a reader can tell it from a written 0.
  EXPECT_FALSE(leaf.has_width());
  ASSERT_EQ(leaf.timelines_size(), 1);
  // Timelines belong to the element that encloses them, and tracks keep the order in which they
  // were written.
  EXPECT_EQ(leaf.timelines(0).tracks(0).type(), Timeline::Track::SCALE);
  EXPECT_EQ(leaf.timelines(0).tracks(1).type(), Timeline::Track::SKEW);
  EXPECT_EQ(leaf.timelines(0).tracks(1).key_frames(0).value_a(), 0.5f);
  // A bare BaseElement writes no type at all. Reading it gives PLAIN because that is the field's
  // default.
  EXPECT_FALSE(root.children(1).has_type());
  EXPECT_EQ(root.children(1).type(), BaseElement::PLAIN);
  EXPECT_FALSE(root.children(1).has_name());
}

TEST(ElementSourceTest, WhatAFileCannotHoldIsRefusedWithItsLine) {
  struct Case {
    const char* source;
    const char* message;  // the start of the error
  };
  // Some refusals depend on context: quadToDraw is valid on an Image, as in the test above, but
  // not on a BaseElement, and an Image needs src beside it. "1,2 + " fails because the separator
  // promises another frame. "nan" is refused although common number parsers accept it. The last
  // two cases fix only the file name, leaving line and wording open.
  const Case cases[] = {
      {"<BaseElement>\n<Text name='t'/>\n</BaseElement>", "e.xml:2: unknown element \"Text\""},
      {"<BaseElement x='3'/>", "e.xml:1: attribute \"x\" of BaseElement"},
      {"<BaseElement quadToDraw='3'/>", "e.xml:1: attribute \"quadToDraw\" of BaseElement"},
      {"<Image quadToDraw='3'/>", "e.xml:1: Image without src"},
      {"<Image src='1x'/>", "e.xml:1: \"1x\" is not an integer"},
      {"<BaseElement width='wide'/>", "e.xml:1: \"wide\" is not a number"},
      {"<BaseElement>\n\n<Timeline><Pos>1,2</Pos></Timeline></BaseElement>", "e.xml:3: Timeline without ID"},
      {"<BaseElement><Timeline ID='0' loop='1'/></BaseElement>", "e.xml:1: Timeline attribute \"loop\""},
      {"<BaseElement><Timeline ID='0'/><Timeline ID='0'/></BaseElement>", "e.xml:1: timeline 0 is given twice"},
      {"<BaseElement><Timeline ID='0'><Rotation>1</Rotation></Timeline></BaseElement>", "e.xml:1: unknown track \"Rotation\""},
      {"<BaseElement><Timeline ID='0'><Pos>1,2</Pos><Pos>3,4</Pos></Timeline></BaseElement>", "e.xml:1: a second Pos"},
      {"<BaseElement><Timeline ID='0' empty='1'><Pos>1,2</Pos></Timeline></BaseElement>", "e.xml:1: an empty timeline"},
      {"<BaseElement><Timeline ID='0'><Pos>1</Pos></Timeline></BaseElement>", "e.xml:1: Pos key frame \"1\" needs 2"},
      {"<BaseElement><Timeline ID='0'><Pos>1,2 + </Pos></Timeline></BaseElement>", "e.xml:1: empty key frame"},
      {"<BaseElement><Timeline ID='0'><Pos></Pos></Timeline></BaseElement>", "e.xml:1: Pos track without key frames"},
      {"<BaseElement><Timeline ID='0'><Pos>1,2@-1</Pos></Timeline></BaseElement>", "e.xml:1: negative key frame time"},
      {"<BaseElement><Timeline ID='0'><Pos>1,2(9)</Pos></Timeline></BaseElement>", "e.xml:1: transition 9 is not 0..6"},
      {"<BaseElement><Timeline ID='0'><Pos>1,2(1</Pos></Timeline></BaseElement>", "e.xml:1: unclosed transition"},
      {"<BaseElement><Timeline ID='0'><Color>1,1,1,nan</Color></Timeline></BaseElement>", "e.xml:1: \"nan\" is not a number"},
      {"<BaseElement><Timeline ID='0'><Action>AC_PLT,self,1</Action></Timeline></BaseElement>", "e.xml:1: action \"AC_PLT\""},
      {"<BaseElement><Timeline ID='0'><Action>AC_SV,door,1</Action></Timeline></BaseElement>", "e.xml:1: an element file's actions act on their own element"},
      {"<BaseElement><Timeline ID='0'><Action>AC_SV</Action></Timeline></BaseElement>", "e.xml:1: action key frame \"AC_SV\""},
      {"<BaseElement>\n<BaseElement>\n</BaseElement>", "e.xml:"},
      {"", "e.xml:"},
  };
  for (const Case& c : cases) {
    // Fresh strings for each case, so that an error left by the previous one cannot satisfy the
    // check.
    std::string binary, error;
    EXPECT_FALSE(Bundle::compileElementSource(c.source, "e.xml", &binary, &error)) << c.source;
    // Compares only the start of the error, so the wording after the listed part may change
    // freely.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.source << "\n" << error;
  }
}

}  // namespace
