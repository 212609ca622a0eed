#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "game/Krel2Application.h"
#include "game/level/scene/GameScene.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/text/FontTexture2D.h"
#include "tests/support/GLTestContext.h"

// A GL test of the level screens' widgets on the generated bundle: the English strings table,
// the generated fonts, the small font and the "mission_info" atlas uploaded to the context.
class PlayScreensGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    Krel2Application::defineGeneratedFonts();
    FontTextureFactory::instance();
    resources->load({STRINGS_TABLE, FONT_SMALL, IMAGE_MISSION_INFO}, true);
  }
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    GLEngineTest::TearDown();
  }

  // A fixture level of tests/game/level/fixtures/maps, loaded and run for a second (retained).
  static GameScene* loadFixtureScene(const std::string& name) {
    std::ifstream file(std::string(KREL2_LEVEL_FIXTURE_DIR) + "/maps/" + name);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    XMLDocument* document = XMLDocument::create();
    if (!document->parseBytes(text.data(), text.size())) return nullptr;
    GameScene* scene = qvRetain(GameScene::create());
    scene->loadLevel(document->root);
    for (int frame = 0; frame < 60; ++frame) scene->update(GameScene::kStepLength);
    return scene;
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
};
