// The missions list drawn on the bundle's art with an open, a completed and a closed mission,
// compared with its golden; its close button leaves it.
// Regenerate the golden with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include "game/menus/popups/MissionsPopup.h"
#include "game/progress/Missions.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/game/progress/MissionTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

// Draws the missions popup over a 640x960 element and then closes it by a tap. Missions go into
// the singleton manager before the popup is created, and the virtual clock stands at kNow, so the
// countdowns in the golden don't depend on the day of the run.
constexpr int64_t kNow = 1700000000, kDay = 86400;

class MissionsPopupGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    // Without a valid context prefs stays null and no bundle is opened; the test body is guarded
    // by KREL2_REQUIRE_GL.
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_ROUND, IMAGE_MAP_ASSETS, ELEMENT_POPUP,
                ELEMENT_BUTTON_ROUND});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    QvF::Clock::setVirtual(static_cast<double>(kNow));
    Missions::Manager::instance().clear();
  }
  // The shared pointer is cleared before the release, so it never points at freed preferences.
  void TearDown() override {
    Missions::Manager::instance().clear();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }
  // A higher id starts earlier (kNow - id), so in start order the missions run 3, 2, 1. The end
  // lies days plus five hours ahead: 2 gives 2 days 5 hours, 0 gives 18000 seconds.
  static Missions::MissionInstance& add(int32_t id, const std::string& type, int32_t target, int64_t days,
                                        int32_t table) {
    Missions::MissionDefinition definition = missionDefinition(id, kNow - id, kNow + days * kDay + 5 * 3600, type, target);
    definition.rewardTable = table;
    return addActiveMission(definition);
  }
  // Sends the amount under the mission's first event id, so the definition must have at least one.
  static void count(Missions::MissionInstance& mission, int32_t amount) {
    Missions::EventArgInt argument;
    argument.value = amount;
    mission.handleEvent(*mission.getDefinition().eventIds.begin(), argument);
  }

  Preferences* prefs = nullptr;
};

}  // namespace

TEST_F(MissionsPopupGLTest, AnOpenACompletedAndAClosedMissionAndTheCloseButtonLeaves) {
  KREL2_REQUIRE_GL(gl);
  // 13 of 40 leaves a partly filled gauge, while 500 of 500 and 30 of 30 complete their missions.
  // The second is then cancelled, which makes it the closed one although its target was reached.
  count(add(1, "rope_cut", 40, 2, 0), 13);
  Missions::MissionInstance& closed = add(2, "collect_money", 500, 5, 2);
  count(closed, 500);
  closed.cancelled = true;
  count(add(3, "eat_candy", 30, 0, 1), 30);
  MissionsPopup* popup = MissionsPopup::create();
  ASSERT_NE(popup, nullptr);
  Closer closer;
  popup->delegate = &closer;
  BaseElement* screen = BaseElement::create();
  QvRef<BaseElement> keep(screen);
  screen->setSize(640, 960);
  screen->addChild(popup);
  popup->show();
  run(screen, 64);
  gl.beginFrame();
  screen->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "missions_popup.png"));
  Button* close = buttonWithId(popup, Krel2Popup::kCloseButtonId);
  ASSERT_NE(close, nullptr);
  tapAtItsCentre(screen, close);
  run(screen, 64);
  EXPECT_EQ(closer.closePressed, 1);
  EXPECT_EQ(closer.closed, 1);
  EXPECT_TRUE(popup->isMarkedForRemoval());
}
