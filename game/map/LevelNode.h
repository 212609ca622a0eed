#pragma once

#include "game/map/GraphNode.h"

class LevelNode;

// The map screen's side of a level node.
class LevelNodeDelegate {
 public:
  virtual ~LevelNodeDelegate() = default;
  virtual void onLevelChoose(LevelNode* node) = 0;
  virtual void onLevelNodeUnlocked(LevelNode* node) = 0;
};

// A level on the map. Its state preference holds the unlock the map has not shown yet:
// 0 nothing pending, 1 unlocked from the map and its lock opening not yet played, 2 shown.
class LevelNode : public GraphNode {
 public:
  // Id "P-L", 1-based: "3-12" is pack 2, level 11.
  explicit LevelNode(XMLNode* item);

  // "MAP_LEVEL_STATE_%1-%2" of the 0-based pack and level.
  static QvString* stateKey(int32_t pack, int32_t level);

  // Unlocks the level itself in the progress (not its children) and queues its lock opening.
  void unlock() override;
  bool isUnlocked() override;
  GraphNode* findLevelNode() override { return this; }
  void resetState() override;
  void processInQueue(ProcessingQueue* queue) override;
  // With the map's element the lock opening plays first; without one the unlock ends at once.
  void playOrFinishUnlock();
  void finishUnlock();

  // The level was won: counts a first win on the main road and unlocks the children.
  void unlockFromMap();
  bool isNextNodeUnlocked();
  LevelNode* getNextLevelNode();

  int32_t getState() const;
  int32_t getPack() const { return pack_; }
  int32_t getLevel() const { return level_; }
  int32_t getNumber() const { return number_; }
  void setNumber(int32_t number) { number_ = number; }
  int32_t getSkin() const { return skin_; }
  bool isInverted() const { return inverted_; }
  void setDelegate(LevelNodeDelegate* delegate) { delegate_ = delegate; }
  LevelNodeDelegate* getDelegate() const { return delegate_; }

 protected:
  GraphElement* createElement() override;

 private:
  int32_t pack_ = 0;
  int32_t level_ = 0;
  int32_t number_ = 0;
  int32_t skin_ = 0;
  bool inverted_ = false;
  LevelNodeDelegate* delegate_ = nullptr;
};
