/*
 * Holds two popups: one plays a power-up's animation and closes itself when a timeline of it ends,
 * the other says the coins are not enough and offers a button to the store. The first finishes in
 * timelineFinished, which tells its delegate and then marks the popup for removal. The second is
 * laid out by init, where the shrunk text decides the height of the frame, and it passes the store
 * button on to storeDelegate before taking the base class's close path.
 */
#include "game/menus/popups/StorePopups.h"

#include "game/menus/MenuSounds.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/play/UIFactory.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/text/RichText.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

using namespace PopupWidgets;

namespace {

constexpr int32_t kNotEnoughCoins = 192, kGetCoins = 193;
constexpr int32_t kCoinQuad = 98, kButtonCoinQuad = 113;
constexpr int32_t kLongButtonAtlas = 192;

Vector popupQuadOffset(int32_t quad) { return getQuadOffset(makeImageId(Krel2Popup::kFrameResource, quad)); }

}  // namespace

// ---- The power-up's introduction --------------------------------------------------------------

PowerupPopup* PowerupPopup::create() { return qvAutorelease(new PowerupPopup()); }

// The order is not simply kind minus one: kinds 1 and 2 are swapped, and so are 4 and 5, so kind 4
// plays timeline 5. The numbers must match the timelines of the kAnimation resource.
int32_t PowerupPopup::timelineOfKind(int32_t kind) {
  switch (kind) {
    case 1: return 1;
    case 2: return 0;
    case 3: return 2;
    case 4: return 5;
    case 5: return 4;
    default: return -1;
  }
}

PowerupPopup* PowerupPopup::initWithType(int32_t powerupKind) {
  initWithSize({0, 0});
  modal = false;
  delegate = nullptr;
  setAnchors(CENTER, CENTER);
  setName(U"PowerupPopup"_qs);
  auto* tree = dynamic_cast<FlashAnimation*>(createElementFromResource(kAnimation, 0));
  // The resource may give null or an element of another type; a bare FlashAnimation then stands
  // in, so the lines below need no null check.
  if (!tree) tree = FlashAnimation::create();
  animation = tree;
  animation->retain();
  // Its timelines are the power-ups', not the popup's show and hide.
  animation->ignoreParentTimelineCommands = true;
  tree->setTimelinesDelegate(this);
  animation->setAnchors(CENTER, CENTER);
  addChild(animation);
  kind = powerupKind;
  playedTimeline = timelineOfKind(kind);
  if (playedTimeline >= 0 && playedTimeline < animation->timelinesCount()) animation->playTimeline(playedTimeline);
  return this;
}

void PowerupPopup::timelineFinished(Timeline* timeline) {
  // Timelines owned by anything but the animation, such as the popup's own, keep the base class's
  // handling; only the animation's end closes the popup here.
  if (!timeline || timeline->owner != animation) {
    Popup::timelineFinished(timeline);
    return;
  }
  // The delegate may drop its last reference to the popup inside popupClosed; this one keeps it
  // valid until markForRemoval has run.
  QvRef<PowerupPopup> keepAlive(this);
  RoadTrace::popupClosed(roadName(), -1);
  if (PopupDelegate* closer = delegate) {
    // Cleared before the call, so a repeated end cannot tell the same delegate twice.
    delegate = nullptr;
    closer->popupClosed(this);
  }
  markForRemoval();
}

void PowerupPopup::dealloc() {
  qvClear(animation);
  Popup::dealloc();
}

// ---- Not enough coins -------------------------------------------------------------------------

StorePopup* StorePopup::create() { return qvAutorelease(new StorePopup()); }

BaseElement* StorePopup::createButton(const QvString* text, int32_t imageId, int32_t id, ButtonDelegate* delegate) {
  RichText* caption = imageText(text, kBigFont, kSmallFont, {imageId});
  const int32_t frameId = makeImageId(kLongButtonAtlas, 1), boxId = makeImageId(kLongButtonAtlas, 2);
  const float room = getQuadSize(boxId).x;
  // A caption 300 wide in a box of 240 is scaled to 0.8; one that fits keeps its size.
  if (room > 0 && caption->width > room) caption->setScale(room / caption->width);
  // Centred on the text box, as the long button's captions are.
  caption->setAnchor(CENTER);
  const Vector at = getRelativeQuadPosition(frameId, CENTER, boxId, CENTER);
  caption->setPosition(at.x, at.y);
  return UIFactory::createAnimatedButton70(caption, id, delegate);
}

StorePopup* StorePopup::init() {
  const float width = popupQuadOffset(9).x - popupQuadOffset(12).x;
  RichText* text = imageText(gameString(kNotEnoughCoins), kBigFont, kSmallFont, {makeImageId(kStore, kCoinQuad)});
  if (text->width > width) text->setScale(width / text->width);
  const float margin = popupQuadOffset(12).y - popupQuadOffset(11).y;
  // The scale leaves text->height as it was, so the drawn height is worked out by hand: with a
  // margin of 40 and a text 100 high at scale 0.8, the frame gets 80 + 80 + 30 = 190.
  frame(this, 2 * margin + text->height * text->scaleY + 30, true);
  text->setAnchors(CENTER, CENTER);
  text->y = -10;
  addChild(text);
  BaseElement* button = createButton(gameString(kGetCoins), makeImageId(kStore, kButtonCoinQuad), kButtonOpenStore, this);
  button->setAnchors(CENTER, BOTTOM | HCENTER);
  button->y = -10;
  addChild(button);
  setName(U"StorePopup"_qs);
  MenuSounds::play(kSound);
  return this;
}

StorePopup* StorePopup::initWithDelegate(StorePopupDelegate* delegate) {
  init();
  storeDelegate = delegate;
  return this;
}

void StorePopup::onButtonPressed(int32_t buttonId) {
  Krel2Popup::onButtonPressed(buttonId);
  if (buttonId == kCloseButtonId) MenuSounds::play(kCancelSound);
  if (buttonId == kButtonOpenStore && storeDelegate) {
    storeDelegate->onStorePopupOpenStore();
    // Closes through the base class directly, after the store was asked for, so the cancel sound
    // above is not played on this way out.
    Krel2Popup::onButtonPressed(kCloseButtonId);
  }
}
