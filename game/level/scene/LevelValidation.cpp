/*
 * Checks a level's XML tree against the loader's limits, its ids, the designs and the art table,
 * and returns the broken rules as text. validateLevel first flattens the layers into one numbered
 * node list, matching names through the same node table that LevelLoading uses. One pass over the
 * list checks the nodes by themselves while it gathers ids, counts, rope links and needed designs.
 * A second pass resolves references by id, and the totals for the whole level are judged last.
 */
#include "game/level/scene/LevelValidation.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "game/level/scene/LevelLoading.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/level/objects/Pin.h"
#include "game/level/objects/Rope.h"
#include "game/resources/LevelResources.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

// The design screen in level units.
constexpr float kScreenWidth = 320;
constexpr float kScreenHeight = 480;
// The loader makes at most this many gremlins and balloons from a file.
constexpr int32_t kMaxFileGremlins = 10;
constexpr int32_t kMaxFileBalloons = 10;

// Decides four things below: which ids are entered, whose material is checked, what counts as wood
// and what a snail may attach to.
bool isPolygon(const std::string& kind) { return kind == "circle" || kind == "rectangle" || kind == "polygon"; }

// Kinds the scene enters under their "id" (only these can be named by ropes, grabs, balloons
// and snails).
bool entersId(const std::string& kind) {
  return kind == "chompel" || kind == "thrower" || kind == "booka" || kind == "candy" || kind == "fireball" ||
         isPolygon(kind);
}

// The master design ids each kind reads; "water_design" is read by every object.
const std::map<std::string, std::vector<const char*>>& designsOfKinds() {
  // A static local, built on the first call and shared by later ones. A kind without a row adds no
  // design of its own to the needed set.
  static const std::map<std::string, std::vector<const char*>> table = {
      {"balloon", {"balloon", "balloon_design", "ropeMaterialPoint"}},
      {"balloonGenerator", {"balloonGenerator"}},
      {"booka", {"booka"}},
      {"candy", {"candy"}},
      {"chompel", {"chompel", "chompel_design"}},
      {"fireball", {"fireball"}},
      {"fruit_challenge", {"clover"}},
      {"grab", {"grab", "rope_design", "ropeMaterialPoint", "ropeMaterialPoint_menu"}},
      {"gremlin", {"gremlin"}},
      {"helicopter", {"helicopter"}},
      {"magnet", {"magnet", "magnet_design"}},
      {"pump", {"pump_design"}},
      {"rope_instance", {"rope_design", "ropeMaterialPoint", "ropeMaterialPoint_menu"}},
      {"snail", {"snail"}},
      {"star", {"star"}},
      {"thrower", {"thrower", "thrower_design"}},
      {"trigger", {"trigger"}},
      {"water", {"water_design"}},
  };
  return table;
}

// The groups of the level resource table each kind's art is in (the table's groups by their
// first resource: 7 balloon, 13 booka, 28 frog, 38 gremlin, 39 helicopter, 90 pump, 102 thrower,
// 103 trigger, 121 pump button, 168 gremlin/frog/booka atlas, 169 helicopter/thrower atlas,
// 177 magnet, 228 snail, 248 water, 249 wood).
const std::map<std::string, std::vector<int32_t>>& artOfKinds() {
  static const std::map<std::string, std::vector<int32_t>> table = {
      {"balloon", {7}},     {"balloonGenerator", {7}}, {"booka", {13, 168}},  {"frog", {28, 168}},
      {"gremlin", {38, 168}}, {"helicopter", {39, 169}}, {"pump", {90, 121}}, {"thrower", {102, 169}},
      {"trigger", {103}},   {"magnet", {177}},         {"snail", {228}},      {"water", {248}},
  };
  return table;
}

// Walks the level's row up to its closing -1, so a row holding only -1 has no resource. Pack and
// level must name a real row, as neither is checked here.
bool levelHasResource(int32_t id, int32_t pack, int32_t level) {
  for (const int32_t* entry = levelResourceList(pack, level); *entry != -1; ++entry) {
    if (*entry == id) return true;
  }
  return false;
}

// A missing attribute and an empty one both come back empty; callers that must tell them apart ask
// has() as well.
std::string text(XMLNode* node, const char* attribute) {
  const QvString* value = node->getAttribute(QvString::createWithStdString(attribute));
  return value ? value->toStdString() : std::string();
}

bool has(XMLNode* node, const char* attribute) { return node->hasAttribute(QvString::createWithStdString(attribute)); }

