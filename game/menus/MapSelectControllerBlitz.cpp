// The map's entry to the Blitz mode: its button beside the back button's place, the tutorial's
// overlay the first time, and where a press leads.
#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MapSelectController.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/RootScreens.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/play/BlitzButton.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzConfig.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/menus/BlitzPlayerAuthenticator.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/ElementTouchStates.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

// Puts the Blitz button on the map and decides where a press of it leads. createBlitzButton wraps
// the button in a holder and, while the tutorial is pending, adds a dim behind it and calls
// addBlitzTutorial, which turns off touches elsewhere on the screen and adds a text and a finger.
// onBlitzPressed gathers the current state, lets blitzEntryFor choose the outcome and then opens
// Blitz or shows a message. The two halves share savedTouchStates and blitzTutorialFinger: the
// tutorial sets them, and a successful press uses them to undo it.
constexpr int8_t kRightBottom = BaseElement::RIGHT | BaseElement::BOTTOM;
constexpr int32_t kTutorialText = 293;
constexpr int32_t kFingerElements = 104;  // "tutor.pb"
constexpr float kFadeDelay = 0.5f;

// Adds the timeline in the first free place and plays it.
void fadeIn(BaseElement* element, Timeline* fade) {
  // Read before the add, because the count then is the new timeline's own index: with two
  // timelines present the fade becomes number 2 and is played by that number.
  const int32_t index = element->timelinesCount();
  element->addTimelineAt(fade, index);
  element->playTimeline(index);
}

}  // namespace

// Leaves blitzButton and blitzHolder untouched when Blitz is not available. backButton may be
// null; the button then keeps the corner without the shift to the left.
void MapSelectController::createBlitzButton(BaseElement* backButton) {
  if (!BlitzHelper::isBlitzAvailable()) return;
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  BlitzButton* button = qvAutorelease(new BlitzButton())->initWith(this, kBlitz);
  button->setAnchor(kRightBottom);
  screen.anchorElement(button, kRightBottom);
  // Moves the button by half the height its scale takes away: height 100 at scaleY 0.8 gives 10,
  // and an unscaled button does not move.
  button->y += (1 - button->scaleY) * button->height * 0.5f;
  button->x -= backButton ? backButton->width : 0;

  // The holder takes the button's place, so the tutorial's dim and finger can share it.
  BaseElement* holder = BaseElement::create();
  holder->anchor = button->anchor;
  holder->parentAnchor = button->parentAnchor;
  holder->setPosition(button->x - screen.offset.x, button->y - screen.offset.y);
  holder->setSize(button->width, button->height);
  // Reset only after the holder has copied the anchors and position; from here the button is
  // simply centred in the holder.
  button->setPosition(0, 0);
  button->setAnchor(BaseElement::CENTER);
  screen.removeElement(button);
  screen.anchorElement(holder, kRightBottom);

  const bool tutorial = BlitzHelper::isTutorialPending();
  if (tutorial) {
    // Without a parent anchor the dim lies in screen coordinates: it covers the whole screen.
    RectangleElement* dim = RectangleElement::create();
    dim->setSize(screen.extendedSize.x, screen.extendedSize.y);
    // Starts transparent, so nothing is seen until the timeline raises the alpha to 0.5. The dim
    // joins the holder before the button does and so lies beneath it.
    dim->color = RGBAColor{0, 0, 0, 0};
    dim->setPosition(-screen.offset.x, -screen.offset.y);
    holder->addChild(dim);
    fadeIn(dim, BlitzHelper::createColorTimeline(0, 0, 0, 0.5f, kFadeDelay));
  }
  holder->addChild(button);
  addChild(holder);
  blitzButton = button;
  blitzHolder = holder;
  // Comes last because the touch modes are saved from the tree under this screen, which must
  // already contain the holder, and because the finger has to lie above the button.
  if (tutorial) addBlitzTutorial(holder, button);
}

