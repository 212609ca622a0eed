/*
 * Assembles store elements from atlas quads, labels scaled to quad-sized boxes and parts copied
 * from a resource file, and hands them back with delegates and timelines attached. The create
 * functions build on a few helpers: image and text make centred elements, fitInto scales a label,
 * and placeAt turns the distance between two quads into a child's position. Pack cards and grid
 * cells not owned also look up their product in the remote configuration to decide on a badge. No
 * state is kept between calls: amounts, prices and badges are read while a piece is built, so a
 * piece must be built again to show new values.
 */
#include "game/menus/store/OverlayItems.h"

#include <algorithm>
#include <string>

#include "game/resources/GameStrings.h"
#include "game/store/GreenLayoutDataProvider.h"
#include "game/store/InAppHelper.h"
#include "game/store/InAppPurchase.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/RemoteStoreConfig.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButton.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

namespace OverlayItems {
namespace {

constexpr int32_t kCentre = BaseElement::CENTER;
// Quads of the atlas.
enum : int32_t {
  // Some of these are used for measuring and are not drawn here. kAmountPlace, kPricePlace and
  // kCountPlace give a label its box and its position; kBadge, kBadgeLabel and kDescriptionBox
  // give a size. Editing such a quad in the atlas moves or rescales labels.
  kTabFrame = 4, kPlate = 5, kTabPressed = 6, kPlatePressed = 7, kAmountPlace = 10, kItemFrame = 12, kRibbon = 13,
  kPricePlace = 14, kCountPlace = 16, kUnlimited = 22, kGridCell = 50, kBadge = 62, kGreenTabPressed = 70,
  kGreenTab = 71, kBadgeLabel = 75, kDescriptionBox = 76, kMissing = 90, kShine = 116
};
constexpr int32_t kFreeString = 197, kBadgeString = 82;

RGBAColor rgbOf(float r, float g, float b) { return RGBAColor{r, g, b, 1}; }

// Takes an index within the overlay's atlas, not a finished image id, because quad() does the
// packing here.
Image* image(int32_t index) {
  Image* picture = Image::createWithResIDQuad(quad(index));
  picture->setAnchors(kCentre, kCentre);
  return picture;
}

// A null string is shown as an empty one. The result itself can be null, so callers test it;
// fitInto and placeAt also accept null.
Text* text(int32_t font, QvString* string, RGBAColor colour) {
  Text* shown = Text::createWithFont(font, string ? string : U""_qs);
  if (!shown) return nullptr;
  shown->color = colour;
  shown->setAnchors(kCentre, kCentre);
  return shown;
}

// Scaled to fit the box, between the bounds.
void fitInto(Text* shown, Vector box, float least, float most) {
  // The divisions below need positive sizes, and an empty text may measure zero. Such a text keeps
  // the scale it has.
  if (!shown || shown->width <= 0 || shown->height <= 0) return;
  const float scale = std::min(box.x / shown->width, box.y / shown->height);
  // The lower bound wins. A 200 by 40 text in a 100 by 30 box gets min(0.5, 0.75) = 0.5. In a box
  // 40 wide it would get 0.2, but with least at 0.3 it stays at 0.3 and sticks out of the box.
  shown->setScale(std::max(least, std::min(most, scale)));
}

// Places child inside parent at quad b, parent standing for quad a.
void placeAt(BaseElement* parent, BaseElement* child, int32_t a, int32_t b) {
  if (!child) return;
  // The offset runs between the centres of the two quads, so it is right only with centre anchors
  // on both sides. They are set here whatever anchors the child had before.
  const Vector offset = getRelativeQuadPosition(quad(a), kCentre, quad(b), kCentre);
  child->setAnchors(kCentre, kCentre);
  child->setPosition(offset.x, offset.y);
  parent->addChild(child);
}

void addColourKey(Timeline* timeline, float time, uint8_t transition, float alpha) {
  timeline->addKeyFrame(time, keyFrameType(TRACK_COLOR, transition), 1, 1, 1, alpha);
}

// The pressed frame's poses: faint while pressed, shown while on, gone while off.
void addPressedPoses(BaseElement* pressed) {
  // Each row holds the alpha at the start and 0.1 seconds later, and its index becomes the
  // timeline's slot. RowTab::create passes the slots 0 to 4 to addStateTimelines in this order, so
  // the rows can't be reordered on their own.
  const float poses[][2] = {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int32_t pose = 0; pose < 5; ++pose) {
    Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
    addColourKey(timeline, 0, TRANSITION_IMMEDIATE, poses[pose][0]);
    addColourKey(timeline, 0.1f, TRANSITION_LINEAR, poses[pose][1]);
    pressed->addTimelineAt(timeline, pose);
  }
  // A new frame starts transparent, so the tab looks off until one of the poses is played.
  pressed->color.a = 0;
}

QvString* amountKeyOfRow(int32_t row) {
  static const char* const kKeys[] = {"candyrain", "balloons", "hints"};
  // Row 3 has a tab but no amount. It gets null here, and createBlueRowTab then leaves out both
  // the plate and the number.
  return row >= 0 && row < 3 ? makeProductId(QvString::createWithUtf8(kKeys[row], -1)) : nullptr;
}

// The badge of the remote configuration: a ribbon, or the label part in one of two looks.
void addRemoteBadge(BaseElement* card, QvString* product) {
  const RemoteStoreConfig::Entry* entry = RemoteStoreConfig::instance()->findEntry(product);
  // A product without a remote entry gets no badge, and the card stays as it is.
  if (!entry) return;
  QvString* label = QvString::createWithStdString(entry->text);
  // Style 2 is the ribbon, placed by its own quad. Any other style uses the label part: style 1
  // has white text, the rest brown.
  if (entry->style == 2) {
    Image* band = image(kRibbon);
    if (Text* shown = text(kSmallFont, label, rgbOf(0.565f, 0.278f, 0.102f))) {
      fitInto(shown, getQuadSize(quad(kRibbon)), 0.3f, 1);
      band->addChild(shown);
    }
    placeAt(card, band, kItemFrame, kRibbon);
    return;
  }
  BaseElement* tag = part(kLabelPart);
  const RGBAColor colour = entry->style == 1 ? rgbOf(1, 1, 1) : rgbOf(0.388f, 0.2f, 0.051f);
  // The child named _text serves as the box for the label. If the part has no such child, the tag
  // is added without text.
  if (BaseElement* holder = StoreHelper::namedChild(tag, "_text")) {
    if (Text* shown = text(kSmallFont, label, colour)) {
      fitInto(shown, Vector{holder->width, holder->height}, 0.3f, 1);
      holder->addChild(shown);
    }
  }
  // Measured from the card's centre, since part() returns centred elements. Style 1 sits 10 units
  // farther out than the other look.
  tag->setPosition(100, entry->style == 1 ? -90 : -80);
  tag->playTimeline(0);
  card->addChild(tag);
}

}  // namespace

int32_t quad(int32_t index) { return makeImageId(kAtlas, index); }

BaseElement* part(int32_t index) {
  BaseElement* tree = createElementKeepingChildren(kParts, {index});
  BaseElement* shown = tree ? tree->getChild(0) : nullptr;
  if (!shown) return BaseElement::create();
  // The tree holds the part until removeChild lets go of it. Retaining and autoreleasing it first
  // keeps it alive past that call and for the caller; in the other order it could be destroyed
  // before it is returned.
  shown->retain();
  shown->autorelease();
  tree->removeChild(shown);
  shown->setAnchors(kCentre, kCentre);
  // Drops the place the part had in its file, so that callers position it from the centre of its
  // new parent.
  shown->setPosition(0, 0);
  return shown;
}

// ---- Row tabs ---------------------------------------------------------------------------------

RowTab* RowTab::create(int32_t frame, int32_t pressedFrame, int32_t id) {
  // The order of children is relied on elsewhere: look is child 0 of the tab, the plain frame is
  // child 0 of look and the pressed frame child 1. The tab builders add their icons to look, and
  // createGreenGridItem fetches the pressed frame by its index.
  BaseElement* look = BaseElement::create();
  const Vector size = getQuadSize(quad(kTabFrame));
  look->setSize(size.x, size.y);
  look->addChild(image(frame));
  Image* pressed = image(pressedFrame);
  addPressedPoses(pressed);
  look->addChild(pressed);
  auto* tab = new RowTab();
  tab->initWithElement(look, id);
  tab->addStateTimelines(pressed, 0, 1, 2, 3, 4);
  tab->setTouchIncrease(20, 20, 20, 20);
  return qvAutorelease(tab);
}

void RowTab::select() {
  // toggle() flips the state, so without this test a second call would turn a chosen tab off.
  if (!on) toggle();
}

bool RowTab::onTouchUp(float x, float y, int32_t touchIndex) {
  // The base class handles a tab that is off and a touch that did not press this tab. A pressed
  // tab that is already on bypasses it so as not to be toggled, which is why pressed has to be
  // cleared by hand below.
  if (!on || !pressed) return AnimatedToggleButtonEx2::onTouchUp(x, y, touchIndex);
  // Already the shown row: the owner hears of it, the tab stays on.
  pressed = false;
  if (delegate) delegate->onButtonPressed(buttonID);
  return true;
}

BaseElement* createRotatingShine() {
  Image* shine = image(kShine);
  // The limit of 3 counts keys per track, and three tracks are filled. Key times count from the
  // previous key, so 0, 0.8 and 0.8 make a loop of 1.6 seconds. All tracks end where they began
  // (360 degrees looks like 0), so the replay has no jump.
  Timeline* timeline = Timeline::createWithMaxKeyFrames(3);
  timeline->setLoopType(LOOP_REPLAY);
  timeline->addKeyFrame(0, keyFrameType(TRACK_ROTATION), 0);
  timeline->addKeyFrame(0.8f, keyFrameType(TRACK_ROTATION), 180);
  timeline->addKeyFrame(0.8f, keyFrameType(TRACK_ROTATION), 360);
  timeline->addKeyFrame(0, keyFrameType(TRACK_SCALE), 1, 1);
  timeline->addKeyFrame(0.8f, keyFrameType(TRACK_SCALE), 1.2f, 1.2f);
  timeline->addKeyFrame(0.8f, keyFrameType(TRACK_SCALE), 1, 1);
  addColourKey(timeline, 0, TRANSITION_LINEAR, 1);
  addColourKey(timeline, 0.8f, TRANSITION_LINEAR, 0.7f);
  addColourKey(timeline, 0.8f, TRANSITION_LINEAR, 1);
  shine->addTimelineAt(timeline, 0);
  shine->playTimeline(0);
  return shine;
}

RowTab* createBlueRowTab(int32_t row, ButtonDelegate* delegate) {
  static const int32_t kIcons[] = {32, 31, 37, 34};
  // Ids 3 to 6 stay clear of the header buttons 0 to 2 of StoreLayout. The green tabs use the same
  // range, since rows 4 to 7 become row - 1.
  RowTab* tab = RowTab::create(kTabFrame, kTabPressed, 3 + row);
  BaseElement* look = tab->getChild(0);
  // The mask keeps the index inside the table of four: row 4 would show the icon of row 0 instead
  // of reading past the end.
  Image* icon = image(kIcons[row & 3]);
  icon->setScale(0.8f);
  placeAt(look, icon, kTabFrame, kIcons[row & 3]);
  if (QvString* key = amountKeyOfRow(row)) {
    // The plate is added before the amount so that the number is drawn over it. The number is read
    // once, here; a later change shows after the tabs are rebuilt.
    placeAt(look, image(kPlate), kTabFrame, kPlate);
    if (Text* amount = text(kSmallFont, PurchaseHelper::getAmountText(key), rgbOf(1, 1, 1))) {
      fitInto(amount, getQuadSize(quad(kAmountPlace)), 0.3f, 1);
      placeAt(look, amount, kTabFrame, kAmountPlace);
    }
  }
  tab->delegate = delegate;
  return tab;
}

int32_t greenIconQuad(int32_t row, int32_t column, bool onTab) {
  // Columns 4 to 9 map to index 0 to 5, the order of a row's icons in the atlas. Row 5, column 6
  // gives 77 + 2 = 79.
  const int32_t index = column - 4;
  // Row 7 is tested before the column's range because its tab shows quad 34 for any column,
  // including the -1 of a layout with no column chosen yet.
  if (row == 7) return onTab ? 34 : (index >= 0 && index < 6 ? 105 + index : kMissing);
  if (index < 0 || index >= 6) return kMissing;
  if (row == 4) {
    // The last icon of row 4 is quad 89, not the 88 that the sum 83 + 5 would give.
    if (index == 5) return 89;
    // The first column of row 4 has an icon in the grid (83), but on the tab it counts as no item
    // and shows the missing-icon quad.
    return index == 0 && onTab ? kMissing : 83 + index;
  }
  if (row == 5) return 77 + index;
  if (row == 6) return 91 + index;
  return kMissing;
}

RowTab* createGreenRowTab(int32_t row, int32_t column, ButtonDelegate* delegate) {
  RowTab* tab = RowTab::create(kGreenTab, kGreenTabPressed, row - 1);
  Image* icon = image(greenIconQuad(row, column, true));
  icon->setScale(0.8f);
  tab->getChild(0)->addChild(icon);
  tab->delegate = delegate;
  return tab;
}

// ---- Pack cards -------------------------------------------------------------------------------

AnimatedButton* createBluePackItem(QvString* product, int32_t icon, int32_t frame, int32_t id,
                                   ButtonDelegate* delegate, bool productsLoaded, int32_t tutorial) {
  BaseElement* card = BaseElement::create();
  // The card takes its size from kItemFrame even when another frame is drawn, because the labels
  // below are placed from that quad's centre.
  const Vector size = getQuadSize(quad(kItemFrame));
  card->setSize(size.x, size.y);
  card->addChild(image(frame));
  BaseElement* iconHolder = part(kIconAnimPart);
  Image* picture = image(icon);
  picture->setScale(0.8f);
  iconHolder->addChild(picture);
  iconHolder->setTranslate(-size.x / 5, 0);
  card->addChild(iconHolder);
  iconHolder->playTimeline(0);
  // part() may have returned an empty element without timelines, hence the test before the loop
  // type is set.
  if (Timeline* idle = iconHolder->getTimeline(0)) idle->setLoopType(LOOP_REPLAY);
  if (productsLoaded) {
    ProductData* data = InAppHelper::instance()->getProductData(product);
    // The products may be loaded while this one is absent from them. Price and count then both
    // read "-".
    QvString* price = data ? formatPrice(data) : U"-"_qs;
    QvString* count = data ? QvString::createWithStdString(std::to_string(data->count)) : U"-"_qs;
    float mostPrice = 0.6f;
    const std::string key = product ? product->toStdString() : "";
    // A gift changes just the card of its own product. With tutorial 3 the bm1 card shows the free
    // text and 10, with tutorial 4 the hints1 card shows it and 3; the other cards keep their
    // store data.
    const bool balloonsGift = tutorial == kBalloonsGift && key == makeProductId(U"bm1"_qs)->toStdString();
    const bool hintsGift = tutorial == kHintsGift && key == makeProductId(U"hints1"_qs)->toStdString();
    if (balloonsGift || hintsGift) {
      price = gameString(kFreeString);
      count = balloonsGift ? U"10"_qs : U"3"_qs;
      mostPrice = 0.54f;
    }
    if (Text* shown = text(kSmallFont, price, rgbOf(0.4f, 0.16f, 0.07f))) {
      fitInto(shown, getQuadSize(quad(kPricePlace)), 0.35f, mostPrice);
      placeAt(card, shown, kItemFrame, kPricePlace);
    }
    // A count of 0 in the product data stands for an unlimited pack and is drawn as a picture. A
    // missing product has "-" here and so takes the text branch.
    if (count->isEqualToString(U"0"_qs)) {
      placeAt(card, image(kUnlimited), kItemFrame, kUnlimited);
    } else if (Text* shown = text(kBigFont, count, rgbOf(1, 1, 1))) {
      fitInto(shown, getQuadSize(quad(kCountPlace)), 0.3f, balloonsGift || hintsGift ? 0.54f : 1);
      placeAt(card, shown, kItemFrame, kCountPlace);
    }
    // Added last, so the badge is drawn over the icon, price and count.
    addRemoteBadge(card, product);
  } else {
    // Without product data the card has no price, count or badge. The shine's centre is placed 100
    // right of and 95 below the card's top left corner.
    BaseElement* shine = createRotatingShine();
    shine->setAnchors(kCentre, BaseElement::LEFT | BaseElement::TOP);
    shine->setPosition(100, 95);
    card->addChild(shine);
  }
  // The press squashes the card a little; the release is immediate.
  Timeline* press = Timeline::createWithMaxKeyFrames(3);
  // Times add up, so the press lasts 0.3 seconds: 5% wider and 10% flatter after 0.2, back to
  // normal 0.1 later.
  press->addKeyFrame(0, keyFrameType(TRACK_SCALE), 1, 1);
  press->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE), 1.05f, 0.9f);
  press->addKeyFrame(0.1f, keyFrameType(TRACK_SCALE), 1, 1);
  card->addTimelineAt(press, 0);
  Timeline* release = Timeline::createWithMaxKeyFrames(1);
  // One key at time 0 resets the scale at once, even if the finger lifts while the card is still
  // squashed.
  release->addKeyFrame(0, keyFrameType(TRACK_SCALE), 1, 1);
  card->addTimelineAt(release, 1);
  // The 0 and 1 name the press and release slots filled above and must change together with them.
  AnimatedButton* button = AnimatedButton::createWithElements(card, 0, 1, id);
  // The button's centre hangs on the bottom middle of its parent, so positions given to it later
  // count from there.
  button->setAnchors(kCentre, BaseElement::BOTTOM | BaseElement::HCENTER);
  button->delegate = delegate;
  return button;
}