// A number of the whole text, or NaN.
float number(const std::string& value) {
  // strtof leaves end at the first character it cannot use: "12" ends at the terminator and gives
  // 12, "12px" stops at the p and gives NaN, and text with no digits never moves end.
  char* end = nullptr;
  const float n = std::strtof(value.c_str(), &end);
  return end != value.c_str() && *end == 0 ? n : NAN;
}

// A flattened view of one object node. The xml pointer is borrowed, so the tree must outlive the
// list; where() gives the prefix that starts each message about a node.
struct Node {
  int32_t index;
  std::string name;  // as written
  std::string kind;  // the row of the node table, or empty
  XMLNode* xml;
  std::string where() const { return "node " + std::to_string(index) + " <" + name + ">"; }
};

}  // namespace

bool isIgnoredOnPurpose(const std::string& nodeName) { return nodeName == "clover" || nodeName == "tutorial_sensor"; }

// A null root is accepted and treated as a level without layers, so the rules for the whole level
// still report what is absent. context.hasDesign must be set, as calling an empty std::function
// throws.
std::vector<std::string> validateLevel(XMLNode* root, const LevelValidationContext& context) {
  std::vector<std::string> problems;
  std::vector<Node> nodes;
  bool signatureLayer = false;
  if (root && root->getChildren()) {
    for (XMLNode* layer : *root->getChildren()) {
      const std::string layerName = text(layer, "name");
      // Either name in one layer is enough; the flag stays true through the layers that follow.
      signatureLayer = signatureLayer || layerName == "Objects" || layerName == "Layer 1";
      if (!layer->getChildren()) continue;
      for (XMLNode* node : *layer->getChildren()) {
        const std::string name = node->name ? node->name->toStdString() : "";
        const LevelLoading::NodeKind* kind = LevelLoading::kindOf(name);
        // The size is read before the push, so numbering starts at 1 and runs on across layers:
        // with 4 nodes in the first layer, the second begins at 5. Kind takes the row's name, not
        // the node's, so names matched by prefix share one kind.
        nodes.push_back({static_cast<int32_t>(nodes.size()) + 1, name, kind ? kind->name : "", node});
      }
    }
  }
  if (!signatureLayer) problems.push_back("no layer named \"Objects\" or \"Layer 1\" (the level signature)");

  std::map<std::string, std::string> ids;  // id -> kind of the node that holds it
  std::map<std::string, int32_t> counts;
  // Only pack decides this, so a context with a pack of 0 or more must carry a valid level too.
  const bool onTheMap = context.pack >= 0;
  const bool gameLevel = onTheMap || context.wholeLevel;
  std::set<std::string> designsNeeded;
  if (gameLevel) designsNeeded.insert("water_design");
  bool sawObject = false, sawDesign = false;
  int32_t objects = 0, ropeLinks = 0;
  // The links of a rope of that many pixels, times the ropes; 0 when the rope design makes none.
  auto linksOf = [](float lengthPixels, int32_t ropes) {
    // A chain of bodies has one link fewer than bodies: a layout of 9 bodies for 3 ropes counts (9
    // - 1) * 3 = 24 links. The reason for a failed layout goes to unsaid and is dropped.
    RopeLayout layout;
    std::string unsaid;
    return ropes > 0 && Rope::layoutFromDesign(lengthPixels, layout, &unsaid) ? (layout.bodyCount - 1) * ropes : 0;
  };
  for (const Node& node : nodes) {
    counts[node.kind] += 1;
    // A non-empty kind means kindOf found a row for this name, so the result can be dereferenced.
    // Rows without a maker build nothing and do not use up the object limit.
    if (!node.kind.empty() && LevelLoading::kindOf(node.name)->make) objects += 1;
    if (has(node.xml, "balloons")) {
      const float balloons = number(text(node.xml, "balloons"));
      // Written as a negated range so that NaN fails it too: "abc" compares false both ways and is
      // reported. Nodes refused here add no rope links.
      if (!(balloons >= 0 && balloons <= LevelLoad::kMaxTiedBalloons)) {
        problems.push_back(node.where() + ": \"balloons\" \"" + text(node.xml, "balloons") + "\" is out of range (0.." +
                           std::to_string(LevelLoad::kMaxTiedBalloons) + "): the loader refuses the node");
      } else if (node.kind == "grab") {
        // A grab has its own rope plus one for each balloon, so balloons="2" counts three ropes.
        ropeLinks += linksOf(number(text(node.xml, "length")) * PhysicsUnits::kPixelsPerLevelUnit,
                             1 + static_cast<int32_t>(balloons));
      } else if (node.kind == "balloonGenerator") {
        // A generator has no rope of its own: balloons="0" counts no links.
        ropeLinks += linksOf(number(text(node.xml, "rope_length")) * PhysicsUnits::kPixelsPerLevelUnit,
                             static_cast<int32_t>(balloons));
      }
    } else if (node.kind == "grab") {
      ropeLinks += linksOf(number(text(node.xml, "length")) * PhysicsUnits::kPixelsPerLevelUnit, 1);
    }
    if (node.kind == "rope_instance") ropeLinks += linksOf(Rope::levelLength(node.xml->getAttributes()), 1);
    if (node.kind == "gameDesign") {
      if (sawObject) problems.push_back(node.where() + ": comes after objects, which then take the default theme");
      sawDesign = true;
      // The theme node is no object: it must neither set sawObject nor meet the checks below.
      continue;
    }
    sawObject = true;
    if (node.kind.empty()) {
      if (!isIgnoredOnPurpose(node.name)) {
        problems.push_back(node.where() + " is no kind of level object");
      }
      // The checks below go by kind, so a node without one has nothing more to test.
      continue;
    }
    const std::string id = text(node.xml, "id");
    if (!id.empty() && entersId(node.kind)) {
      if (ids.count(id)) problems.push_back(node.where() + ": id \"" + id + "\" is used twice (the later object takes it)");
      // The later node overwrites the earlier, as the message says. If a circle and then a booka
      // hold the same id, it stands for a booka, and a snail attached to it is reported in the
      // second pass.
      ids[id] = node.kind;
    }
    // Objects stand on the screen; ropes, challenges and the water have no place of their own.
    if (node.kind != "rope_instance" && node.kind != "challenge" && node.kind != "fruit_challenge" &&
        node.kind != "water" && (has(node.xml, "x") || has(node.xml, "y"))) {
      const float x = number(text(node.xml, "x")), y = number(text(node.xml, "y"));
      // The edges are inside: (320, 480) passes. Negating the range also catches NaN, so a node
      // with x but no y is reported.
      if (!(x >= 0 && x <= kScreenWidth && y >= 0 && y <= kScreenHeight)) {
        problems.push_back(node.where() + ": position (" + text(node.xml, "x") + ", " + text(node.xml, "y") +
                           ") is outside the screen (0..320, 0..480 units)");
      }
    }
    // Values that read as 0 when they are no number: a water without a surface floods the screen.
    auto mustBeNumber = [&](const char* attribute, bool required) {
      // An optional attribute may be left out, but once written it must be a number.
      if (!required && !has(node.xml, attribute)) return;
      const std::string value = text(node.xml, attribute);
      if (std::isnan(number(value))) {
        problems.push_back(node.where() + ": \"" + attribute + "\" \"" + value + "\" is no number (it reads as 0)");
      }
    };
    if (node.kind == "water") {
      mustBeNumber("y", true);
      mustBeNumber("flowspeed", false);
    } else if (node.kind == "pump") {
      mustBeNumber("angle", false);
    }
    auto found = designsOfKinds().find(node.kind);
    // The set merges ids shared between kinds: a grab and a rope_instance both ask for
    // "rope_design", yet its absence is reported once.
    if (found != designsOfKinds().end()) designsNeeded.insert(found->second.begin(), found->second.end());
    // Tests for a name ending in "materialized", which is 12 letters long. The length test must
    // come first, because the unsigned subtraction would wrap for a shorter name.
    const bool materialized = node.name.size() >= 12 && node.name.compare(node.name.size() - 12, 12, "materialized") == 0;
    if (isPolygon(node.kind) && materialized) {
      const std::string material = text(node.xml, "material");
      if (!context.hasDesign(material)) {
        problems.push_back(node.where() + ": material \"" + material + "\" is no design of the design document");
      }
    }
    if (onTheMap && node.kind == "fireball") {
      problems.push_back(node.where() + ": no group of the level art table holds the fireball's art, so a level of the "
                         "map draws it without any");
    } else if (onTheMap) {
      auto art = artOfKinds().find(node.kind);
      // Dynamic scenery is wood.
      const bool wood = isPolygon(node.kind) && text(node.xml, "body_type") == "dynamic";
      // A copy, since wood and pins add their own resources below and the shared table must stay
      // unchanged. Kinds without a row start with no needs.
      std::vector<int32_t> needs = art != artOfKinds().end() ? art->second : std::vector<int32_t>();
      if (wood) needs.push_back(249);
      if (node.kind == "pin") {
        // A world-locked pin draws wooden plates; the others the binding button.
        const auto flag = [&](const char* name) { return std::strtod(text(node.xml, name).c_str(), nullptr) != 0.0; };
        // The flags are read as numbers: "1" sets one, while "true" or a missing attribute reads
        // as 0 and leaves it unset.
        const Pin::Binding binding = Pin::bindingFor(flag("enable_motor"), flag("fixed_rotation"), flag("pin_to_world"));
        needs.push_back(binding == Pin::kLockedWorld ? 249 : 121);
      }
      for (int32_t resource : needs) {
        if (!levelHasResource(resource, context.pack, context.level)) {
          problems.push_back(node.where() + ": pack " + std::to_string(context.pack) + " level " +
                             std::to_string(context.level) + " does not load its art (resource " +
                             std::to_string(resource) + "; see the level art table)");
          // One line per node is enough: a gremlin missing both 38 and 168 is reported for 38
          // alone.
          break;
        }
      }
    }
  }

  // References by id, now that every id is known.
  auto mustName = [&](const Node& node, const char* attribute, const std::string& id, bool polygonOnly) {
    // With polygonOnly set, an id held by another kind fails just as an unknown id does.
    auto found = ids.find(id);
    if (found == ids.end() || (polygonOnly && !isPolygon(found->second))) {
      problems.push_back(node.where() + ": \"" + attribute + "\" \"" + id + "\" names no " +
                         (polygonOnly ? "polygon" : "object with that id") + " of the level");
    }
  };
  // Needs the finished id map, as a rope may stand in the file before the bodies it joins.
  for (const Node& node : nodes) {
    if (node.kind == "rope_instance") {
      mustName(node, "body1_id", text(node.xml, "body1_id"), false);
      mustName(node, "body2_id", text(node.xml, "body2_id"), false);
    } else if (node.kind == "grab") {
      // A grab that names no target hangs on "candy", so that id must exist even though the node
      // never mentions it.
      mustName(node, "target_id", has(node.xml, "target_id") ? text(node.xml, "target_id") : "candy", false);
    } else if (node.kind == "balloon" && has(node.xml, "target_id")) {
      // The enclosing test lets a balloon without target_id through unchecked, unlike a grab.
      mustName(node, "target_id", text(node.xml, "target_id"), false);
    } else if (node.kind == "snail") {
      mustName(node, "attachTo", text(node.xml, "attachTo"), true);
    } else if (node.kind == "chompel" && text(node.xml, "id") != "chompel") {
      problems.push_back(node.where() + ": the hero's id must be \"chompel\"");
    } else if (node.kind == "magnet" && (ids.count("candy") == 0 || ids["candy"] != "candy")) {
      problems.push_back(node.where() + ": a magnet pulls only the <candy> with the id \"candy\", and the level has none");
    }
  }

  if (!sawDesign) problems.push_back("no <gameDesign> node: the level takes the default theme");
  // Catches both none and several; a kind never seen reads as 0, because operator[] adds a zero
  // entry.
  if (gameLevel && counts["chompel"] != 1) {
    problems.push_back("the level needs one <chompel> (it has " + std::to_string(counts["chompel"]) + ")");
  }
  // count is asked before ids["candy"], here and for magnets, because operator[] would add the
  // missing key and a later mustName would then find it.
  if (gameLevel && (ids.count("candy") == 0 || ids["candy"] != "candy")) {
    problems.push_back("no <candy> with the id \"candy\"");
  }
  // Exactly kMaxObjects still passes; the message starts one above it.
  if (objects > LevelLoad::kMaxObjects) {
    problems.push_back("more than " + std::to_string(LevelLoad::kMaxObjects) + " objects (" + std::to_string(objects) +
                       "): the loader leaves out the rest");
  }
  if (ropeLinks > LevelLoad::kMaxRopeLinks) {
    problems.push_back("more than " + std::to_string(LevelLoad::kMaxRopeLinks) + " rope links (" +
                       std::to_string(ropeLinks) + "): the loader refuses the ropes beyond");
  }
  if (counts["water"] > 1) problems.push_back("more than one <water> (only the last counts)");
  if (counts["gremlin"] > kMaxFileGremlins) problems.push_back("more than 10 <gremlin> (the rest are ignored)");
  if (counts["balloon"] > kMaxFileBalloons) problems.push_back("more than 10 <balloon> (the rest are ignored)");
  if (counts["star"] > 3) problems.push_back("more than three <star> (the HUD has three slots; the rest show nowhere)");
  // Reported for the level, not per node, in the set's sorted order. Polygon materials are not in
  // this set; they were checked with their nodes, so those messages can name the node.
  for (const std::string& design : designsNeeded) {
    if (!context.hasDesign(design)) problems.push_back("design \"" + design + "\" is missing from the design document");
  }
  return problems;
}
