// The paid edition's gifts and previews on the paid bundle: the power gift's box of the overlay's
// parts with only the hints' picture, the winter set's gift opening on its button, and the
// previews' paid pedestal and candy frame.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>

#include "game/menus/popups/GiftPopups.h"
#include "game/play/PreviewCandy.h"
#include "game/play/PreviewChompel.h"
#include "qvframework/text/RichText.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "tests/game/menus/EconomyPopupsFixture.h"

namespace {

using ::testing::ElementsAre;

class PaidGiftsTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({IMAGE_INAPP_STORE, IMAGE_INAPP_STORE_TABS, IMAGE_CHOMPEL, IMAGE_CHOMPEL_HATS, IMAGE_CANDIES,
                     ELEMENT_INAPP_STORE, ELEMENT_CHOMPEL});
  }
};

struct Listener : PopupDelegate {
  void popupClosed(Popup*) override { heard.push_back("closed"); }
  void popupClosePressed(Popup*) override { heard.push_back("close pressed"); }
  void popupCustomButtonPressed(Popup*, int32_t id) override { heard.push_back("custom " + std::to_string(id)); }
  std::vector<std::string> heard;
};

// Kinds 2 to 5 get the paid box (rest 1, open 0); only the hints put a picture on it (quad 28 of
// the overlay's atlas) and say string 133; kinds 1 and 6 make nothing.
TEST_F(PaidGiftsTest, ThePowerGiftUsesTheOverlaysBoxAndOnlyTheHintsPicture) {
  for (int32_t kind : {1, 6}) EXPECT_EQ(PowerGiftPopup::create()->initWithType(kind), nullptr) << kind;
  for (int32_t kind = 2; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    PowerGiftPopup* gift = PowerGiftPopup::create()->initWithType(kind);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->idleTimeline, 1);
    EXPECT_EQ(gift->openTimeline, 0);
    BaseElement* cargo = gift->giftBox->getChildWithName(U"cargo_1"_qs);
    ASSERT_NE(cargo, nullptr);
    ASSERT_EQ(cargo->childrenCount(), kind == 3 ? 1 : 0);
    if (kind == 3) {
      auto* picture = dynamic_cast<Image*>(cargo->getChild(0));
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->getImageId(), makeImageId(PowerGiftPopup::kPaidAtlas, PowerGiftPopup::kPaidHintsQuad));
    }
  }
}

// Pressed while it flies in, OK does nothing; afterwards it opens the winter box (timeline 22),
// and the popup goes once the box has opened.
TEST_F(PaidGiftsTest, TheWinterSetGiftOpensOnItsButtonAndThenCloses) {
  Listener listener;
  auto* gift = static_cast<WinterSetGiftPopup*>(shown(WinterSetGiftPopup::create()->init(), &listener));
  ASSERT_NE(gift->giftBox, nullptr);
  EXPECT_EQ(gift->giftBox->childrenCount(), 2) << "the box and its lid";
  gift->onButtonPressed(Krel2Popup::kCloseButtonId);
  EXPECT_FALSE(gift->opened) << "still flying in";
  frames(60);
  EXPECT_TRUE(gift->giftBox->isTimelinePlaying(WinterSetGiftPopup::kIdle));
  gift->onButtonPressed(Krel2Popup::kCloseButtonId);
  EXPECT_TRUE(gift->opened);
  EXPECT_TRUE(gift->giftBox->isTimelinePlaying(WinterSetGiftPopup::kOpen));
  frames(150);
  EXPECT_THAT(listener.heard, ElementsAre("close pressed", "closed"));
}

// The hero stands on the overlay's pedestal (quad 65); the candy floats in the parts' frame.
TEST_F(PaidGiftsTest, ThePreviewsStandOnThePaidPieces) {
  PreviewChompel* hero = PreviewChompel::create()->initWith(6);
  auto* pedestal = dynamic_cast<Image*>(hero->getChild(0));
  ASSERT_NE(pedestal, nullptr);
  EXPECT_EQ(pedestal->getImageId(), makeImageId(233, 65));
  PreviewCandyElement* candy = PreviewCandyElement::create()->initWithSkin(5);
  ASSERT_NE(candy->frame, nullptr);
  EXPECT_NE(candy->frame->getChildWithName(U"candy_plate"_qs), nullptr) << "the paid frame";
  BaseElement* sweets = candy->frame->getChildWithName(U"_sweets"_qs);
  ASSERT_NE(sweets, nullptr);
  EXPECT_EQ(sweets->childrenCount(), 1);
  EXPECT_TRUE(candy->frame->isTimelinePlaying(PreviewCandyElement::kPaidFrameTimeline));
}

}  // namespace
