/*
 * Runs the store page for the wearable items, in rows 4 to 7 with columns 4 to 9: a preview with
 * description and price above a grid of six items. The model answers which items are unowned,
 * owned or active, and the page derives its chosen column from that. Presses change row, column or
 * model at once and start the preview's fade; timelineFinished then rebuilds whatever the press
 * made stale. The flags rowChanged and dressedRows carry the reason for the fade from the press to
 * that callback. A column of -1 means that nothing in the row is chosen.
 */
#include <algorithm>

#include "game/menus/store/OverlayItems.h"
#include "game/menus/store/StoreLayouts.h"
#include "game/play/HeroHats.h"
#include "game/play/PreviewChompel.h"
#include "game/play/StorePreviews.h"
#include "game/store/GreenLayoutDataProvider.h"
#include "game/store/InAppHelper.h"
#include "game/store/InAppPurchase.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/ToggleButton.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

namespace {

using OverlayItems::quad;
constexpr int32_t kCentre = BaseElement::CENTER;
constexpr int32_t kTitle = 11, kBluePickerWithMerch = 9, kBluePickerAlone = 10;
constexpr int32_t kTabFrame = 71, kTabPitchA = 68, kTabPitchB = 69;
constexpr int32_t kGridCell = 50, kBadge = 62, kPricePlace = 72, kPicturePlace = 73, kDescriptionBox = 76;
constexpr int32_t kFirstSetPicture = 93;
constexpr int32_t kPreviewHide = 0;
constexpr int32_t kFirstRowTab = 3, kFirstGridId = 8, kColumnsPerRow = 6;
constexpr int32_t kFirstColumn = 4, kLastGridColumn = 9;
constexpr float kGridGap = 12;

// Each row owns a block of six button ids: row 4 has 8 to 13, row 5 has 14 to 19, row 7 ends at
// 31. onButtonPressed reverses this to find the row and column.
int32_t gridBaseOf(int32_t row) { return kFirstGridId + (row - 4) * kColumnsPerRow; }

// The item's live preview: the hero with the hat, the candy, the trace, or the set's picture.
BaseElement* itemPreview(int32_t row, int32_t column) {
  if (row == GreenLayoutDataProvider::kItemSetRow) {
    // Columns 4 to 9 map to quads 97 to 102. With no column chosen, the picture of column 4 stands
    // in.
    Image* picture = Image::createWithResIDQuad(quad(column < 0 ? 97 : kFirstSetPicture + column));
    picture->setTranslate(-10, 0);
    return picture;
  }
  BaseElement* preview = nullptr;
  if (row == GreenLayoutDataProvider::kHatRow && column == GreenLayoutDataProvider::kRedColumn) {
    // The red column's hat has no preview number: the hero wears it by its product.
    preview = PreviewChompel::create()->initWithHat(HeroHats::hatOf(GreenLayoutDataProvider::itemAt(row, column)));
    preview->setName(U"PROD4"_qs);
    preview->x += 10;
  } else {
    preview = StorePreviews::createItemPreview(row, column);
  }
  // An empty element replaces a missing preview, for instance when no column is chosen, so the
  // caller can place the result without a null check.
  if (!preview) return BaseElement::create();
  preview->setTranslate(10, 0);
  return preview;
}

}  // namespace

GreenLayout* GreenLayout::create() { return qvAutorelease(new GreenLayout()); }

GreenLayout* GreenLayout::initWith(GreenLayoutDelegate* owner, int32_t shownRow) {
  BaseElement::init();
  delegate = owner;
  // The model has to exist before chooseColumn asks it for states, and row and column must be
  // settled before the tabs, preview and grid are built from them.
  model = qvRetain(GreenLayoutDataProvider::create());
  row = shownRow >= 4 && shownRow <= 7 ? shownRow : 4;
  column = chooseColumn(row);
  buildChrome(kTitle, kBluePickerWithMerch, kBluePickerAlone);
  rebuildRowTabs();
  rebuildPreview();
  rebuildGrid();
  return this;
}

void GreenLayout::dealloc() {
  // gridGroup and model were retained by this page, so their references are given up here before
  // the base class tears down the rest.
  qvClear(gridGroup);
  qvClear(model);
  StoreLayout::dealloc();
}

