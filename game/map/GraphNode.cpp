/*
 * Builds map nodes from the document, links them into a tree and gives them shared access to saved
 * state. Calls such as unlock travel down from parent to child, and a kind stops or changes them
 * by overriding the method. The map element is made on first request and retained by its node
 * until released.
 */
#include "game/map/GraphNode.h"

#include "game/map/CartoonNode.h"
#include "game/map/ChestNode.h"
#include "game/map/GraphElement.h"
#include "game/map/GatesNode.h"
#include "game/map/LevelNode.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"

std::unique_ptr<GraphNode> GraphNode::createFromXml(XMLNode* item) {
  // A null item or one without a name yields an empty tag, which matches no kind.
  const std::string tag = item && item->name ? item->name->toStdString() : std::string();
  if (tag == "level") return std::make_unique<LevelNode>(item);
  if (tag == "gates") return std::make_unique<GatesNode>(item);
  if (tag == "chest") return std::make_unique<ChestNode>(item);
  if (tag == "point") return std::make_unique<PointNode>(item);
  if (tag == "cartoon") return std::make_unique<CartoonNode>(item);
  return nullptr;
}

GraphNode::GraphNode(int32_t type, XMLNode* item) : type_(type) {
  // Document coordinates are doubled: 120 becomes 240.
  x = 2 * item->floatAttribute(U"x"_qs);
  y = 2 * item->floatAttribute(U"y"_qs);
  if (QvString* id = item->getAttribute(U"id"_qs)) id_ = id->toStdString();
}

GraphNode::~GraphNode() { releaseElement(); }

void GraphNode::unlock() {
  for (GraphNode* child : children_) child->unlock();
}

bool GraphNode::isUnlocked() { return !children_.empty() && children_.front()->isUnlocked(); }

GraphNode* GraphNode::findLevelNode() { return children_.empty() ? nullptr : children_.front()->findLevelNode(); }

GraphElement* GraphNode::getElement() {
  // createElement hands over an autoreleased element, so the node retains it; releaseElement gives
  // that reference back.
  if (!element) element = qvRetain(createElement());
  return element;
}

GraphElement* GraphNode::createElement() { return GraphElement::createAt(getElementPosition()); }

void GraphNode::releaseElement() { qvClear(element); }

void GraphNode::addChild(GraphNode* child) {
  // Order matters: isUnlocked and findLevelNode follow only the child added first.
  children_.push_back(child);
  child->parent_ = this;
}

Vector GraphNode::getElementPosition() const { return Vector{x, y + ScreenSizeMgr::instance().offset.y}; }

void GraphNode::keepNumberOfId() {
  const std::size_t first = id_.find('_');
  if (first == std::string::npos) return;
  const std::size_t next = id_.find('_', first + 1);
  // Both "gates_3" and "gates_3_b" become "3".
  id_ = id_.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
}

int32_t GraphNode::readState(QvString* key) {
  // Without preferences each node reads as state 0.
  return Preferences::sharedInstance ? Preferences::sharedInstance->getInt(key) : 0;
}

void GraphNode::writeState(QvString* key, int32_t state, bool commit) {
  if (Preferences::sharedInstance) Preferences::sharedInstance->setInt(state, key, commit);
}

void GraphNode::removeState(QvString* key) {
  if (Preferences::sharedInstance) Preferences::sharedInstance->removeKey(key, false);
}
