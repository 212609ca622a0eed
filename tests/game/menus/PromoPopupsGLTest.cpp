// The sibling game's popups drawn on the bundle's art: each matches its golden (looked at) and a
// tap on its close button closes it.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/menus/popups/PromoPopups.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/Popup.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

class PromoPopupsGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_LONG, IMAGE_PROMO_POPUP,
                IMAGE_PROMO_FINAL, ELEMENT_BUTTON_LONG, ELEMENT_POPUP});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
  }
  void TearDown() override {
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }

  Preferences* prefs = nullptr;
};

struct PopupCase {
  const char* golden;
  std::function<Popup*()> make;
};

TEST_F(PromoPopupsGLTest, EachPopupDrawsItselfAndItsCloseButtonCloses) {
  KREL2_REQUIRE_GL(gl);
  const PopupCase cases[] = {
      {"promo_confirm_badge.png", [] { return PromoConfirmPopup::create()->initWithType(1); }},
      {"promo_confirm_teaser.png", [] { return PromoConfirmPopup::create()->initWithType(2); }},
      {"promo_notify.png", [] { return PromoNotifyMePopup::create(); }},
      {"promo_share.png", [] { return PromoSharePopup::create(); }},
      {"promo_final.png", [] { return PromoFinalPopup::create(); }},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.golden);
    QvF::Random::seed(7);
    BaseElement* screen = BaseElement::create();
    screen->setSize(640, 960);
    QvRef<BaseElement> keep(screen);
    Popup* popup = c.make();
    Closer closer;
    popup->delegate = &closer;
    popup->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    screen->addChild(popup);
    popup->show();
    run(screen, 64);  // flown in
    gl.beginFrame();
    screen->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, c.golden));
    Button* close = buttonWithId(popup, 0);
    ASSERT_NE(close, nullptr);
    tapAtItsCentre(screen, close);
    run(screen, 64);
    EXPECT_EQ(closer.closePressed, 1);
    EXPECT_EQ(closer.closed, 1);
    popup->delegate = nullptr;
  }
}

}  // namespace
