/*
 * Loads the map document, builds a tree of nodes from it and answers questions about levels,
 * gates, cartoons and paths. Loading tries the copy in the caches folder, then the bundled one;
 * xmlLoaderFinished() turns the first good copy into nodes, links them, and derives sides,
 * indexes, ropes, level numbers and gate states from the links. nodes_ owns the nodes, while the
 * id table, the tree links and the start and last level only point at them. Progress code reaches
 * the shared map through the adapter set up by installForProgress().
 */
#include "game/map/MapStructure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "game/play/ResultScreenFtp.h"
#include "game/map/CartoonNode.h"
#include "game/map/GatesNode.h"
#include "game/map/LevelNode.h"
#include "game/map/MapSeams.h"
#include "game/progress/ProgressPrefs.h"
#include "game/map/SoloObject.h"
#include "game/progress/ProgressMap.h"
#include "game/resources/SigningSecret.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

std::unique_ptr<MapStructure>& instanceSlot() {
  static std::unique_ptr<MapStructure> map;
  return map;
}

// Used for the notes only; the value itself is read elsewhere. "12" passes, while "12px" and an
// empty text fail. strtod() also accepts "inf" and "nan" in full, hence the check for a finite
// value.
bool isNumber(const QvString* text) {
  if (!text) return true;  // absent reads as 0
  const std::string value = text->toStdString();
  char* end = nullptr;
  const double parsed = std::strtod(value.c_str(), &end);
  return !value.empty() && *end == '\0' && std::isfinite(parsed);
}

// Ids are taken exactly as written: "a, b" gives "a" and " b" with its space, and "a,,b" has an
// empty id in the middle.
std::vector<std::string> splitIds(const std::string& list) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
    ids.push_back(list.substr(start, comma - start));
  }
  ids.push_back(list.substr(start));
  return ids;
}

MapPathPoint pointOf(const GraphNode* node) {
  const Vector at = node->getElementPosition();
  // A point that is not a level carries pack -1.
  const int32_t pack = node->getType() == GraphNode::kLevel ? static_cast<const LevelNode*>(node)->getPack() : -1;
  return MapPathPoint{at.x, at.y, pack};
}

// Only these types get an index in createMetadataForGraphNodes().
bool isCounted(int32_t type) {
  return type == GraphNode::kLevel || type == GraphNode::kChest || type == GraphNode::kGates ||
         type == GraphNode::kCartoon;
}

}  // namespace

MapStructure& MapStructure::instance() {
  if (!instanceSlot()) instanceSlot() = std::make_unique<MapStructure>();
  return *instanceSlot();
}

// Frees the nodes, so references and node pointers taken earlier must not be used any more. The
// next instance() call reads the document again.
void MapStructure::resetInstance() { instanceSlot().reset(); }

namespace {

// The progress layer's view of the map: every call goes to the map of this run.
class ProgressMapOfStructure : public ProgressMap {
 public:
  void unlockLevel(int32_t pack, int32_t level) override { MapStructure::instance().unlockLevel(pack, level); }
  bool getNextLevel(int32_t pack, int32_t level, int32_t* nextPack, int32_t* nextLevel) override {
    return MapStructure::instance().getNextLevel(pack, level, nextPack, nextLevel);
  }
  bool isLastLevel(int32_t pack, int32_t level) override { return MapStructure::instance().isLastLevel(pack, level); }
  bool isNextNodeUnlocked(int32_t pack, int32_t level) override {
    return MapStructure::instance().isNextNodeUnlocked(pack, level);
  }
  int32_t currentLevelNumber() override {
    const LevelNode* node = MapStructure::instance().getCurrentLevelNode();
    return node ? node->getNumber() : 0;
  }
};

}  // namespace

void MapStructure::installForProgress() {
  // The adapter holds no state and asks instance() on each call, so it stays usable after
  // resetInstance().
  static ProgressMapOfStructure map;
  ProgressMap::install(&map);
  // The result screen's analytics number of the level: +1, and 10000 more in the second pack.
  ResultScreenFtp::setLevelNumberSource([] {
    const LevelNode* node = MapStructure::instance().getCurrentLevelNode();
    // Level 4 gives 5 in pack 0 and 10005 in pack 1; a current place that is not on the map gives
    // 0.
    return node ? node->getLevel() + 1 + (node->getPack() == 1 ? 10000 : 0) : 0;
  });
}

