/*
 * Fills the named holders of an animated card with one product's buttons, price, title and
 * picture. Each button draws a fresh id, which a map ties to a copy of the product, so a press
 * finds its product by id and hands it to the callback before it is logged. Without a picture to
 * show, the frame gets a spinner and a listener, which swaps the picture in once the provider
 * reports its file. Fitting a picture is a free function, shared with the cards of MerchLayout.
 */
#include "game/menus/store/MerchCards.h"

#include <algorithm>

#include "game/menus/AnalyticsParams.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/media/BusySpinner.h"
#include "game/menus/MenuSounds.h"
#include "game/play/UIFactory.h"
#include "game/resources/GameStrings.h"
#include "game/store/StoreHelper.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

namespace {

constexpr int32_t kElementFile = 99, kAtlas = 235, kCardTimeline = 64;
constexpr int32_t kBuyString = 82, kInfoQuad = 134, kPlateQuad = 12;
constexpr int8_t kCentre = BaseElement::CENTER;

using StoreHelper::fittedText;
using StoreHelper::namedChild;
using StoreHelper::rgb;

QvString* text(const std::string& utf8) { return QvString::createWithStdString(utf8); }

// A missing holder or element is passed over, so a piece that could not be made leaves a gap
// instead of stopping the card.
void putCentred(BaseElement* holder, BaseElement* element) {
  if (!holder || !element) return;
  element->setAnchors(kCentre, kCentre);
  holder->addChild(element);
}

// The INFO face: the round plate with its "i".
BaseElement* infoFace() {
  Image* plate = Image::createWithResIDQuad(makeImageId(kAtlas, kInfoQuad));
  putCentred(plate, fittedText(text("i"), rgb(101, 43, 24), plate->width));
  return plate;
}

}  // namespace

// Shared by all instances and not reset when a page is built, so a new page's ids do not repeat
// those of the page before. It is raised before use: the first id is 1.
int32_t MerchCards::merchButtonCounter = 0;

MerchCards* MerchCards::create(OpenProduct openProduct) {
  auto* cards = qvAutorelease(new MerchCards());
  cards->init();
  cards->openProduct_ = std::move(openProduct);
  return cards;
}

int32_t MerchCards::addButton(const amazon_shopping::ProductInfo& product, Kind kind) {
  const int32_t id = ++merchButtonCounter;
  buttons_[id] = {product, kind};
  return id;
}

// Null when the card's element tree cannot be built, so the caller has to check. A holder the tree
// lacks only drops its own piece.
BaseElement* MerchCards::createMerchCard(const amazon_shopping::ProductInfo& product) {
  FlashAnimation* tree = createFilteredElement(kElementFile, false, {kCardTimeline});
  if (!tree) return nullptr;
  tree->playTimeline(kCardTimeline);
  // The card takes the plate's size, so that the page's column lays it out.
  BaseElement* card = BaseElement::create();
  const Vector plate = getQuadSize(makeImageId(kAtlas, kPlateQuad));
  card->setSize(plate.x, plate.y);
  putCentred(card, tree);

  if (BaseElement* holder = namedChild(tree, "_btn")) {
    Button* buy = UIFactory::createAnimatedButton74WithText(gameString(kBuyString), addButton(product, kBuy), this);
    // The button fills its place on the card.
    if (buy->width > 0 && buy->height > 0) buy->setScale(std::min(holder->width / buy->width, holder->height / buy->height));
    buy->setName(text("BUY"));
    putCentred(holder, buy);
  }
  if (BaseElement* holder = namedChild(tree, "_info_1")) {
    // Pressed, the face shrinks about a point 10 above its middle.
    BaseElement* pressed = infoFace();
    pressed->setScale(0.9f);
    // Shrinking to 0.9 about the middle brings a point 10 above it to 9 above; moving the face up
    // by 10 * 0.1 = 1 puts that point back.
    pressed->y -= 10 * (1 - 0.9f);
    Button* info = Button::createWithElements(infoFace(), pressed, addButton(product, kInfo));
    info->delegate = this;
    info->setName(text("INFO"));
    putCentred(holder, info);
  }
  if (BaseElement* holder = namedChild(tree, "_price_1")) {
    putCentred(holder, fittedText(text(product.formattedPrice), rgb(101, 43, 24), holder->width));
  }
  if (BaseElement* holder = namedChild(tree, "_text_special_offers_1")) {
    putCentred(holder, fittedText(text(product.title), rgb(255, 255, 255), holder->width));
  }
  if (BaseElement* holder = namedChild(tree, "_special_offers_img_1")) {
    // The picture gets a frame of its own inside the holder, so that the listener can later empty
    // it without touching anything else there.
    BaseElement* frame = BaseElement::create();
    frame->setSize(holder->width, holder->height);
    putCentred(holder, frame);
    if (BaseElement* picture = product.imageLocalFile.empty() ? nullptr : createMerchImage(product, frame)) {
      putCentred(frame, picture);
    } else {
      BaseElement* spinner = BusySpinner::create();
      spinner->color = rgb(241, 140, 57);
      putCentred(frame, spinner);
      // As a child of the frame the listener ends with it at the latest, which is what makes its
      // plain pointer to the frame workable.
      frame->addChild(AmazonProviderListener::create(product, frame));
    }
  }
  return card;
}

