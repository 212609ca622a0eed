#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "game/level/scene/GameScene.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/BundleGLTestSupport.h"

// A GL test of the level screens' widgets on the generated bundle: the English strings table,
// the generated fonts, the small font and the "mission_info" atlas uploaded to the context.
class PlayScreensGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    openBundle({STRINGS_TABLE, FONT_SMALL, IMAGE_MISSION_INFO});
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
};
