/*
 * Builds the store page that sells from four rows of four product cards and swaps the cards when
 * another row tab is pressed. A press on a row tab changes the row at once, but the old cards stay
 * until the hero's hide timeline ends; only then does timelineFinished rebuild the hero, picture,
 * text and cards for the new row. Card presses leave the page as numbered events for its delegate,
 * which does the buying. The owner has to set productsLoaded before initWith, because the cards
 * receive it as they are created.
 */
#include "game/menus/MenuSounds.h"
#include "game/menus/store/OverlayItems.h"
#include "game/menus/store/StoreLayouts.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/store/StoreHelper.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButton.h"
#include "qvframework/ui/ToggleButton.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

namespace {

using OverlayItems::quad;
constexpr int32_t kCentre = BaseElement::CENTER;
constexpr int32_t kTitle = 3, kGreenPickerWithMerch = 7, kGreenPickerAlone = 8;
constexpr int32_t kTabFrame = 4, kTabPitchA = 8, kTabPitchB = 9, kDescriptionBox = 76;
constexpr int32_t kPackFrame = 12, kBundleFrame = 15;
constexpr int32_t kHeroIdle = 0, kHeroHide = 1, kItemsHide = 0;
constexpr int32_t kFirstRowTab = 3, kFirstPack = 7;
constexpr int32_t kRowPictures[] = {26, 29, 28, 27};
constexpr int32_t kRowStrings[] = {56, 57, 58, 59};
constexpr int32_t kBundleIcons[] = {30, 33, 35, 36};
constexpr float kPackOffsets[4][2] = {{-125, -270}, {125, -270}, {-125, -100}, {125, -100}};

}  // namespace

BlueLayout* BlueLayout::create() { return qvAutorelease(new BlueLayout()); }

BlueLayout* BlueLayout::initWith(BlueLayoutDelegate* owner, int32_t shownRow, int32_t tutorialState) {
  BaseElement::init();
  delegate = owner;
  // A row outside 0 to 3, such as the -1 passed when no row is known, falls back to row 0. The row
  // indexes the picture and string tables, so it must stay in that range.
  row = shownRow >= 0 && shownRow < 4 ? shownRow : 0;
  tutorial = tutorialState;
  buildChrome(kTitle, kGreenPickerWithMerch, kGreenPickerAlone);
  rebuildRowTabs();
  rebuildRow();
  return this;
}

void BlueLayout::rebuildRowTabs() {
  buildRowTabs({3, 0, 1, 2}, row, kTabPitchA, kTabPitchB, kTabFrame,
               [this](int32_t tabRow) { return OverlayItems::createBlueRowTab(tabRow, this); });
}

void BlueLayout::rebuildRow() {
  // The hero is a child of infoPanel, so it leaves with the old panel. Both pointers are null on
  // the first build.
  if (infoPanel) infoPanel->markForRemoval();
  if (items) items->markForRemoval();
  infoPanel = BaseElement::create();
  infoPanel->setSize(panel->width, panel->height);
  infoPanel->setAnchors(kCentre, kCentre);
  hero = OverlayItems::part(OverlayItems::kHeroPart);
  hero->setPosition(-200, inPanel(kRowPictures[row]).y);
  if (Timeline* idle = hero->getTimeline(kHeroIdle)) idle->setLoopType(LOOP_REPLAY);
  // The end of this timeline is what starts the rebuild. The scale-out of the cards has no
  // delegate here and merely runs alongside.
  if (Timeline* leave = hero->getTimeline(kHeroHide)) leave->delegate = this;
  infoPanel->addChild(hero);
  Image* picture = Image::createWithResIDQuad(quad(kRowPictures[row]));
  picture->setAnchors(kCentre, kCentre);
  const Vector place = inPanel(kRowPictures[row]);
  picture->setPosition(place.x + 40, place.y + 40);
  picture->setScale(0.6f);
  infoPanel->addChild(picture);
  const Vector box = getQuadSize(quad(kDescriptionBox));
  const bool rightToLeft = ProgressPrefs::isRightToLeftLanguage();
  if (Text* text = OverlayItems::wrappedText(gameString(kRowStrings[row]), box, rightToLeft ? Text::kRight : Text::kCenter,
                                             StoreHelper::rgb(102, 51, 18))) {
    const Vector at = inPanel(kDescriptionBox);
    text->setPosition(at.x, at.y);
    infoPanel->addChild(text);
  }
  panel->addChild(infoPanel);

  items = BaseElement::create();
  items->setSize(panel->width, panel->height);
  items->setAnchors(kCentre, kCentre);
  for (int32_t column = 0; column < 4; ++column) {
    // Row 3 holds the bundles: each card has its own icon, while the cards of the other rows share
    // the row's picture.
    const bool bundles = row == 3;
    AnimatedButton* card = OverlayItems::createBluePackItem(
        StoreHelper::getStoreProduct(row, column), bundles ? kBundleIcons[column] : kRowPictures[row],
        bundles ? kBundleFrame : kPackFrame, kFirstPack + column, this, productsLoaded, tutorial);
    card->setPosition(kPackOffsets[column][0], kPackOffsets[column][1]);
    items->addChild(card);
  }
  Timeline* leave = Timeline::createWithMaxKeyFrames(2);
  leave->addKeyFrame(0, keyFrameType(TRACK_SCALE), 1, 1);
  leave->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE), 0, 0);
  items->addTimelineAt(leave, kItemsHide);
  panel->addChild(items);
  hero->playTimeline(kHeroIdle);
}

void BlueLayout::show() {
  StoreLayout::show();
  if (hero) hero->playTimeline(kHeroIdle);
}

void BlueLayout::hideItems() {
  if (hero) hero->playTimeline(kHeroHide);
  if (items) items->playTimeline(kItemsHide);
}

void BlueLayout::stopHero() {
  if (!hero) return;
  // With the delegate detached, stopping the hero in mid-hide can't reach timelineFinished and
  // rebuild the row. It is put back so that the next row change still works.
  if (Timeline* leave = hero->getTimeline(kHeroHide)) leave->delegate = nullptr;
  hero->stopAllTimelines();
  if (Timeline* leave = hero->getTimeline(kHeroHide)) leave->delegate = this;
}

void BlueLayout::onButtonPressed(int32_t id) {
  if (onHeaderButton(id)) return;
  if (id >= kFirstRowTab && id < kFirstRowTab + 4) {
    // Pressing the tab of the current row must not start the hide, which would end in a needless
    // rebuild.
    if (row == id - kFirstRowTab) return;
    row = id - kFirstRowTab;
    hideItems();
  } else if (id >= kFirstPack && id < kFirstPack + 4) {
    // Card ids 7 to 10 become events 3 to 6, clear of the header events. The second card has id 8,
    // is sent as event 4, and the store subtracts 3 to get column 1.
    reportEvent(id - 4);
    MenuSounds::playTap();
  }
}

void BlueLayout::timelineFinished(Timeline* timeline) {
  if (hero && timeline == hero->getTimeline(kHeroHide)) {
    rebuildRow();
    return;
  }
  StoreLayout::timelineFinished(timeline);
}

void BlueLayout::reportEvent(int32_t event) {
  if (delegate) delegate->onBlueLayoutEvent(event);
}
