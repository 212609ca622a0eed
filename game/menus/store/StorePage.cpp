/*
 * Builds the scrolling page of one store category. createView stacks section headers and cards in
 * a box, and addFrame then surrounds that box with the background, status bar, scroll area, edge
 * shades and bottom bar. The two lists passed in are emptied and refilled with the items shown, so
 * they match the newest page. Two steps wait until the page is in use: the jump to a requested
 * section happens in onViewShown, and the opening slide starts at the first update or draw. The
 * power-up bar keeps its amounts current through a listener that lives inside the bar.
 */
#include "game/menus/store/StorePage.h"

#include <string>

#include "game/ads/AdSeams.h"
#include "game/play/PowerListUtils.h"
#include "game/play/StatusBar.h"
#include "game/play/UIFactory.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/ProductIds.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreElements.h"
#include "game/store/StoreHelper.h"
#include "game/store/RoyalBundle.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreVisuals.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TiledImages.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kAtlas = 235, kRibbons = 236, kRoundButtons = 193, kSmallFont = 110;
constexpr int8_t kCentre = BaseElement::CENTER;
constexpr int8_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;
// The height in which the atlas's offsets are laid out. addFrame subtracts the offset of quad 8
// from it to get the margin below the scroll area.
constexpr float kAtlasHeight = 960;

int32_t quad(int32_t index) { return makeImageId(kAtlas, index); }

struct PowerupBarEntry {
  // The short name, which makeProductId turns into the product's key.
  const char* product;
  // positionQuad belongs to the page's atlas, and its centre gives the button's place on the bar.
  int32_t hudIcon, positionQuad, buttonId;
};
constexpr PowerupBarEntry kStorePowerupBarEntries[] = {{"hints", 35, 5, StorePage::kHintsButton},
                                                       {"bombs", 36, 4, StorePage::kBombsButton},
                                                       {"balloons", 34, 6, StorePage::kBalloonsButton},
                                                       {"teleports", 37, 3, StorePage::kTeleportsButton}};

// Keeps the scroll area as far from the screen's bottom as it was made, and its panel its size
// (the panel scales about its centre, so it is placed by its centre).
class FixedSpacingListener : public ScreenSizeMgr::Listener {
 public:
  FixedSpacingListener(float margin, BaseElement* background) : margin_(margin), background_(background) {}
  void onScreenSizeChanged(BaseElement* element) override {
    // With a margin of 300 the area is 700 high on a screen of 1000 and 800 high on one of 1100.
    element->height = ScreenSizeMgr::instance().extendedSize.y - margin_;
    const Vector size = getQuadSize(quad(1));
    // addFrame gives the panel neither scale nor position; both are set here. A quad without a
    // size would divide by zero, so the scale is then left alone.
    if (size.x > 0 && size.y > 0) background_->setScale(element->width / size.x, element->height / size.y);
    background_->x = element->x + element->width / 2;
    background_->y = element->y + element->height / 2;
  }

 private:
  float margin_;
  BaseElement* background_;  // not retained: a sibling of the container
};

Image* quadImage(int32_t index, int8_t anchor) {
  Image* image = Image::createWithResIDQuad(quad(index));
  image->setAnchors(anchor, anchor);
  return image;
}

// The edge shades over the top and the bottom of the scroll area.
void addShades(View* page, float top, float bottomMargin) {
  const float screenWidth = ScreenSizeMgr::instance().extendedSize.x;
  Image* upper = quadImage(7, BaseElement::HCENTER | BaseElement::TOP);
  upper->setAnchors(BaseElement::HCENTER | BaseElement::TOP, BaseElement::HCENTER | BaseElement::TOP);
  upper->y = top;
  // Flips the shade, so that one picture serves for both edges.
  upper->scaleY = -1;
  // Stretches the shade over the screen's width, unless the picture has no width to divide by.
  if (upper->width > 0) upper->scaleX = screenWidth / upper->width;
  page->addChild(upper);
  ScreenSizeMgr::instance().anchorElement(upper, ScreenSizeMgr::kTop);
  Image* lower = quadImage(7, BaseElement::HCENTER | BaseElement::BOTTOM);
  // Negative because the image hangs on the page's bottom edge: this lifts it to where the scroll
  // area ends.
  lower->y = -bottomMargin;
  if (lower->width > 0) lower->scaleX = screenWidth / lower->width;
  page->addChild(lower);
  ScreenSizeMgr::instance().anchorElement(lower, ScreenSizeMgr::kBottom);
}

