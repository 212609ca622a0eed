// The ready-made widgets of the screens, built on the generated bundle: picker and store buttons,
// the captioned label, the overlay, tint and background images and the squash-bounce loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/play/UIFactory.h"
#include "game/play/StoreButton.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

// The two quads of the round button that the picker tests use for the up and the down state; their
// offsets in the image decide where the pressed picture sits.
constexpr int32_t kRoundUp = makeImageId(IMAGE_BUTTON_ROUND, 2);
constexpr int32_t kRoundDown = makeImageId(IMAGE_BUTTON_ROUND, 3);
constexpr int8_t kCentre = BaseElement::CENTER;
constexpr int8_t kRightBottom = BaseElement::RIGHT | BaseElement::BOTTOM;

// Starts each test on a screen of exactly the design size, 640 x 960, so that a scale or an offset
// comes from the size a test sets itself.
class UIFactoryTest : public PlayScreensTest {
 protected:
  void SetUp() override {
    PlayScreensTest::SetUp();
    resources->load({FONT_BIG, ELEMENT_BUTTON_ROUND, IMAGE_BUTTON_LONG, IMAGE_BUTTON_ROUND, IMAGE_GENERAL_BGR, IMAGE_VIGNETTE, ELEMENT_OBJ_BALLOON});
    ScreenSizeMgr::instance().setDesignSize(640, 960);
    ScreenSizeMgr::instance().setScreenSize(640, 960);
  }
  void TearDown() override {
    // The screen size manager is one shared instance, so a size set by a test would carry over
    // into the next one.
    ScreenSizeMgr::instance().setScreenSize(640, 960);
    PlayScreensTest::TearDown();
  }
};

TEST_F(UIFactoryTest, PickerButtonsPressIntoAScaledCopy) {
  Image* art = Image::createWithResIDQuad(kRoundUp);
  art->setScale(0.5f, 0.5f);
  // The button holds two copies of the element, the up state as child 0 and the down state as
  // child 1.
  Button* fromElement = UIFactory::createPickerButtonFromElement(art, 7, nullptr, 0.9f);
  ASSERT_EQ(fromElement->childrenCount(), 2);
  EXPECT_EQ(fromElement->buttonID, 7);
  BaseElement* up = fromElement->getChild(0);
  BaseElement* down = fromElement->getChild(1);
  EXPECT_NE(up, art);
  EXPECT_NE(down, art);
  EXPECT_NE(up, down);
  // The press scale replaces the copied scale and is not multiplied with it: the art has 0.5, and
  // the down copy has 0.9, not 0.45.
  EXPECT_FLOAT_EQ(down->scaleX, 0.9f);
  EXPECT_FLOAT_EQ(down->scaleY, 0.9f);
  EXPECT_FLOAT_EQ(art->scaleX, 0.5f) << "the given element is copied, never changed";

  // The down image sits where its quad lies relative to the up quad; placed, the button sits at
  // the up quad; on a screen scaled by at most 10 % the button takes the inverse scale.
  struct Case {
    int width, height;
    bool placeAtQuad;
    bool inverseScaled;
  };
  // Against the design size, 700 x 1050 is a scale of about 1.09 and still within the 10 percent;
  // 320 x 480 is half and 1536 x 2048 more than double, so those buttons keep a scale of 1.
  const Case cases[] = {{640, 960, false, true}, {640, 960, true, true}, {700, 1050, false, true},
                        {320, 480, true, false},
                        {1536, 2048, false, false}};
  for (const Case& c : cases) {
    // The size comes before the button, since the button takes its scale from the screen as it is
    // when built.
    ScreenSizeMgr::instance().setScreenSize(c.width, c.height);
    Button* button = UIFactory::createPickerButton(kRoundUp, kRoundDown, 3, nullptr, c.placeAtQuad, 0.8f);
    const Vector relative = getRelativeQuadOffset(kRoundUp, kRoundDown);
    BaseElement* pressed = button->getChild(1);
    EXPECT_FLOAT_EQ(pressed->x, relative.x) << c.width;
    EXPECT_FLOAT_EQ(pressed->y, relative.y) << c.width;
    EXPECT_FLOAT_EQ(pressed->scaleX, 0.8f);
    // Without placement the button stays at the origin and the caller has to position it.
    const Vector offset = c.placeAtQuad ? getQuadOffset(kRoundUp) : Vector{0, 0};
    EXPECT_FLOAT_EQ(button->x, offset.x) << c.width;
    EXPECT_FLOAT_EQ(button->y, offset.y) << c.width;
    const Vector& inverse = ScreenSizeMgr::instance().inverseScale;
    EXPECT_FLOAT_EQ(button->scaleX, c.inverseScaled ? inverse.x : 1.0f) << c.width << " x " << c.height;
  }
}

