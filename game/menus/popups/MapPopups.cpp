/*
 * Answers the map's requests for popups by calling Krel2Popup's factories from one shared
 * instance. For gates it first reduces the node to a few plain figures, so the popup works from a
 * snapshot and not from the node.
 */
#include "game/menus/popups/MapPopups.h"

#include <algorithm>

#include "game/map/GatesNode.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/View.h"

namespace {

// With 12 medals needed and 15 held the difference is -3, shown as 0 missing; a wait already over
// likewise counts as 0 seconds. The cost stays unclamped because a negative one means not for
// sale.
GatesOffer offerOf(GatesNode* node) {
  GatesOffer offer;
  offer.medalsMissing = std::max(0, node->getMedals() - ProgressPrefs::getTotalMedals());
  offer.secondsLeft = std::max<int64_t>(0, node->getTimeLeft());
  offer.cost = node->getCost();
  return offer;
}

// The gate popup leaves when its wait ends while it shows.
void hideGatesPopup() {
  // The popup is looked up by name on the active screen rather than kept as a pointer, so if it or
  // the screen has gone, nothing happens.
  QvF::Application* app = QvF::Application::existingInstance();
  View* root = app ? app->rootController : nullptr;
  View* screen = root ? root->getActiveChildView() : nullptr;
  BaseElement* shown = screen ? screen->getChildWithName(U"gates_unlock_popup"_qs) : nullptr;
  if (auto* popup = dynamic_cast<Popup*>(shown)) popup->hide();
}

}  // namespace

MapPopups& MapPopups::instance() {
  static MapPopups popups;
  return popups;
}

Popup* MapPopups::createGatesUnlockPopup(GatesNode* node) {
  return Krel2Popup::createGatesUnlockPopup(offerOf(node), hideGatesPopup);
}

Popup* MapPopups::createSideGatesPopup(GatesNode* node) { return Krel2Popup::createSideGatesPopup(offerOf(node)); }

Popup* MapPopups::createRewardReceivedPopup(int32_t energy, int32_t coins) {
  return Krel2Popup::createRewardReceivedPopup(energy, coins, nullptr);
}

Popup* MapPopups::createCartoonRewardPopup(int32_t energy, int32_t coins) {
  return Krel2Popup::createCartoonRewardPopup(energy, coins, nullptr);
}

Popup* MapPopups::createMessagePopup(int32_t textId) {
  // The flags make the single button close the popup and leave out the frame's close button.
  return Krel2Popup::createMessagePopup(gameString(textId), true, false);
}