MapStructure::MapStructure() {
  xmlLoader_ = qvRetain(HashedXMLDomLoader::createWithPasswordGenerator(this));
  // The delegate must be in place before reload(), which starts the loading that reports to it.
  xmlLoader_->xmlDelegate = this;
  xmlLoader_->timeout = 60.0f;
  reload();
}

MapStructure::~MapStructure() {
  clear();
  qvClear(xmlLoader_);
}

QvString* MapStructure::getPassword() { return QvString::createWithUtf8(Krel2::kConfigSigningSecret, -1); }

void MapStructure::clear() {
  // The shared queue does not own its elements: none of ours may stay in it.
  ProcessingQueue* queue = ProcessingQueue::instance();
  for (const auto& node : nodes_) {
    auto& waiting = queue->elements;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), node.get()), waiting.end());
    if (queue->current == node.get()) queue->current = nullptr;
  }
  // The members below that point into nodes_ are emptied along with it, so none is left pointing
  // at a freed node.
  nodes_.clear();
  byId_.clear();
  ropes_.clear();
  soloObjects_.clear();
  startNode_ = nullptr;
  lastLevelNode_ = nullptr;
  width_ = 0;
  notes_.clear();
}

void MapStructure::reload() {
  clear();
  loadMapXml();
  loaded_ = true;
}

void MapStructure::loadMapXml() {
  // 0 reads the caches copy and 1 the bundled one. At 2 nothing is started: either a copy has been
  // read or both have failed, which leaves the map empty.
  if (loadState_ == 0) {
    xmlLoader_->loadFile(QvNative::ApplicationFunctionality::getCachesPath(QvString::createWithUtf8(kDocumentName, -1)));
  } else if (loadState_ == 1) {
    xmlLoader_->loadBundleFile(QvString::format("maps/%1", kDocumentName));
  }
}

void MapStructure::xmlLoaderFinished(XMLNode* root, QvString*, bool success) {
  // A copy whose signature holds but whose text is not XML fails like a missing one.
  if (!success || !root) {
    loadState_ += 1;
    loadMapXml();
    return;
  }
  loadedCopy_ = loadState_;
  // The child ids wait here until the whole document is read, because a node may name a child that
  // comes later.
  std::map<GraphNode*, std::vector<std::string>> lists;
  for (XMLNode* group : *root->getChildren()) {
    for (XMLNode* item : *group->getChildren()) readItem(item, &lists);
  }
  // Has to wait for the end of the reading, since the width may stand after the nodes it applies
  // to.
  noteNodesOutsideTheWidth();
  // Documents name children in document order; link in that order.
  for (const auto& node : nodes_) {
    const auto list = lists.find(node.get());
    if (list != lists.end()) link(node.get(), list->second);
  }
  // The order matters: the sides need the finished links, and the ropes need the sides.
  createMetadataForGraphNodes();
  createPathPoints();
  findLastLevelNode();
  int32_t counter = 1;
  if (startNode_) numberLevelNodes(startNode_, &counter);
  updateGates(true);
  loadState_ = 2;
}

void MapStructure::readItem(XMLNode* item, std::map<GraphNode*, std::vector<std::string>>* lists) {
  const std::string tag = item->name ? item->name->toStdString() : std::string();
  if (tag == "map") {
    // Widths and positions are kept at twice the document's values, so a width of 1500 becomes
    // 3000. The coordinate note below halves x and y again to show the author's own numbers.
    width_ = 2 * item->floatAttribute(U"width"_qs);
    return;
  }
  // This build's store is never "samsung", so every "soloApps" stays.
  if (std::unique_ptr<SoloObject> solo = SoloObject::createFromXml(item)) {
    soloObjects_.push_back(std::move(solo));
    return;
  }
  std::unique_ptr<GraphNode> node = GraphNode::createFromXml(item);
  if (!node) return;
  QvString* idText = item->getAttribute(U"id"_qs);
  const std::string id = idText ? idText->toStdString() : std::string();
  if (!isNumber(item->getAttribute(U"x"_qs)) || !isNumber(item->getAttribute(U"y"_qs))) {
    notes_.push_back("node " + id + ": a coordinate is not a number (read as " + std::to_string(node->x / 2) + ", " +
                     std::to_string(node->y / 2) + ")");
  }
  // A later node with the same id replaces the earlier one, which is never linked or used.
  const auto earlier = byId_.find(id);
  if (earlier != byId_.end()) {
    notes_.push_back("duplicate id " + id + ": the later node replaces the earlier");
    // If the replaced node was the start, the mark is cleared here, before the new node gets its
    // own chance to become the start further down.
    if (startNode_ == earlier->second) startNode_ = nullptr;
    // The list is keyed by the node's address, so it goes before the node is freed; a later node
    // could be given the same address.
    lists->erase(earlier->second);
    nodes_.erase(std::find_if(nodes_.begin(), nodes_.end(), [&](const auto& n) { return n.get() == earlier->second; }));
  }
  GraphNode* kept = node.get();
  nodes_.push_back(std::move(node));
  byId_[id] = kept;
  if (kept->getType() == GraphNode::kLevel) {
    const auto* level = static_cast<LevelNode*>(kept);
    // Level 0 of pack 0 is the root of every walk. Without it there are no sides, indexes, ropes
    // or level numbers.
    if (level->getPack() == 0 && level->getLevel() == 0) startNode_ = kept;
  }
  QvString* children = item->getAttribute(U"children"_qs);
  if (children && children->length() > 0) (*lists)[kept] = splitIds(children->toStdString());
}

