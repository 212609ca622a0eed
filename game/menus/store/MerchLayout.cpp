/*
 * Builds the merchandise page: a panel with a header and a scrolling column holding one card for
 * each product the provider lists at that moment. Presses travel upwards, from a card's buttons to
 * the card, from there to the page, and on to the page's delegate. The close button reports at
 * once, while a tab button first plays the hide timelines and is reported when the page's own has
 * ended. The timelines are made in init, so show has to come after it. Cards also listen to the
 * provider and exchange the shine for the picture when its file arrives.
 */
#include "game/menus/store/MerchLayout.h"

#include <algorithm>

#include "game/menus/MenuSounds.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/menus/store/MerchCards.h"
#include "game/menus/store/OverlayItems.h"
#include "game/menus/store/StoreLayouts.h"
#include "game/play/UIFactory.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TiledImages.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kCentre = BaseElement::CENTER;
constexpr int32_t kTop = BaseElement::TOP, kBottom = BaseElement::BOTTOM, kLeft = BaseElement::LEFT,
                  kRight = BaseElement::RIGHT, kHCentre = BaseElement::HCENTER;
// Height shared by header and list, and both builders compute from it. With a header 80 high the
// list box gets 700 - 80 + 20 = 640 and its area is centred 30 below the panel's middle, while the
// header's centre goes to -(620 / 2 + 30) = -340.
constexpr float kListRoom = 700;
constexpr int32_t kTitleString = 384;
constexpr RGBAColor kPriceColour{0.835f, 0.431f, 0, 1};
constexpr RGBAColor kTitleColour{0.4f, 0.2f, 0.07f, 1};

// Quads of the layout atlas (233) and of the chrome (234).
int32_t atlas(int32_t index) { return makeImageId(OverlayItems::kAtlas, index); }
int32_t chrome(int32_t index) { return makeImageId(OverlayItems::kChrome, index); }
// These indices go through atlas(), those of the next enum through chrome(); the two number
// different image files, so an index passed to the wrong helper names another picture.
enum : int32_t {
  kPanelBottom = 148, kStripEnd = 149, kShade = 150, kPictureFrame = 151, kPictureHolder = 152, kPriceBar = 153,
  kCardButton = 154, kHeader = 155
};
enum : int32_t { kPanelMiddle = 0, kPanelTop = 1, kPanelTab = 2, kBacking = 3, kBackingCap = 4, kStrip = 6 };
constexpr int32_t kGreenTab = 17, kBlueTab = 12;

Vector size(int32_t imageId) { return getQuadSize(imageId); }

Image* image(int32_t imageId, int32_t anchor, int32_t parentAnchor) {
  Image* made = Image::createWithResIDQuad(imageId);
  made->setAnchors(anchor, parentAnchor);
  return made;
}

// One half of the list's backdrop: the end piece over the stretching strip.
VerticallyStretchableImage* strip(float height) {
  VerticallyStretchableImage* half = VerticallyStretchableImage::createWithQuads(atlas(kStripEnd), chrome(kStrip), chrome(kStrip));
  half->setSize(half->width, height);
  return half;
}

}  // namespace

// ---- A card -----------------------------------------------------------------------------------

MerchElement* MerchElement::create() { return qvAutorelease(new MerchElement()); }