void MerchCards::onButtonPressed(int32_t id) {
  const auto found = buttons_.find(id);
  if (found == buttons_.end()) return;
  // The product is copied: opening it may replace this page.
  const MerchButton button = found->second;
  // After this call only the local copy is read, no member: the page, and this object with it, may
  // already be on its way out.
  if (openProduct_) openProduct_(button.product);
  if (button.kind == kBuy) {
    AnalyticsSupervisor::instance()->logEventF2pWithParams("SHOP_PURCHASE_PRESSED", [](QvDictionary* params) {
      AnalyticsParams::putText(params, "screen", "merchandise");
      AnalyticsParams::putInt(params, "sale", 0);
      AnalyticsParams::putText(params, "type", "merchandise");
    });
  } else {
    AnalyticsSupervisor::instance()->logEventF2pWithParams("SHOP_INFO_PRESSED", [](QvDictionary*) {});
    MenuSounds::playTap();
  }
}

void openMerchProduct(const amazon_shopping::ProductInfo& product) {
  MenuSounds::playTap();
  // The address comes from the network: only a web page is opened.
  if (!isWebAddress(product.detailPageUrl)) return;
  QvNative::ApplicationFunctionality::openUrl(QvString::createWithStdString(product.detailPageUrl));
}

// Example: in a frame of 100 by 80, a 200 by 200 picture first gets the scale 100 / 200 = 0.5; its
// height of 100 is over 80, so the scale becomes 80 / 200 = 0.4. A picture without size comes back
// unscaled, as it would divide by zero.
BaseElement* createMerchImage(const amazon_shopping::ProductInfo& product, const BaseElement* frame) {
  QvString* path = cachesPathForName(text(product.imageLocalFile));
  Texture2D* texture = path ? createExternalTextureFromFile(path->toStdString()) : nullptr;
  if (!texture) return nullptr;
  Image* picture = Image::createWithTexture(texture);
  if (picture->width <= 0 || picture->height <= 0) return picture;
  float scale = frame->width / picture->width;
  if (picture->height * scale > frame->height) scale = frame->height / picture->height;
  picture->setScale(scale);
  return picture;
}

AmazonProviderListener* AmazonProviderListener::create(const amazon_shopping::ProductInfo& product, BaseElement* frame) {
  auto* listener = qvAutorelease(new AmazonProviderListener());
  listener->init();
  listener->product_ = product;
  listener->frame_ = frame;
  AmazonShoppingProvider::instance()->addDelegate(listener);
  return listener;
}

// Undoes the registration made in create; without it the provider would keep calling an object
// that is gone.
void AmazonProviderListener::dealloc() {
  AmazonShoppingProvider::instance()->removeDelegate(this);
  BaseElement::dealloc();
}

void AmazonProviderListener::onProductUpdated(AmazonShoppingProvider*, const amazon_shopping::ProductInfo& product) {
  // One picture is enough: later updates are ignored, as are other products and updates that still
  // name no file.
  if (pictured_ || product.asin != product_.asin || product.imageLocalFile.empty()) return;
  BaseElement* picture = createMerchImage(product, frame_);
  // Nothing has changed yet at this point, so when the file cannot be read the spinner stays and
  // the next update tries again.
  if (!picture) return;
  product_ = product;
  pictured_ = true;
  // The frame lets go of its children, this listener among them: it stays until the frame ends.
  retain();
  autorelease();
  // frame_ is read once more below, after the frame has dropped this object; the retain and
  // autorelease above keep the member valid until then.
  frame_->removeAllChildren();
  putCentred(frame_, picture);
}
