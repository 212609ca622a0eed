// levelrun: loads one level into the real scene and steps it at the fixed step, headless,
// printing the level's signature, a census of its objects, what happens and the outcome.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/GameScene.h"
#include "game/level/GameState.h"
#include "game/level/GeneralPolygon.h"
#include "game/level/LevelLoading.h"
#include "game/level/MasterGameDesign.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tools/levelrun/LevelRunScript.h"

namespace {

constexpr float kRestSpeed = 0.01f;  // m/s and rad/s

struct Options {
  std::string bundleDir = "bundle";
  std::string map;
  int32_t pack = -1, level = -1;
  int32_t mode = 0;
  int32_t frames = 120;
  std::string scriptPath;
  uint32_t seed = 0;
  bool trace = false;
  bool validate = false;
  std::string screenshot;
  bool window = false;
};

const char* kUsage =
    "usage: levelrun [--bundle-dir DIR] (--map NAME | --pack P --level L) [--mode 0|1|2] [--frames N]\n"
    "                [--script FILE|-] [--seed N] [--trace] [--screenshot FILE@FRAME] [--window] [--validate]\n";

bool readCount(const char* text, int32_t low, int32_t high, int32_t& value) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end || n < low || n > high) return false;
  value = static_cast<int32_t>(n);
  return true;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const bool takesValue = option != "--trace" && option != "--validate" && option != "--window";
    const char* text = takesValue ? value() : "";
    if (!text) {
      error = option + " needs a value";
      return false;
    }
    int32_t number = 0;
    if (option == "--bundle-dir") {
      options.bundleDir = text;
    } else if (option == "--map") {
      options.map = text;
    } else if (option == "--pack" && readCount(text, 0, 999, number)) {
      options.pack = number;
    } else if (option == "--level" && readCount(text, 0, 999, number)) {
      options.level = number;
    } else if (option == "--mode" && readCount(text, 0, 2, number)) {
      options.mode = number;
    } else if (option == "--frames" && readCount(text, 0, 10000000, number)) {
      options.frames = number;
    } else if (option == "--seed" && readCount(text, 0, 2147483647, number)) {
      options.seed = static_cast<uint32_t>(number);
    } else if (option == "--script") {
      options.scriptPath = text;
    } else if (option == "--screenshot") {
      options.screenshot = text;
    } else if (option == "--trace") {
      options.trace = true;
    } else if (option == "--validate") {
      options.validate = true;
    } else if (option == "--window") {
      options.window = true;
    } else {
      error = "bad option " + option + (takesValue ? std::string(" ") + text : std::string());
      return false;
    }
  }
  if (options.map.empty() && (options.pack < 0 || options.level < 0)) {
    error = "give --map NAME or --pack P --level L";
    return false;
  }
  return true;
}

bool readText(const std::string& path, std::string& text) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

std::string mapFileName(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0 ? name : name + ".xml";
}

// Node names that no level object answers to but that level files may hold.
bool knownIgnored(const std::string& name) { return name == "clover" || name == "tutorial_sensor"; }

// What the file holds by node kind, for the census line; names of no kind go to unknown.
std::string census(XMLNode* root, std::vector<std::string>& unknown) {
  std::map<std::string, int32_t> counts;
  int32_t index = 0;
  if (root && root->getChildren()) {
    for (XMLNode* layer : *root->getChildren()) {
      if (!layer->getChildren()) continue;
      for (XMLNode* node : *layer->getChildren()) {
        ++index;
        const std::string name = node->name ? node->name->toStdString() : "";
        const LevelLoad::NodeKind* kind = LevelLoad::kindOf(name);
        counts[kind ? kind->name : "ignored"] += 1;
        if (!kind && !knownIgnored(name)) {
          unknown.push_back("node " + std::to_string(index) + " <" + name + "> is no kind of level object");
        }
      }
    }
  }
  std::string line = "census";
  for (const auto& [name, count] : counts) line += " " + name + "=" + std::to_string(count);
  return line;
}

