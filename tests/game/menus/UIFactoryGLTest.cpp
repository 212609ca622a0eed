// The UI factory on the generated bundle: every factory button on its element file with the
// timelines and ids it promises, tapped through a drawn frame; the counters; and a golden
// screenshot of a row of factory buttons, a switch in both states and the star counter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/play/AnimatedToggleButton.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/SwitchButton.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

using ::testing::ElementsAre;

// Keeps each reported id in order of arrival, so comparing with a one-element list catches a
// missing or doubled press as well as a wrong id.
class Recorder : public ButtonDelegate {
 public:
  void onButtonPressed(int32_t buttonID) override { ids.push_back(buttonID); }
  std::vector<int32_t> ids;
};

// Loads the images and texts before each test, since the factory methods are static and are handed
// no resources. Tests build a widget through UIFactory, then inspect its tree or pass it to
// drawAndTap.
class UIFactoryGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    // Without a valid GL context nothing is loaded and game stays null, which the reset in
    // TearDown accepts.
    if (!gl.valid()) return;
    game = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    game->speak("en");
    // Images first: element files take the textures loaded before them.
    game->load({106, 192, 193, 194, 197, 198, 215, 247, 70, 72, 74, 75, 87}, true);
  }
  void TearDown() override {
    // The reverse of SetUp: the resources go before the base fixture takes down what they were
    // loaded on.
    game.reset();
    GLEngineTest::TearDown();
  }
  // Draws the element alone, taps the centre of what was drawn and lets a second of frames run.
  static void drawAndTap(BaseElement* element) {
    // Drawing has to come first, because the tap point is worked out from drawX and drawY. An
    // element drawn at 100 with a width of 80 is tapped at 140.
    element->draw();
    const float cx = element->drawX + element->width / 2;
    const float cy = element->drawY + element->height / 2;
    element->onTouchDown(cx, cy, 0);
    element->onTouchUp(cx, cy, 0);
    // 64 steps of 1/64 add up to exactly one second, as 1/64 has no rounding error in binary. This
    // gives the press and release timelines time to run.
    for (int32_t frame = 0; frame < 64; ++frame) element->update(1.0f / 64);
  }

  std::unique_ptr<GameResourcesOnBundle> game;
};

// One row of the table below. The name appears only in failure traces; the id and delegate are
// arguments of make so that the loop can give each row its own.
struct ButtonCase {
  const char* name;
  // A std::function rather than a plain function pointer, because some rows capture the shared
  // text.
  std::function<AnimatedButtonEx*(int32_t id, ButtonDelegate* delegate)> make;
  // Whether the factory puts content on the animation's "button" child (after its art).
  bool hasContent;
};

TEST_F(UIFactoryGLTest, EveryAnimatedButtonHasItsTimelinesAndReportsItsId) {
  const QvString* text = U"Play"_qs;
  const ButtonCase cases[] = {
      {"70", [](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton70(BaseElement::create(), id, d); }, true},
      {"70 caption", [text](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton70WithCaption(text, id, d); }, true},
      {"70 text", [text](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton70WithText(text, id, d); }, true},
      {"70 text and element",
       [text](int32_t id, ButtonDelegate* d) {
         Image* star = Image::createWithResIDQuad(makeImageId(192, 4));
         star->x = 300;
         return UIFactory::createAnimatedButton70WithTextAndElement(text, id, star, d);
       },
       true},
      {"72", [](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton72(BaseElement::create(), id, d); }, true},
      {"72 image", [](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton72WithImage(makeImageId(193, 5), id, d); }, true},
      {"72 bouncing", [](int32_t id, ButtonDelegate* d) -> AnimatedButtonEx* { return UIFactory::createBouncingButton72(makeImageId(193, 5), id, d); }, true},
      {"72 bottom left",
       [](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton72WithImageAtBottomLeft(id, d, makeImageId(193, 9), false); },
       true},
      {"74", [](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton74(BaseElement::create(), id, d); }, true},
      {"74 icon", [](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton74WithIcon(id, d); }, true},
      {"74 text", [text](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton74WithText(text, id, d); }, true},
      {"75", [](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton75(BaseElement::create(), id, d); }, true},
      {"87", [](int32_t id, ButtonDelegate* d) { return UIFactory::createAnimatedButton87(id, d); }, false},
  };
  // Incremented before use, so the thirteen rows get 101 to 113. As no two rows share an id, a
  // fixed or left-over id cannot pass.
  int32_t id = 100;
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder for each row. The button keeps a plain pointer to it, so the tap must
    // happen within the same pass of the loop.
    Recorder delegate;
    AnimatedButtonEx* button = c.make(++id, &delegate);
    // The lines below dereference the button, so a null ends the whole test, remaining rows
    // included. Failed EXPECT checks let the loop go on.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonID, id);
    EXPECT_EQ(button->delegate, &delegate);
    // These are indices into the timelines of the button's first child, not of the button itself.
    // The checks on getTimeline(0) and getTimeline(1) confirm that both exist there.
    EXPECT_EQ(button->pressTimeline, 0);
    EXPECT_EQ(button->releaseTimeline, 1);
    BaseElement* animation = button->getChild(0);
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(animation->getTimeline(0), nullptr);
    EXPECT_NE(animation->getTimeline(1), nullptr);
    EXPECT_GT(button->width, 0);
    EXPECT_GT(button->height, 0);
    BaseElement* slot = animation->getChildWithName(U"button"_qs);
    ASSERT_NE(slot, nullptr);
    // The art is always the first child and content comes second, so a filled slot counts 2 and
    // the bare 87 button counts 1. Content attached elsewhere in the tree would leave the count at
    // 1.
    EXPECT_EQ(slot->childrenCount(), c.hasContent ? 2 : 1);
    // The button stands alone with no parent to align to, so its top left corner is placed
    // directly at the given position.
    button->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::kNoParentAnchor);
    button->setPosition(100, 100);
    drawAndTap(button);
    // Checked after the second of frames, so a press counts whether it is reported on touch up or
    // later during the animation, and a second report would fail.
    EXPECT_THAT(delegate.ids, ElementsAre(id));
  }
}