void addBottomBar(View* page, int32_t backButtonId, ButtonDelegate* delegate) {
  AnimatedButtonEx* back =
      UIFactory::createAnimatedButton72WithImageAtBottomLeft(backButtonId, delegate, makeImageId(kRoundButtons, 9), true);
  page->addChild(back);
  const float screenWidth = ScreenSizeMgr::instance().extendedSize.x;
  // The bar fills what the back button leaves. On a screen 640 wide, with the button at x 10 and
  // 90 wide, it starts at 100 and is 540 wide.
  const float left = back->x + back->width;
  BaseElement* bar = BaseElement::create();
  bar->setSize(screenWidth - left, back->height);
  bar->setAnchors(BaseElement::LEFT | BaseElement::BOTTOM, BaseElement::LEFT | BaseElement::BOTTOM);
  bar->x = left;
  bar->y = back->y;
  Image* barImage = quadImage(2, kCentre);
  bar->addChild(barImage);
  // The buttons go on the image, not on the bar, because createPowerupsBar computes their places
  // from the corner of this image's quad.
  StorePage::createPowerupsBar(barImage, delegate);
  page->addChild(bar);
  ScreenSizeMgr::instance().anchorElement(bar, ScreenSizeMgr::kBottom | ScreenSizeMgr::kLeft);
}

// The category's name on a ribbon under the status bar.
void addTitle(View* page, QvString* name) {
  Text* title = Text::createWithFont(kSmallFont, name);
  if (!title) return;
  title->color = {46 / 255.0f, 86 / 255.0f, 114 / 255.0f, 1};
  title->setAnchors(kCentre, kCentre);
  // The ribbon this text is added to is scaled to 0.9 in height. 0.9 times 1.1111112 is about 1,
  // so the letters keep their shape.
  title->scaleY = 1.1111112f;
  BaseElement* ribbon = BaseElement::create();
  const Vector middleSize = getQuadSize(makeImageId(kRibbons, 1));
  ribbon->setSize(title->width, middleSize.y);
  ribbon->setAnchors(kCentre, BaseElement::HCENTER | BaseElement::TOP);
  ribbon->y = getQuadCenter(quad(114)).y;
  ribbon->scaleY = 0.9f;
  TiledImage* middle = TiledImage::createWithResIDQuad(makeImageId(kRibbons, 1), false);
  if (middle) {
    middle->setSize(title->width, middleSize.y);
    middle->setAnchors(kCentre, kCentre);
    ribbon->addChild(middle);
  }
  for (const bool left : {true, false}) {
    Image* end = Image::createWithResIDQuad(makeImageId(kRibbons, 3));
    // Each end sits outside the ribbon, which is just as wide as the text: the left end's right
    // edge meets the ribbon's left edge, and the other way round on the right.
    end->setAnchors(left ? BaseElement::RIGHT | BaseElement::VCENTER : BaseElement::LEFT | BaseElement::VCENTER,
                    left ? BaseElement::LEFT | BaseElement::VCENTER : BaseElement::RIGHT | BaseElement::VCENTER);
    if (left) end->scaleX = -1;
    ribbon->addChild(end);
  }
  Image* decoration = quadImage(65, kCentre);
  decoration->setAnchors(kCentre, BaseElement::HCENTER | BaseElement::TOP);
  ribbon->addChild(decoration);
  // Added after the ribbon's pieces so that the name is drawn over them.
  ribbon->addChild(title);
  page->addChild(ribbon);
  ScreenSizeMgr::instance().anchorElement(ribbon, ScreenSizeMgr::kTop);
}