void MapSelectController::addBlitzTutorial(BaseElement* holder, BlitzButton* button) {
  BlitzDataProvider::instance()->addTutorialGame();
  BaseElement* text = BlitzHelper::createFramedText(gameString(kTutorialText), 2.0f, 2.0f);
  text->setAnchor(BaseElement::CENTER);
  text->color = RGBAColor{1, 1, 1, 0};
  fadeIn(text, BlitzHelper::createColorTimeline(1, 1, 1, 1, kFadeDelay));
  addChild(text);

  // Only the holder takes touches until the button opens Blitz.
  qvClear(savedTouchStates);
  savedTouchStates = qvRetain(ElementTouchStates::create(false));
  savedTouchStates->saveAndSetTouchMode(this, BaseElement::kTouchable, false);
  // Must follow the sweep above, which would otherwise switch the holder off again with everything
  // else.
  holder->setTouchMode(BaseElement::kTouchable, true);

  // The finger fades in with the text; its own animation loops inside.
  BaseElement* finger = BaseElement::create();
  finger->setAnchor(BaseElement::CENTER);
  finger->setPosition(0, -0.25f * button->height);
  finger->rotation = 160;
  finger->color = RGBAColor{1, 1, 1, 0};
  // When the element cannot be made, the empty finger is still added and remembered, so the press
  // handler needs no special case.
  if (FlashAnimation* hand = createFilteredElement(kFingerElements, true, {0})) {
    hand->setAnchor(BaseElement::CENTER);
    hand->setTimelineLoopTypeRecursively(0, LOOP_REPLAY);
    finger->addChild(hand);
    hand->playTimeline(0);
  }
  fadeIn(finger, BlitzHelper::createColorTimeline(1, 1, 1, 1, kFadeDelay));
  holder->addChild(finger);
  blitzTutorialFinger = finger;
}

// The tests run in the order config, version, network, and a pending tutorial skips the first two
// but not the last. With no config, a pending tutorial and neither identity nor network the result
// is kBlitzNoNetwork, not kBlitzNoConfig. The version is compared for equality.
MapSelectController::BlitzEntry MapSelectController::blitzEntryFor(bool configReceived, int32_t minimumVersion,
                                                                  bool tutorial, bool identityOrNetwork) {
  if (!configReceived && !tutorial) return kBlitzNoConfig;
  if (minimumVersion != kBlitzVersion && !tutorial) return kBlitzUpdate;
  return identityOrNetwork ? kBlitzOpen : kBlitzNoNetwork;
}

void MapSelectController::onBlitzPressed() {
  Preferences* prefs = Preferences::sharedInstance;
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  if (root && prefs && !prefs->getBool(PREFS_PUSH_SERVER_REGISTRATION_REQUESTED)) root->registerForPushIfAllowed();
  const bool tutorial = BlitzHelper::isTutorialPending();
  const BlitzConfig& config = BlitzConfig::instance();
  // Either one is enough: a player already authenticated gets in without a network.
  const bool identityOrNetwork =
      BlitzPlayerAuthenticator::instance()->isAuthenticated() || QvNative::getReachabilityStatus() != 0;
  const BlitzEntry entry = blitzEntryFor(config.received, config.minimumVersion, tutorial, identityOrNetwork);
  switch (entry) {
    case kBlitzOpen:
      MenuSounds::stopAll();
      if (blitzTutorialFinger) {
        blitzTutorialFinger->markForRemoval();
        blitzTutorialFinger = nullptr;
      }
      // Only this case gives the touches back. After a message popup the tutorial stays as it was,
      // with the finger in place and the holder as the part that answers.
      if (savedTouchStates) savedTouchStates->restoreTouchModes(this);
      Krel2View::showScreen(kBlitzScreen, nullptr);
      break;
    case kBlitzUpdate: {
      // The entry's value is also the id of its message, so the enum's values have to stay in step
      // with the game strings.
      Krel2Popup* popup = Krel2Popup::createMessagePopup(gameString(entry), false, true);
      popup->setName(U"blitz_update"_qs);
      popup->delegate = this;
      popup->showInCurrentView();
      break;
    }
    default:
      Krel2Popup::createMessagePopup(gameString(entry), true, false)->showInCurrentView();
      break;
  }
  // Logged for every outcome, opened or refused. The badge is copied into the lambda as a plain
  // value.
  const bool badge = blitzButton && blitzButton->hasNotification();
  AnalyticsSupervisor::instance()->logEventF2pWithParams("MAP_BLITZBUTTON_PRESSED", [badge](QvDictionary* params) {
    params->setObjectForKey(QvNumber::numberWithInt(badge ? 1 : 0), U"notification"_qs);
  });
  if (tutorial) AnalyticsSupervisor::instance()->logEventF2p("BLITZTUTOR_BLITZ_PRESSED");
}
