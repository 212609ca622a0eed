/*
 * Holds a level's place on the map, its look and the stored state that decides whether its lock
 * opening is still to be played. unlock() stores state 1, marks the level unlocked in the progress
 * and joins the processing queue; the queue's call then starts the opening or, with no level
 * element, goes straight to finishUnlock(), which stores 2, tells the delegate and leaves the
 * queue. A win takes another path: unlockFromMap() counts it and hands over to the base class.
 */
#include "game/map/LevelNode.h"

#include "game/map/LevelElement.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/map/MapSeams.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

LevelNode::LevelNode(XMLNode* item) : GraphNode(kLevel, item) {
  const std::string& id = getId();
  const std::size_t dash = id.find('-');
  QvString* packText = QvString::createWithStdString(id.substr(0, dash));
  QvString* levelText = QvString::createWithStdString(dash == std::string::npos ? std::string() : id.substr(dash + 1));
  pack_ = packText->intValue() - 1;
  level_ = levelText->intValue() - 1;
  if (QvString* wrapper = item->getAttribute(U"wrapper"_qs)) {
    const std::string look = wrapper->toStdString();
    // A look without a skin prefix changes nothing, not even the mirroring.
    if (startsWith(look, "skin1") || startsWith(look, "skin2")) {
      // "skin2_inverted" gives skin 1 and mirrored, "skin1" gives skin 0 and not mirrored.
      skin_ = startsWith(look, "skin2") ? 1 : 0;
      inverted_ = endsWith(look, "inverted");
    }
  }
  QvString* key = stateKey(pack_, level_);
  // The first level is open from the start; an opening left pending last time is not played.
  if ((pack_ == 0 && level_ == 0) || readState(key) == 1) writeState(key, 2, false);
}

QvString* LevelNode::stateKey(int32_t pack, int32_t level) { return QvString::format("MAP_LEVEL_STATE_%1-%2", pack, level); }

int32_t LevelNode::getState() const { return readState(stateKey(pack_, level_)); }

// An unlocked level returns early, so a repeated call neither puts state 2 back to 1 nor queues
// the node again. State 1 has to be stored before the node is queued, because processInQueue()
// drops a node in any other state.
void LevelNode::unlock() {
  if (ProgressPrefs::isLevelUnlocked(pack_, level_)) return;
  writeState(stateKey(pack_, level_), 1, false);
  ProgressPrefs::setLevelUnlocked(pack_, level_, true);
  ProcessingQueue::instance()->addElement(this);
}

bool LevelNode::isUnlocked() { return ProgressPrefs::isLevelUnlocked(pack_, level_); }

void LevelNode::resetState() { removeState(stateKey(pack_, level_)); }

void LevelNode::processInQueue(ProcessingQueue* queue) {
  if (getState() == 1) {
    playOrFinishUnlock();
  } else {
    queue->removeElement(this);
  }
}

void LevelNode::playOrFinishUnlock() {
  if (auto* levelElement = dynamic_cast<LevelElement*>(element)) {
    levelElement->playUnlockAnimation();
  } else {
    finishUnlock();
  }
}

GraphElement* LevelNode::createElement() { return LevelElement::create(getElementPosition(), this); }

void LevelNode::finishUnlock() {
  writeState(stateKey(pack_, level_), 2, false);
  if (delegate_) delegate_->onLevelNodeUnlocked(this);
  ProcessingQueue::instance()->removeElement(this);
}

// The test must come before the unlock, which opens the children and would make it fail. The
// qualified call bypasses this class's unlock(), which opens the level itself and not its
// children.
void LevelNode::unlockFromMap() {
  if (!isNextNodeUnlocked() && side == 0) MapSeams::incrementInt(GENERAL_LEVELS_WON);
  GraphNode::unlock();
}

bool LevelNode::isNextNodeUnlocked() { return getFirstChild() && getFirstChild()->isUnlocked(); }

LevelNode* LevelNode::getNextLevelNode() {
  return getFirstChild() ? static_cast<LevelNode*>(getFirstChild()->findLevelNode()) : nullptr;
}
