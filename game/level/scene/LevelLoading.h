#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BaseElement;
class GameScene;
class LevelWorld;
class QvDictionary;
class XMLNode;

// One run of GameScene::loadLevel: walks the object nodes in file order and hands each to the
// row of the node table that its name matches. Object kinds add their row to the table in
// LevelLoading.cpp; a row without a maker is a kind not built yet, skipped with a trace line.
class LevelLoad {
 public:
  using Maker = void (*)(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  struct NodeKind {
    const char* name;
    bool prefix;  // the node name begins with the row's name
    Maker make;   // null: not built yet
  };

  // The table, in testing order.
  static const std::vector<NodeKind>& nodeKinds();
  // The row a node name selects, or null for a name no row matches (ignored).
  static const NodeKind* kindOf(const std::string& nodeName);

  // Level units from the origin beyond which a node's position is refused (the screen is 320 × 480).
  static constexpr double kMaxPosition = 100000.0;
  // Bounds far above any shipped level (assets/levels/README.md); beyond them a level takes
  // seconds per frame. Objects are the nodes the loader makes something of; rope links are those
  // of the ropes tied at loading (level ropes, grabs' ropes and their balloons' ropes).
  static constexpr int32_t kMaxObjects = 100;
  static constexpr int32_t kMaxRopeLinks = 1000;
  // The most balloons one grab or balloon generator ties ("balloons"), as many as a level may hold.
  static constexpr int32_t kMaxTiedBalloons = 10;

  explicit LevelLoad(GameScene& scene);
  void loadObjects(XMLNode* root);
  // Enters the object under its node's "id" when it has a non-empty one (the kinds that ropes,
  // grabs, balloons and snails can name).
  void enterId(const QvDictionary* attributes, BaseElement* object);
  // A node the loader refused, with its file order.
  void refuse(XMLNode* node, const std::string& problem);
  // The same for a node handled after the others, by the file order it had.
  void refuseAt(int32_t index, XMLNode* node, const std::string& problem);
  // A node loaded with an impossible value made possible, said as a refusal is.
  void mend(XMLNode* node, const std::string& problem) { mendAt(nodeIndex, node, problem); }
  void mendAt(int32_t index, XMLNode* node, const std::string& problem);
  // Takes rope links from the level's bound; false, taking none, when they would pass it.
  bool takeRopeLinks(int32_t links);
  static std::string tooManyRopeLinks();

  GameScene& scene;
  // What the makers of the objects reach of the scene.
  LevelWorld& world;
  // (current pack << 16) | current level: the second word of a numbered object's key.
  int32_t levelKey() const;

  // Stars, pumps, balloons and triggers share a running number (1-based).
  int32_t objectNumber = 0;
  int32_t nodeIndex = 0;
  int32_t objectCount = 0;
  int32_t ropeLinks = 0;
  // Nodes kept for a pass after every object exists (retained until the load ends).
  struct KeptNode {
    int32_t index;
    XMLNode* node;
    QvDictionary* attributes;
  };
  std::vector<KeptNode> ropeNodes;
  ~LevelLoad();
  // Run in order once every object of the file exists (objects that find others by id).
  std::vector<std::function<void()>> afterObjects;
};
