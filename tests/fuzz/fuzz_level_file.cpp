// Level files: any bytes are parsed, checked by the level validator, loaded into a scene and
// stepped a few frames; the same bytes are read as map lists. A level the loader cannot use must
// be refused or ignored, never crash or trip Box2D's asserts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "game/level/GameScene.h"
#include "game/level/LevelValidation.h"
#include "game/level/MapLoader.h"
#include "game/level/MasterGameDesign.h"
#include "game/level/Pump.h"
#include "game/level/Water.h"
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
        "<settings id=\"water_design\" gravity_multiplier=\"-0.7\" water_damping=\"4\" water_angular_damping=\"3\""
        " gfx_wave_speed=\"30\" gfx_wave_scale_y_min=\"0.9\" gfx_wave_scale_y_max=\"1.1\" gfx_wave_scale_time=\"1\"/>"
        "<settings id=\"pump_design\" power=\"0.15\" cone_height=\"1.6\" cone_width=\"0.8\" debug=\"true\"/>"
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
    // Every pump blows, and the water is touched below its surface, between the frames.
    for (int frame = 0; frame < 3; ++frame) {
      for (Pump* pump : scene->getPumps()) scene->onTouchDown(pump->x, pump->y, 0);
      if (Water* water = scene->getWater()) scene->onTouchDown(320, water->getLevel() + 20, 1);
      scene->update(GameScene::kStepLength);
    }
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
