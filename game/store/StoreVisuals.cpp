/*
 * Builds the store's two kinds of card by filling a timeline tree with icon, price and sale badge,
 * then wrapping it in an animated button. The state of the item picks three timeline numbers, for
 * idle, press and release, and the same state decides which children are filled. The card is the
 * delegate of its button and of the sale countdown: presses go on to the item's delegate, while
 * the end of the countdown rebuilds a pack card but only edits the texts of a customization card.
 * The item must be set before build, which reads it throughout.
 */
#include "game/store/StoreVisuals.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/resources/GameStrings.h"
#include "game/store/InAppHelper.h"
#include "game/store/InAppPurchase.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreElements.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

namespace {

constexpr int32_t kAtlas = 235;
constexpr int32_t kSmallFont = 110, kBigFont = 106;
constexpr int32_t kBestValueString = 187, kBlitzHatString = 197, kFreeUnitsString = 317;
enum Quad : int32_t {
  kCountPlate = 21, kInfinity = 24, kDefaultMark = 57, kCustomCard = 66, kPackCard = 70, kPriceBox = 72,
  kPlatformPriceBox = 74, kCountBox = 75, kFreeBox = 76, kDescriptionBox = 96
};
constexpr int32_t kCentre = BaseElement::CENTER;
constexpr int32_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;

int32_t quad(int32_t index) { return makeImageId(kAtlas, index); }

using StoreHelper::fittedText;
using StoreHelper::namedChild;
using StoreHelper::rgb;

const RGBAColor kSalePriceColour = rgb(56, 120, 0), kPriceColour = rgb(101, 41, 18);

// Asks less than Sale::isActive: whether the sale is applicable is not checked here. An item
// without a sale counts as not on sale.
bool saleRuns(const StoreAbstractElement* item) {
  const StoreSales::Sale* sale = item->getSale();
  return sale && sale->isRunning() && !sale->wasBought();
}

void addTo(BaseElement* holder, BaseElement* element) {
  if (holder && element) holder->addChild(element);
}

FlashAnimation* cardTree(std::vector<int32_t> timelines) {
  FlashAnimation* tree = createFilteredElement(StoreVisualElement::kElementFile, false, timelines);
  if (tree) tree->setAnchors(kCentre, kCentre);
  return tree;
}

}  // namespace

// ---- StoreVisualElement ---------------------------------------------------------------------------

StoreVisualElement* StoreVisualElement::create() { return qvAutorelease(new StoreVisualElement()); }

// The size has to be set before build, because build gives the button the card's width and height.
StoreVisualElement* StoreVisualElement::initWithElement(StoreElement* shown) {
  BaseElement::init();
  element = shown;
  const Vector size = getQuadSize(quad(kPackCard));
  setSize(size.x, size.y);
  setAnchors(kCentre, kCentre);
  build();
  return this;
}

void StoreVisualElement::dealloc() {
  // A countdown of the card may still name it as its delegate: the timers die with the content.
  StoreVisualElementBase::dealloc();
}

// The free units only shift each number by one, however many there are. A platform-priced pack
// with 3 free units gives {9 + 1, 13 + 1, 17 + 1} = {10, 14, 18} without a sale and {43, 45, 47}
// during one. A cost of -1 marks the platform price. Pass null for priceChild when only the art is
// wanted.
StoreCardArt StoreVisualElement::chooseArt(const StoreElement* shown, const char** priceChild) {
  const bool onSale = saleRuns(shown);
  const bool platformPrice = shown->getCost() == -1;
  const int32_t free = shown->getFreeCount() >= 1 ? 1 : 0;
  if (priceChild) *priceChild = platformPrice ? "_real_currency" : "_price";
  if (!onSale) {
    return platformPrice ? StoreCardArt{9 + free, 13 + free, 17 + free} : StoreCardArt{1 + free, 11 + free, 15 + free};
  }
  return platformPrice ? StoreCardArt{42 + free, 44 + free, 46 + free} : StoreCardArt{36 + free, 38 + free, 40 + free};
}

