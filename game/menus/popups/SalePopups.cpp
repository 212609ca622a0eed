/*
 * Puts the sale offers of the map on screen and turns their buttons into store visits or
 * purchases. A concrete popup opens its sale or writes its preference flag, picks a picture, and
 * hands both texts and picture to the shared layout in initWithTexts. Presses then meet in
 * SalePopup::onButtonPressed, which filters them and asks the subclass's act, whose result decides
 * whether the popup hides. Items embedded as pictures report their own buy press into that same
 * path. The bundle popup stands apart: it frames itself and hides through a callback from its
 * element.
 */
#include "game/menus/popups/SalePopups.h"

#include <string>

#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/menus/popups/ThanksPopup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreSales.h"
#include "game/store/RoyalBundle.h"
#include "game/store/RoyalBundleVisualElement.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreXMLParser.h"
#include "game/play/UIFactory.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"

using namespace PopupWidgets;

namespace {

constexpr int32_t kSaleTitle = 155, kPowerupTitle = 156, kBuyNow = 167;
constexpr int32_t kFingertraceText = 73, kHatText = 63, kPowerupText = 163, kBundleTitle = 221;
constexpr int32_t kTraceBackdrop = 88, kTracePad = 89, kTraceStreak = 90, kTraceIcon = 47;
constexpr float kPowerupPictureScale = 1.2f, kBackdropSpan = 1.5f;
constexpr int32_t kHatCount = 7;

// The quads of the frame atlas serve as layout marks: the code below uses differences between
// their offsets, so positions follow the artwork.
Vector popupQuadOffset(int32_t quad) { return getQuadOffset(makeImageId(Krel2Popup::kFrameResource, quad)); }
int32_t storeQuad(int32_t quad) { return makeImageId(kStore, quad); }

Preferences* prefs() { return Preferences::sharedInstance; }

// Without a Preferences instance the flag is skipped and the popup still opens.
void setFlag(QvString* key, bool value) {
  if (prefs()) prefs()->setBool(value, key, false);
}

// An element's height does not include its own scale, so stacking has to multiply: height 100 at
// scaleY 1.2 takes up 120.
float drawnHeight(const BaseElement* element) { return element->height * element->scaleY; }

// Null markup becomes an empty text, so the layout still has an element to measure and place; the
// coins popup relies on this for its body.
RichText* popupText(const QvString* markup, float width) {
  const QvString* shown = markup ? markup : QvString::createWithUtf8("", -1);
  return fittingText(shown, kBigFont, kSmallFont, width, ScreenSizeMgr::instance().extendedSize.y, 0, 1);
}

// A plain coloured square that stands where a picture is missing, so the vertical stacking needs
// no special case.
BaseElement* placeholder() {
  RectangleElement* box = RectangleElement::create();
  box->setSize(SalePopup::kPlaceholderSide, SalePopup::kPlaceholderSide);
  box->ownColor = StoreHelper::rgb(208, 231, 247);
  return box;
}

// The sale of this id opened for a day from now; the store's configuration is read afresh, so
// the item shows the sale that was just opened. Null without the sale or its item.
// The popup holds the item (retained) and hears its presses; the item's card is the picture.
template <class Item, class Listener>
BaseElement* embedItemOnFreshSale(int32_t saleId, Item*& item, Listener* listener) {
  // Opening the sale comes before the parser is created, because the parser's elements must
  // reflect the sale.
  StoreSales::instance()->startSaleNow(saleId, SalePopup::kSaleWindowSeconds);
  StoreXMLParser* parser = qvRetain(StoreXMLParser::create());
  StoreSales::Sale* sale = StoreSales::instance()->findSaleById(saleId);
  // The sale and its store entry are matched by action; either one missing leaves the item null.
  XMLNode* node = sale ? StoreHelper::findElementByAction(parser->getRoot(), sale->action) : nullptr;
  item = node ? qvRetain(Item::createWithXMLNode(node, parser->getStrings(), sale)) : nullptr;
  // The parser goes only after the item was built, since the node and the strings passed to it
  // come from the parser.
  qvRelease(parser);
  if (!item) return nullptr;
  item->setDelegate(listener);
  return item->getVisual();
}

// The item may be held elsewhere too, and it knows its listener by a bare pointer. The delegate is
// therefore cut before the popup gives up its reference, or a later press could reach a destroyed
// popup.
template <class Item>
void releaseItem(Item*& item) {
  if (item) {
    item->setDelegate(nullptr);
    item->releaseVisual();
  }
  qvClear(item);
}

// One row per power-up: the short product name, the string entry of its name, its quad on the
// store atlas, and the store section the long button opens.
struct PowerupOffer {
  const char* product;
  int32_t nameString;
  int32_t quad;
  StoreHelper::CategoryType category;
  StoreHelper::SubCategoryType subCategory;
};
// The order is the numbering of the kinds, starting at kFirstPowerupKind. Kind 4 gives index 2,
// the teleports, with string 191, quad 28 and subcategory 2. Inserting a row in the middle would
// shift every kind after it.
constexpr PowerupOffer kPowerupOffers[] = {
    {"balloons", 188, 27, StoreHelper::kCategoryPowerups, 1},
    {"hints", 178, 26, StoreHelper::kCategoryHints, 0},
    {"teleports", 191, 28, StoreHelper::kCategoryPowerups, 2},
    {"bombs", 189, 25, StoreHelper::kCategoryPowerups, 3},
};
constexpr int32_t kFirstPowerupKind = 2;

// Kinds outside the table give null: kind 1 becomes index -1, kind 6 index 4, one past the last
// row. Callers must check.
const PowerupOffer* powerupOffer(int32_t kind) {
  const int32_t index = kind - kFirstPowerupKind;
  if (index < 0 || index >= static_cast<int32_t>(std::size(kPowerupOffers))) return nullptr;
  return &kPowerupOffers[index];
}

}  // namespace

