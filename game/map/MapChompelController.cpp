/*
 * Queues the path to a target node and hands its nodes one by one to the delegate, which can stop
 * the loop with setFinished() so that resume() later takes up the rest; the hero's arrival is
 * passed on as well.
 */
#include "game/map/MapChompelController.h"

#include "game/map/LevelNode.h"
#include "game/map/MapStructure.h"

MapChompelController::MapChompelController(MapChompel* hero) : chompel_(hero) {
  if (chompel_) chompel_->setDelegate(this);
}

MapChompelController::~MapChompelController() {
  if (chompel_) chompel_->setDelegate(nullptr);
}

void MapChompelController::setPathTo(GraphNode* node) {
  chompel_->setTargetNode(node);
  const std::vector<GraphNode*> path = MapStructure::instance().getPathFromNodeToNode(chompel_->getCurrentNode(), node, nullptr);
  path_.assign(path.begin(), path.end());
}

void MapChompelController::moveTo(GraphNode* node) {
  setPathTo(node);
  finished_ = false;
  processQueue();
}

void MapChompelController::resume() {
  finished_ = false;
  processQueue();
}

void MapChompelController::processQueue() {
  while (!finished_) {
    // The jump starts while the last node is being reported.
    if (path_.size() == 1) chompel_->jumpToNextNode();
    // An empty path, from nodes that are not connected or after the last report, ends the loop.
    if (path_.empty()) {
      finished_ = true;
      break;
    }
    GraphNode* front = path_.front();
    path_.pop_front();
    if (delegate_) delegate_->onChompelPassNode(chompel_, front);
  }
}

void MapChompelController::onChompelArrived(MapChompel* hero, GraphNode* node) {
  // A node that is not a level reaches the delegate as null.
  if (delegate_) delegate_->onChompelFinishMovingToNode(hero, dynamic_cast<LevelNode*>(node));
  finished_ = true;
}