// Such a node is still drawn where the document puts it; the map's author hears of it once per read.
void MapStructure::noteNodesOutsideTheWidth() {
  for (const auto& [id, node] : byId_) {
    // Both ends count as inside: on a width of 3000, x 3000 passes and 3001 is noted.
    if (node->x >= 0 && node->x <= width_) continue;
    char text[160];
    // A very long id is cut off to fit the buffer.
    std::snprintf(text, sizeof text, "node %s: x %g lies outside the map's width %g; drawn there all the same", id.c_str(),
                  static_cast<double>(node->x), static_cast<double>(width_));
    notes_.push_back(text);
    std::fprintf(stderr, "krel2: world map: %s\n", text);
  }
}

// The map stays a tree whatever the document says: a child already linked, or one whose link
// would close a loop, is left out, so that every walk of the map ends.
void MapStructure::link(GraphNode* owner, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    GraphNode* child = getNode(id);
    if (!child) {
      notes_.push_back("node " + owner->getId() + ": child \"" + id + "\" names no node");
      continue;
    }
    bool loops = false;
    // Walks from the owner up to the root, the owner included, so a node that names itself is
    // caught too. If A already holds B and B names A, the walk from B meets A. The parent test
    // alone would miss this, because the root has no parent.
    for (GraphNode* above = owner; above && !loops; above = above->getParent()) loops = above == child;
    if (loops || child->getParent()) {
      notes_.push_back("node " + owner->getId() + ": child " + id +
                       (loops ? " would close a loop; not linked" : " already has a parent; not linked again"));
      continue;
    }
    // Among several owners that name the same child, the one earliest in the document keeps it.
    owner->addChild(child);
  }
}

