// The amount badge of a power-up button and the in-level debug menu.
#include <gtest/gtest.h>

#include <vector>

#include "game/play/AmountContainer.h"
#include "game/play/DebugMenu.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "tests/game/level/RecordingSounds.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

using ScreenWidgetsTest = PlayScreensTest;

TEST_F(ScreenWidgetsTest, TheAmountBadgeShowsANumberOrTheMark) {
  AmountContainer* badge = AmountContainer::create();
  EXPECT_EQ(badge->name->toStdString(), "amount");
  EXPECT_EQ(badge->anchor, BaseElement::CENTER);
  // A fresh badge shows neither child, so nothing appears until one of the calls below picks the
  // number or the mark.
  EXPECT_FALSE(badge->amountText->visible);
  EXPECT_FALSE(badge->icon->visible);
  EXPECT_FLOAT_EQ(badge->amountText->scaleX, 0.4125f);
  EXPECT_EQ(badge->icon->quad, 21);

  badge->setAmountText(U"3"_qs);
  EXPECT_TRUE(badge->amountText->visible);
  EXPECT_FALSE(badge->icon->visible);
  EXPECT_EQ(badge->amountText->getString()->toStdString(), "3");
  badge->showIcon();
  EXPECT_FALSE(badge->amountText->visible) << "the mark hides the number";
  EXPECT_TRUE(badge->icon->visible);
  // Starts with the mark showing, so this checks the way back: the number must return and the mark
  // must go, or the two would be drawn together.
  badge->showText(U"2"_qs);
  EXPECT_TRUE(badge->amountText->visible);
  EXPECT_FALSE(badge->icon->visible);
  badge->showMark();
  EXPECT_TRUE(badge->icon->visible);
}

class MenuHooks : public DebugMenuDelegate {
 public:
  // Keeps the ids in the order they arrive, so a test can check order and count together.
  void onDebugMenuButton(int32_t buttonId) override { pressed.push_back(buttonId); }
  std::vector<int32_t> pressed;
};

TEST_F(ScreenWidgetsTest, TheDebugMenuTellsItsDelegateAndClicks) {
  InstalledRecordingSounds sounds;
  MenuHooks hooks;
  DebugMenu* menu = DebugMenu::create(&hooks);
  EXPECT_EQ(menu->width, 0);
  EXPECT_TRUE(menu->filled);
  // The handler is called directly, without a touch. The ids go 4 then 1, so a list in ascending
  // order would not match.
  menu->onButtonPressed(4);
  menu->onButtonPressed(1);
  EXPECT_EQ(hooks.pressed, (std::vector<int32_t>{4, 1}));
  // One entry for each of the two presses.
  EXPECT_TRUE(sounds->heardInOrder({"356|357", "356|357"})) << sounds->all();
  // As the level view makes it: no delegate and no label; pressing and labelling do no harm.
  DebugMenu* inert = DebugMenu::create(nullptr);
  // Nothing is asserted here: a call through the null delegate would crash the test.
  inert->onButtonPressed(0);
  inert->setLabel(U"map"_qs);
  // The text is dropped; setLabel does not create a label to hold it.
  EXPECT_EQ(inert->label, nullptr);
}

}  // namespace