// Serves both the first build and later rebuilds, told apart by whether a button exists already.
// The art is chosen anew each time, so a sale that has ended since drops out of the look.
void StoreVisualElement::build() {
  const char* priceChild = "_price";
  art = chooseArt(element, &priceChild);
  const bool rebuild = button != nullptr;
  // The old button is marked rather than deleted here, since timerFinished can lead to this line
  // from a countdown that sits inside that button's content.
  if (rebuild) button->markForRemoval();
  content = createContent(priceChild);
  // If the tree could not be made, an empty element takes its place, so the button and the calls
  // below still have content to work on.
  if (!content) content = BaseElement::create();
  button = AnimatedButtonEx::createWithAnimation(content, nullptr, art.press, art.release, 0);
  button->setAnchors(kCentre, kCentre);
  button->setSize(width, height);
  button->delegate = this;
  content->setAnchors(kCentre, kCentre);
  // A rebuilt card enters through its release timeline instead of idle: a coin pack without free
  // units or sale plays 1 the first time and 15 after a rebuild.
  content->playTimeline(rebuild ? art.release : art.idle);
  addChild(button);
}

BaseElement* StoreVisualElement::createContent(const char* priceChild) {
  FlashAnimation* tree = cardTree({art.idle, art.press, art.release});
  if (!tree) return nullptr;
  if (BaseElement* bestValue = namedChild(tree, "best_value")) {
    bestValue->setEnabled(element->bestValue);
    // A badge that is switched off also ignores its parent's timeline commands, so that playing
    // the card's timelines does not reach it.
    bestValue->ignoreParentTimelineCommands = !element->bestValue;
    BaseElement* holder = namedChild(bestValue, "_best_value");
    if (element->bestValue && holder) addTo(holder, fittedText(gameString(kBestValueString), rgb(155, 29, 62), holder->width, nullptr));
  }
  if (namedChild(tree, "_icons_btn")) {
    BaseElement* iconHolder = namedChild(tree, "_powerup_icon");
    if (BaseElement* icon = iconHolder ? StoreHelper::createIcon(element->icon) : nullptr) {
      // Centred in its holder: our icon quads are each drawn about their own centre.
      icon->setAnchors(kCentre, kCentre);
      iconHolder->addChild(icon);
    }
    const bool platform = element->getCost() == -1;
    QvString* price = nullptr;
    if (platform) {
      // The platform price comes from the product data. While there is none for this product,
      // price stays null and the card is shown without a price text.
      ProductData* product = InAppHelper::instance()->getProductData(makeProductId(element->getAction()));
      if (product) price = formatPrice(product);
    } else {
      price = QvString::createWithStdString(std::to_string(element->getCost()));
    }
    BaseElement* holder = namedChild(tree, priceChild);
    if (price && holder) {
      Text* text = fittedText(price, saleRuns(element) ? kSalePriceColour : kPriceColour,
                              getQuadSize(quad(platform ? kPlatformPriceBox : kPriceBox)).x, "cost");
      // The fitted scale is capped and then reduced: a text that fits at 1 is drawn at 0.75 -
      // 0.075 = 0.675, one fitted to 0.6 at 0.525.
      if (text) text->setScale(priceScale(text->scaleX));
      addTo(holder, text);
    }
  }
  // Passing the card as countdown listener is what makes timerFinished run, and with it the
  // rebuild, when the sale's time is up.
  if (saleRuns(element)) element->getSale()->addSaleBadge(tree, this);
  if (BaseElement* infinity = namedChild(tree, "_infinity")) {
    // A count of -1 means unlimited: the infinity mark replaces the plate, and the early return
    // leaves out both the "x" number and the free units.
    if (element->getCount() == -1) {
      Image* mark = Image::createWithResIDQuad(quad(kInfinity));
      mark->setAnchors(kCentre, kCentre);
      infinity->addChild(mark);
      return tree;
    }
    Image* plate = Image::createWithResIDQuad(quad(kCountPlate));
    plate->setAnchors(kCentre, kCentre);
    infinity->addChild(plate);
    addTo(namedChild(tree, "_x_number"),
          fittedText(QvString::createWithStdString("x" + std::to_string(element->getCount())), rgb(255, 255, 255),
                     getQuadSize(quad(kCountBox)).x, "count"));
    const int32_t free = element->getFreeCount();
    if (free >= 1) {
      addTo(namedChild(tree, "_bonus"), fittedText(QvString::format(gameString(kFreeUnitsString), QvString::createWithStdString(std::to_string(free))),
                                              rgb(255, 224, 67), getQuadSize(quad(kFreeBox)).x, "freeCount"));
    }
  }
  return tree;
}