// ---- Green items ------------------------------------------------------------------------------

AnimatedToggleButtonEx2* createGreenGridItem(int32_t row, int32_t column, int32_t state, int32_t id,
                                             ButtonDelegate* delegate, const GreenLayoutDataProvider* model) {
  if (state < PurchaseHelper::kNotOwned || state > PurchaseHelper::kActive) return nullptr;
  RowTab* item = RowTab::create(kGridCell, kGridCell, id);
  BaseElement* look = item->getChild(0);
  const Vector cell = getQuadSize(quad(kGridCell));
  // RowTab::create sized both elements for a row tab. Both get the cell's size here; otherwise the
  // grid would space its items by the size of a tab.
  look->setSize(cell.x, cell.y);
  item->setSize(cell.x, cell.y);
  BaseElement* holder = BaseElement::create();
  holder->setAnchors(kCentre, kCentre);
  Image* icon = image(greenIconQuad(row, column, false));
  holder->addChild(icon);
  look->addChild(holder);
  // The pressed frame marks the chosen cell with a light rim; a cell not owned is greyed.
  if (BaseElement* pressed = look->getChild(1)) pressed->color = RGBAColor{1, 0.93f, 0.55f, pressed->color.a};
  if (state == PurchaseHelper::kNotOwned) {
    icon->color = RGBAColor{0.55f, 0.55f, 0.55f, 0.8f};
    QvString* product = StoreHelper::getStoreProduct(row, column);
    const RemoteStoreConfig::Entry* entry = product ? RemoteStoreConfig::instance()->findEntry(product) : nullptr;
    // Both the state passed in and the model must say the item is not owned. Without a model there
    // is no badge.
    if (entry && model && model->getState(row, column) == PurchaseHelper::kNotOwned) {
      BaseElement* tag = part(kLabelPart);
      if (BaseElement* place = StoreHelper::namedChild(tag, "_text")) {
        if (Text* shown = text(kSmallFont, QvString::createWithStdString(entry->text), rgbOf(0.388f, 0.2f, 0.051f))) {
          fitInto(shown, Vector{place->width, place->height}, 0.3f, 1);
          place->addChild(shown);
        }
      }
      // Puts the tag's centre 20 units beyond the cell's top edge: in a cell 120 high it sits at y
      // -80.
      tag->setPosition(0, -cell.y / 2 - 20);
      tag->playTimeline(0);
      look->addChild(tag);
    }
  }
  item->setTouchIncrease(15, 15, 15, 15);
  item->delegate = delegate;
  return item;
}

