/*
 * Builds the content of a popup that offers energy back for coins or a video, and reacts to the
 * presses on it. The content is made first, because its height decides the frame's, and the popup
 * then listens for energy changes: each one either renews the countdown or, with a full pool,
 * hides the popup. A purchase raises a flag around the energy grant so that this hiding is held
 * back; the popup then goes when the thanks popup reports that it closed. Dealloc releases the two
 * retained elements and ends the listening.
 */
#include "game/menus/popups/OutOfEnergyPopup.h"

#include <algorithm>
#include <vector>

#include "game/ads/AdSeams.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/menus/popups/ThanksPopup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/RoyalBundle.h"
#include "game/store/RoyalBundleVisualElement.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/TimerElement.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

using namespace PopupWidgets;

namespace {

constexpr int32_t kTitle = 157, kSubtitle = 205, kFree = 197;
constexpr int32_t kEnergyIconQuad = 12;
constexpr int32_t kButtonChildren[] = {0, 1};
constexpr int32_t kFullCell = 2, kVideoCell = 3;
constexpr int32_t kFullCellWidthQuad = 72, kVideoCellWidthQuad = 73;
constexpr RGBAColor kBlack{0, 0, 0, 1};

float popupMiddleWidth() { return getQuadSize(makeImageId(Krel2Popup::kFrameResource, Krel2Popup::kMiddlePiece)).x; }

// The margin is read from the art: the vertical distance between the offsets of pieces 11 and 12
// of the frame atlas.
float frameMargin() {
  return getQuadOffset(makeImageId(Krel2Popup::kFrameResource, 12)).y -
         getQuadOffset(makeImageId(Krel2Popup::kFrameResource, 11)).y;
}

// Without a preferences instance the standard pool stands in, so the full refill button still has
// an amount to show.
int32_t maxPool() {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs ? prefs->getInt(ENERGY_MAX_POOL) : EnergyHelper::kStandardPool;
}

}  // namespace

OutOfEnergyPopup* OutOfEnergyPopup::create() { return qvAutorelease(new OutOfEnergyPopup()); }

OutOfEnergyPopup* OutOfEnergyPopup::init() {
  BaseElement* content = createContent();
  const float margin = frameMargin();
  // The margin counts twice, above and below: a content 400 high with a margin of 40 asks for a
  // frame of 480.
  frame(this, content->height + 2 * margin, true);
  content->setAnchors(LEFT | TOP, LEFT | TOP);
  content->y = margin;
  addChild(content);
  setName(U"OutOfEnergyPopup"_qs);
  // Registered after createContent, because energyChanged can reach updateTimer, which uses
  // countdownHolder without a null check.
  EnergyHelper::addListener(this);
  return this;
}

BaseElement* OutOfEnergyPopup::createContent() {
  const float width = popupMiddleWidth();
  VBox* box = VBox::create()->initWithOffsetAlignWidth(10, HCENTER, width);
  RichText* title = fittingText(gameString(kTitle), kBigFont, kSmallFont, width - 60, 200, 0, 1);
  box->addChild(title);
  RichText* subtitle = imageText(gameString(kSubtitle), kSmallFont, kSmallFont, {makeImageId(kMapCommon, kEnergyIconQuad)});
  if (subtitle->width > width - 60) subtitle->setScale((width - 60) / subtitle->width);
  box->addChild(subtitle);
  countdownHolder = BaseElement::create();
  // The fixed size reserves the countdown's place, so the offers below stay put whether or not a
  // timer is shown.
  countdownHolder->setSize(100, 55);
  // Kept for updateTimer, which refills the holder long after the content is built; dealloc gives
  // the reference back.
  countdownHolder->retain();
  box->addChild(countdownHolder);
  box->addChild(createOffers());
  updateTimer();
  return box;
}

