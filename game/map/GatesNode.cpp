/*
 * Keeps a gate's rule and saved state, and carries the gate from closed to open. update, unlock
 * and the payment button lead to open, which writes state 1, queues the node and lets the unlock
 * flow to the children. When the queue reaches the node, finishOpen writes state 2 and plays the
 * element's animation; the element answers with finishOpening, which tells the delegate and takes
 * the node off the queue. State and wait start live in preferences under keys made from the id.
 */
#include "game/map/GatesNode.h"

#include <algorithm>
#include <climits>
#include <string>

#include "game/map/GatesElement.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/map/LevelNode.h"
#include "game/map/MapSeams.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/ServiceStandIns.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

GatesNode::GatesNode(XMLNode* item) : GraphNode(kGates, item) {
  // The id must be cut to its number before getState is called below, because the preference keys
  // contain it.
  keepNumberOfId();
  if (QvString* type = item->getAttribute(U"type"_qs)) {
    const std::string text = type->toStdString();
    const std::size_t underscore = text.find('_');
    // A type ending in "_3" gives 3 and so index 2; no underscore, zero or a negative number gives
    // index 0.
    const int32_t k = underscore == std::string::npos ? 0 : QvString::createWithStdString(text.substr(underscore + 1))->intValue();
    typeIndex_ = k > 0 ? k - 1 : 0;
  }
  medals_ = item->intAttribute(U"medals"_qs);
  // Zero or a negative number selects the default wait; 90 minutes become 5400 seconds.
  const int64_t minutes = item->intAttribute(U"timeout"_qs);
  // Minutes in the document; a wait over 68 years is as good as none but must not overflow.
  timeout_ = minutes > 0 ? static_cast<int32_t>(std::min<int64_t>(minutes * 60, INT32_MAX)) : kDefaultTimeoutSeconds;
  if (item->hasAttribute(U"cost"_qs)) cost_ = item->intAttribute(U"cost"_qs);
  // An opening still waiting to be shown when the node is built again counts as open and is not
  // played.
  if (getState() == 1) writeState(stateKey(), 2, false);
}

QvString* GatesNode::stateKey() const { return QvString::format("MAP_GATES_STATE_%1", getId()); }
QvString* GatesNode::timeoutKey() const { return QvString::format("MAP_GATES_TIMEOUT_%1", getId()); }

int32_t GatesNode::getState() const { return readState(stateKey()); }

int32_t GatesNode::gateNumber() const { return side == 0 ? index + 1 : index + 10001; }

bool GatesNode::isReached() {
  // The parent chain is searched once, even if no level is found, so the first call must come
  // after the node is linked into the tree. Whether the level is won is read anew each time.
  if (!searchedReachedLevel_) {
    searchedReachedLevel_ = true;
    for (GraphNode* above = getParent(); above; above = above->getParent()) {
      if (above->getType() == kLevel) {
        reachedLevel_ = static_cast<LevelNode*>(above);
        break;
      }
    }
  }
  return reachedLevel_ && ProgressPrefs::isLevelWon(reachedLevel_->getPack(), reachedLevel_->getLevel());
}

int64_t GatesNode::getTimeLeft() {
  if (getState() == 2) return 0;
  const double start = Preferences::sharedInstance ? Preferences::sharedInstance->getDouble(timeoutKey()) : 0;
  if (start == 0 || !isReached()) return -1;
  // The cast drops the fraction, so 0.4 seconds left already count as run out. With a timeout of
  // 86400 and 3600 seconds gone, 82800 are left.
  const auto left = static_cast<int64_t>(timeout_ - (currentTimeSeconds() - start));
  return left > 0 ? left : 0;
}

bool GatesNode::canOpen(int32_t medals) {
  if (medals_ == -1 || !isReached()) return false;
  // A wait that has run out opens the gate whatever the medals; otherwise the count must reach the
  // need, and equal is enough.
  if (getTimeLeft() == 0) return true;
  return (medals == -1 ? ProgressPrefs::getTotalMedals() : medals) >= medals_;
}