// The two cards of a row stand this far apart (less for customizations).
float rowGap(bool customs) {
  // The free space between two neighbouring card quads. With quad 70 at x 20 and 300 wide and quad
  // 71 at 350, it is 30, or 4 for customizations.
  const float gap = getQuadOffset(quad(71)).x - getQuadOffset(quad(70)).x - getQuadSize(quad(70)).x;
  return customs ? gap - 26 : gap;
}

bool saleRuns(const StoreAbstractElement* item) {
  // No sale, a sale that is not running and one already used by the player all count as no sale,
  // so no room is made for a badge.
  const StoreSales::Sale* sale = item->getSale();
  return sale && sale->isRunning() && !sale->wasBought();
}

// Lays one section's cards out in rows of two; packs get the ribbon and badge room at most
// once per row, customizations at most once per section.
class SectionRows {
 public:
  SectionRows(VBox* box, bool royal) : box_(box), gapPending_(royal) {}

  template <class Item>
  void add(QvArray<Item>* items, QvArray<Item>* shown, bool customs, BaseElement* header, int32_t index) {
    // The claims start afresh, but row_ and count_ carry over from the last call. After three
    // packs the first customization therefore fills the free half of their second row.
    clearClaims();
    for (Item* item : *items) {
      if constexpr (std::is_same_v<Item, StoreCustom>) item->setHeader(index, header);
      BaseElement* card = item->getVisual();
      // An item without a card takes no slot and is left out of the shown list.
      if (!card) continue;
      auto* base = dynamic_cast<StoreVisualElementBase*>(card);
      const bool bundle = base && base->isBundleVisual();
      // An offer's card is as wide as the page: it takes a row of its own.
      if (bundle && count_ % 2 == 1) ++count_;
      // The royal bundle's card stands over the section: the first offer below it keeps the
      // section's room above itself.
      if (bundle && gapPending_) {
        box_->nextY += 30;
        gapPending_ = false;
      }
      // An even count means the last row is full, or that there is none yet, so row_ is set before
      // its first use.
      if (count_ % 2 == 0) {
        // The gap is decided by the card that opens the row and also holds for a card of the other
        // kind that joins it.
        row_ = HBox::create()->initWithOffsetAlignHeight(rowGap(customs), BaseElement::VCENTER, card->height);
        box_->addChild(row_);
        if (!customs) clearClaims();
      }
      row_->addChild(card);
      // A row of the sales page may pair a pack with a taller customization: the row takes the
      // taller card's height, so that the card does not reach into the row above.
      if (card->height > row_->height) {
        // The box advanced by the old height when the row was added, so the difference is made up
        // here: a 240 high card in a 200 high row pushes what follows down by 40.
        box_->nextY += card->height - row_->height;
        row_->height = card->height;
      }
      shown->addObject(item);
      // A bundle counts as two cards. At count 3 it is first padded to 4 and then raises it to 6,
      // so the next card opens a new row.
      count_ += bundle ? 2 : 1;
      if (bundle) continue;
      if (!ribbonClaimed_ && item->bestValue) {
        ribbonClaimed_ = true;
        // Moves the row down to make room for the ribbon above it. nextY moves by the same 20, so
        // the next row keeps its distance.
        row_->y += 20;
        row_->height += 20;
        box_->nextY += 20;
      }
      if (!badgeClaimed_ && saleRuns(item)) {
        badgeClaimed_ = true;
        // The row itself stays in place here; the extra room falls below it.
        box_->nextY += 20;
      }
    }
  }

 private:
  void clearClaims() { ribbonClaimed_ = badgeClaimed_ = false; }

