/*
 * Holds what the store's two layouts have in common: the header and panel, the box of row tabs,
 * and the show and hide sequence. buildChrome has to run first, because buildRowTabs and the
 * placing helpers use the panel it makes. A picker stores an event in pendingEvent and calls
 * hide(); when the layout's own hide timeline ends, timelineFinished disables the layout and
 * passes that event to the subclass through reportEvent. The close button takes a shorter path and
 * reports at once.
 */
#include "game/menus/store/StoreLayouts.h"

#include "game/ads/AdSeams.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/store/OverlayItems.h"
#include "game/play/UIFactory.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/ToggleButton.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TiledImages.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kCentre = BaseElement::CENTER;
constexpr float kPanelHeight = 820;
constexpr int32_t kPanelTop = 0, kPanelMiddle = 1, kPanelBottom = 2, kMerchPicker = 2;

}  // namespace

void StoreLayout::addLayoutTimelines(BaseElement* layout) {
  const float grey = 0.867f;
  for (int32_t slot : {StoreLayout::kShow, StoreLayout::kHide}) {
    // The two slots mirror each other: showing goes from 0.9 to full size and from grey to white
    // in 0.1 seconds, hiding goes back the same way.
    const bool showing = slot == StoreLayout::kShow;
    Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
    timeline->addKeyFrame(0, keyFrameType(TRACK_SCALE), showing ? 0.9f : 1, showing ? 0.9f : 1);
    timeline->addKeyFrame(0.1f, keyFrameType(TRACK_SCALE), showing ? 1 : 0.9f, showing ? 1 : 0.9f);
    const float from = showing ? grey : 1, to = showing ? 1 : grey;
    timeline->addKeyFrame(0, keyFrameType(TRACK_COLOR), from, from, from, 1);
    timeline->addKeyFrame(0.1f, keyFrameType(TRACK_COLOR), to, to, to, 1);
    layout->addTimelineAt(timeline, slot);
  }
}

void StoreLayout::addTitleTimelines(BaseElement* title) {
  // Read once, when the timelines are made, so the element's scale must be final by now. At a
  // scale of 0.5 the pop runs 0.4, 0.55, 0.5.
  const float s = title->scaleX;
  Timeline* show = Timeline::createWithMaxKeyFrames(3);
  show->addKeyFrame(0, keyFrameType(TRACK_SCALE), 0.8f * s, 0.8f * s);
  show->addKeyFrame(0.1f, keyFrameType(TRACK_SCALE), 1.1f * s, 1.1f * s);
  show->addKeyFrame(0.05f, keyFrameType(TRACK_SCALE), s, s);
  title->addTimelineAt(show, StoreLayout::kShow);
  Timeline* hide = Timeline::createWithMaxKeyFrames(2);
  hide->addKeyFrame(0, keyFrameType(TRACK_SCALE), s, s);
  hide->addKeyFrame(0.1f, keyFrameType(TRACK_SCALE), 0.8f * s, 0.8f * s);
  title->addTimelineAt(hide, StoreLayout::kHide);
}

BaseElement* StoreLayout::createPanel(int32_t topQuad, int32_t middleQuad, int32_t bottomQuad) {
  VerticallyStretchableImage* panel = VerticallyStretchableImage::createWithQuads(topQuad, middleQuad, bottomQuad);
  panel->setSize(panel->width, kPanelHeight);
  panel->setAnchors(kCentre, kCentre);
  return panel;
}

Button* StoreLayout::createPicker(int32_t chromeQuad, int32_t id, ButtonDelegate* delegate, float pressedScale) {
  const int32_t image = makeImageId(OverlayItems::kChrome, chromeQuad);
  // The same image serves for up and down; a press shows by pressedScale alone.
  Button* button = UIFactory::createPickerButton(image, image, id, delegate, false, pressedScale);
  const Vector place = getQuadCenter(image);
  const Vector frame = getResourceFrameSize(OverlayItems::kChrome);
  button->setAnchors(kCentre, kCentre);
  // Turns a place in the atlas frame into an offset from the layout's centre. In a frame 1000
  // wide, a quad centred at x 900 lands at 400.
  button->setPosition(place.x - frame.x / 2, place.y - frame.y / 2 - 12);
  button->setTouchIncrease(20, 20, 20, 20);
  // show() and hide() play slots 10 and 11 on the pickers too, so a picker needs these timelines
  // as much as the title does.
  addTitleTimelines(button);
  return button;
}