// ---- SalePopup ----------------------------------------------------------------------------------

SalePopup* SalePopup::initWithTexts(SalePopupDelegate* delegate, const QvString* title, const QvString* text,
                                    const QvString* buttonText, BaseElement* picture) {
  saleDelegate = delegate;
  // Leaves 30 units free on each side of the frame's middle piece.
  const float width = getQuadSize(makeImageId(kFrameResource, kMiddlePiece)).x - 60;
  RichText* titleText = popupText(title, width);
  RichText* bodyText = popupText(text, width);
  if (!picture) picture = placeholder();

  BaseElement* container = BaseElement::create();
  for (BaseElement* part : {static_cast<BaseElement*>(titleText), picture, static_cast<BaseElement*>(bodyText)}) {
    part->setAnchors(TOP | HCENTER, TOP | HCENTER);
  }
  container->setAnchors(TOP | HCENTER, TOP | HCENTER);
  container->y = popupQuadOffset(12).y - popupQuadOffset(11).y - 10;
  // Added to the picture's y rather than assigned, so an offset set beforehand survives. The coins
  // popup sets -20: under a title 100 high the picture lands at -20 + 155 = 135. The body is
  // placed from the picture's final y, so it moves along.
  picture->y += drawnHeight(titleText) + 55;
  bodyText->y = picture->y + drawnHeight(picture) + 20;
  // The body is the lowest part, so its bottom edge is the container's height; the frame's height
  // below depends on it.
  container->setSize(width, bodyText->y + drawnHeight(bodyText));
  container->addChild(titleText);
  container->addChild(picture);
  container->addChild(bodyText);

  BaseElement* button = UIFactory::createAnimatedButton70WithText(buttonText, kStoreButton, this);
  // The button's centre sits on the popup's bottom edge and is then shifted by the distance
  // between two marks of the atlas.
  button->setAnchors(CENTER, BOTTOM | HCENTER);
  button->y = popupQuadOffset(13).y - popupQuadOffset(10).y;

  const float containerBottom = container->y + container->height;
  // The frame is sized from the finished container, hence the late call, and is added before
  // container and button so that they lie on top of it.
  frame(this, popupQuadOffset(10).y + containerBottom - popupQuadOffset(9).y + 15, true);
  addChild(container);
  addChild(button);
  return this;
}

SalePopup* SalePopup::initWithTextsAndImageId(SalePopupDelegate* delegate, const QvString* title, const QvString* text,
                                              const QvString* buttonText, int32_t imageId) {
  // An image that cannot be had ends like -1: a null picture, for which initWithTexts puts in the
  // placeholder.
  return initWithTexts(delegate, title, text, buttonText, imageId == -1 ? nullptr : imageIfPresent(imageId));
}

// The index is checked first, so a popup whose show timeline has not been added yet counts as not
// flying.
bool SalePopup::flyingIn() const {
  return showTimelineIndex < timelinesCount() && isTimelinePlaying(showTimelineIndex);
}

