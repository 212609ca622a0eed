#pragma once

#include <string>
#include <vector>

#include "game/level/objects/LevelLoad.h"

class GameScene;
class QvDictionary;
class XMLNode;

// One run of GameScene::loadLevel: walks the object nodes in file order and hands each to the
// row of the node table that its name matches. Object kinds add their row to the table in
// LevelLoading.cpp; a row without a maker is a kind not built yet, skipped with a trace line.
class LevelLoading : public LevelLoad {
 public:
  using Maker = void (*)(LevelLoading& load, XMLNode* node, QvDictionary* attributes);
  struct NodeKind {
    const char* name;
    bool prefix;  // the node name begins with the row's name
    Maker make;   // null: not built yet
  };

  // The table, in testing order.
  static const std::vector<NodeKind>& nodeKinds();
  // The row a node name selects, or null for a name no row matches (ignored).
  static const NodeKind* kindOf(const std::string& nodeName);

  explicit LevelLoading(GameScene& scene);
  void loadObjects(XMLNode* root);

  GameScene& scene;
};