  VBox* box_;
  HBox* row_ = nullptr;
  // Counts slots rather than cards: an offer takes two, and a half row left empty before it takes
  // one.
  int32_t count_ = 0;
  bool gapPending_;
  bool ribbonClaimed_ = false, badgeClaimed_ = false;
};

// The merchandise page: the provider's products, one card each, closer together than the rows.
void addMerchCards(View* page, VBox* box, const MerchCards::OpenProduct& openProduct) {
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  provider->hideTooltip();
  // Changes the box itself, so the spacer that createView adds at the end is also set closer.
  box->offset /= 2;
  box->nextY += 35;
  MerchCards* cards = MerchCards::create(openProduct);
  // The object that made the cards is added to the page as well, so the page holds it as long as
  // the cards are shown.
  page->addChild(cards);
  for (const amazon_shopping::ProductInfo& product : provider->getProducts()) {
    BaseElement* card = cards->createMerchCard(product);
    if (!card) continue;
    card->setAnchors(BaseElement::TOP | BaseElement::HCENTER, BaseElement::TOP | BaseElement::HCENTER);
    box->addChild(card);
  }
}

BaseElement* spacer(float height) {
  BaseElement* element = BaseElement::create();
  element->setSize(ScreenSizeMgr::instance().extendedSize.x, height);
  return element;
}

}  // namespace

// ---- The scroll area and the page -------------------------------------------------------------

CategoryScrollableContainer* CategoryScrollableContainer::create() { return qvAutorelease(new CategoryScrollableContainer()); }

void CategoryScrollableContainer::onViewShown() {
  ScrollableContainer::onViewShown();
  // 0 means no section was asked for, or that the jump was already made.
  if (startOffset == 0) return;
  moveContainerBy(0, -startOffset);
  // Cleared so that showing the view again does not scroll a second time.
  startOffset = 0;
}

bool CategoryScrollableContainer::onTouchDown(float touchX, float touchY, int32_t touchIndex) {
  // A touch ends the opening slide. Otherwise its timeline would go on moving the content against
  // the finger.
  if (container && container->activeTimelinesCount() > 0) container->stopAllTimelines();
  return ScrollableContainer::onTouchDown(touchX, touchY, touchIndex);
}

CategoryView* CategoryView::create() { return qvAutorelease(new CategoryView()); }

void CategoryView::update(float dt) {
  // Called from both update and draw, since either may come first; slideStarted lets just the
  // first call act.
  startSlide();
  View::update(dt);
}

void CategoryView::draw() {
  startSlide();
  View::draw();
}

void CategoryView::startSlide() {
  if (slideStarted) return;
  // Set even when there is no target, so slideTarget must be given before the first update or
  // draw, as createView does.
  slideStarted = true;
  if (slideTarget && slideTarget->container) {
    // The slide runs from the bottom of the content to its top: with a maximum scroll of 800 it
    // moves from y -800 to 0.
    const float bottom = -slideTarget->getMaxScroll().y;
    Timeline* slide = Timeline::createWithMaxKeyFrames(2);
    slide->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, bottom);
    slide->addKeyFrame(kSlideSeconds, keyFrameType(TRACK_POSITION, 3), 0, 0);
    BaseElement* content = slideTarget->container;
    content->stopAllTimelines();
    const int32_t slot = content->addTimeline(slide);
    content->playTimeline(slot);
  }
}

// ---- The power-up bar -------------------------------------------------------------------------

PowerupsAmountListener* PowerupsAmountListener::create() {
  auto* listener = qvAutorelease(new PowerupsAmountListener());
  listener->init();
  PurchaseHelper::addAmountChangedDelegate(listener);
  // Remembers the registration, so that dealloc takes out only a listener that was put in.
  listener->registered_ = true;
  return listener;
}

void PowerupsAmountListener::dealloc() {
  if (registered_) PurchaseHelper::removeAmountChangedDelegate(this);
  // Releases the products retained by add(). The buttons are bare pointers and need no release.
  for (Entry& entry : entries_) qvClear(entry.product);
  entries_.clear();
  BaseElement::dealloc();
}