// The validation rules that the level can be checked against without the objects that are
// still to come: "gameDesign" first, a signature layer, no refused node.
std::vector<std::string> validate(XMLNode* root, const GameScene& scene) {
  std::vector<std::string> problems = scene.getLoadProblems();
  bool signatureLayer = false, sawObject = false, sawDesign = false;
  int32_t index = 0;
  if (root && root->getChildren()) {
    for (XMLNode* layer : *root->getChildren()) {
      const QvString* layerName = layer->getAttribute(U"name"_qs);
      const std::string name = layerName ? layerName->toStdString() : "";
      signatureLayer = signatureLayer || name == "Objects" || name == "Layer 1";
      if (!layer->getChildren()) continue;
      for (XMLNode* node : *layer->getChildren()) {
        ++index;
        const std::string nodeName = node->name ? node->name->toStdString() : "";
        if (nodeName == "gameDesign") {
          if (sawObject) problems.push_back("node " + std::to_string(index) + " <gameDesign> comes after objects");
          sawDesign = true;
        } else {
          sawObject = true;
        }
      }
    }
  }
  if (!signatureLayer) problems.push_back("no layer named \"Objects\" or \"Layer 1\" (the level signature)");
  if (!sawDesign) problems.push_back("no <gameDesign> node: the level takes the default theme");
  return problems;
}

struct RestWatch {
  bool resting = false;
};

// How the hero decided the level, as the scene tells its delegate.
struct OutcomeWatch : GameSceneDelegate {
  void onLevelEnded(bool won) override {
    if (decided) return;
    decided = true;
    this->won = won;
    frame = scene->getFrameCounter();
    stars = GameState::instance().getStarsCollected();
  }
  GameScene* scene = nullptr;
  bool decided = false;
  bool won = false;
  int32_t frame = 0;
  int32_t stars = 0;
};

