/*
 * Carries a chest through saved states: 0 not yet unlocked, 1 due to appear, 2 closed, 3 opened.
 * Unlocking puts the node in the processing queue, the appearing moves it to closed, and opening
 * draws and applies a reward, then shows it in a popup.
 */
#include "game/map/ChestNode.h"

#include <string>

#include "game/map/ChestConfig.h"
#include "game/map/ChestElement.h"
#include "game/map/MapSeams.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/LazyFlashAnimation.h"

ChestNode::ChestNode(XMLNode* item) : GraphNode(kChest, item) {
  keepNumberOfId();
  if (QvString* size = item->getAttribute(U"size"_qs)) {
    const std::string text = size->toStdString();
    // Any other text, or no attribute, leaves a small chest.
    size_ = text == "medium" ? ChestConfig::kMedium : text == "big" ? ChestConfig::kBig : ChestConfig::kSmall;
  }
  // A chest that was due to appear when the game last ran stands there closed, without show.
  if (getState() == 1) writeState(stateKey(), 2, false);
}

QvString* ChestNode::stateKey() const { return QvString::format("MAP_CHEST_STATE_%1", getId()); }

int32_t ChestNode::getState() const { return readState(stateKey()); }

void ChestNode::unlock() {
  // Only an untouched chest is queued, so unlocking again does not replay the appearing.
  if (getState() == 0) {
    writeState(stateKey(), 1, false);
    ProcessingQueue::instance()->addElement(this);
  }
  GraphNode::unlock();
}

void ChestNode::resetState() { removeState(stateKey()); }

void ChestNode::processInQueue(ProcessingQueue* queue) {
  // The appearing plays on the map screen's element; without one it is over at once.
  if (getState() == 1) {
    // The cast also gives null when there is no element, which leads to the immediate finish.
    if (auto* chest = dynamic_cast<ChestElement*>(element)) {
      chest->playAppear();
    } else {
      finishAppear();
    }
  } else {
    // A chest in any other state has nothing to show and must leave the queue.
    queue->removeElement(this);
  }
}

void ChestNode::finishAppear() {
  writeState(stateKey(), 2, true);
  if (delegate_) delegate_->onChestOpened(this);
  ProcessingQueue::instance()->removeElement(this);
}

void ChestNode::onElementPressed() {
  if (delegate_ && delegate_->canInteract(this)) open();
}

GraphElement* ChestNode::createElement() { return ChestElement::create(getElementPosition(), this); }

void ChestNode::open() {
  // Guards the reward: once state 3 is written below, further calls return here.
  if (getState() != 2) return;
  const Rewards::Result reward = Rewards::pickRandom(ChestConfig::instance().table(size_));
  const bool granted = Rewards::apply(reward, "map_chest");
  writeState(stateKey(), 3, true);
  if (granted) MapSeams::synchronizeCloud();
  standin::Krel2Popup::createChestGiftPopup(reward.type, reward.amount, reward.product, this);
  if (delegate_) delegate_->onChestRewardRecieved(this, reward);
}

void ChestNode::popupClosed(Popup*) {
  // The treasure was taken: the open chest shows empty.
  if (auto* chest = dynamic_cast<ChestElement*>(element)) {
    // An animation without that part is left as it is.
    if (BaseElement* treasure = chest->getAnimation()->getChildWithName(U"treasure"_qs)) treasure->setEnabled(false);
  }
  if (delegate_) delegate_->onChestPopupClosed(this);
}