void StoreLayout::buildChrome(int32_t titleQuad, int32_t otherPickerWithMerch, int32_t otherPickerAlone) {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  setSize(screen.extendedSize.x, screen.extendedSize.y);
  setAnchors(kCentre, kCentre);
  using OverlayItems::quad;
  // The merchandise picker comes first because the other picker's quad depends on whether it
  // exists. merchTabButton stays null without merchandise.
  if (AmazonShoppingProvider::instance()->isAvailable()) {
    merchTabButton = createPicker(kMerchPicker, kMerchButton, this);
    addChild(merchTabButton);
  }
  otherTabButton = createPicker(merchTabButton ? otherPickerWithMerch : otherPickerAlone, kOtherLayoutButton, this);
  addChild(otherTabButton);
  panel = createPanel(quad(kPanelTop), quad(kPanelMiddle), quad(kPanelBottom));
  addChild(panel);
  Image* heading = Image::createWithResIDQuad(quad(titleQuad));
  heading->setAnchors(kCentre, BaseElement::TOP | BaseElement::HCENTER);
  // The heading's centre hangs on the panel's top edge; lifting it by half its height rests its
  // lower edge on the panel.
  heading->setPosition(0, -heading->height / 2);
  addTitleTimelines(heading);
  title = heading;
  panel->addChild(title);
  BaseElement* close = UIFactory::createAnimatedButton87(kCloseButton, this);
  // Top left: the tab pickers stand over the panel's top right.
  close->setAnchors(kCentre, BaseElement::TOP | BaseElement::LEFT);
  close->setPosition(20, 20);
  panel->addChild(close);
  addLayoutTimelines(this);
  // Needs the timelines added just above. The layout's own timelines get the delegate, not those
  // of the title and pickers, so one hide is reported once.
  for (int32_t slot : {kShow, kHide}) {
    if (Timeline* timeline = getTimeline(slot)) timeline->delegate = this;
  }
}

void StoreLayout::buildRowTabs(std::initializer_list<int32_t> rows, int32_t shownRow, int32_t pitchA, int32_t pitchB,
                               int32_t frame, const std::function<AnimatedToggleButtonEx2*(int32_t row)>& makeTab) {
  using OverlayItems::quad;
  qvClear(rowTabGroup);
  rowTabGroup = qvRetain(ToggleButtonsListener::createWithDelegate(this));
  // The gap between tabs: with quad centres 130 apart and tabs 120 wide, it is 10.
  const float spacing = getQuadCenter(quad(pitchB)).x - getQuadCenter(quad(pitchA)).x - getQuadSize(quad(frame)).x;
  HBox* box = HBox::create()->initWithOffsetAlignHeight(spacing, BaseElement::VCENTER, 10);
  for (int32_t tabRow : rows) {
    AnimatedToggleButtonEx2* tab = makeTab(tabRow);
    rowTabGroup->addButton(tab);
    if (tabRow == shownRow) {
      // The cast is unchecked, so makeTab must return a RowTab. select() tells no one, so the
      // group's selected tab is set by hand on the next line.
      static_cast<OverlayItems::RowTab*>(tab)->select();
      rowTabGroup->selected = tab;
    }
    box->addChild(tab);
  }
  // runningWidth is complete only after the last tab was added, so the size is set after the loop.
  box->setSize(box->runningWidth, getQuadSize(quad(frame)).y);
  if (rowTabs) rowTabs->markForRemoval();
  rowTabs = box;
  rowTabs->setAnchors(kCentre, BaseElement::TOP | BaseElement::HCENTER);
  rowTabs->setPosition(0, 100);
  panel->addChild(rowTabs);
}

bool StoreLayout::onHeaderButton(int32_t id) {
  if (id == kOtherLayoutButton || id == kMerchButton) {
    // Set before hide(), as timelineFinished reads it when the animation ends.
    pendingEvent = id == kOtherLayoutButton ? 1 : 2;
    hide();
    MenuSounds::playTap();
    return true;
  }
  if (id != kCloseButton) return false;
  // No hide is played here: the owner hears of the close while the layout is still enabled.
  reportEvent(0);
  return true;
}

Vector StoreLayout::inPanel(int32_t index) const {
  // The top quad's corner stands for the panel's top left corner. With that corner at (100, 50), a
  // quad centred at (400, 250) and a panel of 600 by 820, the result is (0, -210): in the middle,
  // 210 above the centre.
  const Vector top = getQuadOffset(OverlayItems::quad(kPanelTop));
  const Vector centre = getQuadCenter(OverlayItems::quad(index));
  return Vector{centre.x - top.x - panel->width / 2, centre.y - top.y - panel->height / 2};
}

void StoreLayout::placeInPanel(BaseElement* parent, BaseElement* child, int32_t index) const {
  if (!child) return;
  const Vector at = inPanel(index);
  child->setAnchors(kCentre, kCentre);
  child->setPosition(at.x, at.y);
  parent->addChild(child);
}

void StoreLayout::dealloc() {
  qvClear(rowTabGroup);
  BaseElement::dealloc();
}

void StoreLayout::show() {
  setEnabled(true);
  // The merchandise picker is null without merchandise, so the loop tests each element.
  for (BaseElement* element : {static_cast<BaseElement*>(this), title, otherTabButton, merchTabButton}) {
    if (element) element->playTimeline(kShow);
  }
}

void StoreLayout::hide() {
  // The hero is stopped here and again when the timeline ends, so a subclass's stopHero must bear
  // two calls for one hide.
  stopHero();
  hideItems();
  for (BaseElement* element : {static_cast<BaseElement*>(this), title, otherTabButton, merchTabButton}) {
    if (element) element->playTimeline(kHide);
  }
}

void StoreLayout::timelineFinished(Timeline* timeline) {
  // The show timeline has the same delegate; its end is ignored here.
  if (timeline != getTimeline(kHide)) return;
  stopHero();
  setEnabled(false);
  reportEvent(pendingEvent);
}
