#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the progress words ask of the world map, which sits above them: the map installs its
// structure; until then a recording stand-in answers (no next level, no last level, nothing
// unlocked) and keeps the calls it was given.
class ProgressMap {
 public:
  virtual ~ProgressMap() = default;
  // After a win: opens the nodes after the level, counts the win, saves.
  virtual void unlockLevel(int32_t pack, int32_t level) = 0;
  // The next level node; false with -1 / -1 when there is none.
  virtual bool getNextLevel(int32_t pack, int32_t level, int32_t* nextPack, int32_t* nextLevel) = 0;
  virtual bool isLastLevel(int32_t pack, int32_t level) = 0;
  virtual bool isNextNodeUnlocked(int32_t pack, int32_t level) = 0;
  // The running number the map gives the current level node (the HUD's caption); 0 for none.
  virtual int32_t currentLevelNumber() = 0;

  // The installed map, else the stand-in.
  static ProgressMap& current();
  // Null puts the stand-in back.
  static void install(ProgressMap* map);
};

// The stand-in: records "unlockLevel 0 5" and the like, answers what its fields say.
class RecordingProgressMap : public ProgressMap {
 public:
  void unlockLevel(int32_t pack, int32_t level) override;
  bool getNextLevel(int32_t pack, int32_t level, int32_t* nextPack, int32_t* nextLevel) override;
  bool isLastLevel(int32_t pack, int32_t level) override;
  bool isNextNodeUnlocked(int32_t pack, int32_t level) override;
  int32_t currentLevelNumber() override { return levelNumber; }

  std::vector<std::string> calls;
  int32_t nextPack = -1, nextLevel = -1;  // -1: none
  bool lastLevel = false;
  bool nextNodeUnlocked = false;
  int32_t levelNumber = 0;
};
