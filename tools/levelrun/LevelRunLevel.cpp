/*
 * Turns a map name, or a pack and level number, into a parsed level, then runs scenes of it and
 * records how they end. Opening a level gives it a map loader of its own, optionally with a maps
 * folder in front of the bundle, and the loader hands the parsed tree to a receiver that the other
 * steps read through root(). Starting a scene needs that tree, so open() has to succeed first.
 * During play the scene reports to an outcome object, whose values are frozen at the deciding
 * moment and then judged as a challenge. Listing opens the levels one after another in the same
 * way and stops at the first that fails.
 */
#include "tools/levelrun/LevelRunLevel.h"

#include <cstdlib>
#include <filesystem>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/model/MapLoader.h"
#include "game/level/model/MasterGameDesign.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/XmlDomLoader.h"
#include "tools/levelrun/LevelRunReplay.h"

namespace {

// Adds the extension unless it is already there, so "1_01" and "1_01.xml" both give "1_01.xml".
// The name must be longer than four characters, so a bare ".xml" is not taken as complete.
std::string mapFileName(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0 ? name : name + ".xml";
}

// Whether the file is there but holds nothing.
bool isEmptyFile(const std::string& path) {
  // The error_code overloads keep a missing or unreadable path from throwing. If the size cannot
  // be read, file_size gives its largest value, not 0, so such a file does not count as empty.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0;
}

// --maps-dir: the files of a folder first (levels, map lists, the design document), then the
// bundle's maps. An empty level file of the folder hides the bundle's: it is a level in the
// making, and the run says it is empty.
class FolderFirstLocation : public QvFileMapLoader {
 public:
  explicit FolderFirstLocation(std::string folder) : folder_(std::move(folder)) {}
  QvData* getAllMapsList() override {
    QvData* data = folderFile("allmaps.xml");
    return data ? data : QvFileMapLoader::getAllMapsList();
  }
  QvData* getSortedList() override {
    QvData* data = folderFile("sortedlist.xml");
    return data ? data : QvFileMapLoader::getSortedList();
  }
  QvData* getMapData(QvString* name) override {
    if (!name) return nullptr;
    // Must come before folderFile(), which returns null for an empty file as for a missing one;
    // without this check an empty level would fall through to the bundle's.
    if (isEmptyFile(folder_ + "/" + name->toStdString())) return nullptr;
    QvData* data = folderFile(name->toStdString());
    return data ? data : QvFileMapLoader::getMapData(name);
  }

 private:
  QvData* folderFile(const std::string& name) const {
    QvData* data = QvData::createWithContentsOfFile(QvString::createWithStdString(folder_ + "/" + name));
    // Zero bytes count as no file here, so an empty map list in the folder gives way to the
    // bundle's list, unlike an empty level.
    return data && data->length() > 0 ? data : nullptr;
  }

  std::string folder_;
};

}  // namespace

// Keeps the level the map loader hands over.
class LevelRunLevel::Receiver : public XMLDomLoaderDelegate {
 public:
  ~Receiver() override { qvClear(root); }
  void xmlLoaderFinished(XMLNode* loaded, QvString*, bool success) override {
    // A failed parse stores null, which open() later reports as a file that is not XML.
    qvAssign(root, success ? loaded : nullptr);
  }
  XMLNode* root = nullptr;
};

LevelRunLevel::~LevelRunLevel() {
  // The loader was created with a pointer to the receiver, so it is released before the receiver
  // is deleted. Both are null if open() was never called.
  if (maps_) maps_->release();
  delete receiver_;
}

XMLNode* LevelRunLevel::root() const { return receiver_ ? receiver_->root : nullptr; }

