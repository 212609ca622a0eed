// Level files: any bytes are parsed, loaded into a scene and stepped a few frames. A level the
// loader cannot use must be refused or ignored, never crash or trip Box2D's asserts.
#include <cstddef>
#include <cstdint>

#include "game/level/GameScene.h"
#include "game/level/MasterGameDesign.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ScreenSizeMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static GameScene* scene = [] {
    QvAutoreleasePool::drain(false);
    ScreenSizeMgr::instance().setDesignSize(640, 960);
    // A material for "materialized" polygons, as the design document gives.
    const char design[] = "<m><layer><circle id=\"wood\" density=\"1\" body_type=\"dynamic\" gravityScale=\"1\"/></layer></m>";
    XMLDocument* document = XMLDocument::create();
    document->parseBytes(design, sizeof design - 1);
    MasterGameDesign::instance().indexDocument(document->root);
    GameScene* made = GameScene::create();
    made->retain();
    return made;
  }();
  XMLDocument* document = XMLDocument::create();
  if (document->parseBytes(reinterpret_cast<const char*>(data), size) && document->root) {
    scene->loadLevel(document->root);
    for (int frame = 0; frame < 3; ++frame) scene->update(GameScene::kStepLength);
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
