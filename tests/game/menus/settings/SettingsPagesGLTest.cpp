// The settings pages drawn on a headless GLES 2.0 context with the bundle's art: the settings in
// Russian and in Hebrew (their fonts and flags), the language grid, the about page below its
// title and the cloud question. Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Krel2Application.h"
#include "game/menus/settings/AboutController.h"
#include "game/menus/settings/CloudController.h"
#include "game/menus/settings/SettingsController.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/text/FontTexture2D.h"
#include "qvframework/visual/ViewTransition.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

// Needs a working GL context: each test calls KREL2_REQUIRE_GL before it touches the host or the
// resources.
class SettingsPagesGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    // Without a context the host stays null and the resources stay empty. TearDown still runs and
    // copes with both.
    if (!gl.valid()) return;
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->openSound();
    Krel2Application::defineGeneratedFonts();
    FontTextureFactory::instance();
    host = new View();
    host->initWithParent(nullptr);
    host->setTransition(ImmediateTransition::create(host));
  }
  // Views are released and the pool drained before the resources go, and all of that happens
  // before the base class takes down its GL side.
  void TearDown() override {
    qvClear(host);
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    GLEngineTest::TearDown();
  }

  // The language is chosen before the load, so the strings and fonts are loaded for it. The host
  // owns the page after the release, and the returned pointer ends with the page's removal from
  // slot 0.
  SettingsController* openSettings(const std::string& language) {
    resources->speak(language);
    resources->load({STRINGS_TABLE, FONT_SMALL, FONT_BIG, 178, 192, 193, 194, 198, 208, 247, 65, 70, 72, 74}, true);
    SettingsController* settings = SettingsController::create();
    settings->initWithParent(host);
    settings->setTransition(ImmediateTransition::create(settings));
    host->setChildViewAt(settings, 0);
    settings->release();
    host->showChildView(0);
    return settings;
  }
  // The zero step gives the views their update pass without moving time on, so animations stay at
  // their start and the picture is repeatable.
  void drawHost() {
    host->update(0);
    gl.beginFrame();
    host->draw();
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
  View* host = nullptr;
};

TEST_F(SettingsPagesGLTest, TheSettingsInRussianAndHebrew) {
  KREL2_REQUIRE_GL(gl);
  for (const char* language : {"ru", "he"}) {
    SCOPED_TRACE(language);
    openSettings(language);
    drawHost();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, std::string("settings_") + language + ".png"));
    // Frees slot 0 for the next language's page; each language is compared with its own picture,
    // such as settings_ru.png.
    host->removeChildViewAt(0);
  }
}

TEST_F(SettingsPagesGLTest, TheLanguageGridWithTheCurrentFlagChecked) {
  KREL2_REQUIRE_GL(gl);
  // The press opens the grid as a sub-page of the settings, so drawing the host draws it too.
  // German is the current language and carries the check mark.
  openSettings("de")->onButtonPressed(SettingsController::kLanguageId);
  drawHost();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "settings_languages.png"));
}

// Below the title art, which the menu's atlas draws.
TEST_F(SettingsPagesGLTest, TheAboutPageAtItsStart) {
  KREL2_REQUIRE_GL(gl);
  openSettings("en")->onButtonPressed(SettingsController::kAboutId);
  drawHost();
  // The rectangle starts at 270 and is 690 high, so it ends at 960, the bottom of the screen; only
  // the top 270 rows are left out.
  EXPECT_TRUE(matchesGolden(gl, {0, 270, 640, 690}, KREL2_GAME_GOLDEN_DIR, "settings_about.png"));
}

// The cloud page is placed straight under the host, with no settings page around it, so this test
// loads its own resources instead of calling openSettings.
TEST_F(SettingsPagesGLTest, TheCloudQuestionWithItsAnswers) {
  KREL2_REQUIRE_GL(gl);
  for (const char* language : {"en", "ru"}) {
    SCOPED_TRACE(language);
    resources->speak(language);
    resources->load({STRINGS_TABLE, FONT_SMALL, FONT_BIG, 178, 192, 193, 194, 198, 208, 247, 70, 72, 74}, true);
    CloudController* page = CloudController::create();
    page->initWithParent(host);
    host->setChildViewAt(page, 0);
    host->showChildView(0);
    drawHost();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, std::string("settings_cloud_") + language + ".png"));
    host->removeChildViewAt(0);
  }
}

}  // namespace
