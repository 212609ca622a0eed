#pragma once

#include <deque>

#include "game/map/MapChompel.h"

class LevelNode;

// The map screen's side of a walk.
class MapChompelControllerDelegate {
 public:
  virtual ~MapChompelControllerDelegate() = default;
  // Every node of the walk, the start first; the screen may stop the walk here (setFinished).
  virtual void onChompelPassNode(MapChompel* hero, GraphNode* node) = 0;
  virtual void onChompelFinishMovingToNode(MapChompel* hero, LevelNode* node) = 0;
};

// Walks the hero along the map's path to a node: reports every node of the path at once, and
// makes the hero jump while the last one is reported.
class MapChompelController : public MapChompelDelegate {
 public:
  explicit MapChompelController(MapChompel* hero);
  ~MapChompelController() override;

  void setDelegate(MapChompelControllerDelegate* delegate) { delegate_ = delegate; }
  void setPathTo(GraphNode* node);
  void moveTo(GraphNode* node);
  // Goes on with the nodes still in the path.
  void resume();
  void setFinished() { finished_ = true; }
  bool isFinished() const { return finished_; }
  MapChompel* getChompel() const { return chompel_; }

  void onChompelLeaveNode(MapChompel*, GraphNode*) override {}
  void onChompelArrived(MapChompel* hero, GraphNode* node) override;

 private:
  void processQueue();

  MapChompelControllerDelegate* delegate_ = nullptr;
  MapChompel* chompel_ = nullptr;  // not retained
  std::deque<GraphNode*> path_;
  bool finished_ = true;
};