// Acts only on a bought sale. A sale that merely runs out is handled by timerFinished.
void StoreVisualElement::refreshAfterSale() {
  const StoreSales::Sale* sale = element ? element->getSale() : nullptr;
  if (sale && sale->wasBought()) build();
}

void StoreVisualElement::onButtonPressed(int32_t) {
  if (element) element->notifyDelegate();
}

void StoreVisualElement::timerFinished(TimerElement*) { build(); }

// The three flags are not used: the twin builds its own content and button from the same element,
// then takes over this card's properties.
BaseElement* StoreVisualElement::copy(bool, bool, bool) {
  StoreVisualElement* twin = create()->initWithElement(element);
  copyPropertiesTo(twin, false, false, false);
  return twin;
}

// ---- StoreVisualCustom ----------------------------------------------------------------------------

StoreVisualCustom* StoreVisualCustom::create() { return qvAutorelease(new StoreVisualCustom()); }

StoreVisualCustom* StoreVisualCustom::initWithCustom(StoreCustom* shown) {
  BaseElement::init();
  custom = shown;
  build();
  return this;
}

// Owning the item outranks a sale, so an owned item on sale gets the owned art. The worn look
// differs from the merely owned one in idle and release but shares press 53.
StoreCardArt StoreVisualCustom::artOf(const StoreCustom* shown) {
  if (shown->owned) return shown->active ? StoreCardArt{60, 53, 55} : StoreCardArt{52, 53, 54};
  if (saleRuns(shown)) return {56, 57, 58};
  return {48, 49, 50};
}

StoreCardArt StoreVisualCustom::chooseArt() {
  const int32_t state = PurchaseHelper::getAmount(custom->getAction());
  // An amount of 0 leaves owned as it was, while active is set afresh each time. An amount of 1
  // gives owned but not active, so {52, 53, 54}; an amount of 2 gives {60, 53, 55}.
  if (state != 0) custom->owned = true;
  custom->active = state == 2;
  art = artOf(custom);
  if (button) button->setTouchTimelines(art.press, art.release);
  return art;
}

void StoreVisualCustom::build() {
  content = createContent();
  if (!content) content = BaseElement::create();
  button = qvAutorelease(new AnimatedButtonEx());
  // The press and release numbers given here are provisional. chooseArt below replaces them, which
  // is why it must run after the button exists.
  button->initWithAnimation(content, nullptr, 49, 50, 0);
  button->setAnchors(kCentre, kCentre);
  const Vector size = getQuadSize(quad(kCustomCard));
  button->setSize(size.x, size.y - 30);
  button->delegate = this;
  chooseArt();
  content->setAnchors(kCentre, kCentre);
  content->playTimeline(art.idle);
  setSize(button->width, button->height);
  setAnchors(kCentre, kCentre);
  addChild(button);
}