int32_t descriptionString(int32_t row, int32_t column) {
  static const int32_t kStrings[4][6] = {
      {486, 61, 62, 64, 65, 325}, {66, 67, 68, 69, 70, 326}, {71, 72, 74, 75, 76, 327}, {77, 78, 79, 80, 81, 328}};
  // The table starts at row 4 and column 4, so row 5, column 6 reads kStrings[1][2], which is 68.
  // This check keeps the two subtractions inside the table.
  if (row < 4 || row > 7 || column < 4 || column > 9) return -1;
  return kStrings[row - 4][column - 4];
}

Text* wrappedText(QvString* string, Vector box, int32_t alignment, RGBAColor colour) {
  // The largest scale (1 at most) at which the text, wrapped to the box's width, fits its height.
  for (float scale = 1;; scale -= 0.05f) {
    // The text is wrapped at box.x / scale because it is shrunk afterwards: at scale 0.5 a box 300
    // wide wraps at 600, which is shown 300 wide. Each smaller step thus also fits more words on a
    // line.
    Text* shown = Text::createWithFontAlignWidth(kSmallFont, string ? string : U""_qs, alignment, box.x / scale);
    if (!shown) return nullptr;
    // The second condition ends the loop for long texts. Such a text is returned near scale 0.3
    // even if it is still taller than the box.
    if (shown->height * scale <= box.y || scale <= 0.3f) {
      shown->color = colour;
      shown->setAnchors(kCentre, kCentre);
      shown->setScale(scale);
      return shown;
    }
  }
}

