#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "qvframework/app/CrawlProbe.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "tests/qvframework/app/TestApplication.h"
#include "tests/qvframework/text/TextTestSupport.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A button at (x, y) of 100 x 50 as a draw left it: its world matrix kept (the identity).
Button* placedButton(BaseElement* parent, float x, float y, int32_t id, const char* name) {
  Button* button = Button::createWithElements(BaseElement::create(), BaseElement::create(), id);
  button->setSize(100, 50);
  button->drawX = x, button->drawY = y;
  button->worldMatrix = Matrix3x3{};
  button->setName(QvString::createWithStdString(name));
  parent->addChild(button);
  return button;
}

// A text in the fixed-width font as a draw left it at (x, y), in a box of boxWidth.
Text* placedText(BaseElement* parent, Font* font, const char32_t* string, float x, float y, float boxWidth = -1,
                 int32_t alignment = Text::kLeft) {
  Text* text = Text::create()->initWithFont(font);
  text->setAlign(alignment);
  text->setStringWithWidth(qs(string), boxWidth);
  text->drawX = x, text->drawY = y;
  text->worldMatrix = Matrix3x3{};
  parent->addChild(text);
  return text;
}

// A popup of 300 x 200 under parent as it stands once its show animation has finished.
Popup* shownPopup(BaseElement* parent) {
  Popup* popup = Popup::create()->initWithSize({300, 200});
  popup->inTransition = false;
  parent->addChild(popup);
  return popup;
}

class CrawlProbeTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    root = launched().rootController;
  }
  View* root = nullptr;
  CrawlProbe probe;
};

// Controls are listed where they were drawn; a modal popup hides from the crawler every control
// drawn before it (a touch cannot reach them), and says how much of it draws.
TEST_F(CrawlProbeTest, AModalPopupLeavesOnlyItsOwnControlsOnTop) {
  placedButton(root, 10, 20, 3, "below");
  std::string dump = probe.describe();
  EXPECT_THAT(dump, HasSubstr("control 10 20 100 50 up Button 3 \"below\" \"\"\n"));
  EXPECT_THAT(dump, HasSubstr("frame 640 960\n"));

  Popup* popup = shownPopup(root);
  popup->setName(QvString::createWithStdString("Empty"));
  placedButton(popup->getContent(), 200, 300, 0, "close");
  dump = probe.describe();
  EXPECT_THAT(dump, Not(HasSubstr("\"below\"")));
  EXPECT_THAT(dump, HasSubstr("control 200 300 100 50 up Button 0 \"close\""));
  // Holders and buttons draw nothing of their own.
  EXPECT_THAT(dump, HasSubstr("popup Empty modal 0\n"));

  popup->getContent()->addChild(RectangleElement::create());
  EXPECT_THAT(probe.describe(), HasSubstr("popup Empty modal 1\n"));

  popup->modal = false;
  EXPECT_THAT(probe.describe(), HasSubstr("\"below\""));
}

// A popup's close button is its own id-0 control: not one below it, not one drawn above it, and
// none without a modal popup or while the popup scales (it takes no touch then).
TEST_F(CrawlProbeTest, APopupsCloseButtonIsItsOwnIdZeroControl) {
  placedButton(root, 10, 20, 0, "node");
  EXPECT_FALSE(probe.findPopupClose()) << "the screen's own id-0 control closes nothing";
  Popup* popup = shownPopup(root);
  placedButton(popup->getContent(), 200, 300, 1, "buy");
  EXPECT_FALSE(probe.findPopupClose()) << "a popup without a close button";
  placedButton(popup->getContent(), 400, 120, 0, "close");
  placedButton(root, 30, 40, 0, "above");
  const std::optional<CrawlControl> close = probe.findPopupClose();
  ASSERT_TRUE(close);
  EXPECT_EQ(close->name, "close");
  EXPECT_EQ(close->rect.x, 400);
  popup->inTransition = true;
  EXPECT_FALSE(probe.findPopupClose()) << "a popup scaling in or out";
  EXPECT_THAT(probe.describe(), HasSubstr("control 400 120 100 50 busy Button 0 \"close\""));
  popup->inTransition = false;
  popup->modal = false;
  EXPECT_FALSE(probe.findPopupClose()) << "a plain popup is not in the way";
}

// A control scrolled out of the screen is drawn, but no finger can reach it.
TEST_F(CrawlProbeTest, OnlyAControlOnTheScreenCanBeFound) {
  Button* node = placedButton(root, 300, 400, 0, "node");
  EXPECT_TRUE(probe.findControl("Button#0 'node'"));
  for (const float x : {-300.0f, 700.0f}) {
    node->drawX = x;
    EXPECT_FALSE(probe.findControl("Button#0 'node'")) << x;
  }
}

// What a touch cannot reach is no control: hidden, or under an element that takes no touches.
TEST_F(CrawlProbeTest, HiddenAndUntouchableControlsAreLeftOut) {
  BaseElement* holder = BaseElement::create();
  root->addChild(holder);
  Button* button = placedButton(holder, 0, 0, 1, "inner");
  for (const bool hidden : {false, true}) {
    holder->visible = !hidden;
    EXPECT_EQ(probe.describe().find("\"inner\"") != std::string::npos, !hidden);
  }
  holder->visible = true;
  holder->setTouchMode(BaseElement::kTouchable, false);
  EXPECT_THAT(probe.describe(), Not(HasSubstr("\"inner\"")));
  holder->setTouchMode(BaseElement::kTouchable, true);
  button->setState(Button::kBusy);
  EXPECT_THAT(probe.describe(), HasSubstr("busy Button 1 \"inner\""));
}

// Texts a person cannot read because another is drawn over them are gathered while watching,
// judged where the letters are, not the boxes; a shadow (the same words) and a popup's text over
// the screen it covers are meant.
TEST_F(CrawlProbeTest, TextsDrawnOverEachOtherAreGathered) {
  Font* font = createFixedWidthFont();
  const auto overlaps = [this] {
    probe.observeFrame(0);
    const std::string dump = probe.describe();
    std::string lines;
    for (std::size_t at = dump.find("overlap "); at != std::string::npos; at = dump.find("overlap ", at + 1)) {
      lines += dump.substr(at, dump.find('\n', at) - at) + ";";
    }
    return lines;
  };
  probe.watch();
  placedText(root, font, U"coins", 100, 100);
  Text* level = placedText(root, font, U"level", 300, 100);
  EXPECT_EQ(overlaps(), "");
  level->drawX = 130;  // over the last three letters
  EXPECT_EQ(overlaps(), "overlap 2 \"coins\" \"level\";");
  level->drawY = 116;  // touching only the letters' feet
  EXPECT_EQ(overlaps(), "");
  level->drawX = 300;
  level->drawY = 100;
  // Centred in a wide box, the letters stay clear of the text beside the box.
  placedText(root, font, U"ok", 0, 200, 300, Text::kCenter);
  placedText(root, font, U"next", 20, 200);
  EXPECT_EQ(overlaps(), "");
  placedText(root, font, U"coins", 102, 102);
  EXPECT_EQ(overlaps(), "") << "a shadow";
  Popup* popup = shownPopup(root);
  placedText(popup->getContent(), font, U"title", 100, 100);
  EXPECT_EQ(overlaps(), "") << "the popup covers the screen's texts";
}

}  // namespace