// Replaces the timer instead of correcting it, so each call starts from the seconds EnergyHelper
// reports at that moment. With less than a second to wait, or a full pool, the holder stays empty.
void OutOfEnergyPopup::updateTimer() {
  countdownHolder->removeAllChildren();
  const int32_t seconds = EnergyHelper::getSecondsToNextUnit();
  if (seconds < 1 || EnergyHelper::isFull()) return;
  TimerElement* timer = TimerElement::create()->initWithDuration(nullptr, kSmallFont, seconds);
  timer->setAnchors(CENTER, CENTER);
  timer->setScale(0.7f);
  countdownHolder->addChild(timer);
}

BaseElement* OutOfEnergyPopup::createOffers() {
  VBox* rows = VBox::create()->initWithOffsetAlignWidth(-30, HCENTER, popupMiddleWidth());
  QvString* price = QvString::format(U"%1", kFullRefillPrice);
  std::vector<BaseElement*> buttons = {
      createOfferButton(createOfferCell(kFullCell, price, kFullCellWidthQuad), maxPool(), kButtonFullRefill),
      createOfferButton(createOfferCell(kVideoCell, gameString(kFree), kVideoCellWidthQuad),
                        EnergyHelper::getVideoAdReward(), kButtonVideo)};
  HBox* row = nullptr;
  // Buttons go two to a row. A row is added to the column once it has its second button; an odd
  // last button would leave a row open, which is added after the loop.
  for (BaseElement* button : buttons) {
    if (!row) row = HBox::create()->initWithOffsetAlignHeight(20, VCENTER, 200);
    row->addChild(button);
    if (row->childrenCount() == 2) {
      rows->addChild(row);
      row = nullptr;
    }
  }
  if (row) rows->addChild(row);
  if (RoyalBundleElement::isOnOffer()) {
    // The field stays null while the bundle is not on offer. The reference is held because only
    // the bundle's visual goes into the tree.
    royalBundle = qvRetain(RoyalBundleElement::create()->initWithFlag(true));
    BaseElement* card = drawnAt(royalBundle->getVisual(), RoyalBundleVisualElement::kLargeScale);
    // The rows overlap by their negative spacing; the card keeps clear of the buttons above it.
    rows->nextY += 40;
    rows->addChild(card);
  }
  return rows;
}

// The id serves twice, as the child to keep and as the timeline to play. If the animation cannot
// be made, an empty one stands in and the cell comes back without its label.
BaseElement* OutOfEnergyPopup::createOfferCell(int32_t childId, const QvString* text, int32_t widthQuad) {
  FlashAnimation* cell = createElementKeepingChildren(kAnimation, {childId});
  if (!cell) cell = FlashAnimation::create();
  cell->playTimeline(childId);
  if (BaseElement* holder = cell->getChildWithName(U"_price"_qs)) {
    Text* label = Text::createWithFont(kSmallFont, text);
    const float before = label->width;
    label->fitToWidth(getQuadSize(makeImageId(kStore, widthQuad)).x);
    // Shifts the left-anchored label by half of what the fitting took away: 200 wide before and
    // 150 as drawn gives x = -25.
    label->x = -(before - label->width * label->scaleX) / 2;
    label->color = kBlack;
    label->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
    holder->addChild(label);
  }
  return cell;
}