// The card is as high as its picture frame, and title and price must fit into that. The product is
// copied, so the card does not depend on the provider's list afterwards.
MerchElement* MerchElement::initWithProduct(const amazon_shopping::ProductInfo& shown, int32_t position) {
  BaseElement::init();
  index = position;
  AmazonShoppingProvider::instance()->addDelegate(this);
  // Remembers that the registration took place, so that a card created but never set up does not
  // try to undo one.
  listening = true;
  product = shown;
  const float cardHeight = size(atlas(kPictureFrame)).y;
  setSize(kWidth, cardHeight);

  const Vector backingSize = size(chrome(kBacking));
  const float capHeight = size(chrome(kBackingCap)).y;
  const float barHeight = size(atlas(kPriceBar)).y;
  // What the title may take up. For a card 200 high with a bar of 70, base is 50 and room is 200 -
  // 50 - 70 = 80.
  const float base = barHeight - 20;
  const float room = cardHeight - base - 70;
  // Doubled because the title is drawn at half size: a backing 393 wide gives a wrap of 600, which
  // is 300 on the screen.
  const float wrap = (backingSize.x - 93) * 2;
  Text* title = Text::createWithFontAlignWidth(OverlayItems::kSmallFont, QvString::createWithStdString(product.title),
                                               Text::kLeft, wrap);
  title->setAnchors(kTop | kLeft, kTop | kLeft);
  title->color = kTitleColour;
  title->setRotationCenterByAnchor(kTop | kLeft);
  title->setScale(0.5f);
  title->setPosition(70, 5);
  float backingHeight = base + room;
  // A title 120 high is drawn 60 high and fits a room of 80. With base 50 and a cap of 20 the
  // backing would be 50 + 60 - 20 = 90, but the minimum below, 70 + 60 + 10 for a bar of 70,
  // raises it to 140.
  if (title->height * 0.5f <= room) {
    backingHeight = base + title->height * 0.5f - capHeight;
  } else {
    // Too tall even at half size: the half scale is taken off before fitting, and the backing
    // keeps its full base + room unless the minimum below is larger.
    title->setScale(1);
    title->fitToBoxIteratively(wrap, room + 10, 2);
    title->setRotationCenterByAnchor(kTop | kLeft);
    // Fitted, it is never drawn larger than a title that fits at once.
    if (title->scaleX > 0.5f) title->setScale(0.5f);
  }
  // Our pieces are drawn for the title over the price bar: the backing holds both.
  backingHeight = std::max(backingHeight, barHeight + title->height * title->scaleY + 10);

  VerticallyStretchableImage* backing =
      VerticallyStretchableImage::createWithQuads(chrome(kBackingCap), chrome(kBacking), chrome(kBacking));
  backing->setSize(backing->width, backingHeight);
  backing->setAnchors(BaseElement::VCENTER | kRight, BaseElement::VCENTER | kRight);
  backing->addChild(title);

  Image* bar = image(atlas(kPriceBar), kBottom | kHCentre, kBottom | kHCentre);
  const float badgeWidth = size(atlas(62)).x;
  // Width left for the price beside the badge, which is drawn at 0.84. With a backing of 393 and a
  // badge of 100 this is 393 - 93 + 11.5 - 30 - 84 = 197.5.
  const float available = backingSize.x - 93 + 11.5f - 30 - 0.84f * badgeWidth;
  Text* price = Text::createWithFont(OverlayItems::kSmallFont, QvString::createWithStdString(product.formattedPrice));
  price->color = kPriceColour;
  price->setRotationCenterByAnchor(kLeft | BaseElement::VCENTER);
  // Long prices shrink, short ones stop at 0.65: with 197.5 available, a width of 400 gives 0.49,
  // while 200 would give 0.99 and is held to 0.65. An empty price must not be divided by.
  price->setScale(price->width > 0 ? std::min(0.65f, available / price->width) : 0.65f);
  price->setAnchors(kLeft | BaseElement::VCENTER, kLeft | BaseElement::VCENTER);
  price->setPosition(62, 12);  // clear of the picture frame over the bar's left end
  bar->addChild(price);
  Button* badge = OverlayItems::createStoreBadgeButton(-1, this);
  badge->setScale(0.84f);
  badge->setAnchors(kCentre, kCentre);
  // Its face is centred on the button's top-left corner: the face ends 12 inside the bar's right.
  badge->setPosition(bar->width / 2 - 12, 12 + size(atlas(62)).y * 0.84f / 2);
  bar->addChild(badge);
  backing->addChild(bar);

  addChild(backing);

  Image* frame = image(atlas(kPictureFrame), kLeft | BaseElement::VCENTER, kLeft | BaseElement::VCENTER);
  pictureHolder = image(atlas(kPictureHolder), kCentre, kCentre);
  frame->addChild(pictureHolder);
  // The open button sits in the picture frame's corner, clear of the title.
  Image* pressed = image(atlas(kCardButton), kCentre, kCentre);
  pressed->setScale(0.9f);
  Button* open = Button::createWithElements(image(atlas(kCardButton), kCentre, kCentre), pressed, -1);
  open->delegate = this;
  open->setAnchors(kBottom | kRight, kBottom | kRight);
  open->setPosition(-9, -5);
  frame->addChild(open);
  addChild(frame);
  // Needs pictureHolder, so it comes after the frame has been built.
  updatePicture();
  return this;
}

