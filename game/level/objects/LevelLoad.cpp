/*
 * Keeps the shared books of one level load: it enters objects under their ids in the world, sends
 * refusals and mendings alike through report, which both stores and traces them, and grants rope
 * links from a single running total.
 */
#include "game/level/objects/LevelLoad.h"

#include "game/level/model/LevelWorld.h"
#include "game/level/physics/Attributes.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

std::string LevelLoad::nodeName(const XMLNode* node) {
  return node && node->name ? node->name->toStdString() : std::string();
}

LevelLoad::LevelLoad(LevelWorld& world) : world(world) {}

LevelLoad::~LevelLoad() {
  // An entry owns one reference to its node and one to its attributes, so whatever fills ropeNodes
  // must retain both first.
  for (KeptNode& kept : ropeNodes) {
    qvRelease(kept.node);
    qvRelease(kept.attributes);
  }
}

void LevelLoad::enterId(const QvDictionary* attributes, BaseElement* object) {
  const QvString* id = Attributes::text(attributes, U"id");
  if (id && id->length() > 0) world.enterObjectId(id, object);
}

void LevelLoad::refuse(XMLNode* node, const std::string& problem) { refuseAt(nodeIndex, node, problem); }

void LevelLoad::refuseAt(int32_t index, XMLNode* node, const std::string& problem) {
  report(index, node, "refused", problem);
}

void LevelLoad::mendAt(int32_t index, XMLNode* node, const std::string& problem) {
  report(index, node, "mended", problem);
}

void LevelLoad::report(int32_t index, XMLNode* node, const char* verdict, const std::string& problem) {
  const std::string line = "node " + std::to_string(index) + " <" + nodeName(node) + "> " + verdict + ": " + problem;
  world.addLoadProblem(line);
  LevelWorld::trace("level: " + line);
}

bool LevelLoad::takeRopeLinks(int32_t links) {
  // The bound minus the total is compared, not the total plus links, so a huge request cannot
  // overflow. With 990 taken, 10 more fit and 11 are refused.
  if (links > kMaxRopeLinks - ropeLinks) return false;
  ropeLinks += links;
  return true;
}

std::string LevelLoad::tooManyRopeLinks() {
  return "its rope links would pass the level's " + std::to_string(kMaxRopeLinks);
}