void SalePopup::onButtonPressed(int32_t buttonId) {
  // Only the two acting buttons are handled here. Other buttons, and presses during the flight in
  // or after removal, go to the base class unchanged.
  const bool acts = buttonId == kStoreButton || buttonId == kBuyInsideButton;
  if (!acts || flyingIn() || isMarkedForRemoval()) {
    Krel2Popup::onButtonPressed(buttonId);
    return;
  }
  // The delegate called from act, or hide itself, may drop the last outside reference, and this
  // method still uses the popup afterwards.
  QvRef<SalePopup> keepAlive(this);
  lastButtonId = buttonId;
  // The engine's popup records the button its close is reported with; the closer is not told,
  // the sale delegate answers this button.
  PopupDelegate* closer = delegate;
  // The pointer is put back straight after the call, so only this one report is withheld from the
  // closer.
  delegate = nullptr;
  Popup::onButtonPressed(buttonId);
  delegate = closer;
  if (!saleDelegate) {
    // Opened without a screen to lead to (the debug screen): the buttons only close.
    Krel2Popup::onButtonPressed(kCloseButtonId);
    return;
  }
  // A false answer keeps the popup open; the subclass then has to call hide itself, as the coins
  // popup does after a successful purchase.
  if (act(buttonId)) hide();
}

void SalePopup::openStore(StoreHelper::CategoryType category, StoreHelper::SubCategoryType subCategory) {
  if (saleDelegate) saleDelegate->onSalePopupOpenStore(this, category, subCategory);
}

// ---- FingertraceSalePopup -----------------------------------------------------------------------

FingertraceSalePopup* FingertraceSalePopup::create() { return qvAutorelease(new FingertraceSalePopup()); }

// Layers the picture from back to front: backdrop, doubled pad, two streak halves, icon. An image
// that is missing is left out and the others keep their places, as each is anchored to the centre.
BaseElement* FingertraceSalePopup::createPicture() {
  const Vector pad = getQuadSize(storeQuad(kTracePad));
  BaseElement* picture = BaseElement::create();
  picture->setSize(pad.x * 2, pad.y * 2);
  Image* backdrop = imageIfPresent(storeQuad(kTraceBackdrop));
  if (backdrop && backdrop->width > 0) {
    // The backdrop is the store's section plate: a band behind the pad rather than doubled.
    backdrop->setAnchor(CENTER);
    // Makes the backdrop one and a half times as wide as the picture: with a picture of 200 and a
    // backdrop of 300 the scale is 1.5 * 200 / 300 = 1. The width test above keeps the division
    // from zero.
    backdrop->setScale(kBackdropSpan * picture->width / backdrop->width);
    picture->addChild(backdrop);
  }
  if (Image* padImage = imageIfPresent(storeQuad(kTracePad))) {
    padImage->setAnchor(CENTER);
    padImage->setScale(2);
    picture->addChild(padImage);
  }
  if (Image* left = imageIfPresent(storeQuad(kTraceStreak))) {
    // The left half ends at the centre and its mirror image starts there, so one quad gives both
    // sides.
    left->setAnchors(RIGHT | VCENTER, CENTER);
    picture->addChild(left);
  }
  if (Image* right = mirrored(imageIfPresent(storeQuad(kTraceStreak)))) {
    right->setAnchors(LEFT | VCENTER, CENTER);
    // Pulls the right half one unit over the left, so the two overlap instead of merely touching.
    right->x = -1;
    picture->addChild(right);
  }
  if (Image* icon = imageIfPresent(storeQuad(kTraceIcon))) {
    icon->setAnchor(CENTER);
    picture->addChild(icon);
  }
  return picture;
}

FingertraceSalePopup* FingertraceSalePopup::initWithDelegate(SalePopupDelegate* delegate) {
  StoreSales::instance()->startSaleNow(kSaleId, kSaleWindowSeconds);
  setFlag(PREFS_TARGETSALE_FINGERTRACE_POPUP, true);
  initWithTexts(delegate, gameString(kSaleTitle), gameString(kFingertraceText), gameString(kBuyNow), createPicture());
  setName(QvString::createWithUtf8(kName, -1));
  return this;
}

// Returns true for either button, so the popup goes even when no store was opened.
bool FingertraceSalePopup::act(int32_t buttonId) {
  if (buttonId == kStoreButton) openStore(StoreHelper::kCategorySale, 0);
  return true;
}

// ---- CoinsSalePopup -----------------------------------------------------------------------------

CoinsSalePopup* CoinsSalePopup::create() { return qvAutorelease(new CoinsSalePopup()); }

