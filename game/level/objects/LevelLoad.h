#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BaseElement;
class LevelWorld;
class QvDictionary;
class XMLNode;

// What an object's maker works with while the level file is built: the level it joins, the
// running numbers and bounds the makers share, the registry by id and the refusals. The scene's
// loading walk (LevelLoading) owns one per load and hands it to each object kind's maker.
class LevelLoad {
 public:
  // Level units from the origin beyond which a node's position is refused (the screen is 320 × 480).
  static constexpr double kMaxPosition = 100000.0;
  // Bounds far above any shipped level (assets/levels/README.md); beyond them a level takes
  // seconds per frame. Objects are the nodes the loader makes something of; rope links are those
  // of the ropes tied at loading (level ropes, grabs' ropes and their balloons' ropes).
  static constexpr int32_t kMaxObjects = 100;
  static constexpr int32_t kMaxRopeLinks = 1000;
  // The most balloons one grab or balloon generator ties ("balloons"), as many as a level may hold.
  static constexpr int32_t kMaxTiedBalloons = 10;

  // A node's name, empty when it has none.
  static std::string nodeName(const XMLNode* node);

  explicit LevelLoad(LevelWorld& world);
  ~LevelLoad();
  LevelLoad(const LevelLoad&) = delete;
  LevelLoad& operator=(const LevelLoad&) = delete;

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

  // The level the objects join.
  LevelWorld& world;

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
  // Run in order once every object of the file exists (objects that find others by id).
  std::vector<std::function<void()>> afterObjects;

 private:
  // Records and traces one line about the node at the index: "refused" or "mended".
  void report(int32_t index, XMLNode* node, const char* verdict, const std::string& problem);
};