TEST_F(UIFactoryTest, TheCaptionedLabelFitsItsTextIntoTheCaptionBox) {
  const int32_t frame = makeImageId(IMAGE_BUTTON_LONG, 1);
  const int32_t captionBox = makeImageId(IMAGE_BUTTON_LONG, 3);
  const int32_t icon = makeImageId(IMAGE_BUTTON_LONG, 4);
  // The short caption fits as it is; the long one is there to force the label to shrink its text.
  for (const char* caption : {"Go", "A caption far too long for the caption box of a long button"}) {
    BaseElement* label = UIFactory::createLabelWithIcon(QvString::createWithStdString(caption), icon);
    // The label's size is that of the frame quad, whatever the length of the caption.
    EXPECT_FLOAT_EQ(label->width, getQuadSize(frame).x);
    EXPECT_FLOAT_EQ(label->height, getQuadSize(frame).y);
    EXPECT_EQ(label->anchor, kCentre);
    ASSERT_EQ(label->childrenCount(), 2);
    auto* text = dynamic_cast<Text*>(label->getChild(0));
    ASSERT_NE(text, nullptr);
    // The width drawn is the text's own width times its scale. The small allowance takes up
    // rounding where the text fills the box exactly.
    EXPECT_LE(text->width * text->scaleX, getQuadSize(captionBox).x + 0.01f) << caption;
    auto* image = dynamic_cast<Image*>(label->getChild(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->anchor, kCentre);
  }
}

TEST_F(UIFactoryTest, TheStoreButtonSitsInTheScreensBottomRightCorner) {
  // Keeps the ids in the order of the presses, so the test sees both a lost press and one reported
  // twice.
  struct Presses : ButtonDelegate {
    std::vector<int32_t> ids;
    void onButtonPressed(int32_t id) override { ids.push_back(id); }
  } delegate;
  StoreButton* button = UIFactory::createStoreButton(9, &delegate);
  EXPECT_EQ(button->getButtonId(), 9);
  EXPECT_EQ(button->anchor, kRightBottom);
  ASSERT_NE(button->getButton(), nullptr);
  EXPECT_GT(button->width, 0) << "the button takes its round button's size";
  EXPECT_FLOAT_EQ(button->width, button->getButton()->width);
  const float rightBefore = button->x;
  // Nothing is called on the button itself: it is registered with the screen size manager, which
  // places it anew when the size changes.
  ScreenSizeMgr::instance().setScreenSize(640, 1136);
  EXPECT_FLOAT_EQ(button->x, rightBefore) << "a taller screen keeps the right edge";
  EXPECT_GT(button->y, 0) << "and moves the button down to the real bottom edge";
  // Taken out of the manager before the test ends, so that the size change in TearDown no longer
  // reaches it.
  ScreenSizeMgr::instance().removeElement(button);
  // The inner round button reports to the store button's own handling, which deals with the badge
  // and then passes the id on to the delegate given at creation.
  button->getButton()->delegate->onButtonPressed(9);
  EXPECT_EQ(delegate.ids, std::vector<int32_t>{9}) << "the screen hears the press";
}

// The badge counts the royal bundle while it is not bought; the first press of any store button
// hides the badges of this run, also on store buttons made later; a bundle bought while a button
// shows takes its badge away when the sales change.
TEST_F(UIFactoryTest, TheStoreButtonsBadgeCountsTheBundleUntilAStoreButtonIsPressed) {
  struct NoClicks : ButtonDelegate {
    void onButtonPressed(int32_t) override {}
  } delegate;
  // A button without a badge has a null text, which becomes "none" here so that both states can be
  // compared as strings.
  auto badge = [](const StoreButton* button) {
    const QvString* text = button->getBadgeText();
    return text ? text->toStdString() : std::string("none");
  };
  // The badge needs both conditions at once: the bundle not bought and no store button pressed
  // yet. Each of the other rows breaks one of them.
  const struct {
    bool bundleBought, dismissed;
    const char* badge;
  } cases[] = {{false, false, "1"}, {true, false, "none"}, {false, true, "none"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.badge);
    // The mark is shared by all store buttons and outlasts each of them, so every case has to
    // start by clearing it.
    StoreButton::resetBadgeDismissed();
    Preferences::sharedInstance->setBool(c.bundleBought, U"royalbundle"_qs, false);
    // The press goes to a button of its own, and the one checked is made afterwards. This shows
    // that the mark is not kept in a single button.
    if (c.dismissed) UIFactory::createStoreButton(1, &delegate)->getButton()->delegate->onButtonPressed(1);
    StoreButton* button = UIFactory::createStoreButton(1, &delegate);
    EXPECT_EQ(badge(button), c.badge);
    ScreenSizeMgr::instance().removeElement(button);
  }

  StoreButton::resetBadgeDismissed();
  Preferences::sharedInstance->setBool(false, U"royalbundle"_qs, false);
  StoreButton* shown = UIFactory::createStoreButton(1, &delegate);
  ASSERT_EQ(badge(shown), "1");
  Preferences::sharedInstance->setBool(true, U"royalbundle"_qs, false);
  // The button is already on the screen and was built with a badge of "1"; this notice makes it
  // look at the preference again.
  StoreSales::instance()->notifySalesChanged();
  EXPECT_EQ(badge(shown), "none");
  ScreenSizeMgr::instance().removeElement(shown);
  // Leaves the mark cleared for the tests that follow.
  StoreButton::resetBadgeDismissed();
}

TEST_F(UIFactoryTest, OverlayTintAndBackgroundImages) {
  Image* overlay = UIFactory::createOverlayImage();
  EXPECT_EQ(overlay->blendMode, 6) << "drawn without blending";
  EXPECT_EQ(overlay->anchor, kCentre);

  Image* tint = UIFactory::createTintedImage();
  // The tint is given in bytes, hence the division by 255, and is fully opaque.
  EXPECT_FLOAT_EQ(tint->color.r, 213 / 255.0f);
  EXPECT_FLOAT_EQ(tint->color.g, 92 / 255.0f);
  EXPECT_FLOAT_EQ(tint->color.b, 1 / 255.0f);
  EXPECT_FLOAT_EQ(tint->color.a, 1);
  ScreenSizeMgr::instance().removeElement(tint);

  // Scaled to cover at least 1024 x 1136, or the extended screen where that is larger.
  for (int height : {960, 1136, 2048}) {
    // The size is set before the background is built, as its scale is worked out from the screen
    // at that moment.
    ScreenSizeMgr::instance().setScreenSize(640, height);
    Image* background = UIFactory::createFullScreenBackground(makeImageId(IMAGE_GENERAL_BGR, 0), ELEMENT_OBJ_BALLOON);
    const Vector& extended = ScreenSizeMgr::instance().extendedSize;
    // Width and height are each checked against a limit of their own, so the two scale factors may
    // differ and the picture may be stretched.
    EXPECT_FLOAT_EQ(background->width * background->scaleX, std::max(1024.0f, extended.x)) << height;
    EXPECT_FLOAT_EQ(background->height * background->scaleY, std::max(1136.0f, extended.y)) << height;
    EXPECT_FALSE(background->passTransformationsToChildren) << "the animation keeps its own scale";
    ASSERT_EQ(background->childrenCount(), 1);
    EXPECT_EQ(background->getChild(0)->blendMode, 2) << "added light";
    EXPECT_TRUE(background->getChild(0)->isTimelinePlaying(0)) << "playing";
  }
}

TEST_F(UIFactoryTest, TheSquashBounceLoopsAroundTheElementsOwnScale) {
  BaseElement* element = BaseElement::create();
  // Two unequal scales, neither of them 1, show that the loop multiplies the element's own scale
  // on each axis instead of setting fixed values.
  element->setScale(0.5f, 2);
  Timeline* bounce = UIFactory::createSquashBounceTimeline(element);
  EXPECT_EQ(bounce->loopType, LOOP_REPLAY);
  element->addTimelineAt(bounce, 0);
  element->playTimeline(0);
  struct Sample {
    float time, sx, sy;
  };
  // Rest for 1 s, then wide, tall, settling and back; the loop starts again at 1.62 s.
  const Sample samples[] = {{1.0f, 0.5f, 2},      {1.2f, 0.58f, 1.8f},  {1.33f, 0.4f, 2.54f},
                            {1.49f, 0.535f, 1.9f}, {1.62f, 0.5f, 2},    {2.82f, 0.58f, 1.8f}};
  // The clock runs on across the samples, as the timeline plays once through without being
  // restarted.
  float now = 0;
  // Relative to the element's own scale the samples are 1.16 by 0.9 at 1.2 s, 0.8 by 1.27 at 1.33
  // s and 1.07 by 0.95 at 1.49 s. The last one, at 2.82 s, is 1.62 + 1.2 and must repeat the
  // second.
  for (const Sample& sample : samples) {
    // Steps of at most 0.01 s, the last one shortened to end on the sample. The margin of 0.0005
    // keeps a rounding remainder from adding one more tiny step.
    while (now + 0.0005f < sample.time) {
      const float step = std::min(0.01f, sample.time - now);
      element->update(step);
      now += step;
    }
    EXPECT_NEAR(element->scaleX, sample.sx, 1e-3f) << sample.time;
    EXPECT_NEAR(element->scaleY, sample.sy, 1e-3f) << sample.time;
  }
  // An element of null is accepted and still gives a looping timeline.
  EXPECT_FLOAT_EQ(UIFactory::createSquashBounceTimeline(nullptr)->loopType, LOOP_REPLAY);
}

}  // namespace
