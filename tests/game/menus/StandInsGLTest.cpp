// The stand-ins of popups and screens still to come, in the game's look on the bundle's art: each
// shows its frame, its name, a line of what it stands for and its close button, matches its
// golden, and a tap on that button closes it.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ads/AdSeams.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamLook.h"
#include "game/media/VideoSeams.h"
#include "game/menus/popups/GameSeamLook.h"
#include "game/resources/ResourceIds.h"
#include "game/social/SocialSeams.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/Popup.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using ::testing::Contains;

using namespace PopupTapping;

class StandInsGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_ROUND, IMAGE_BUTTON_SHORT,
                ELEMENT_BUTTON_ROUND, ELEMENT_BUTTON_SHORT, ELEMENT_POPUP});
    SeamLook::install(&GameSeamLook::instance());
    SeamLog::clear();
  }
  void TearDown() override {
    SeamLook::install(nullptr);
    BundleGLTest::TearDown();
  }
  // Draws the stand-in alone, compares it with its golden and hands back its close or back
  // button (id 0).
  Button* drawnCloseButton(BaseElement* drawn, BaseElement* standIn, const std::string& name) {
    gl.beginFrame();
    drawn->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "standin_" + name + ".png"));
    return buttonWithId(standIn, 0);
  }
};

struct PopupCase {
  const char* name;
  std::function<Popup*()> make;
};

TEST_F(StandInsGLTest, EveryStandInPopupShowsItselfAndItsCloseButtonCloses) {
  KREL2_REQUIRE_GL(gl);
  const PopupCase cases[] = {
      {"PromoConfirmPopup", [] { return PromoConfirmPopup::create(); }},
      {"PromoFinalPopup", [] { return PromoFinalPopup::create(); }},
      {"PromoNotifyMePopup", [] { return PromoNotifyMePopup::create(); }},
      {"PromoSharePopup", [] { return PromoSharePopup::create(); }},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.name);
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
    Button* close = drawnCloseButton(screen, popup, c.name);
    ASSERT_NE(close, nullptr);
    tapAtItsCentre(screen, close);
    run(screen, 64);
    EXPECT_EQ(closer.closePressed, 1);
    EXPECT_EQ(closer.closed, 1);
    EXPECT_THAT(SeamLog::calls(), Contains(std::string(c.name) + " button 0"));
    popup->delegate = nullptr;
  }
}

}  // namespace
