// Level files: any bytes are parsed, checked by the level validator, loaded into a scene and
// stepped a few frames; the same bytes are read as map lists. A level the loader cannot use must
// be refused or ignored, never crash or trip Box2D's asserts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <box2d/box2d.h>

#include "game/level/GameScene.h"
#include "game/level/LevelValidation.h"
#include "game/level/MapLoader.h"
#include "game/level/MasterGameDesign.h"
#include "platform/Paths.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ScreenSizeMgr.h"

// Box2D's process-wide statistics of its collision queries, which millions of inputs would carry
// past their range: each input starts them afresh, as one level would.
extern B2_API int32 b2_gjkCalls, b2_gjkIters, b2_gjkMaxIters;
extern B2_API int32 b2_toiCalls, b2_toiIters, b2_toiMaxIters, b2_toiRootIters, b2_toiMaxRootIters;

namespace {

void resetBox2DStatistics() {
  b2_gjkCalls = b2_gjkIters = b2_gjkMaxIters = 0;
  b2_toiCalls = b2_toiIters = b2_toiMaxIters = b2_toiRootIters = b2_toiMaxRootIters = 0;
}

// The fuzzer's bytes as every list and map.
class BytesLocation : public QvMapLoader::Location {
 public:
  void setFolder(QvString*) override {}
  bool isLocal() override { return true; }
  QvData* getAllMapsList() override { return bytes; }
  QvData* getSortedList() override { return bytes; }
  QvData* getMapData(QvString*) override { return bytes; }
  QvData* bytes = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static GameScene* scene = [] {
    QvAutoreleasePool::drain(false);
    ScreenSizeMgr::instance().setDesignSize(640, 960);
    // The game's preferences, as objects read them (the candy its skin); in a folder of the run.
    static char folder[] = "/tmp/fuzz_level_file-XXXXXX";
    if (mkdtemp(folder)) {
      Platform::setDataDirectory(folder);
      std::atexit([] { std::filesystem::remove_all(folder); });
    }
    Preferences::sharedInstance = (new Preferences())->init();
    // A material for "materialized" polygons and the designs of the objects the loader makes
    // (creatures and carriers among them), as the design document gives them.
    const char design[] =
        "<m><layer><circle id=\"wood\" density=\"1\" body_type=\"dynamic\" gravityScale=\"1\"/>"
        "<circle id=\"candy\" radius=\"15\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
        "<circle id=\"grab\" radius=\"5\" body_type=\"static\"/>"
        "<rope id=\"rope_design\" bone_length=\"10\" stretch_hertz=\"3\"/>"
        "<circle id=\"ropeMaterialPoint\" radius=\"1\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
        "<circle id=\"ropeMaterialPoint_menu\" radius=\"1\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
        "<polygon id=\"snail\" polygon=\"24,-30,8,-24,-8,-24,-24,-30\" body_type=\"kinematic\" density=\"1\" speed=\"1\"/>"
        "<circle id=\"booka\" radius=\"14\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
        "<circle id=\"gremlin\" radius=\"20\" height=\"40\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
        "<circle id=\"helicopter\" radius=\"22\" body_type=\"kinematic\" isSensor=\"true\" density=\"1\"/>"
        "<rectangle id=\"thrower\" width=\"40\" height=\"16\" body_type=\"static\" density=\"2\"/>"
        "<rectangle id=\"thrower_design\" width=\"1\" height=\"1\" power=\"7\"/>"
        "</layer></m>";
    XMLDocument* document = XMLDocument::create();
    document->parseBytes(design, sizeof design - 1);
    MasterGameDesign::instance().indexDocument(document->root);
    GameScene* made = GameScene::create();
    made->retain();
    return made;
  }();
  static BytesLocation* lists = new BytesLocation();
  static QvMapLoader* loader = [] {
    QvMapLoader* made = (new QvMapLoader())->initWithFolder(U"krel2"_qs, nullptr);
    made->setLocation(lists);
    return made;
  }();
  resetBox2DStatistics();
  lists->bytes = QvData::createWithBytes(data, static_cast<int32_t>(size));
  loader->getPackCount();
  loader->getAllMapNames();
  for (int32_t pack : {0, 1, 100}) loader->getMapName(pack, loader->getMapCountOfPack(pack) - 1);
  loader->loadMap(1, 0);

  XMLDocument* document = XMLDocument::create();
  if (document->parseBytes(reinterpret_cast<const char*>(data), size) && document->root) {
    LevelValidationContext context;
    context.hasDesign = [](const std::string& id) { return id == "wood" || id == "candy"; };
    context.pack = 3;
    context.level = 7;
    validateLevel(document->root, context);
    scene->loadLevel(document->root);
    for (int frame = 0; frame < 3; ++frame) scene->update(GameScene::kStepLength);
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