// Serves both the first build and a picture that arrives later, hence the emptying first. No file
// name and an unreadable file both end in the shine. The spacer only carries the allowed size, 170
// for a holder of 200, and is not added to anything.
void MerchElement::updatePicture() {
  pictureHolder->removeAllChildren();
  BaseElement* picture = nullptr;
  if (!product.imageLocalFile.empty()) {
    // Within 85 % of the holder: as wide as that, or as high when it would be taller.
    BaseElement* room = PopupWidgets::spacer(pictureHolder->width * 0.85f, pictureHolder->height * 0.85f);
    picture = createMerchImage(product, room);
  }
  if (!picture) picture = OverlayItems::createRotatingShine();
  picture->setAnchors(kCentre, kCentre);
  pictureHolder->addChild(picture);
}

// The badge and the open button share the id -1 and do the same thing, so the id is not looked at.
void MerchElement::onButtonPressed(int32_t) {
  if (delegate) delegate->onMerchElementPressed(this);
}

void MerchElement::onProductUpdated(AmazonShoppingProvider*, const amazon_shopping::ProductInfo& updated) {
  // Only a card still without a file name takes an update, and only one that brings a name;
  // repeated reports therefore do not rebuild the picture.
  if (updated.asin != product.asin || !product.imageLocalFile.empty() || updated.imageLocalFile.empty()) return;
  product = updated;
  updatePicture();
}

void MerchElement::dealloc() {
  if (listening) AmazonShoppingProvider::instance()->removeDelegate(this);
  listening = false;
  BaseElement::dealloc();
}

// ---- The page ---------------------------------------------------------------------------------

MerchLayout* MerchLayout::create() { return qvAutorelease(new MerchLayout()); }

MerchLayout* MerchLayout::init() {
  BaseElement::init();
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  setSize(screen.extendedSize.x, screen.extendedSize.y);
  setAnchors(kCentre, kCentre);
  tabButton1 = StoreLayout::createPicker(kGreenTab, kGreenTabButton, this, 1);
  tabButton2 = StoreLayout::createPicker(kBlueTab, kBlueTabButton, this, 1);
  addChild(tabButton1);
  addChild(tabButton2);

  panel = StoreLayout::createPanel(chrome(kPanelTop), chrome(kPanelMiddle), atlas(kPanelBottom));
  addChild(panel);
  Image* tab = image(chrome(kPanelTab), kTop | kLeft, kTop | kLeft);
  // The quads' offsets share one origin, so their difference is the tab's place relative to the
  // panel's top left corner: offsets of (30, 12) and (10, 2) give (20, 10).
  const Vector tabAt = getQuadOffset(chrome(kPanelTab)) - getQuadOffset(chrome(kPanelTop));
  tab->setPosition(tabAt.x, tabAt.y);
  // The pivot is counted from the tab's middle: 8.5 above its bottom edge, so for a height of 60
  // it lies 21.5 below the middle.
  tab->setRotationCenter(0, tab->height / 2 - 8.5f);
  StoreLayout::addTitleTimelines(tab);
  panelTab = tab;
  panel->addChild(panelTab);
  BaseElement* close = UIFactory::createAnimatedButton87(kCloseButton, this);
  close->setAnchors(kCentre, kTop | kLeft);
  close->setPosition(20, 20);
  panel->addChild(close);

  // The header comes first, as buildList reads its height.
  buildHeader();
  buildList();
  StoreLayout::addLayoutTimelines(this);
  // Possible only once the timelines have been added. Only the page's own timelines report back;
  // those of the panel tab and the tab buttons are not waited for.
  for (int32_t slot : {kShow, kHide}) {
    if (Timeline* timeline = getTimeline(slot)) timeline->delegate = this;
  }
  return this;
}

void MerchLayout::buildHeader() {
  Image* background = image(atlas(kHeader), kCentre, kCentre);
  background->setPosition(-5, -((kListRoom - background->height) / 2 + 30));
  Text* title = Text::createWithFont(OverlayItems::kSmallFont, gameString(kTitleString));
  title->color = RGBAColor{1, 1, 1, 1};
  title->fitToWidth(165);
  title->setAnchors(kCentre, kCentre);
  title->skewX = 18;
  background->addChild(title);
  header = background;
  panel->addChild(header);
}

