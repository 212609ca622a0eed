// Level files: any bytes are parsed, checked by the level validator, loaded into a scene and
// stepped a few frames, with every magnet switched on, a bomb going off in the middle of the
// screen and the first wooden piece set on fire; the same bytes are read as map lists. A level
// the loader cannot use must be refused or ignored, never crash or trip Box2D's asserts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "game/level/objects/Bomb.h"
#include "game/level/scene/GameScene.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/scene/LevelValidation.h"
#include "game/level/model/MapLoader.h"
#include "game/level/objects/Magnet.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Pump.h"
#include "game/level/objects/Water.h"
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

// The game's design files (every object kind finds its design, so every maker runs) and a
// material for "materialized" polygons, as one document laid out like the design document.
XMLNode* designDocument() {
  std::string text = "<map><layer><circle id=\"wood\" density=\"1\" body_type=\"dynamic\" gravityScale=\"1\"/></layer>";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(KREL2_DESIGN_DIR)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t open = body.find("<map");
    const std::size_t start = open == std::string::npos ? open : body.find('>', open);
    const std::size_t end = body.rfind("</map>");
    if (start != std::string::npos && end != std::string::npos && end > start) text += body.substr(start + 1, end - start - 1);
  }
  text += "</map>";
  XMLDocument* document = XMLDocument::create();
  document->parseBytes(text.data(), text.size());
  return document->root;
}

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
    MasterGameDesign::instance().indexDocument(designDocument());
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
    context.hasDesign = [](const std::string& id) {
      return MasterGameDesign::instance().getDesign(QvString::createWithStdString(id)) != nullptr;
    };
    context.pack = 3;
    context.level = 7;
    validateLevel(document->root, context);
    scene->loadLevel(document->root);
    // Magnets on, a bomb gone off mid-screen, the first wooden piece on fire; then every pump
    // blows and the water is touched below its surface, between the frames.
    for (Magnet* magnet : scene->getActingObjects().getMagnets()) magnet->onTouchDown(magnet->x, magnet->y, 0);
    if (Bomb* bomb = Bomb::createAt(scene, 1.6f, 2.4f)) {
      scene->getActingObjects().addBomb(*scene, bomb);
      bomb->update(1.0f);  // the fuse burnt down at once
    }
    if (!scene->getDynamicPolygons().empty()) scene->getDynamicPolygons().front()->burnByFireball();
    for (int frame = 0; frame < 3; ++frame) {
      for (Pump* pump : scene->getPumps()) scene->onTouchDown(pump->x, pump->y, 0);
      if (Water* water = scene->getWater()) scene->onTouchDown(320, water->getLevel() + 20, 1);
      scene->update(GameScene::kStepLength);
    }
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
