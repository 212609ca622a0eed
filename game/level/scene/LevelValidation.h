#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class XMLNode;

// The rules a level file must keep to play as its author meant (assets/levels/README.md): each
// broken rule is one line naming the node ("node 3 <rope_instance>: ...", nodes counted from 1 in
// file order) or the level. The file is read as it is; nothing is built.
struct LevelValidationContext {
  // Whether the master design has a design of that id.
  std::function<bool(const std::string&)> hasDesign;
  // The level's place on the world map (both from 0), for its row of the level resource table;
  // -1 for a level outside the map. A level of the map is a whole game level: it also needs its
  // hero, its candy and the water design; a level outside it may be a piece in the making.
  int32_t pack = -1;
  int32_t level = -1;
  // A level played outside the map (the Blitz levels) that must still be whole: its hero, its
  // candy and the water design; it loads every art group, so it has no row to keep to.
  bool wholeLevel = false;
};

// Node names of no kind that level files hold on purpose ("clover", "tutorial_sensor"); any other
// name of no kind is a typo.
bool isIgnoredOnPurpose(const std::string& nodeName);

std::vector<std::string> validateLevel(XMLNode* root, const LevelValidationContext& context);