int32_t GreenLayout::chooseColumn(int32_t forRow) const {
  // Ordinary rows show what is being worn: the first active column, or -1 if there is none.
  if (forRow != GreenLayoutDataProvider::kItemSetRow) {
    for (int32_t c = kFirstColumn; c <= 9; ++c) {
      if (model->getState(forRow, c) == PurchaseHelper::kActive) return c;
    }
    return -1;
  }
  // The set row shows something to buy instead: column 7 if it is unowned, otherwise the first
  // unowned column. With 7 and 4 owned and 5 not, the result is 5. If all are owned, the current
  // column is kept.
  if (model->getState(forRow, 7) == PurchaseHelper::kNotOwned) return 7;
  for (int32_t c = kFirstColumn; c <= kLastGridColumn; ++c) {
    if (model->getState(forRow, c) == PurchaseHelper::kNotOwned) return c;
  }
  return column;
}

void GreenLayout::rebuildRowTabs() {
  buildRowTabs({7, 4, 5, 6}, row, kTabPitchA, kTabPitchB, kTabFrame, [this](int32_t tabRow) {
    // The tab of the open row follows the item being looked at, even an unowned one; the other
    // tabs show what their row would open with.
    return OverlayItems::createGreenRowTab(tabRow, tabRow == row ? column : chooseColumn(tabRow), this);
  });
}