TEST_F(UIFactoryGLTest, BouncingButtonHasItsBounceTimeline) {
  BouncingButton* button = UIFactory::createBouncingButton72(makeImageId(193, 5), 1, nullptr);
  // Index 2 follows press at 0 and release at 1. The timeline on the animation child and the index
  // held by the button must agree, so both are checked.
  EXPECT_NE(button->getChild(0)->getTimeline(2), nullptr);
  EXPECT_EQ(button->bounceTimeline, 2);
}

TEST_F(UIFactoryGLTest, ToggleOnShowsTheHalfTransparentImageWithTheCheckMark) {
  Recorder delegate;
  AnimatedToggleButton* toggle = UIFactory::createToggleButton74(makeImageId(194, 5), 12, &delegate);
  EXPECT_EQ(toggle->delegate, &delegate);
  // The starting state matters: the single tap below must flip it from off to on.
  EXPECT_FALSE(toggle->isOn());
  toggle->setPosition(100, 100);
  drawAndTap(toggle);
  EXPECT_TRUE(toggle->isOn());
  // The delegate gets 12, the toggle's own id. The two inner buttons carry ids 0 and 1, which must
  // not reach the outside.
  EXPECT_THAT(delegate.ids, ElementsAre(12));
  // The path goes from the on button to its animation, to the "button" part, then past the art at
  // index 0 to the content at index 1.
  BaseElement* onContent = toggle->onButton->getChild(0)->getChildWithName(U"button"_qs)->getChild(1);
  ASSERT_NE(onContent, nullptr);
  // This and the next check belong together: the image is drawn at half strength, but its alpha is
  // not handed down, so the check mark on top is not faded with it.
  EXPECT_FLOAT_EQ(onContent->color.a, 0.5f);
  EXPECT_FALSE(onContent->passColorToChildren);
  auto* check = dynamic_cast<Image*>(onContent->getChild(0));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->getImageId(), makeImageId(194, 8));
}

// Kind 0 is made of short buttons, kind 1 of round ones, each as the factory makes that button;
// other kinds make no buttons.
TEST_F(UIFactoryGLTest, AnimatedTogglesAreMadeOfTheirKindsButtons) {
  // Plain function pointers are enough here, as both factory methods have the same signature and
  // nothing is captured.
  const struct {
    int32_t kind;
    AnimatedButtonEx* (*make)(BaseElement*, int32_t, ButtonDelegate*);
  } cases[] = {{AnimatedToggleButton::kShort, UIFactory::createAnimatedButton74},
               {AnimatedToggleButton::kRound, UIFactory::createAnimatedButton72}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Both content elements are kept in variables so that their place in the tree can be checked
    // after init.
    BaseElement* offContent = BaseElement::create();
    BaseElement* onContent = BaseElement::create();
    AnimatedToggleButton* toggle = AnimatedToggleButton::create()->init(c.kind, offContent, onContent, 7);
    // Built only to compare sizes, which ties each kind to its factory method without writing
    // pixel numbers into the test.
    const AnimatedButtonEx* expected = c.make(BaseElement::create(), 0, nullptr);
    ASSERT_EQ(toggle->childrenCount(), 2);
    auto* off = dynamic_cast<AnimatedButtonEx*>(toggle->getChild(0));
    auto* on = dynamic_cast<AnimatedButtonEx*>(toggle->getChild(1));
    ASSERT_NE(off, nullptr);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(toggle->buttonID, 7);
    // The inner ids tell the halves apart: 0 is off and 1 is on, matching their child order. Both
    // report to the toggle, which has the outer id 7.
    EXPECT_EQ(off->buttonID, 0);
    EXPECT_EQ(on->buttonID, 1);
    for (const AnimatedButtonEx* inner : {off, on}) {
      EXPECT_EQ(inner->delegate, toggle);
      EXPECT_EQ(inner->parentAnchor, BaseElement::LEFT | BaseElement::TOP);
      EXPECT_EQ(inner->width, expected->width);
      EXPECT_EQ(inner->height, expected->height);
    }
    EXPECT_EQ(offContent->parent->parent->parent, off);  // on the animation's "button" part
    EXPECT_EQ(onContent->parent->parent->parent, on);
    EXPECT_EQ(toggle->width, off->width);
    EXPECT_FALSE(toggle->isOn());
    // While the toggle is off, its on half must be disabled.
    EXPECT_FALSE(on->isEnabled());
  }
  // An unknown kind still returns a toggle, so the chained call works, but it has no children.
  EXPECT_EQ(AnimatedToggleButton::create()->init(2, BaseElement::create(), BaseElement::create(), 7)->childrenCount(), 0);
}