BaseElement* StoreVisualCustom::createContent() {
  std::vector<int32_t> timelines;
  if (custom->owned) {
    timelines = {52, 53, 54, 55, 60, 61};
  } else if (saleRuns(custom)) {
    timelines = {56, 57, 58, 59};
  } else {
    // An item not yet owned also gets the owned and worn timelines, so chooseArt can switch the
    // button to them after a purchase without a new tree.
    timelines = {48, 49, 50, 51, 52, 53, 54, 55, 60, 61};
  }
  FlashAnimation* tree = cardTree(timelines);
  if (!tree) return nullptr;
  if (custom->icon == 8 || custom->icon == 13 || custom->icon == 18) {
    Image* mark = Image::createWithResIDQuad(quad(kDefaultMark));
    mark->setAnchors(kCentre, kCentre);
    addTo(namedChild(tree, "_default_customisation"), mark);
  }
  if (BaseElement* icon = StoreHelper::createIcon(custom->icon)) {
    icon->setAnchors(kCentre, kCentre);
    addTo(namedChild(tree, "_preview_icon"), icon);
  }
  BaseElement* descriptionHolder = namedChild(tree, "_custom_discription");
  if (descriptionHolder && custom->description) {
    std::vector<int32_t> images;
    for (int32_t icon : {custom->descIcon1, custom->descIcon2}) {
      // Icons that are unset or have no image are skipped, so the text may receive none, one or
      // two images.
      if (icon > 0 && StoreHelper::getIconImage(icon) >= 0) images.push_back(StoreHelper::getIconImage(icon));
    }
    RichText* text = RichText::createWithImages(custom->description, kSmallFont, kBigFont, images);
    if (text) {
      text->color = rgb(255, 248, 191);
      text->setAnchors(kCentre, kCentre);
      const Vector box = getQuadSize(quad(kDescriptionBox));
      // Shrinks the text to fit both ways but never enlarges it. A 400 by 80 text in a 300 by 100
      // box gets min(1, 0.75, 1.25) = 0.75. A zero width or height counts as 1, which avoids
      // dividing by zero.
      const float scale = std::min({1.0f, text->width > 0 ? box.x / text->width : 1.0f, text->height > 0 ? box.y / text->height : 1.0f});
      text->setScale(scale);
      descriptionHolder->addChild(text);
    }
  }
  setPriceText(namedChild(tree, "_price"));
  if (saleRuns(custom)) custom->getSale()->addSaleBadge(tree, this);
  return tree;
}

// Finds the text by its name "price" and reuses it, so refreshPrice changes the existing text
// instead of adding a second one.
void StoreVisualCustom::setPriceText(BaseElement* holder) {
  if (!holder) return;
  const bool blitzHat = StoreHelper::isBlitzHat(custom->getAction());
  QvString* price = blitzHat ? gameString(kBlitzHatString) : QvString::createWithStdString(std::to_string(custom->getCost()));
  Text* text = dynamic_cast<Text*>(namedChild(holder, "price"));
  if (!text) {
    text = Text::createWithFont(kSmallFont, price);
    if (!text) return;
    text->setName(QvString::createWithUtf8("price", -1));
    text->setAlign(Text::kLeft);
    text->setAnchors(kCentre, kCentre);
    holder->addChild(text);
  } else {
    text->setString(price);
  }
  text->color = custom->getSale() ? kSalePriceColour : kPriceColour;
  // A reused text still has its last scale, so fitting starts again from 1. The result is then
  // capped: 0.9 becomes 0.75, 0.6 stays.
  text->setScale(1);
  text->fitToWidth(getQuadSize(quad(kPriceBox)).x);
  if (text->scaleX > 0.75f) text->setScale(0.75f);
}

void StoreVisualCustom::refreshPrice() {
  setPriceText(namedChild(content, "_price"));
  // The "percent" text exists only if a badge was added, so the cast may give null and the line
  // then does nothing.
  if (Text* percent = dynamic_cast<Text*>(namedChild(content, "percent"))) percent->setString(QvString::createWithUtf8("0%", -1));
}

void StoreVisualCustom::onButtonPressed(int32_t) {
  if (custom && custom->delegate) custom->delegate->onStoreCustomPressed(custom, 0);
}