void GreenLayout::rebuildPreview() {
  if (previewPanel) previewPanel->markForRemoval();
  previewPanel = BaseElement::create();
  previewPanel->setSize(panel->width, panel->height);
  previewPanel->setAnchors(kCentre, kCentre);
  placeInPanel(previewPanel, OverlayItems::createItemDescription(row, column), kDescriptionBox);
  preview = itemPreview(row, column);
  placeInPanel(previewPanel, preview, kPicturePlace);
  QvString* product = GreenLayoutDataProvider::soldProductAt(row, column);
  if (product && model->getState(row, column) == PurchaseHelper::kNotOwned) {
    // Until the product data has arrived a spinning shine takes the place of the price, and there
    // is no buy button. The store rebuilds the page when the products come in.
    if (!productsLoaded) {
      placeInPanel(previewPanel, OverlayItems::createRotatingShine(), kPricePlace);
    } else {
      ProductData* data = InAppHelper::instance()->getProductData(product);
      if (Text* price = Text::createWithFont(OverlayItems::kSmallFont, data ? formatPrice(data) : U"-"_qs)) {
        price->color = StoreHelper::rgb(102, 51, 18);
        price->setName(U"price"_qs);
        const Vector place = getQuadSize(quad(kPricePlace));
        // The text is scaled to the tighter of width and height, but not below 0.6. For a 100 by
        // 40 place, a price 200 wide and 30 high gets min(157 / 200, 62.8 / 30) = 0.785; one 400
        // wide would get 0.39 and is held at 0.6. An empty width skips the division.
        const float fit = price->width > 0 ? std::min(place.x * 1.57f / price->width, place.y * 1.57f / price->height) : 1;
        price->setScale(std::max(0.6f, fit));
        placeInPanel(previewPanel, price, kPricePlace);
      }
      placeInPanel(previewPanel, OverlayItems::createStoreBadgeButton(kBuyButton, this), kBadge);
    }
  }
  Timeline* leave = Timeline::createWithMaxKeyFrames(2);
  leave->addKeyFrame(0, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
  leave->addKeyFrame(0.15f, keyFrameType(TRACK_COLOR), 1, 1, 1, 0);
  // The end of this fade drives the page's rebuilds. Each new panel gets its own timeline, which
  // timelineFinished compares with that of the current panel.
  leave->delegate = this;
  previewPanel->addTimelineAt(leave, kPreviewHide);
  panel->addChild(previewPanel);
}

void GreenLayout::rebuildGrid() {
  if (grid) grid->markForRemoval();
  // The old group is released before a new one is made, as the buttons it tracks go away with the
  // old grid.
  qvClear(gridGroup);
  gridGroup = qvRetain(ToggleButtonsListener::createWithDelegate(this));
  const Vector cell = getQuadSize(quad(kGridCell));
  const float gridWidth = cell.x * 3 + kGridGap * 2;
  const float gridHeight = cell.y * 2 + kGridGap;
  BaseElement* inner = BaseElement::create();
  inner->setSize(gridWidth * 1.05f, gridHeight + 20);
  for (int32_t c = kFirstColumn; c <= kLastGridColumn; ++c) {
    const int32_t index = c - kFirstColumn;
    const int32_t line = index / 3, place = index % 3;
    AnimatedToggleButtonEx2* item = OverlayItems::createGreenGridItem(
        row, c, model->getState(row, c), gridBaseOf(row) + index, this, model);
    if (!item) continue;
    gridGroup->addButton(item);
    if (c == column) {
      // The current item is marked by hand, both on the button and in the group, since no press
      // has happened. With a column of -1 nothing is marked.
      static_cast<OverlayItems::RowTab*>(item)->select();
      gridGroup->selected = item;
    }
    item->setAnchors(kCentre, BaseElement::TOP | BaseElement::HCENTER);
    // Three cells to a line, measured from the top centre. With 100 by 100 cells, x is -112, 0 or
    // 112 and y is 60 or 172.
    item->setPosition((place - 1) * (cell.x + kGridGap), 10 + cell.y / 2 + line * (cell.y + kGridGap));
    inner->addChild(item);
  }
  grid = ScrollableContainer::create()->initWithWidthHeightContainer(gridWidth * 1.05f, gridHeight + 20, inner);
  grid->addScrollPoint(0, 0);
  grid->setAnchors(kCentre, BaseElement::BOTTOM | BaseElement::HCENTER);
  grid->setPosition(0, -40 - (gridHeight + 20) / 2);
  panel->addChild(grid);
}

void GreenLayout::hideItems() {
  if (previewPanel) previewPanel->playTimeline(kPreviewHide);
}

void GreenLayout::onButtonPressed(int32_t id) {
  if (onHeaderButton(id)) return;
  if (id == kBuyButton) {
    reportEvent(7);
  } else if (id >= kFirstRowTab && id < kFirstRowTab + 4) {
    if (row == id + 1) return;
    row = id + 1;
    column = -1;
    // Finds the active column now because chooseColumn falls back on the current one when the
    // whole set row is owned. Without this, it could hand back a column left over from the
    // previous row.
    for (int32_t c = kFirstColumn; c <= 9 && column < 0; ++c) {
      if (model->getState(row, c) == PurchaseHelper::kActive) column = c;
    }
    rowChanged = true;
    hideItems();
  } else if (id >= kFirstGridId && id < kFirstGridId + 4 * kColumnsPerRow) {
    // Id 21 gives (21 - 8) / 6 = 2, hence row 6; that row's ids begin at 20, so the column is 1 +
    // 4 = 5.
    const int32_t gridRow = 4 + (id - kFirstGridId) / kColumnsPerRow;
    dressedRows[gridRow - 4] = true;
    column = id - gridBaseOf(gridRow) + kFirstColumn;
    // An unowned item is only previewed. The model's selection changes just for items the player
    // has.
    if (model->getState(gridRow, column) != PurchaseHelper::kNotOwned) model->select(gridRow, column);
    hideItems();
  }
}

void GreenLayout::timelineFinished(Timeline* timeline) {
  if (!previewPanel || timeline != previewPanel->getTimeline(kPreviewHide)) {
    StoreLayout::timelineFinished(timeline);
    return;
  }
  // A row change takes precedence: the preview and grid are replaced, and any marks in dressedRows
  // wait for the next fade that isn't a row change.
  if (rowChanged) {
    rowChanged = false;
    column = chooseColumn(row);
    rebuildPreview();
    rebuildGrid();
    return;
  }
  for (int32_t r = 0; r < 4; ++r) {
    if (!dressedRows[r]) continue;
    // The mark is cleared before reporting, so each press is passed on once, as events 3 to 6 for
    // rows 4 to 7.
    dressedRows[r] = false;
    reportEvent(3 + r);
  }
  rebuildRowTabs();
  rebuildPreview();
}

void GreenLayout::reportEvent(int32_t event) {
  if (delegate) delegate->onGreenLayoutEvent(event);
}