// The button is not retained. It has to live as long as the listener, which holds true when both
// are children of the same bar.
void PowerupsAmountListener::add(Button* button, QvString* product) { entries_.push_back({button, qvRetain(product)}); }

void PowerupsAmountListener::purchaseAmountChanged(const QvString* product, int32_t) {
  for (const Entry& entry : entries_) {
    // No break after a match, so every button of the product is updated. The amount passed in goes
    // unused, as setAmountText is given the product itself.
    if (product && entry.product->isEqualToString(product)) PowerListUtils::setAmountText(entry.button, entry.product);
  }
}

namespace StorePage {

float quadY(int32_t index) { return getQuadOffset(quad(index)).y; }

void createPowerupsBar(BaseElement* bar, ButtonDelegate* delegate) {
  PowerupsAmountListener* listener = PowerupsAmountListener::create();
  PowerListUtils::ButtonMap buttons;
  const Vector barAt = getQuadOffset(quad(2));
  for (const PowerupBarEntry& entry : kStorePowerupBarEntries) {
    QvString* product = makeProductId(QvString::createWithUtf8(entry.product, -1));
    Button* button = PowerListUtils::createPowerButton(delegate, PowerListUtils::createIcon(entry.hudIcon), entry.positionQuad,
                                                       entry.buttonId, nullptr, &buttons, false);
    // The bar decides where the button stands. Left with the screen manager, the button could be
    // moved on a change of screen size.
    ScreenSizeMgr::instance().removeElement(button);
    // From atlas coordinates to the bar's own: a quad centred at x 300 with the bar's corner at 40
    // gives 260 from the bar's left edge.
    const Vector at = getQuadCenter(quad(entry.positionQuad)) - barAt;
    button->setAnchors(kCentre, kTopLeft);
    button->x = at.x;
    button->y = at.y;
    PowerListUtils::setAmountText(button, product);
    bar->addChild(button);
    listener->add(button, product);
  }
  // As a child of the bar the listener stays alive and registered as long as the bar does.
  bar->addChild(listener);
}

CategoryScrollableContainer* addFrame(View* page, BaseElement* content, float top, int32_t backButtonId,
                                      ButtonDelegate* delegate) {
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  page->addChild(StoreHelper::createBackground());
  page->addChild(StatusBar::create()->initWith(StatusBar::kStore, nullptr));
  // With quad 8 at y 860 this is 100. On a screen 1000 high with top at 150, the scroll area is
  // then 750 high.
  const float bottomMargin = kAtlasHeight - quadY(8);
  const float visibleHeight = screen.extendedSize.y - top - bottomMargin;
  CategoryScrollableContainer* scroller = CategoryScrollableContainer::create();
  scroller->initWithWidthHeightContainer(screen.extendedSize.x, visibleHeight, content);
  scroller->setAnchors(kTopLeft, kTopLeft);
  scroller->y = top;
  scroller->elasticY = true;
  Image* panel = Image::createWithResIDQuad(quad(1));
  panel->setAnchors(kCentre, kTopLeft);
  // The order of adding is the order of drawing: the panel lies behind the scrolling cards, while
  // the shades and the bottom bar, added last, cover their edges.
  page->addChild(panel);
  page->addChild(scroller);
  screen.anchorElement(scroller, ScreenSizeMgr::kTop | ScreenSizeMgr::kLeft);
  // The margin passed is the height not taken by the scroll area, that is top plus bottomMargin.
  screen.addListener(scroller, new FixedSpacingListener(screen.extendedSize.y - visibleHeight, panel));
  addShades(page, top, bottomMargin);
  addBottomBar(page, backButtonId, delegate);
  return scroller;
}

CategoryView* createView(StoreCategory* category, View* parent, ButtonDelegate* delegate, int32_t requestedSubtype,
                         QvArray<StoreElement>* elements, QvArray<StoreCustom>* customs,
                         const std::function<void(BaseElement* card)>& onBundleBought,
                         const MerchCards::OpenProduct& openProduct) {
  CategoryView* view = CategoryView::create();
  view->initWithParent(parent);
  // The lists still hold the items of the page built before. Their cards are dropped first, while
  // the items can still be reached through the lists.
  for (StoreElement* element : *elements) element->releaseVisual();
  for (StoreCustom* custom : *customs) custom->releaseVisual();
  elements->removeAllObjects();
  customs->removeAllObjects();

  // The vertical gap between two card quads: with quad 69 at y 400 and quad 70 at y 150 and 230
  // high, it is 20.
  const float spacing = quadY(69) - quadY(70) - getQuadSize(quad(70)).y;
  VBox* box = VBox::create()->initWithOffsetAlignWidth(spacing, BaseElement::HCENTER, ScreenSizeMgr::instance().extendedSize.x);
  const bool royal = category->type == StoreHelper::kCategorySale && RoyalBundleElement::isOnOffer();
  float startOffset = 0;
  int32_t index = 0;
  const bool merchandise = category->type == StoreHelper::kCategoryMerchandise;
  if (merchandise) addMerchCards(view, box, openProduct);
  for (StoreSubcategory* section : *category->getSubcategories()) {
    // The merchandise page shows the provider's products alone, so its sections are passed over.
    if (merchandise) break;
    // Runs before the section's items are read, so that finished sales get no card.
    section->removeFinishedSales();
    // Taken before the header is added, so the page opens with the header in view. A subtype of 0
    // means that no section was asked for.
    if (requestedSubtype != 0 && requestedSubtype == section->getSubtype()) startOffset = box->nextY;
    BaseElement* header = section->createHeader();
    if (header) {
      box->addChild(header);
      if (category->type == StoreHelper::kCategoryCustomization) box->nextY -= 15;
    } else {
      // A section without a header gets 25 units of space instead. Above the royal bundle the
      // spacer has no height.
      box->addChild(spacer(royal && index == 0 ? 0 : 25));
    }
    if (royal && index == 0) {
      // The page's card buys the bundle itself (at the page's size) and tells the screen.
      RoyalBundleElement* bundle = RoyalBundleElement::create()->initWithFlag(true);
      // Set before getVisual() is first called on the bundle below, as that call provides the
      // card.
      bundle->largeCard = false;
      // The callback is stored in the bundle itself, so the bare pointer it captures can't outlive
      // the bundle. The elements list keeps the bundle for the page.
      bundle->onBought = [bundle, onBundleBought] {
        if (onBundleBought) onBundleBought(bundle->getVisual());
      };
      BaseElement* card = bundle->getVisual();
      card->setAnchors(BaseElement::TOP | BaseElement::HCENTER, BaseElement::TOP | BaseElement::HCENTER);
      box->addChild(card);
      elements->addObject(bundle);
    }
    // Made anew for each section, so its first card opens a new row. The first section under the
    // royal bundle also gets 30 units above its first offer.
    SectionRows rows(box, royal && index == 0);
    rows.add(section->getElements(), elements, false, header, index);
    rows.add(section->getCustoms(), customs, true, header, index);
    ++index;
  }
  box->addChild(spacer(50));
  // Must come after the last child and before addFrame, which gives the box to the scroll area as
  // its content.
  box->height = box->nextY;

  CategoryScrollableContainer* scroller = addFrame(view, box, quadY(9), kBackButton, delegate);
  // Applied later, in onViewShown. It stays 0 when no section matches, and the page then opens at
  // its top.
  scroller->startOffset = startOffset;
  addTitle(view, category->name);
  const bool slides = category->type == StoreHelper::kCategoryPowerups || category->type == StoreHelper::kCategoryCustomization;
  // A requested section rules out the slide, which would otherwise end at the top and undo the
  // jump.
  if (slides && requestedSubtype == 0) view->slideTarget = scroller;
  return view;
}

}  // namespace StorePage
