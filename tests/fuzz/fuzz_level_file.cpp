// Level files: any bytes are parsed, checked by the level validator, loaded into a scene and
// stepped a few frames, with every magnet switched on, a bomb going off in the middle of the
// screen and the first wooden piece set on fire; the same bytes are read as map lists. A level
// the loader cannot use must be refused or ignored, never crash or trip Box2D's asserts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "game/level/Bomb.h"
#include "game/level/GameScene.h"
#include "game/level/GeneralPolygon.h"
#include "game/level/LevelValidation.h"
#include "game/level/MapLoader.h"
#include "game/level/Magnet.h"
#include "game/level/MasterGameDesign.h"
#include "platform/Paths.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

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
    // A material for "materialized" polygons and the designs of the objects the loader makes,
    // as the design document gives them.
    const char design[] =
        "<m><layer><circle id=\"wood\" density=\"1\" body_type=\"dynamic\" gravityScale=\"1\"/>"
        "<circle id=\"candy\" radius=\"15\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
        "<circle id=\"grab\" radius=\"5\" body_type=\"static\"/>"
        "<rope id=\"rope_design\" bone_length=\"10\" stretch_hertz=\"3\"/>"
        "<circle id=\"ropeMaterialPoint\" radius=\"1\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
        "<circle id=\"ropeMaterialPoint_menu\" radius=\"1\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
        "<circle id=\"fireball\" radius=\"11\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
        "<circle id=\"magnet\" radius=\"18\" body_type=\"static\"/>"
        "<gameDesign id=\"magnet_design\" force=\"1.5\"/>"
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
    for (Magnet* magnet : scene->getActingObjects().getMagnets()) magnet->onTouchDown(magnet->x, magnet->y, 0);
    if (Bomb* bomb = Bomb::createAt(scene, 1.6f, 2.4f)) {
      scene->getActingObjects().addBomb(*scene, bomb);
      bomb->update(1.0f);  // the fuse burnt down at once
    }
    if (!scene->getDynamicPolygons().empty()) scene->getDynamicPolygons().front()->burnByFireball();
    for (int frame = 0; frame < 3; ++frame) scene->update(GameScene::kStepLength);
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