// Fills the named places of the button's face: the cell, the icon and the amount. A place the face
// lacks is skipped, and the button still works by its id.
BaseElement* OutOfEnergyPopup::createOfferButton(BaseElement* cell, int32_t amount, int32_t id) {
  FlashAnimation* face = createElementKeepingChildren(kAnimation, {kButtonChildren[0], kButtonChildren[1]});
  if (!face) face = FlashAnimation::create();
  face->playTimeline(0);
  if (BaseElement* holder = face->getChildWithName(U"_pay"_qs)) {
    cell->setAnchors(CENTER, CENTER);
    // The cell keeps the pose of its own timeline while the button animates.
    cell->ignoreParentTimelineCommands = true;
    holder->addChild(cell);
  }
  if (BaseElement* holder = face->getChildWithName(U"_powerup_icon"_qs)) {
    const bool video = id == kButtonVideo;
    // Added before the front image and therefore drawn beneath it; only this backing is doubled in
    // size.
    Image* back = Image::createWithResIDQuad(makeImageId(kStore, video ? 111 : 109));
    back->setScale(2);
    back->setAnchors(CENTER, CENTER);
    Image* front = Image::createWithResIDQuad(makeImageId(kStore, video ? 112 : 110));
    front->setAnchors(CENTER, CENTER);
    holder->addChild(back);
    holder->addChild(front);
  }
  if (BaseElement* holder = face->getChildWithName(U"_x_number"_qs)) {
    Text* number = Text::createWithFont(kSmallFont, QvString::format(U"%1", amount));
    number->setAnchors(CENTER, CENTER);
    holder->addChild(number);
  }
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(face, nullptr, 0, 1, id);
  button->delegate = this;
  return button;
}

void OutOfEnergyPopup::onButtonPressed(int32_t buttonId) {
  switch (buttonId) {
    case kButtonVideo:
      // Without an ad the popup stays open under the message; with one it hides even when no
      // delegate is set.
      if (ExternalAdsPresenter::instance()->isAnyAdAvailable()) {
        if (energyDelegate) energyDelegate->onEnergyPopupVideo();
        hide();
      } else {
        Krel2Popup::createNoVideoPopup(nullptr)->showInCurrentView();
      }
      return;
    case kButtonCartoon:
      if (energyDelegate) energyDelegate->onEnergyPopupCartoon();
      return;
    case kButtonHalfRefill:
      // Exactly the price is enough. With fewer coins nothing is spent, the popup stays open and
      // the delegate is asked for the store.
      if (QvCoinsHelper::getCoins() < kHalfRefillPrice) {
        if (energyDelegate) energyDelegate->onEnergyPopupOpenStore(StoreHelper::kCategoryMain, "map_energypopup_half");
        return;
      }
      // Whole-number division: a pool of 5 gives 2.
      return refill(kHalfRefillPrice, maxPool() / 2, "half");
    case kButtonFullRefill:
      if (QvCoinsHelper::getCoins() < kFullRefillPrice) {
        if (energyDelegate) energyDelegate->onEnergyPopupOpenStore(StoreHelper::kCategoryCoins, "map_energypopup_full");
        return;
      }
      return refill(kFullRefillPrice, maxPool(), "full");
    default:
      Krel2Popup::onButtonPressed(buttonId);
  }
}

// Expects the caller to have compared the coins with the price. The flag covers just the add call,
// so an energyChanged that arrives within it finds the pool full without hiding the popup. Passing
// this to the thanks popup brings popupClosed back here, which hides it.
void OutOfEnergyPopup::refill(int32_t price, int32_t amount, const char* type) {
  QvCoinsHelper::consume(price, "energy");
  refilling = true;
  EnergyHelper::add(amount);
  refilling = false;
  ThanksPopup::show(this);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("MAP_ENERGYBUY_ADDED", [type](QvDictionary* parameters) {
    parameters->setObjectForKey(QvString::createWithStdString(type), U"type"_qs);
  });
}

// The amount passed in is ignored; isFull decides. While the pool is not full the countdown is
// rebuilt, even during a refill.
void OutOfEnergyPopup::energyChanged(int32_t) {
  if (!EnergyHelper::isFull()) {
    updateTimer();
  } else if (!refilling) {
    hide();
  }
}

void OutOfEnergyPopup::popupClosed(Popup*) { hide(); }

void OutOfEnergyPopup::dealloc() {
  qvClear(royalBundle);
  qvClear(countdownHolder);
  // The listener has to go before the object does, or a later energy change would call a dead
  // popup.
  EnergyHelper::removeListener(this);
  Krel2Popup::dealloc();
}
