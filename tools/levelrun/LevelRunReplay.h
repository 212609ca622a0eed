#pragma once

#include <cstdint>
#include <string>

#include "game/level/scene/GameScene.h"
#include "game/level/objects/LwRecorder.h"

// levelrun's side of replay journals: "--record FILE" journals the run and writes it at the end
// (a run that was not won with status 0), "--hint FILE" plays a journal of the level into it as
// the hint power-up does, straight through without waiting for the player. A FILE ending in "/"
// is a folder, in which the journal is named as the game names a level's solution (map name and
// mode). The scene's delegate (levelrun's outcome watch) asks autoReplayMode() of it.
class LevelRunReplay : public LwRecorderHost {
 public:
  LevelRunReplay(std::string mapName, int32_t mode) : mapName(std::move(mapName)), mode(mode) {}

  // After the level is loaded. False with a message when the journal cannot be played.
  bool begin(GameScene& scene, const std::string& recordPath, const std::string& hintPath, std::string& error);
  // After the last frame: writes the recording. False with a message when it cannot.
  bool end(GameScene& scene, std::string& message);

  std::string currentMapName() override { return mapName; }
  int32_t autoReplayMode() override { return hinting ? 1 : -1; }
  void askToOverrideReplay(LwRecorder* recorder) override { recorder->popupCustomButtonPressed(nullptr, 2); }
  void hidePopup(BaseElement*) override {}

 private:
  std::string pathFor(const std::string& given, const LwRecorder& recorder) const;

  std::string mapName;
  int32_t mode;
  std::string recordFile;
  bool hinting = false;
};
