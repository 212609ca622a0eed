#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/resources/ProcessingQueue.h"

class BaseElement;
class GraphElement;
class QvString;
class XMLNode;

// A point of the world map's tree: a level, a gate, a chest, a cartoon or a plain joint. It
// holds the position and the links; the kinds decide how an unlock flows through them. The map
// structure owns every node; links never own.
class GraphNode : public ProcessingQueueElement {
 public:
  enum Type : int32_t { kLevel = 1, kPoint = 2, kChest = 3, kGates = 4, kCartoon = 5 };

  // The node for a map document item by its tag ("level", "gates", "chest", "point",
  // "cartoon"); null for any other tag.
  static std::unique_ptr<GraphNode> createFromXml(XMLNode* item);
  ~GraphNode() override;

  // Base: every child unlocks.
  virtual void unlock();
  // Base: the first child's answer; false without children.
  virtual bool isUnlocked();
  // The level node this node leads to. Base: the first child's answer; null without children.
  virtual GraphNode* findLevelNode();
  // Forgets the node's state preference. Base: nothing.
  virtual void resetState() {}
  // The node's map element, made once (at the element position) and kept until released.
  GraphElement* getElement();
  // The element when one exists, without making it.
  GraphElement* existingElement() const { return element; }
  // Drops the map element (made by the map screen); the next one is made anew.
  void releaseElement();
  void processInQueue(ProcessingQueue*) override {}

  int32_t getType() const { return type_; }
  // The id as the node keeps it: gates, chests and cartoons keep only their number.
  const std::string& getId() const { return id_; }
  GraphNode* getParent() const { return parent_; }
  GraphNode* getFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  const std::vector<GraphNode*>& getChildren() const { return children_; }
  void addChild(GraphNode* child);
  // Where the node's element and the ropes stand: the position moved down by the screen's
  // vertical offset.
  Vector getElementPosition() const;

  // Written by the map structure: 0 main road, 1 side branch, -1 unreachable; the running
  // number among nodes of its type and road, -1 for joints and unreachable nodes.
  int32_t side = -1;
  int32_t index = -1;
  float x = 0;
  float y = 0;

 protected:
  GraphNode(int32_t type, XMLNode* item);
  // The number of ids "gates_3", "chest_3", "cartoon_3": the text between the first "_" and
  // the next one or the end; an id without "_" keeps its whole text.
  void keepNumberOfId();
  static int32_t readState(QvString* key);
  static void writeState(QvString* key, int32_t state, bool commit);
  static void removeState(QvString* key);
  // A new autoreleased element of the node's kind. Base: a bare element marking the position.
  virtual GraphElement* createElement();

  GraphElement* element = nullptr;  // retained; made by the map screen

 private:
  int32_t type_;
  std::string id_;
  GraphNode* parent_ = nullptr;
  std::vector<GraphNode*> children_;
};

// A plain joint of the path.
class PointNode : public GraphNode {
 public:
  explicit PointNode(XMLNode* item) : GraphNode(kPoint, item) {}
};