// The script's "expect" line against the outcome; empty when it holds.
std::string unmetExpectation(const LevelRunExpectation& expected, const OutcomeWatch& outcome) {
  if (!expected.present) return "";
  const std::string wanted = expected.won ? "won" : "lost";
  if (!outcome.decided || outcome.won != expected.won) return "expected " + wanted;
  if (expected.byFrame >= 0 && outcome.frame > expected.byFrame) {
    return "expected " + wanted + " by frame " + std::to_string(expected.byFrame);
  }
  if (expected.stars >= 0 && outcome.stars != expected.stars) return "expected stars " + std::to_string(expected.stars);
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "levelrun: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (!options.screenshot.empty() || options.window) {
    std::fprintf(stderr, "levelrun: --screenshot and --window are not available yet\n");
    return 2;
  }
  if (options.map.empty()) {
    std::fprintf(stderr, "levelrun: --pack/--level need the map lists, which are not read yet; use --map\n");
    return 2;
  }
  LevelRunScript script;
  if (!options.scriptPath.empty()) {
    std::string text;
    if (!readText(options.scriptPath, text)) {
      std::fprintf(stderr, "levelrun: cannot read script %s\n", options.scriptPath.c_str());
      return 2;
    }
    if (!script.parse(text, error)) {
      std::fprintf(stderr, "levelrun: %s: %s\n", options.scriptPath.c_str(), error.c_str());
      return 2;
    }
  }

  QvAutoreleasePool::drain(false);
  QvF::Random::seed(options.seed);
  ScreenSizeMgr::instance().setDesignSize(640, 960);
  ScreenSizeMgr::instance().setScreenSize(640, 960);
  const std::string mapsDir = options.bundleDir + "/maps";
  const std::string path = mapsDir + "/" + mapFileName(options.map);
  std::string text;
  if (!readText(path, text)) {
    std::fprintf(stderr, "levelrun: unknown map %s (no file %s)\n", options.map.c_str(), path.c_str());
    return 1;
  }
  XMLDocument* document = XMLDocument::create();
  document->retain();
  if (!document->parseBytes(text.data(), text.size()) || !document->root) {
    std::fprintf(stderr, "levelrun: %s is not a level file (it does not parse as XML)\n", path.c_str());
    return 1;
  }
  MasterGameDesign::instance().loadFromFolder(mapsDir);
  if (options.trace) GameScene::setTraceSink([](const std::string& line) { std::printf("%s\n", line.c_str()); });

  GameState::instance().reset();
  GameState::instance().setMode(options.mode);
  GameScene* scene = GameScene::create();
  scene->retain();
  OutcomeWatch outcome;
  outcome.scene = scene;
  scene->delegate = &outcome;
  scene->playMode = options.mode;
  scene->loadLevel(document->root);
  std::vector<std::string> unknown;
  const std::string censusLine = census(document->root, unknown);
  std::printf("level %s\nsignature %s\n%s\n", options.map.c_str(), scene->getSignature()->toStdString().c_str(),
              censusLine.c_str());

  int exitCode = 0;
  std::vector<std::string> loadProblems = scene->getLoadProblems();
  loadProblems.insert(loadProblems.end(), unknown.begin(), unknown.end());
  for (const std::string& problem : loadProblems) {
    std::fprintf(stderr, "levelrun: %s: %s\n", path.c_str(), problem.c_str());
    exitCode = 1;
  }
  if (options.validate) {
    std::vector<std::string> problems = validate(document->root, *scene);
    problems.insert(problems.end(), unknown.begin(), unknown.end());
    for (const std::string& problem : problems) std::printf("invalid: %s\n", problem.c_str());
    std::printf("validate %s\n", problems.empty() ? "OK" : "FAILED");
    exitCode = problems.empty() ? 0 : 1;
  } else if (exitCode == 0) {
    std::map<const GeneralPolygon*, RestWatch> watches;
    std::size_t nextTouch = 0;
    for (int32_t frame = 1; frame <= options.frames && !outcome.decided; ++frame) {
      for (; nextTouch < script.touches.size() && script.touches[nextTouch].frame <= frame; ++nextTouch) {
        const LevelRunTouch& touch = script.touches[nextTouch];
        if (touch.kind == LevelRunTouch::kDown) scene->onTouchDown(touch.x, touch.y, touch.finger);
        if (touch.kind == LevelRunTouch::kMove) scene->onTouchMove(touch.x, touch.y, touch.finger);
        if (touch.kind == LevelRunTouch::kUp) scene->onTouchUp(touch.x, touch.y, touch.finger);
      }
      scene->update(GameScene::kStepLength);
      if (!options.trace) continue;
      int32_t index = 0;
      for (const GeneralPolygon* polygon : scene->getDynamicPolygons()) {
        ++index;
        const b2Body* body = polygon->getBody();
        const bool resting = body->GetLinearVelocity().Length() < kRestSpeed && std::fabs(body->GetAngularVelocity()) < kRestSpeed;
        RestWatch& watch = watches[polygon];
        if (resting != watch.resting) {
          std::printf("frame %d: dynamic polygon %d %s at (%.1f, %.1f)\n", frame, index, resting ? "rests" : "moves",
                      polygon->x, polygon->y);
        }
        watch.resting = resting;
      }
      QvAutoreleasePool::drainAndRelease();
    }
    // Winning and losing are the hero's: without one no level ends.
    if (outcome.decided) {
      std::printf("outcome %s frame=%d stars=%d\n", outcome.won ? "WON" : "LOST", outcome.frame, outcome.stars);
    } else {
      std::printf("outcome NONE frame=%d stars=%d\n", scene->getFrameCounter(),
                  GameState::instance().getStarsCollected());
    }
    const std::string unmet = unmetExpectation(script.expectation, outcome);
    if (!unmet.empty()) {
      std::printf("expectation not met: %s\n", unmet.c_str());
      exitCode = 1;
    }
  }
  scene->delegate = nullptr;
  scene->release();
  document->release();
  QvAutoreleasePool::drainAndRelease();
  return exitCode;
}
