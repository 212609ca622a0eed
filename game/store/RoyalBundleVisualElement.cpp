/*
 * Builds the offer card from the element file's animation and passes its presses on to the offer.
 * The path of the offer's picture decides which set of timelines is loaded; the parts are then
 * filled by looking up named holders in that animation, and the result is wrapped in one button of
 * the card's size. initWithElement has to run first, because the helpers read the element it
 * stores. A holder missing from the animation just leaves its part off the card. A press travels
 * from the button through onButtonPressed to the element's delegate.
 */
#include "game/store/RoyalBundleVisualElement.h"

#include <algorithm>
#include <string>

#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/RoyalBundle.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

namespace {

constexpr int32_t kAtlas = 235, kElementFile = 99;
constexpr int32_t kSmallFont = 110;
constexpr int32_t kCoinQuad = 98;
constexpr int32_t kFirstTapSound = 356;
constexpr int32_t kCentre = BaseElement::CENTER;
// The card's parts in the element file: idle, press and release, with a picture and without.
constexpr StoreCardArt kPictureArt{4, 6, 8}, kPlainArt{3, 5, 7};

// The quads used here are indexes in one atlas; this joins such an index with the atlas to a full
// image id.
int32_t quad(int32_t index) { return makeImageId(kAtlas, index); }

using StoreHelper::namedChild;
using StoreHelper::rgb;

// A null on either side is let through quietly, so callers can hand over the result of a lookup or
// a text builder without testing it.
void centreIn(BaseElement* holder, BaseElement* element) {
  if (!holder || !element) return;
  element->setAnchors(kCentre, kCentre);
  holder->addChild(element);
}

// The offer's downloaded picture; null when the file is missing or is no picture.
Image* pictureOf(QvString* path) {
  Texture2D* texture = createExternalTextureFromFile(path->toStdString());
  return texture ? Image::createWithTexture(texture) : nullptr;
}

// A platform price from the product's record (none without a record), else the coins with the
// coin beside them.
BaseElement* createPrice(const RoyalBundleBase* element) {
  // A cost of -1 marks an item sold for platform money, so its price text comes from the product
  // record and not from a coin count.
  if (element->getCost() == -1) {
    ProductData* product = InAppHelper::instance()->getProductData(makeProductId(element->getAction()));
    return product ? StoreHelper::fittedText(formatPrice(product), rgb(56, 120, 0), getQuadSize(quad(RoyalBundleVisualElement::kPriceWidthQuad)).x)
                   : nullptr;
  }
  // The hex colour is the same green as the platform price above: 38, 78 and 00 are 56, 120 and 0.
  // [i:0] puts the first image of the list, the coin, behind the number.
  QvString* markup = QvString::format(U"[#387800FF]%1[#FFFFFFFF] [i:0]", element->getCost());
  return RichText::createWithImages(markup, kSmallFont, kSmallFont, {quad(kCoinQuad)});
}

}  // namespace

RoyalBundleVisualElement* RoyalBundleVisualElement::create() { return qvAutorelease(new RoyalBundleVisualElement()); }

RoyalBundleVisualElement* RoyalBundleVisualElement::initWithElement(RoyalBundleBase* shown, bool large) {
  BaseElement::init();
  element = shown;
  const Vector size = getQuadSize(quad(kCardQuad));
  setSize(size.x, size.y);
  setAnchors(kCentre, kCentre);
  if (large) setScale(kLargeScale);

  // The path alone picks the layout: an offer whose file cannot be read still gets the picture
  // card, filled with the fallback quad.
  QvString* picture = element->getPicturePath();
  const StoreCardArt art = picture ? kPictureArt : kPlainArt;
  FlashAnimation* body = createFilteredElement(kElementFile, false, {art.idle, art.press, art.release});
  // Without the element file's animation an empty one stands in, so that the button below still
  // has something to wrap and the card can be pressed.
  if (!body) body = FlashAnimation::create();
  body->playTimeline(art.idle);
  if (picture) addPicture(body);
  addTexts(body);

  button = AnimatedButtonEx::createWithAnimation(body, nullptr, art.press, art.release, kBuyButton);
  button->delegate = this;
  // The button places its animation at its corner: the card's parts are laid out about its centre.
  body->setAnchors(kCentre, kCentre);
  // Named by what it sells, as scripts and the crawl find it.
  button->setName(element->getAction());
  // The button takes the card's own size, set from kCardQuad above, so the whole card reacts and
  // not just the price.
  button->setSize(width, height);
  const int8_t buttonAnchor = large ? BaseElement::TOP | BaseElement::HCENTER : kCentre;
  button->setAnchors(buttonAnchor, buttonAnchor);
  addChild(button);
  return this;
}

void RoyalBundleVisualElement::addPicture(BaseElement* body) {
  if (BaseElement* holder = namedChild(body, "_special_offers_img")) {
    Image* image = pictureOf(element->getPicturePath());
    // The size test also guards the two divisions below.
    if (image && image->width > 0 && image->height > 0) {
      // Width and height are scaled apart, so the picture fills the holder even if its proportions
      // change: 400 by 100 in a holder of 200 by 100 is scaled by 0.5 and 1.
      image->setScale(holder->width / image->width, holder->height / image->height);
    } else {
      image = Image::createWithResIDQuad(quad(kPictureFallbackQuad));
    }
    centreIn(holder, image);
  }
  BaseElement* holder = namedChild(body, "_marker_reward_icon");
  BaseElement* icon = holder ? element->createIconElement() : nullptr;
  if (icon && icon->width > 0 && icon->height > 0) {
    // The smaller ratio keeps the icon's proportions and fits it whole: an icon of 60 by 30 in a
    // holder of 120 by 90 gives 3 and 2, so it is drawn at 2.
    icon->setScale(std::min(holder->height / icon->height, holder->width / icon->width));
    centreIn(holder, icon);
  }
}

void RoyalBundleVisualElement::addTexts(BaseElement* body) {
  if (BaseElement* price = createPrice(element)) {
    price->setName(U"cost"_qs);
    price->setScale(priceScale(price->scaleX));
    centreIn(namedChild(body, "_price_special_offers"), price);
  }
  if (QvString* title = element->getTitle()) {
    centreIn(namedChild(body, "_title_special_offers"),
             StoreHelper::fittedText(title, rgb(255, 255, 255), getQuadSize(quad(kTitleWidthQuad)).x, "count"));
  }
  if (QvString* description = element->getDescription()) {
    // The description has to fit this box in both width and height, while the price and title are
    // held to a width.
    const Vector box = getQuadSize(quad(kPriceWidthQuad));
    QvString* markup = QvString::format(U"[#600000FF]%1", description);
    RichText* text = RichText::createFittingWithImages(markup, kSmallFont, kSmallFont, box.x, box.y, 0, 1, {});
    centreIn(namedChild(body, "_text_special_offers"), text);
  }
}

// The id is ignored because the card has a single button.
void RoyalBundleVisualElement::onButtonPressed(int32_t) {
  if (QvF::SoundService* sounds = QvF::installedSoundService()) {
    // The draw is cut to a whole number and added to the first sound: 0 plays 356, 1 plays 357.
    sounds->playSound(kFirstTapSound + static_cast<int32_t>(QvF::Random::uniform(2)), 0, 1.0f);
  }
  // The element is held without a retain, so the card must not be pressed once its element is
  // gone.
  if (element) element->notifyDelegate();
}
