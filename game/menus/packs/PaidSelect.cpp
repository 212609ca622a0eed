/*
 * Builds the pieces that the pack pages and the level grid have in common: picture buttons, the
 * way into the store, the failure alert and the merchandise tooltip. The functions keep no state
 * of their own; what they change lives in the preferences, in the owner's overlay and in the
 * processing and screen-size singletons. Buttons and tooltips come back unattached, so the caller
 * adds them to its own tree.
 */
#include "game/menus/packs/PaidSelect.h"

#include "game/menus/Krel2View.h"
#include "game/menus/Processing.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/store/InAppStore.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/store/AmazonTooltip.h"
#include "game/resources/GameStrings.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace PaidSelect {

Button* createPictureButton(int32_t imageId, int32_t id, ButtonDelegate* delegate, float pressedScale) {
  Image* up = Image::createWithResIDQuad(imageId);
  Image* down = Image::createWithResIDQuad(imageId);
  // The down face alone is scaled, about its centre: a 100 by 80 picture with pressedScale 0.9
  // shrinks to 90 by 72 around the point (50, 40).
  down->setScale(pressedScale);
  // Centred on the button's middle: the button takes the picture's size.
  for (Image* face : {up, down}) {
    face->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
    face->setPosition(up->width / 2, up->height / 2);
  }
  Button* button = Button::createWithElements(up, down, id);
  button->width = up->width;
  button->height = up->height;
  button->delegate = delegate;
  return button;
}

void openStore(Krel2View* owner, const char* from, int32_t pack) {
  if (Preferences* prefs = Preferences::sharedInstance) {
    // Written before the overlay check below, so the values change even when an open overlay keeps
    // the store from appearing. Packs count from 0 in the code and from 1 here: pack 0 is stored
    // as 1.
    prefs->setString(QvString::createWithUtf8(from, -1), ANLTCS_SHOP_EVENTS_from, false);
    prefs->setInt(pack + 1, ANLTCS_SHOP_EVENTS_box, false);
    prefs->setInt(0, ANLTCS_SHOP_EVENTS_level, false);
  }
  if (!owner->overlay) owner->setOverlay(InAppStore::create()->initWith(InAppStore::kBlueTab, 0, InAppStore::kNoTutorial));
}

void showPurchaseFailure(QvString* message) {
  Krel2ProcessingSupervisor::instance().hide();
  if (QvNative::getReachabilityStatus() != 0) {
    QvNative::ApplicationFunctionality::showPopup(U"Error"_qs, message ? message : U""_qs);
  } else {
    Krel2Popup::createMessagePopup(gameString(kOfflineString), true, false)->showInCurrentView();
  }
}

BaseElement* createMerchandiseTooltip(const BaseElement* storeButton, TouchElementDelegate* delegate, int32_t storeId) {
  constexpr int8_t kCorner = BaseElement::RIGHT | BaseElement::BOTTOM;
  BaseElement* holder = BaseElement::create();
  holder->setSize(ScreenSizeMgr::instance().designSize.x, ScreenSizeMgr::instance().designSize.y);
  AmazonTooltip* tooltip = AmazonTooltip::createTappable(delegate, storeId);
  tooltip->setAnchor(kCorner);
  // Offsets from the bottom right corner: beside a button 100 wide and 80 high the tooltip lands
  // at (-105, -24).
  tooltip->setPosition(-(storeButton->width + 5), -0.3f * storeButton->height);
  ScreenSizeMgr::instance().anchorElement(tooltip, kCorner);
  holder->addChild(tooltip);
  return holder;
}

void logEvent(const char* event, const std::vector<std::pair<std::string, std::string>>& parameters) {
  RoadTrace::analytics(event, parameters);
}

}  // namespace PaidSelect