// Call it once per object: the loader and receiver are assigned afresh here and given up only in
// the destructor. On failure both stay held until then, and error tells which stage failed.
bool LevelRunLevel::open(LevelRunSource& source, std::string& error, std::string& warning) {
  const std::string from = source.mapsDir.empty() ? "the bundle's maps" : source.mapsDir + " or the bundle's maps";
  receiver_ = new Receiver();
  maps_ = QvMapLoader::create(U"krel2"_qs, receiver_);
  maps_->retain();
  if (!source.mapsDir.empty()) maps_->setLocation(qvAutorelease(new FolderFirstLocation(source.mapsDir)));
  if (source.map.empty()) {
    // The map lists count packs from 1: pack P of the map is id P + 1.
    QvString* name = maps_->getMapName(source.pack + 1, source.level);
    if (!name) {
      error = "pack " + std::to_string(source.pack) + " has no level " + std::to_string(source.level) +
              " in sortedlist.xml of " + from + " (it lists " +
              std::to_string(maps_->getMapCountOfPack(source.pack + 1)) + ")";
      return false;
    }
    source.map = name->toStdString();
  }
  fileName_ = mapFileName(source.map);
  QvString* mapName = QvString::createWithStdString(fileName_);
  // Looks for the file's data before parsing, so that a missing or empty file gets its own message
  // instead of the one about XML.
  if (!maps_->getMapData(mapName)) {
    const std::string folderCopy = source.mapsDir + "/" + fileName_;
    const std::string bundleCopy = Platform::bundleDirectory() + "/maps/" + fileName_;
    // The folder's copy is tested first because an empty one there hides the bundle's, whatever
    // the bundle holds.
    if (!source.mapsDir.empty() && isEmptyFile(folderCopy)) {
      error = folderCopy + " is empty";
    } else if (isEmptyFile(bundleCopy)) {
      error = bundleCopy + " is empty";
    } else {
      error = "unknown map " + source.map + " (no file " + fileName_ + " in " + from + ")";
    }
    return false;
  }
  maps_->loadMapByName(mapName);
  // The parse result arrives through the receiver, not as a return value, so a null root here
  // means the parse failed.
  if (!root()) {
    error = fileName_ + " is not a level file (it does not parse as XML)";
    return false;
  }
  if (!MasterGameDesign::instance().loadThrough(*maps_)) {
    warning = std::string("no design document ") + MasterGameDesign::kDocumentName + " in " + from +
              ": objects take no design";
  }
  return true;
}

// The first "gameDesign" node whose id is "level_design" decides, and later ones are not looked
// at. A location that yields 0 or less falls back to the default theme, as does a level without
// such a node.
int32_t LevelRunLevel::themeId(const LevelRunSource& source) const {
  for (XMLNode* node : levelNodes(root())) {
    if (!node->name || node->name->toStdString() != "gameDesign") continue;
    const QvString* id = node->getAttribute(U"id"_qs);
    if (!id || id->toStdString() != "level_design") continue;
    const int32_t theme = LevelTheme::idForLocation(node->getAttribute(U"location"_qs), source.playMode, source.pack);
    return theme > 0 ? theme : GameScene::kDefaultThemeId;
  }
  return GameScene::kDefaultThemeId;
}

// Goes exactly two levels down: the root's children are layers, and their children are the
// objects. The pointers are borrowed from the tree, so use them only while the level that holds it
// lives.
std::vector<XMLNode*> levelNodes(XMLNode* root) {
  std::vector<XMLNode*> nodes;
  if (!root || !root->getChildren()) return nodes;
  for (XMLNode* layer : *root->getChildren()) {
    if (!layer->getChildren()) continue;
    for (XMLNode* node : *layer->getChildren()) nodes.push_back(node);
  }
  return nodes;
}

namespace {

// The modes a parsed level is played in: 0, and each challenge mode whose node sets a condition,
// read as the level's loading reads it.
std::vector<int32_t> playedModes(XMLNode* root) {
  // The flags are gathered first and the modes added afterwards, so the order is fixed whatever
  // the file's order. A level whose only condition is in its "challenge" node gives {0, 2}. If a
  // node name occurs twice, the last one decides.
  std::vector<int32_t> modes{0};
  bool fruit = false, level = false;
  for (XMLNode* node : levelNodes(root)) {
    const std::string name = node->name ? node->name->toStdString() : "";
    if (name != "fruit_challenge" && name != "challenge") continue;
    Challenge challenge;
    challenge.initWithNode(node);
    (name == "challenge" ? level : fruit) = challenge.hasConditions();
  }
  if (fruit) modes.push_back(1);
  if (level) modes.push_back(2);
  return modes;
}

}  // namespace

// Levels read before a failure stay in the list, so a caller must look at the result before using
// it. Clearing loaded ends both loops, which keeps the first failure's message.
bool listLevels(const std::string& mapsDir, int32_t lastPack, std::vector<LevelRunListed>& levels, std::string& error) {
  // Held past the pool's drains between the levels.
  QvMapLoader* maps = QvMapLoader::create(U"krel2"_qs, nullptr);
  maps->retain();
  if (!mapsDir.empty()) maps->setLocation(qvAutorelease(new FolderFirstLocation(mapsDir)));
  bool loaded = true;
  for (int32_t pack = 0; loaded && pack <= lastPack; ++pack) {
    const int32_t count = maps->getMapCountOfPack(pack + 1);
    for (int32_t index = 0; loaded && index < count; ++index) {
      LevelRunSource source;
      source.mapsDir = mapsDir;
      source.pack = pack;
      source.level = index;
      LevelRunLevel level;
      std::string warning;
      loaded = level.open(source, error, warning);
      if (loaded) {
        levels.push_back({pack, index, source.map, playedModes(level.root())});
      } else {
        error = "pack " + std::to_string(pack) + " level " + std::to_string(index) + " does not load: " + error;
      }
      // Frees each level's autoreleased objects before the next is opened. The level is still in
      // scope here, but its loader is retained and the map name has already been copied into the
      // list.
      QvAutoreleasePool::drainAndRelease();
    }
  }
  maps->release();
  return loaded;
}

// mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable string.
// If it fails, path_ stays empty, the platform's data directory is left as it was and nothing is
// removed later.
LevelRunDataDirectory::LevelRunDataDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "levelrun-XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
  if (!path_.empty()) Platform::setDataDirectory(path_);
}

LevelRunDataDirectory::~LevelRunDataDirectory() { remove(); }

// Clearing path_ makes a second call harmless, as when the destructor runs after an explicit
// removal. The error_code overload keeps a failed removal from throwing.
void LevelRunDataDirectory::remove() {
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
  path_.clear();
}

// Only the first ending counts. The stars and fruits are copied at that moment because GameState's
// counts may go on changing if the scene is stepped further.
void LevelRunOutcome::onLevelEnded(bool hasWon) {
  if (decided) return;
  decided = true;
  won = hasWon;
  frame = scene->getFrameCounter();
  stars = GameState::instance().getStarsCollected();
  fruits = GameState::instance().getFruitsCollected();
}

// Keeps the time of the first candy eaten; a negative eatenAt means none has been yet.
void LevelRunOutcome::onCandyEaten() {
  if (eatenAt < 0) eatenAt = scene->playTime;
}

int32_t LevelRunOutcome::getAutoReplayMode() { return replay ? replay->autoReplayMode() : -1; }

float LevelRunOutcome::challengeTime() const { return eatenAt < 0 ? scene->playTime : eatenAt; }

int32_t LevelRunOutcome::challengeFruits() const {
  return decided ? fruits : GameState::instance().getFruitsCollected();
}

// The seed is set before the scene is created, so random draws made during creation and loading
// repeat for the same seed. The delegate, play mode, pack and level are in place before
// loadLevel(). The caller must release the scene, and outcome must outlive it or be detached
// first.
GameScene* startLevelScene(const LevelRunLevel& level, const LevelRunSource& source, uint32_t seed,
                           LevelRunOutcome& outcome) {
  QvF::Random::seed(seed);
  GameScene* scene = GameScene::create();
  scene->retain();
  outcome.scene = scene;
  scene->delegate = &outcome;
  scene->playMode = source.playMode;
  scene->currentPack = source.pack;
  scene->currentLevel = source.level;
  scene->loadLevel(level.root());
  return scene;
}

LevelRunResult playFromStart(const LevelRunLevel& level, const LevelRunSource& source, uint32_t seed, int32_t mode,
                             int32_t lastFrame, const std::function<void(GameScene&, int32_t)>& touch) {
  GameState& state = GameState::instance();
  // Reset and mode come before the scene starts, since loading takes the mode from GameState and
  // the counts must begin anew.
  state.reset();
  state.setMode(mode);
  LevelRunOutcome outcome;
  GameScene* scene = startLevelScene(level, source, seed, outcome);
  for (int32_t frame = 1; frame <= lastFrame && !outcome.decided; ++frame) {
    touch(*scene, frame);
    scene->update(GameScene::kStepLength);
    // Drained after each step so that temporaries do not pile up over a long run; the scene
    // survives because it is retained.
    QvAutoreleasePool::drainAndRelease();
  }
  LevelRunResult result;
  result.decided = outcome.decided;
  result.won = outcome.decided && outcome.won;
  result.frame = outcome.decided ? outcome.frame : scene->getFrameCounter();
  result.stars = outcome.decided ? outcome.stars : state.getStarsCollected();
  // Judged while the scene is still held: if the candy was not eaten, challengeTime() reads the
  // scene's own clock.
  result.challenge = judgeChallenge(mode, result.won, result.stars, outcome.challengeTime(), outcome.challengeFruits());
  // The outcome is a local of this function, so the scene must stop pointing at it before being
  // released.
  scene->delegate = nullptr;
  scene->release();
  QvAutoreleasePool::drainAndRelease();
  return result;
}