BaseElement* createItemDescription(int32_t row, int32_t column) {
  const Vector box = getQuadSize(quad(kDescriptionBox));
  const int32_t id = descriptionString(row, column);
  // An item outside the grid has the id -1 and gets an empty text. The height allowed is 1.7 times
  // the quad's, so a quad 100 high takes text up to 170.
  Text* shown = wrappedText(id >= 0 ? gameString(id) : U""_qs, Vector{box.x, box.y * 1.7f}, Text::kCenter,
                            rgbOf(0.4f, 0.2f, 0.07f));
  // A missing text becomes an empty element, so the caller gets something it can add without a
  // test.
  return shown ? static_cast<BaseElement*>(shown) : BaseElement::create();
}

Button* createStoreBadgeButton(int32_t id, ButtonDelegate* delegate) {
  // Called twice because the button needs separate elements for its up and down looks, and an
  // element can have one parent at a time.
  auto face = [] {
    BaseElement* look = part(kBadgePart);
    BaseElement* holder = StoreHelper::namedChild(look, "_text");
    QvString* label = gameString(kBadgeString);
    if (Text* shown = text(kSmallFont, label, rgbOf(0.588f, 0.271f, 0.055f))) {
      const Vector place = getQuadSize(quad(kBadgeLabel));
      fitInto(shown, Vector{place.x * 1.5f, place.y * 1.5f}, 0.3f, 1.5f);
      (holder ? holder : look)->addChild(shown);
    }
    return look;
  };
  BaseElement* up = face();
  BaseElement* down = face();
  down->setScale(0.95f);
  Button* button = Button::createWithElements(up, down, id);
  const Vector size = getQuadSize(quad(kBadge));
  // The size comes from the badge quad rather than from the part, which may be an empty element
  // when the parts are not loaded.
  button->setSize(size.x, size.y);
  button->setTouchIncrease(15, 15, 15, 15);
  button->delegate = delegate;
  return button;
}

}  // namespace OverlayItems
