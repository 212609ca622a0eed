#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/map/GraphNode.h"
#include "qvframework/resources/XmlDomLoader.h"

class CartoonNode;
class GatesNode;
class LevelNode;
class SoloObject;

// One point of a rope: a node's element position and, for a level node, its 0-based pack (-1
// for every other node).
struct MapPathPoint {
  float x = 0;
  float y = 0;
  int32_t pack = -1;
};

// A path rope between nodes, as the map draws it: the points of one chain of the tree, with up
// to two context points before and after it on the main road (drawn only to bend the ends).
struct MapRope {
  std::vector<MapPathPoint> points;
  int32_t before = 0;
  int32_t after = 0;
  int32_t side = 0;
};

// The world map: the tree of nodes read from the signed "!_MapSelectController.xml" (the
// downloaded copy in the caches folder, else the bundle's "maps/" copy), its ropes and solo
// items, and the answers the game asks of it. The first child of a node continues its road; the
// others start side branches. Main thread only.
class MapStructure : public XMLDomLoaderDelegate, public HashedXMLDomLoader::PasswordGenerator {
 public:
  static constexpr const char* kDocumentName = "!_MapSelectController.xml";

  // The map of this run, loaded on first use.
  static MapStructure& instance();
  // Drops the map of this run, so that the next instance() loads it anew (tests, debug).
  static void resetInstance();
  // Puts the map of this run behind the progress words' map calls (a won level unlocks its node).
  static void installForProgress();

  MapStructure();
  ~MapStructure() override;
  MapStructure(const MapStructure&) = delete;
  MapStructure& operator=(const MapStructure&) = delete;

  // Empties the map and reads the next copy due (once both copies were tried, nothing).
  void reload();
  void loadMapXml();
  void xmlLoaderFinished(XMLNode* root, QvString* url, bool success) override;
  QvString* getPassword() override;

  float getWidth() const { return width_; }
  // Side ropes first (drawn under the main road).
  const std::vector<MapRope>& getPathPoints() const { return ropes_; }
  // Every node, the last read first.
  std::vector<GraphNode*> getAllNodes() const;
  const std::vector<std::unique_ptr<SoloObject>>& getSoloObjects() const { return soloObjects_; }
  // By the document's id ("gates_1").
  GraphNode* getNode(const std::string& id) const;
  const std::map<std::string, GraphNode*>& getNodesById() const { return byId_; }
  GraphNode* getStartNode() const { return startNode_; }
  GraphNode* getLastLevelNode() const { return lastLevelNode_; }
  // Which copy was read: 0 caches, 1 bundle, -1 none.
  int32_t getLoadedCopy() const { return loadedCopy_; }

  void releaseAllElements();
  void resetAllNodeStates();
  // Every gate checks its opening rule against the current medal total; then, with startQueue,
  // the shared processing queue starts.
  void updateGates(bool startQueue);

  // A level was won: its node counts the win and unlocks what follows; the gates check again.
  void unlockLevel(int32_t pack, int32_t level);
  bool isNextNodeUnlocked(int32_t pack, int32_t level);
  // The next level reached through first children, not past a gate that cannot open yet.
  bool getNextLevel(int32_t pack, int32_t level, int32_t* outPack, int32_t* outLevel);
  // False for a level the map does not hold.
  bool isLastLevel(int32_t pack, int32_t level);
  bool isFirstGateOpened() const;
  LevelNode* getLevelNode(int32_t pack, int32_t level) const;
  LevelNode* getCurrentLevelNode() const;
  CartoonNode* getCartoonNode(int64_t number) const;
  // The smallest positive wait of the gates, in seconds; -1 when no gate waits.
  int64_t getMinGatesTimeLeft() const;
  // The nodes the hero passes from one node to another, both included: straight down when the
  // target lies below, else up to the nearest ancestor that holds it and down (backwards then).
  // Empty when the nodes are not connected.
  std::vector<GraphNode*> getPathFromNodeToNode(GraphNode* from, GraphNode* to, bool* backwards) const;

  // What the document's author should know: duplicate ids, unknown children, coordinates that
  // are not numbers, links refused because they would close a loop or give a node a second
  // parent. The game itself ignores these as the map rules say.
  const std::vector<std::string>& getDocumentNotes() const { return notes_; }

 private:
  void clear();
  void readItem(XMLNode* item, std::map<GraphNode*, std::vector<std::string>>* lists);
  void noteNodesOutsideTheWidth();
  void link(GraphNode* owner, const std::vector<std::string>& ids);
  void createMetadataForGraphNodes();
  void createPathPoints();
  void findLastLevelNode();
  static void numberLevelNodes(GraphNode* node, int32_t* counter);

  HashedXMLDomLoader* xmlLoader_ = nullptr;  // retained
  int32_t loadState_ = 0;
  int32_t loadedCopy_ = -1;
  bool loaded_ = false;
  float width_ = 0;
  std::vector<std::unique_ptr<GraphNode>> nodes_;  // in the order read
  std::map<std::string, GraphNode*> byId_;
  std::vector<MapRope> ropes_;
  std::vector<std::unique_ptr<SoloObject>> soloObjects_;
  GraphNode* startNode_ = nullptr;
  GraphNode* lastLevelNode_ = nullptr;
  std::vector<std::string> notes_;
};
