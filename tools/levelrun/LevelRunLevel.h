#pragma once
// One level of the packs as levelrun and the level solver find, load and start it: the map lists
// and level files (a maps folder first, then the bundle's maps), the design document, the run's
// own data folder, and a fresh scene of the level.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/level/scene/GameScene.h"
#include "tools/levelrun/LevelRunChallenge.h"

class QvMapLoader;
class XMLNode;
class LevelRunReplay;

// Where a level comes from: by its map name, or by pack and level of the map lists (counted from
// 0); the play mode the scene takes (1 as the game plays levels from the map).
struct LevelRunSource {
  std::string mapsDir;  // empty: the bundle's maps
  std::string map;
  int32_t pack = -1, level = -1;
  int32_t playMode = 0;
};

// The level file, found and parsed, with the design document loaded.
class LevelRunLevel {
 public:
  LevelRunLevel() = default;
  ~LevelRunLevel();
  LevelRunLevel(const LevelRunLevel&) = delete;
  LevelRunLevel& operator=(const LevelRunLevel&) = delete;

  // Finds the level (source.map is set from the pack and level when it was not given) and parses
  // it; false with the reason. A missing design document is only a warning (objects take none).
  bool open(LevelRunSource& source, std::string& error, std::string& warning);

  XMLNode* root() const;
  // The file's name, "1_01.xml": the name journals are kept under.
  const std::string& fileName() const { return fileName_; }
  // The theme the scene will take: the "gameDesign" node's location, else the default theme.
  int32_t themeId(const LevelRunSource& source) const;

 private:
  class Receiver;
  Receiver* receiver_ = nullptr;
  QvMapLoader* maps_ = nullptr;
  std::string fileName_;
};

// The object nodes of a parsed level (the children of its layers), in file order; none for null.
std::vector<XMLNode*> levelNodes(XMLNode* root);

// A level of the map lists as `levelrun --list` tells it: pack and index (from 0), the map name, and
// the modes it is played in (0, and 1 or 2 where its "fruit_challenge" or "challenge" node sets a
// condition).
struct LevelRunListed {
  int32_t pack = 0, index = 0;
  std::string name;
  std::vector<int32_t> modes;
};

// Every level the sorted list holds for packs 0 to lastPack (ids 1 to lastPack + 1; an empty or
// missing pack adds nothing), in play order, each file found and parsed; false with the reason of
// the first that does not load.
bool listLevels(const std::string& mapsDir, int32_t lastPack, std::vector<LevelRunListed>& levels, std::string& error);

// A data folder of the run's own, removed at its end: a run reads and keeps nothing of the
// player's saved state.
class LevelRunDataDirectory {
 public:
  LevelRunDataDirectory();
  ~LevelRunDataDirectory();
  LevelRunDataDirectory(const LevelRunDataDirectory&) = delete;
  LevelRunDataDirectory& operator=(const LevelRunDataDirectory&) = delete;
  // Removes the folder now (a run that ends without destructors).
  void remove();

 private:
  std::string path_;
};

// How the hero decided the level, as the scene tells its delegate.
struct LevelRunOutcome : GameSceneDelegate {
  void onLevelEnded(bool won) override;
  // The game stops its clock when the hero eats the candy: a challenge's time is taken there.
  void onCandyEaten() override;
  int32_t getAutoReplayMode() override;
  // The play time a challenge's timer reads: until the hero ate the candy, else all of it.
  float challengeTime() const;
  // The fruits a challenge counts: those picked when the level was decided (a run may go on past
  // it), else all of them.
  int32_t challengeFruits() const;

  GameScene* scene = nullptr;
  float eatenAt = -1;
  LevelRunReplay* replay = nullptr;
  bool decided = false;
  bool won = false;
  int32_t frame = 0;
  int32_t stars = 0;
  int32_t fruits = 0;
};

// A new scene (retained) of the level, seeded, its outcome told to outcome; the level's mode is
// GameState's.
GameScene* startLevelScene(const LevelRunLevel& level, const LevelRunSource& source, uint32_t seed,
                           LevelRunOutcome& outcome);

// How one run from the level's start ended.
struct LevelRunResult {
  bool decided = false, won = false;
  int32_t frame = 0, stars = 0;  // the deciding frame (or the last one played) and the stars taken
  LevelRunChallengeVerdict challenge;
};

// Plays the level from its start in `mode` (GameState is reset for it), `touch` making each
// frame's touches before the scene steps, until it is decided or `lastFrame` is played.
LevelRunResult playFromStart(const LevelRunLevel& level, const LevelRunSource& source, uint32_t seed, int32_t mode,
                             int32_t lastFrame, const std::function<void(GameScene&, int32_t)>& touch);