// The embedded item has to exist before the layout, as its card is the picture. If the sale or
// item is missing, the picture is null and the placeholder appears, while the long button still
// leads to the coins.
CoinsSalePopup* CoinsSalePopup::initWithDelegate(SalePopupDelegate* delegate) {
  setFlag(PREFS_TARGETSALE_COINS_POPUP, true);
  BaseElement* picture = embedItemOnFreshSale(kSaleId, element, this);
  if (element) element->coinsSource = kCoinsSource;
  if (picture) picture->y -= 20;
  initWithTexts(delegate, gameString(kSaleTitle), nullptr, gameString(kBuyNow), picture);
  setName(QvString::createWithUtf8(kName, -1));
  return this;
}

// The item is let go before the base class tears down, while the popup is still whole.
void CoinsSalePopup::dealloc() {
  releaseItem(element);
  SalePopup::dealloc();
}

// Value 0 is the item's buy press. Sending it through onButtonPressed gives it the same checks as
// the long button, including the one for the flight in; other values are ignored.
void CoinsSalePopup::onStoreElementPressed(StoreElement*, int32_t value) {
  if (value == 0) onButtonPressed(kBuyInsideButton);
}

bool CoinsSalePopup::act(int32_t buttonId) {
  if (buttonId == kStoreButton) {
    openStore(StoreHelper::kCategoryCoins, 0);
    return true;
  }
  // The popup waits for the purchase's answer.
  onElementBuyPressed();
  return false;
}

// The processing overlay goes up before buy, so an answer that comes during the call still finds
// it to hide. When buy returns false it is taken down here; otherwise the purchase callbacks below
// do that.
void CoinsSalePopup::onElementBuyPressed() {
  if (!element) return;
  Krel2ProcessingSupervisor::instance().show();
  if (!element->buy(this)) Krel2ProcessingSupervisor::instance().hide();
}

void CoinsSalePopup::purchaseSucceeded(QvString*) {
  // Whatever the product, the catalogue credited what it sold; this popup only thanks and goes.
  ThanksPopup::show(nullptr);
  MenuSounds::play(kPurchaseSound);
  hide();
  Krel2ProcessingSupervisor::instance().hide();
}

// The popup stays open, so the player can try again.
void CoinsSalePopup::purchaseCancelled(QvString*) { Krel2ProcessingSupervisor::instance().hide(); }

void CoinsSalePopup::purchaseFailed(QvString*, QvString* message) {
  // Status 0 is treated as having no connection and gets the game's own offline message; otherwise
  // the message handed in is displayed.
  if (QvNative::getReachabilityStatus() != 0) {
    AlertPresenter::create()->showPopupWithTitle(U"Error"_qs, message, nullptr);
  } else {
    createMessagePopup(gameString(kOfflineString), true, false)->showInCurrentView();
  }
  Krel2ProcessingSupervisor::instance().hide();
}

// ---- HatSalePopup -------------------------------------------------------------------------------

HatSalePopup* HatSalePopup::create() { return qvAutorelease(new HatSalePopup()); }

HatSalePopup* HatSalePopup::initWithDelegate(SalePopupDelegate* delegate) {
  setFlag(PREFS_TARGETSALE_HAT_POPUP, true);
  BaseElement* picture = embedItemOnFreshSale(kSaleId, custom, this);
  initWithTexts(delegate, gameString(kSaleTitle), gameString(kHatText), gameString(kBuyNow), picture);
  setName(QvString::createWithUtf8(kName, -1));
  return this;
}

void HatSalePopup::dealloc() {
  releaseItem(custom);
  SalePopup::dealloc();
}

void HatSalePopup::onStoreCustomPressed(StoreCustom*, int32_t value) {
  if (value == 0) onButtonPressed(kBuyInsideButton);
}

// Coins are spent at once, with no answer to wait for, so the popup hides after either button.
bool HatSalePopup::act(int32_t buttonId) {
  if (buttonId == kStoreButton) {
    openStore(StoreHelper::kCategorySale, 0);
  } else {
    onCustomBuyPressed();
  }
  return true;
}

