// The level screens' widgets drawn on a headless GLES 2.0 context with the bundle's art and fonts
// and compared with golden screenshots: a challenge's description and the score box in the
// middle of its star count. Regenerate with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <memory>

#include "game/Krel2Application.h"
#include "game/level/model/Challenge.h"
#include "game/play/ScoreBox.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/text/FontTexture2D.h"
#include "qvframework/text/Text.h"
#include "tests/game/play/PlayScreensGLTestSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

TEST_F(PlayScreensGLTest, AChallengeDescription) {
  KREL2_REQUIRE_GL(gl);
  Challenge challenge;
  challenge.desiredStars = 3;
  challenge.maxRopes = 4;
  challenge.timer = 90;
  BaseElement* page = BaseElement::create();
  page->setSize(640, 300);
  float y = 10;
  for (const ChallengeDescriptionItem& item : Challenge::createDescriptionFtp(&challenge)) {
    // Each icon centred in a cell at the left, its caption beside it.
    BaseElement* cell = BaseElement::create();
    cell->setSize(140, 80);
    cell->setPosition(20, y);
    cell->addChild(item.icon);
    page->addChild(cell);
    Text* caption = Text::createWithFont(FONT_SMALL, item.caption);
    caption->setRotationCenterByAnchor(BaseElement::LEFT);
    caption->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::TOP);
    caption->setPosition(180, y + 40);
    caption->setScale(0.8f);
    page->addChild(caption);
    y += 90;
  }
  page->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 290}, KREL2_PLAY_GOLDEN_DIR, "challenge_description.png"));
}

class NoHooks : public ScoreBoxDelegate {
 public:
  void onStarPointsCounted() override {}
  void onTimePointsCounted() override {}
};

TEST_F(PlayScreensGLTest, TheScoreBoxInTheMiddleOfItsStarCount) {
  KREL2_REQUIRE_GL(gl);
  NoHooks hooks;
  BaseElement* page = BaseElement::create();
  page->setSize(640, 200);
  ScoreBox* box = ScoreBox::create(&hooks);
  page->addChild(box);
  box->startStarTimeCounter(42, 300, 1500, false);
  // Faded in, then a quarter of the star points counted into the total.
  for (int32_t i = 0; i < 2; ++i) box->update(0.25f);
  ASSERT_EQ(box->valueText->getString()->toStdString(), "1125");
  ASSERT_EQ(box->totalText->getString()->toStdString(), "375");
  page->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 200}, KREL2_PLAY_GOLDEN_DIR, "score_box_mid_count.png"));
}

}  // namespace