TEST_F(UIFactoryGLTest, CountersReadTheProgress) {
  // The status packs several values into one number: stars from bit 5 upwards, the clover as 8.
  // Three stars alone give 96.
  ProgressPrefs::setLevelStatus(0, 0, 3 << 5);       // three stars
  ProgressPrefs::setLevelStatus(2, 5, (2 << 5) | 8);  // two stars and the clover
  ProgressPrefs::setLevelStatus(5, 23, 8);            // the clover
  // Stars are summed over the levels: 3 + 2 + 0 = 5. The clovers are left out of this sum and
  // counted by the other label, where two of the three levels have one.
  EXPECT_EQ(UIFactory::createProgressCounterLabel()->getString()->toStdString(), "5/432");
  EXPECT_EQ(UIFactory::createCounterLabel()->getString()->toStdString(), "2");
}

// Within the first frame, whole.
TEST_F(UIFactoryGLTest, TwoStateTimelinesHideAndShowAtOnce) {
  BaseElement* element = BaseElement::create();
  UIFactory::addTwoStateTimelines(element);
  element->playTimeline(0);
  // One frame of 1/64 second must already give the end values. Alpha and touch mode are checked
  // together, since an element that is hidden must not take taps.
  element->update(1.0f / 64);
  EXPECT_FLOAT_EQ(element->color.a, 0);
  EXPECT_FALSE(element->hasTouchMode(BaseElement::kTouchable));
  // Runs the hiding timeline to its end, about 0.62 seconds in all, so that it is no longer
  // playing when the showing one starts.
  element->update(0.6f);
  EXPECT_FALSE(element->isTimelinePlaying(0));
  element->playTimeline(1);
  element->update(1.0f / 64);
  EXPECT_FLOAT_EQ(element->color.a, 1);
  EXPECT_TRUE(element->hasTouchMode(BaseElement::kTouchable));
}

TEST_F(UIFactoryGLTest, RowOfButtonsSwitchesAndCounter) {
  ProgressPrefs::setLevelStatus(1, 2, 3 << 5);
  BaseElement* screen = BaseElement::create();
  screen->setSize(640, 960);
  // The element's centre is put at x, y measured from the screen's top left corner, so 320 centres
  // a widget on the 640 wide screen whatever its own width.
  const auto place = [screen](BaseElement* e, float x, float y) {
    e->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
    e->setPosition(x, y);
    screen->addChild(e);
  };
  place(UIFactory::createAnimatedButton70WithText(U"PLAY"_qs, 1, nullptr), 320, 200);
  place(UIFactory::createAnimatedButton74WithText(U"OK"_qs, 2, nullptr), 160, 400);
  place(UIFactory::createAnimatedButton72WithImage(makeImageId(193, 5), 3, nullptr), 480, 400);
  SwitchButton* off = SwitchButton::createWithStrings(U"OFF"_qs, U"ON"_qs);
  SwitchButton* on = SwitchButton::createWithStrings(U"OFF"_qs, U"ON"_qs);
  // Only this switch is changed; the other keeps its starting state, so the picture shows both.
  on->setState(SWITCH_ON);
  place(off, 320, 580);
  place(on, 320, 700);
  Text* counter = UIFactory::createProgressCounterLabel();
  // Positioned without the helper, so the label keeps its own anchors and 40, 860 is not taken as
  // its centre.
  counter->setPosition(40, 860);
  screen->addChild(counter);
  // An update with no time passing, so the picture does not depend on how far an animation has
  // run.
  screen->update(0);
  screen->draw();
  // Compares the whole 640 by 960 screen, so moving any widget above also changes what the golden
  // picture must show.
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "factory_widgets.png"));
}

}  // namespace
