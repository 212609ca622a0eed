/*
 * Keeps a cartoon's progress as bits in saved state and leads the player from the offer to the
 * reward. Reaching the node or pressing its element opens the question popup; the answer goes to
 * the delegate, which is expected to call grantReward when payment is due. The coin amount is
 * fixed when the question is shown and paid from that same field.
 */
#include "game/map/CartoonNode.h"

#include "game/map/CartoonElement.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/map/MapSeams.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/ServiceStandIns.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

// A missing attribute reads as an empty string.
std::string textAttribute(XMLNode* item, const QvString* name) {
  QvString* value = item->getAttribute(name);
  return value ? value->toStdString() : std::string();
}

}  // namespace

CartoonNode::CartoonNode(XMLNode* item) : GraphNode(kCartoon, item) {
  keepNumberOfId();
  type_ = textAttribute(item, U"type"_qs);
  if (QvString* video = item->getAttribute(U"bcov_id"_qs)) videoId_ = video->longLongValue();
  episodeId_ = textAttribute(item, U"vantorq_id"_qs);
  number_ = QvString::createWithStdString(getId())->intValue();
}

QvString* CartoonNode::stateKey() const { return QvString::format("MAP_CARTOON_NODE_STATE_%1", number_); }

int32_t CartoonNode::getState() const { return readState(stateKey()); }

void CartoonNode::setBit(int32_t bit, bool on) {
  const int32_t state = getState();
  // The other bits are kept: adding 2 to state 1 gives 3, and clearing 1 from state 5 leaves 4.
  writeState(stateKey(), on ? state | bit : state & ~bit, false);
}

void CartoonNode::resetState() { removeState(stateKey()); }

void CartoonNode::onElementPressed() {
  if (!delegate_ || !delegate_->canInteract(this)) return;
  Preferences* prefs = Preferences::sharedInstance;
  // The network is checked first, so even an already rewarded episode shows the message while
  // offline. The next branch asks a preference stored per number, not the kRewarded bit.
  if (!QvNative::isInternetReachable()) {
    standin::Krel2Popup::createMessagePopup(kNoNetworkText, nullptr);
  } else if (prefs && prefs->getBool(QvString::format("%1_%2", PREFS_PLAYER_REWARDED, number_))) {
    delegate_->openCartoon(this);
  } else {
    showQuestionPopup();
  }
}

void CartoonNode::onReached() {
  setBit(kOffered, true);
  showQuestionPopup();
}

void CartoonNode::showQuestionPopup() {
  coins_ = QvCoinsHelper::getCartoonFromMapReward();
  questionPopup_ = standin::Krel2Popup::createCartoonRewardPopup(0, coins_, this);
  if (delegate_) delegate_->onCartoonPopupShown(this);
}

void CartoonNode::grantReward() {
  rewardPopup_ = standin::Krel2Popup::createRewardReceivedPopup(0, coins_, this);
  if (coins_ != 0) ServiceStandIns::addCoins(coins_, "map_cartoon");
  if (delegate_) delegate_->onCartoonRewardGranted(this);
  // Cleared after the popup and the payment have used it, so a repeated call without a new
  // question adds no coins.
  coins_ = 0;
  setBit(kRewarded, true);
}

void CartoonNode::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  // Buttons of the reward popup just hide it; those of the question also reach the delegate.
  if (popup != rewardPopup_ && delegate_) {
    if (buttonId == 1) delegate_->onCartoonWatchPressed(this);
    if (buttonId == 2) delegate_->onCartoonDeclined(this);
  }
  popup->hide();
}

void CartoonNode::popupClosed(Popup*) {
  questionPopup_ = nullptr;
  rewardPopup_ = nullptr;
}

int64_t CartoonNode::getVideoId() const {
  return MapSeams::isVideoPlayerSupported() ? videoId_ : MapSeams::episodeNumberOf(episodeId_);
}

GraphElement* CartoonNode::createElement() { return CartoonElement::create(getElementPosition(), this); }