void MerchLayout::buildList() {
  const float stripWidth = size(chrome(kStrip)).x;
  const float endHeight = size(atlas(kStripEnd)).y;
  const float boxHeight = kListRoom - header->height + 20;
  // Two units narrower than two strips, since the halves overlap by that much, and higher than the
  // box by the end pieces hanging below it.
  BaseElement* area = PopupWidgets::spacer(2 * stripWidth - 2, boxHeight + endHeight);
  area->setAnchors(kCentre, kCentre);
  area->y = (kListRoom - boxHeight) / 2;
  // The backdrop: a strip and its mirror, each closed at the bottom by the end piece upside down.
  for (int32_t side = 0; side < 2; ++side) {
    VerticallyStretchableImage* half = strip(boxHeight);
    half->setAnchors(kTop | kRight, kTop | kHCentre);
    if (side == 1) {
      // Flipped about its right edge, 2 units over the left half's.
      half->setRotationCenter(half->width / 2, 0);
      half->setScale(-1, 1);
      half->x = -2;
    }
    Image* end = image(atlas(kStripEnd), kTop | kHCentre, kBottom | kHCentre);
    // The pivot is the piece's top edge, so flipping throws it upwards over the strip; moving it
    // down by its own height brings it back below the strip, now upside down.
    end->setRotationCenter(0, -end->height / 2);
    end->setScale(1, -1);
    end->y = end->height;
    half->addChild(end);
    area->addChild(half);
  }

  list = VBox::create();
  list->initWithOffsetAlignWidth(15, kHCentre, 2 * stripWidth);
  BaseElement* gap = PopupWidgets::spacer(10, 10);
  list->addChild(gap);
  // Read once, while the page is built: a product that joins the list later gets no card on this
  // page.
  const auto& products = AmazonShoppingProvider::instance()->getProducts();
  for (int32_t i = 0; i < static_cast<int32_t>(products.size()); ++i) {
    MerchElement* card = MerchElement::create()->initWithProduct(products[i], i);
    card->setDelegate(this);
    list->addChild(card);
  }
  // A copy, because the first gap already has its place at the top of the column.
  list->addChild(gap->copy(false, false, false));
  // Has to follow the last child, as nextY moves on with each one added.
  list->setSize(2 * stripWidth, list->nextY);
  scroller = ScrollableContainer::create()->initWithWidthHeightContainer(2 * stripWidth, boxHeight - 20, list);
  scroller->setAnchors(kCentre, kCentre);
  // The area includes the end pieces but the box does not, so the box's middle lies half an end
  // piece higher: 20 for an end of 40.
  scroller->y = -endHeight / 2;
  area->addChild(scroller);

  for (int32_t edge = 0; edge < 2; ++edge) {
    const bool top = edge == 0;
    Image* shade = image(atlas(kShade), kCentre, top ? kTop | kHCentre : kBottom | kHCentre);
    // Both shades are centred on an edge of the area and then moved inwards, less 1. With a shade
    // of 30 and an end of 40 the top one moves down 14 and the bottom one up 54, past the end
    // piece to the bottom of the box. Added after the scroller, they lie over the cards.
    shade->setPosition(top ? 1.5f : -1.5f, top ? -1 + shade->height / 2 : 1 - shade->height / 2 - endHeight);
    if (top) {
      shade->setScale(-1, 1);
    } else {
      shade->rotation = 180;
    }
    area->addChild(shade);
  }
  panel->addChild(area);
}

void MerchLayout::show() {
  // Takes back the disabling done when the page last hid.
  setEnabled(true);
  for (BaseElement* element : {static_cast<BaseElement*>(this), panelTab, static_cast<BaseElement*>(tabButton1),
                               static_cast<BaseElement*>(tabButton2)}) {
    element->playTimeline(kShow);
  }
}

void MerchLayout::onButtonPressed(int32_t id) {
  if (id == kCloseButton) {
    if (delegate) delegate->onMerchLayoutEvent(0);
    return;
  }
  if (id != kGreenTabButton && id != kBlueTabButton) return;
  // Kept until the hide timeline ends, as timelineFinished is not told which button started it.
  closingButton = id;
  for (BaseElement* element : {static_cast<BaseElement*>(this), panelTab, static_cast<BaseElement*>(tabButton1),
                               static_cast<BaseElement*>(tabButton2)}) {
    element->playTimeline(kHide);
  }
  MenuSounds::playTap();
}

void MerchLayout::timelineFinished(Timeline* timeline) {
  // The end of the show timeline arrives here too and needs no action.
  if (timeline != getTimeline(kHide)) return;
  // Disabled before the delegate hears of it, so that a delegate that shows this page again at
  // once is not overruled.
  setEnabled(false);
  if (delegate) delegate->onMerchLayoutEvent(closingButton);
}

void MerchLayout::onMerchElementPressed(MerchElement* card) {
  if (delegate) delegate->onMerchProductPressed(card);
}