GraphNode* MapStructure::getNode(const std::string& id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

// Answers the document's last node first. The map element relies on this for what covers what, and
// the dump turns it round again. The pointers are good only until the map is cleared.
std::vector<GraphNode*> MapStructure::getAllNodes() const {
  std::vector<GraphNode*> all;
  for (auto node = nodes_.rbegin(); node != nodes_.rend(); ++node) all.push_back(node->get());
  return all;
}

void MapStructure::createMetadataForGraphNodes() {
  if (!startNode_) return;
  std::map<int32_t, int32_t> counters[2];  // by type; main road, side branches
  // Side branches before the road goes on: later children come off the stack first.
  std::vector<std::pair<GraphNode*, bool>> stack{{startNode_, true}};
  while (!stack.empty()) {
    auto [node, onMain] = stack.back();
    stack.pop_back();
    // A node is on the main road only if it is reached from the start through first children
    // alone; once a walk leaves the road, what follows is side branch.
    node->side = onMain ? 0 : 1;
    // Indexes count from 0 for each type, separately for the main road and the side branches: the
    // third chest on side branches gets 2 whatever the road holds.
    if (isCounted(node->getType())) node->index = counters[onMain ? 0 : 1][node->getType()]++;
    const auto& children = node->getChildren();
    // Without this, size() - 1 below would wrap round for a node that has no children.
    if (children.empty()) continue;
    stack.emplace_back(children.front(), onMain);
    // Pushed from the last to the second, so children A, B, C are walked as B, C, A.
    // numberLevelNodes() takes the same three as C, B, A.
    for (std::size_t i = children.size() - 1; i >= 1; --i) stack.emplace_back(children[i], false);
  }
}

// Cuts the tree into ropes that run from the start or a fork to the next fork or dead end. Ropes
// are drawn from these points, so they follow the positions of the nodes' elements.
void MapStructure::createPathPoints() {
  if (!startNode_) return;
  std::map<GraphNode*, int32_t> visits;  // absent: -1
  std::deque<GraphNode*> queue{startNode_};
  while (!queue.empty()) {
    GraphNode* first = queue.front();
    queue.pop_front();
    MapRope rope;
    rope.points.push_back(pointOf(first));
    GraphNode* current = first;
    GraphNode* last = first;
    for (;;) {
      const auto counter = visits.emplace(current, -1).first;
      // Counts how often a walk has left this node, which picks the child to follow: a fork's
      // first turn gives child 0, its second child 1.
      const int32_t next = ++counter->second;
      const auto& children = current->getChildren();
      if (next >= static_cast<int32_t>(children.size())) break;
      GraphNode* child = children[static_cast<std::size_t>(next)];
      rope.points.push_back(pointOf(child));
      last = child;
      if (child->getChildren().size() >= 2) {
        // The fork is queued once per child, so with children A and B it comes up twice and starts
        // one rope towards each.
        queue.insert(queue.end(), child->getChildren().size(), child);
        break;
      }
      current = child;
    }
    // A lone point, as from a start without children, makes no rope.
    if (rope.points.size() < 2) continue;
    // The far end decides the side, so a branch that leaves the main road counts as a side rope
    // although its first point lies on the road.
    rope.side = last->side;
    if (last->side == 0) {
      // Main-road ropes get up to two neighbouring points at each end as context, fewer near the
      // ends of the map. The rope itself runs from points[before] to points[size - after - 1]:
      // with 7 points and 2 on either side, that is points 2 to 4.
      for (GraphNode* above = first->getParent(); above && rope.before < 2; above = above->getParent()) {
        // Inserting at the front keeps travel order: the parent goes in first and the grandparent
        // then lands before it.
        rope.points.insert(rope.points.begin(), pointOf(above));
        ++rope.before;
      }
      for (GraphNode* below = last->getFirstChild(); below && rope.after < 2; below = below->getFirstChild()) {
        rope.points.push_back(pointOf(below));
        ++rope.after;
      }
    }
    ropes_.push_back(std::move(rope));
  }
  // Side ropes go first so that the main road is drawn over them. The stable sort keeps the walk's
  // order within each group.
  std::stable_sort(ropes_.begin(), ropes_.end(),
                   [](const MapRope& a, const MapRope& b) { return a.side != 0 && b.side == 0; });
}

// Follows first children only, so a level on a side branch is never the last. If the road ends in
// another kind of node, the last level before it counts.
void MapStructure::findLastLevelNode() {
  lastLevelNode_ = startNode_;
  for (GraphNode* node = startNode_; node; node = node->getFirstChild()) {
    if (node->getType() == GraphNode::kLevel) lastLevelNode_ = node;
  }
}

void MapStructure::numberLevelNodes(GraphNode* node, int32_t* counter) {
  // Side branches before the road goes on: the first child comes off the stack last.
  std::vector<GraphNode*> stack{node};
  while (!stack.empty()) {
    GraphNode* current = stack.back();
    stack.pop_back();
    // Numbers start at 1. If level 1 forks into a road level and a branch level, the branch level
    // gets 2 and the road level 3.
    if (current->getType() == GraphNode::kLevel) static_cast<LevelNode*>(current)->setNumber((*counter)++);
    for (GraphNode* child : current->getChildren()) stack.push_back(child);
  }
}

// Called when the map view goes away; the nodes and solo items themselves stay loaded.
void MapStructure::releaseAllElements() {
  for (const auto& node : nodes_) node->releaseElement();
  for (const auto& solo : soloObjects_) solo->releaseElement();
}

void MapStructure::resetAllNodeStates() {
  for (const auto& node : nodes_) node->resetState();
}

void MapStructure::updateGates(bool startQueue) {
  // The medals are totalled once, so that the gates are all measured against the same number.
  const int32_t total = ProgressPrefs::getTotalMedals();
  for (GraphNode* node : getAllNodes()) {
    if (node->getType() == GraphNode::kGates) static_cast<GatesNode*>(node)->update(total);
  }
  if (startQueue) ProcessingQueue::instance()->start();
}

void MapStructure::unlockLevel(int32_t pack, int32_t level) {
  if (!loaded_) reload();
  if (LevelNode* node = getLevelNode(pack, level)) node->unlockFromMap();
  // The gates are updated without starting the processing queue, unlike after loading. The save
  // comes last, so that it covers what either step has written.
  updateGates(false);
  if (Preferences::sharedInstance) Preferences::sharedInstance->save();
}

bool MapStructure::isNextNodeUnlocked(int32_t pack, int32_t level) {
  if (!loaded_) reload();
  LevelNode* node = getLevelNode(pack, level);
  return node && node->isNextNodeUnlocked();
}

bool MapStructure::getNextLevel(int32_t pack, int32_t level, int32_t* outPack, int32_t* outLevel) {
  if (!loaded_) reload();
  LevelNode* node = getLevelNode(pack, level);
  LevelNode* next = node ? node->getNextLevelNode() : nullptr;
  // Without a next level both outputs are set to -1. Either pointer may be null if the caller does
  // not need it.
  if (outPack) *outPack = next ? next->getPack() : -1;
  if (outLevel) *outLevel = next ? next->getLevel() : -1;
  return next != nullptr;
}

bool MapStructure::isLastLevel(int32_t pack, int32_t level) {
  if (!loaded_) reload();
  // A level the map does not hold is not its last, not even on an empty map.
  LevelNode* node = getLevelNode(pack, level);
  return node && node == lastLevelNode_;
}

bool MapStructure::isFirstGateOpened() const {
  GraphNode* gate = getNode("gates_1");
  return gate && gate->getType() == GraphNode::kGates && static_cast<GatesNode*>(gate)->getState() == 2;
}

LevelNode* MapStructure::getLevelNode(int32_t pack, int32_t level) const {
  // Saved places may hold any number; the map's numbers are 1-based and so never negative.
  if (pack < 0 || level < 0) return nullptr;
  // Ids count from 1, so pack 1 and level 4 look up "2-5". Widening to 64 bits keeps the + 1 from
  // overflowing when a saved value is the largest int32_t.
  const std::string id = std::to_string(int64_t{pack} + 1) + "-" + std::to_string(int64_t{level} + 1);
  GraphNode* node = getNode(id);
  // The type is checked before the cast, because another kind of node could carry an id of this
  // form.
  return node && node->getType() == GraphNode::kLevel ? static_cast<LevelNode*>(node) : nullptr;
}

LevelNode* MapStructure::getCurrentLevelNode() const {
  // Null when the current place is not on the map, which callers have to expect.
  return getLevelNode(ProgressPrefs::getCurrentPack(), ProgressPrefs::getCurrentLevel());
}

CartoonNode* MapStructure::getCartoonNode(int64_t number) const {
  GraphNode* node = getNode("cartoon_" + std::to_string(number));
  return node && node->getType() == GraphNode::kCartoon ? static_cast<CartoonNode*>(node) : nullptr;
}

int64_t MapStructure::getMinGatesTimeLeft() const {
  int64_t least = -1;
  for (const auto& node : nodes_) {
    if (node->getType() != GraphNode::kGates) continue;
    const int64_t left = static_cast<GatesNode*>(node.get())->getTimeLeft();
    // Gates with no time left are passed over: 0, 300 and 120 give 120. If none is waiting, the
    // answer stays -1.
    if (left > 0 && (least < 0 || left < least)) least = left;
  }
  return least;
}

// Climbs from the start node until it meets the target's chain of parents, then goes down that
// chain. With A above B and C, the path from B to C is B, A, C. Both ends are included, and a
// node's path to itself is that one node.
std::vector<GraphNode*> MapStructure::getPathFromNodeToNode(GraphNode* from, GraphNode* to, bool* backwards) const {
  if (backwards) *backwards = false;
  std::vector<GraphNode*> path;
  if (!from || !to) return path;
  // The map is a tree: the way down from an ancestor is the target's chain of parents, reversed.
  std::vector<GraphNode*> targetChain;  // to, its parent, ..., the root
  for (GraphNode* node = to; node; node = node->getParent()) targetChain.push_back(node);
  for (GraphNode* up = from; up; up = up->getParent()) {
    const auto meet = std::find(targetChain.begin(), targetChain.end(), up);
    if (meet == targetChain.end()) {
      path.push_back(up);
      continue;
    }
    // Any step up makes the path backwards, even if it goes down again afterwards; B to C is
    // backwards, A to C is not.
    if (backwards) *backwards = up != from;
    // The reversed range begins at the meeting node itself, which was not pushed during the climb
    // and so appears once.
    path.insert(path.end(), std::make_reverse_iterator(meet + 1), targetChain.rend());
    return path;
  }
  // The two nodes share no ancestor, as when one was never linked; the nodes collected on the
  // climb are dropped.
  return {};
}