bool GatesNode::update(int32_t medals) {
  if (canOpen(medals)) {
    if (getState() == 0) {
      unlock();
    } else {
      // A gate that has left state 0 only passes the unlock on, so it is not queued, counted or
      // logged again.
      GraphNode::unlock();
    }
    return true;
  }
  Preferences* prefs = Preferences::sharedInstance;
  // The start is written only while none is stored, so repeated calls do not restart the wait.
  if (prefs && side == 0 && getState() == 0 && isReached() && prefs->getDouble(timeoutKey()) == 0) {
    prefs->setDouble(currentTimeSeconds(), timeoutKey(), true);
  }
  return false;
}

void GatesNode::unlock() {
  if (getState() == 2 || !canOpen(-1)) return;
  open();
  if (side == 0) {
    MapSeams::incrementInt(GENERAL_GATES_OPENED);
    logOpened("medals");
  } else if (side == 1) {
    MapSeams::incrementInt(ADDITIONAL_GATES_OPENED);
    logOpened("medals");
  }
}

void GatesNode::logOpened(const char* method) {
  MapSeams::logEvent(side == 0 ? "MAP_GENERGATE_OPENED" : "MAP_ADDITGATE_OPENED",
                     {{"gate_number", std::to_string(gateNumber())}, {"method", method}});
}

void GatesNode::open() {
  // State 1 must be in place when the queue reaches the node: processInQueue drops a gate in any
  // other state.
  writeState(stateKey(), 1, false);
  ProcessingQueue::instance()->addElement(this);
  GraphNode::unlock();
}

bool GatesNode::isUnlocked() { return canOpen(-1) && GraphNode::isUnlocked(); }

// While the rule is not met the search ends here, so the levels behind the gate are not found
// through it.
GraphNode* GatesNode::findLevelNode() { return canOpen(-1) ? GraphNode::findLevelNode() : nullptr; }

void GatesNode::resetState() {
  removeState(stateKey());
  removeState(timeoutKey());
}

void GatesNode::processInQueue(ProcessingQueue* queue) {
  if (getState() == 1) {
    finishOpen();
  } else {
    queue->removeElement(this);
  }
}

void GatesNode::finishOpen() {
  // Written before the animation starts, so an opening that is cut short still leaves the gate
  // open.
  writeState(stateKey(), 2, false);
  // The opening plays on the map screen's element; without one it is over at once.
  if (auto* gate = dynamic_cast<GatesElement*>(element)) {
    gate->playOpenAnimation();
  } else {
    finishOpening();
  }
}

GraphElement* GatesNode::createElement() { return GatesElement::create(getElementPosition(), this); }

void GatesNode::finishOpening() {
  if (delegate_) delegate_->onGatesOpened(this);
  ProcessingQueue::instance()->removeElement(this);
}

void GatesNode::onElementPressed() {
  if (!delegate_ || !delegate_->canInteract(this) || getState() != 0 || !isReached()) return;
  showGatesPopupInCurrentView();
  MapSeams::logEvent(side == 0 ? "MAP_GENERGATEPOPUP_SHOWN" : "MAP_ADDITGATEPOPUP_SHOWN",
                     {{"gate_number", std::to_string(gateNumber())}});
}

void GatesNode::showGatesPopupInCurrentView() {
  if (side == 0) {
    standin::Krel2Popup::createGatesUnlockPopup(this, this);
  } else {
    standin::Krel2Popup::createSideGatesPopup(this, this);
  }
}

void GatesNode::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  if (buttonId != 1) {
    popup->hide();
    if (delegate_) delegate_->onGatesGetMedalsPressed(this);
    return;
  }
  const bool mainRoad = side == 0;
  MapSeams::logEvent(mainRoad ? "MAP_GENERGATEPOPUP_PRESSED" : "MAP_ADDITGATEPOPUP_PRESSED",
                     {{"gate_number", std::to_string(gateNumber())}});
  popup->hide();
  // A gate without a price is not for sale: paying "-1 coins" would give coins away.
  if (cost_ < 0) return;
  if (QvCoinsHelper::getCoins() >= cost_) {
    ServiceStandIns::consumeCoins(cost_, mainRoad ? "gates_general" : "gates_additional");
    open();
    ProcessingQueue::instance()->start();
    // open writes the state without a commit; saving here stores the paid opening at once.
    if (Preferences::sharedInstance) Preferences::sharedInstance->save();
    logOpened("money");
  } else if (delegate_) {
    delegate_->onGatesBuyPressed(this);
  }
}