void HatSalePopup::onCustomBuyPressed() {
  if (!custom) return;
  // A refused purchase leads to the coin section, and the hats' states below stay as they were.
  if (!custom->buy(nullptr)) {
    openStore(StoreHelper::kCategoryCoins, 0);
    return;
  }
  // Leaves the bought hat as the only active one. If hat3 was bought while hat5 was active, hat5
  // drops to owned; hat3 is passed over by the action comparison, which needs full product ids on
  // both sides. A hat numbered above kHatCount would not be reset.
  for (int32_t hat = 1; hat <= kHatCount; ++hat) {
    QvString* other = makeProductId(QvString::createWithStdString("hat" + std::to_string(hat)));
    if (!other->isEqualToString(custom->getAction()) && PurchaseHelper::getAmount(other) == PurchaseHelper::kActive) {
      PurchaseHelper::setState(other, PurchaseHelper::kOwned, false);
    }
  }
}

// ---- PowerupSalePopup ---------------------------------------------------------------------------

PowerupSalePopup* PowerupSalePopup::create() { return qvAutorelease(new PowerupSalePopup()); }

QvString* PowerupSalePopup::productOfKind(int32_t kind) {
  const PowerupOffer* offer = powerupOffer(kind);
  return offer ? makeProductId(QvString::createWithUtf8(offer->product, -1)) : nullptr;
}

PowerupSalePopup* PowerupSalePopup::initWithDelegate(SalePopupDelegate* delegate, int32_t powerupKind) {
  kind = powerupKind;
  // Set before the offer is looked up, so that a popup of an unknown kind has its name when the
  // method returns early.
  setName(QvString::createWithUtf8(kName, -1));
  const PowerupOffer* offer = powerupOffer(kind);
  if (!offer) return this;
  // The product id is formatted into the key, giving each power-up its own flag. It is written
  // false here, whereas the finger trace, coins and hat popups write theirs true.
  setFlag(QvString::format(PREFS_TARGETSALE_POWERUP_POPUP, productOfKind(kind)), false);
  QvString* title = QvString::format(gameString(kPowerupTitle), gameString(offer->nameString));
  initWithTexts(delegate, title, gameString(kPowerupText), gameString(kBuyNow),
                drawnAt(imageIfPresent(storeQuad(offer->quad)), kPowerupPictureScale));
  setName(QvString::createWithUtf8(kName, -1));
  return this;
}

// An unknown kind opens nothing, yet the popup still hides.
bool PowerupSalePopup::act(int32_t buttonId) {
  const PowerupOffer* offer = powerupOffer(kind);
  if (buttonId == kStoreButton && offer) openStore(offer->category, offer->subCategory);
  return true;
}

// ---- SuperiorBundlePopup ------------------------------------------------------------------------

SuperiorBundlePopup* SuperiorBundlePopup::create() { return qvAutorelease(new SuperiorBundlePopup()); }

SuperiorBundlePopup* SuperiorBundlePopup::initWith() {
  constexpr float kTitleScale = 0.8f, kGap = 20, kFoot = 30;
  const float width = popupQuadOffset(9).x + 30 - popupQuadOffset(12).x;
  // The title is fitted to a width enlarged by the scale it is later drawn at: 400 / 0.8 = 500 for
  // fitting, back to 400 when drawn.
  BaseElement* title =
      drawnAt(fittingText(gameString(kBundleTitle), kBigFont, kBigFont, width / kTitleScale, 500, 0.5f, 1), kTitleScale);
  bundle = qvRetain(RoyalBundleElement::create()->initWithFlag(true));
  // The callback holds a bare pointer to the popup, so dealloc must clear it. The delay leaves the
  // card visible for a moment after the purchase.
  bundle->onBought = [this] { addDeferredCommand(kHideDelay, false, [this] { hide(); }); };
  BaseElement* card = drawnAt(bundle->getVisual(), RoyalBundleVisualElement::kLargeScale);

  BaseElement* box = BaseElement::create();
  for (BaseElement* part : {title, card}) part->setAnchors(TOP | HCENTER, TOP | HCENTER);
  card->y = title->height + kGap;
  box->setSize(width, card->y + card->height + kGap + kFoot);
  box->addChild(title);
  box->addChild(card);
  box->setAnchor(CENTER);

  // The same margin is kept above and below the centred box: a margin of 40 around a box of 500
  // asks for a frame of 580.
  const float margin = popupQuadOffset(12).y - popupQuadOffset(11).y - 25;
  frame(this, 2 * margin + box->height, true);
  addChild(box);
  setName(QvString::createWithUtf8(kName, -1));
  return this;
}

void SuperiorBundlePopup::dealloc() {
  // The bundle may outlive the popup if something else retains it, so its callback is removed
  // before the reference is dropped.
  if (bundle) bundle->onBought = nullptr;
  qvClear(bundle);
  Krel2Popup::dealloc();
}
