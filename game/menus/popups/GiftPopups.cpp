/*
 * Builds and runs the popups that hand over a gift from an animated box. The init methods choose
 * the box, its idle and open timelines and the contents, and leave the box on its first idle
 * frame. When the popup's own show timeline ends, the box starts to idle; the close button then
 * opens the box instead of hiding the popup, and the end of the open timeline tells the delegate
 * and lets the base class hide. The opened flag guards this sequence, and timelineFinished, which
 * hears from both the popup and the box, drives it.
 */
#include "game/menus/popups/GiftPopups.h"

#include <algorithm>

#include "game/ads/AdSeams.h"
#include "game/ads/Edition.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/play/UIFactory.h"
#include "game/progress/ProgressPrefs.h"
#include "game/progress/Rewards.h"
#include "game/resources/GameStrings.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/TiledImages.h"
#include "qvframework/visual/Timeline.h"

using namespace PopupWidgets;

namespace {

constexpr int32_t kPopupAtlas = Krel2Popup::kFrameResource;
constexpr int32_t kCoinQuad = 98, kEnergyQuad = 109, kEnergyBoltQuad = 110;
constexpr int32_t kGiftTitle = 203, kCollect = 204, kGiftWithDescription = 339;
constexpr int32_t kNumberQuad = 5;
constexpr RGBAColor kNumberColour{249 / 255.0f, 207 / 255.0f, 1 / 255.0f, 1};
constexpr float kTitleDrop = 70;
constexpr int32_t kSpinTimeline = 0;

// The distance between two pieces of the frame art, read from the atlas so that the text width
// follows the art.
float giftTextWidth() { return getQuadOffset(makeImageId(kPopupAtlas, 9)).x - getQuadOffset(makeImageId(kPopupAtlas, 12)).x; }

// The store's picture of a reward kind (1 .. 5); 0 for another.
int32_t rewardQuad(int32_t rewardType) {
  switch (rewardType) {
    case Rewards::kGold: return kCoinQuad;
    case Rewards::kBalloons: return 27;
    case Rewards::kTeleport: return 28;
    case Rewards::kBomb: return 25;
    case Rewards::kHint: return 26;
    default: return 0;
  }
}

BaseElement* centred(BaseElement* element) {
  element->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return element;
}

}  // namespace

// ---- The gift box ---------------------------------------------------------------------------

void GiftPopup::setGiftBox(FlashAnimation* box) {
  // The popup keeps its own reference until dealloc, and becomes the delegate of the box's
  // timelines, since the close waits for the open timeline to end.
  qvAssign(giftBox, box);
  if (!giftBox) return;
  giftBox->setTimelinesDelegate(this);
  // The popup's own show and hide timelines are not the box's.
  giftBox->ignoreParentTimelineCommands = true;
}

void GiftPopup::playIdle() {
  // Clearing opened makes the close button work again; the flag is what separates an idling box
  // from one already on its way out.
  if (giftBox) giftBox->playTimeline(idleTimeline);
  opened = false;
}

void GiftPopup::playOpen() {
  if (giftBox) giftBox->playTimeline(openTimeline);
  opened = true;
}

// Closing takes two steps: this call opens the box, and timelineFinished does the real hide later.
// A second call while the box opens does nothing, so the gift is not reported twice.
void GiftPopup::hide() {
  if (opened) return;
  playOpen();
  // A box that cannot animate would never tell its end: it is over at once.
  if (!giftBox || giftBox->timelinesCount() <= openTimeline) timelineFinished(nullptr);
}

void GiftPopup::onButtonPressed(int32_t buttonId) {
  // Presses during the fly-in are dropped; otherwise the box could open before the show timeline
  // ends, and playIdle would then restart it and clear opened.
  if (showTimelineIndex < timelinesCount() && isTimelinePlaying(showTimelineIndex)) return;
  if (buttonId == kCloseButtonId) {
    if (!opened) hide();
    return;
  }
  if (delegate) delegate->popupCustomButtonPressed(this, buttonId);
}

void GiftPopup::timelineFinished(Timeline* timeline) {
  // A null timeline counts as the box's end, but just when opened is set; that is how hide
  // finishes for a box without an open timeline.
  const bool boxOpened = opened && (!timeline || (giftBox && timeline->owner == giftBox &&
                                                  giftBox->getTimeline(openTimeline) == timeline));
  if (boxOpened) {
    if (delegate) delegate->popupClosePressed(this);
    // The base version is named on purpose: this class's hide would return at once because opened
    // is set.
    Popup::hide();
    return;
  }
  if (timeline && timeline->owner == this && getTimeline(showTimelineIndex) == timeline) {
    // The base finishes its own show handling before the box starts to idle.
    Popup::timelineFinished(timeline);
    playIdle();
    return;
  }
  if (timeline && timeline->owner == this) Popup::timelineFinished(timeline);
}

void GiftPopup::dealloc() {
  qvClear(giftBox);
  Krel2Popup::dealloc();
}

// ---- The common gift ------------------------------------------------------------------------

CommonGiftPopup* CommonGiftPopup::create() { return qvAutorelease(new CommonGiftPopup()); }

// Returns the picture and sets the number to print with it. A stock reward of 50 coins gives the
// coin picture and 50; an in-app product gives its icon and -1, which initWithElements reads as
// "no number". Another kind gives null and -1, so the box appears without a picture.
BaseElement* CommonGiftPopup::getRewardVisual(int32_t rewardType, int32_t amount, const std::string& product,
                                              int32_t* shownAmount) {
  *shownAmount = amount;
  if (const int32_t quad = rewardQuad(rewardType)) return Image::createWithResIDQuad(makeImageId(kStore, quad));
  *shownAmount = -1;
  if (rewardType != Rewards::kInApp) return nullptr;
  const int32_t icon = InAppHelper::instance()->getCustomizationIcon(makeProductId(QvString::createWithStdString(product)));
  return StoreHelper::createIcon(icon);
}

CommonGiftPopup* CommonGiftPopup::initWithElements(const QvString* title, BaseElement* picture, int32_t amount,
                                                   std::vector<BaseElement*> extras) {
  const float width = giftTextWidth();
  BaseElement* container = BaseElement::create();

  spinner = BaseElement::create();
  spinner->retain();
  // The rays and their spinner run on their own schedule, so the popup's show and hide timelines
  // must not start or stop them.
  spinner->ignoreParentTimelineCommands = true;
  rays = createElementKeepingChildren(kAnimation, {4, 6, 5});
  if (!rays) rays = FlashAnimation::create();
  rays->retain();
  // Our frame is light inside, where added light would not show: the rays are blended over it.
  rays->blendMode = GLState::kBlendPremultiplied;
  rays->setTimelinesDelegate(this);
  // The fallback animation has no timelines, so the loop is fetched only after a count check.
  if (Timeline* loop = rays->timelinesCount() > kRaysLoop ? rays->getTimeline(kRaysLoop) : nullptr) {
    loop->setLoopType(LOOP_REPLAY);
    loop->loopCount = -1;
  }
  rays->ignoreParentTimelineCommands = true;
  spinner->addChild(centred(rays));
  Timeline* spin = Timeline::createWithMaxKeyFrames(2);
  spin->addKeyFrame(0, keyFrameType(TRACK_ROTATION), 0);
  // A full turn ends at the angle where it began, so the endless replay shows no jump.
  spin->addKeyFrame(kSpinSeconds, keyFrameType(TRACK_ROTATION), 360);
  spin->setLoopType(LOOP_REPLAY);
  spin->loopCount = -1;
  spinner->addTimelineAt(spin, kSpinTimeline);
  container->addChild(centred(spinner));

  FlashAnimation* box = createElementKeepingChildren(kAnimation, {0});
  if (!box) box = FlashAnimation::create();
  setGiftBox(box);
  // The container stands inside the rich text as an inline picture, so it needs the box's size for
  // the layout to leave room for it.
  container->setSize(box->width, box->height);
  container->addChild(centred(box));
  if (BaseElement* holder = box->getChildWithName(U"_icon"_qs); holder && picture) holder->addChild(centred(picture));
  // The number picks the pair of timelines as well: 0 and 1 for a box with a number, 2 and 3 for
  // one without.
  if (amount != -1) {
    Text* number = Text::createWithFont(kSmallFont, QvString::createWithStdString(std::to_string(amount)));
    number->color = kNumberColour;
    const float room = getQuadSize(makeImageId(kAtlas, kNumberQuad)).x;
    if (room > 0) number->fitToWidth(room);
    // Caps the scale at 0.7 without undoing the fit: a number already shrunk to 0.5 stays at 0.5,
    // a short one at 1 drops to 0.7.
    number->setScale(std::min(number->scaleX, 0.7f));
    if (BaseElement* holder = box->getChildWithName(U"_number"_qs)) holder->addChild(centred(number));
    idleTimeline = 0;
    openTimeline = 1;
  } else {
    idleTimeline = 2;
    openTimeline = 3;
  }
  box->showTimelineStart(idleTimeline);

  // The box goes last, so the indices of the caller's extras stay valid in the title. With no
  // extras the added line is [i:0]; with two it is [i:2].
  extras.push_back(container);
  QvString* markup = QvString::createWithStdString(title->toStdString() + "\n[i:" + std::to_string(extras.size() - 1) + "]");
  RichText* text = fittingText(markup, kBigFont, kSmallFont, width, 0, 0, 1, extras);
  text->setAnchors(TOP | HCENTER, TOP | HCENTER);
  text->y = kTitleDrop;
  // The fitted text may be scaled, so its drawn height counts: 400 at 0.8 gives 320 and a frame of
  // 480, which leaves 90 below the text after the 70 drop.
  const float titleHeight = text->height * text->scaleY;
  frame(this, titleHeight + 160, false);
  addChild(text);
  BaseElement* button = UIFactory::createAnimatedButton70WithText(gameString(kCollect), kCloseButtonId, this);
  button->setAnchors(CENTER, BOTTOM | HCENTER);
  button->y = buttonRowShift();
  addChild(button);
  setName(QvString::createWithUtf8(className(), -1));
  return this;
}

CommonGiftPopup* CommonGiftPopup::initWithTitleImageAmount(const QvString* title, BaseElement* picture, int32_t amount) {
  return initWithElements(title, picture, amount, {});
}

CommonGiftPopup* CommonGiftPopup::initWithReward(int32_t rewardType, int32_t amount, const std::string& product) {
  int32_t shown = amount;
  BaseElement* picture = getRewardVisual(rewardType, amount, product, &shown);
  return initWithTitleImageAmount(gameString(kGiftTitle), picture, shown);
}

CommonGiftPopup* CommonGiftPopup::initWithRewardAndDescription(int32_t rewardType, int32_t amount,
                                                               const std::string& product,
                                                               const QvString* description) {
  int32_t shown = amount;
  BaseElement* picture = getRewardVisual(rewardType, amount, product, &shown);
  // The mission's text stands in the title; the map's header ornament is left out.
  return initWithTitleImageAmount(QvString::format(gameString(kGiftWithDescription), description->toStdString()),
                                  picture, shown);
}

// The rays begin with their idle timeline, which leads into the loop and the spin through
// timelineFinished.
void CommonGiftPopup::playIdle() {
  GiftPopup::playIdle();
  if (rays) rays->playTimeline(kRaysIdle);
}

void CommonGiftPopup::playOpen() {
  GiftPopup::playOpen();
  // Either ray timeline may be running when the box opens, so both are stopped before the opening
  // one plays; the check avoids asking for a loop that does not exist.
  if (rays) rays->stopTimelineAt(rays->timelinesCount() > kRaysLoop ? kRaysLoop : kRaysIdle);
  if (rays) rays->stopTimelineAt(kRaysIdle);
  if (spinner) {
    spinner->stopTimelineAt(kSpinTimeline);
    // Stopping the spin leaves the angle where it was, so it is set back and the opening rays play
    // upright.
    spinner->rotation = 0;
  }
  if (rays) rays->playTimeline(kRaysOpen);
}

void CommonGiftPopup::timelineFinished(Timeline* timeline) {
  GiftPopup::timelineFinished(timeline);
  // Loop and spin start when the rays' first timeline ends, unless the box has been opened
  // meanwhile; without that test they would run into the opening.
  if (timeline && rays && timeline->owner == rays && rays->timelinesCount() > kRaysIdle &&
      rays->getTimeline(kRaysIdle) == timeline && !opened) {
    rays->playTimeline(kRaysLoop);
    spinner->playTimeline(kSpinTimeline);
  }
}

void CommonGiftPopup::dealloc() {
  qvClear(rays);
  qvClear(spinner);
  GiftPopup::dealloc();
}

AdsGiftPopup* AdsGiftPopup::create() { return qvAutorelease(new AdsGiftPopup()); }

// Energy wins over coins: (5, 100) shows the energy picture with 5 and leaves the coins out, (0,
// 100) shows the coin with 100.
AdsGiftPopup* AdsGiftPopup::initWithEnergyOrCoins(int32_t energy, int32_t coins) {
  BaseElement* picture = nullptr;
  if (energy != 0) {
    picture = BaseElement::create();
    Image* back = Image::createWithResIDQuad(makeImageId(kStore, kEnergyQuad));
    back->setScale(1.6f);
    Image* bolt = Image::createWithResIDQuad(makeImageId(kStore, kEnergyBoltQuad));
    bolt->setScale(0.8f);
    // The plain parent takes the scaled size of its back picture: a back 100 wide makes it 160
    // wide.
    picture->setSize(back->width * 1.6f, back->height * 1.6f);
    picture->addChild(centred(back));
    picture->addChild(centred(bolt));
  } else {
    picture = Image::createWithResIDQuad(makeImageId(kStore, kCoinQuad));
  }
  initWithTitleImageAmount(gameString(kGiftTitle), picture, energy != 0 ? energy : coins);
  return this;
}

ChestGiftPopup* ChestGiftPopup::create() { return qvAutorelease(new ChestGiftPopup()); }

MissionGiftPopup* MissionGiftPopup::create() { return qvAutorelease(new MissionGiftPopup()); }

// ---- The power-up gift ----------------------------------------------------------------------

PowerGiftPopup* PowerGiftPopup::create() { return qvAutorelease(new PowerGiftPopup()); }

// Accepts kinds 2 to 5 and returns null for others before anything is built, so the caller must
// check the result.
PowerGiftPopup* PowerGiftPopup::initWithType(int32_t powerupKind) {
  const bool paid = isPaidBuild();
  int32_t quad = 0, textEntry = 215;
  switch (powerupKind) {
    case 2: quad = 27; break;
    case 3: quad = 26; textEntry = paid ? 133 : 134; break;
    case 4: quad = 28; break;
    case 5: quad = 25; break;
    default: return nullptr;
  }
  kind = powerupKind;
  // The paid edition's box comes from the overlay's parts and shows only the hints' picture.
  FlashAnimation* box = paid ? createElementKeepingChildren(kPaidAnimation, {0, 1})
                             : createElementKeepingChildren(kAnimation, {2, 1});
  if (!box) box = FlashAnimation::create();
  // The two editions' animations number their timelines differently, so the indices must be set
  // before showTimelineStart uses one below.
  idleTimeline = paid ? 1 : 2;
  openTimeline = paid ? 0 : 1;
  setGiftBox(box);

  const float middleWidth = getQuadSize(makeImageId(kPopupAtlas, kMiddlePiece)).x;
  // The height is the 200 of content, the 70 drop above it and 90 below for the button row.
  frame(this, 200 + 70 + 90, true);
  BaseElement* content = BaseElement::create();
  content->setSize(middleWidth, 200);
  content->setAnchors(TOP | HCENTER, TOP | HCENTER);
  content->y = 70;
  BaseElement* picture = nullptr;
  if (!paid) {
    picture = Image::createWithResIDQuad(makeImageId(kStore, quad));
  } else if (powerupKind == 3) {
    picture = Image::createWithResIDQuad(makeImageId(kPaidAtlas, kPaidHintsQuad));
  }
  // The holder's name differs between the two animations; without a holder or a picture the box
  // stays empty.
  if (BaseElement* holder = box->getChildWithName(paid ? U"cargo_1"_qs : U"_cargo_1"_qs); holder && picture) {
    holder->addChild(centred(picture));
  }
  box->setAnchors(CENTER, CENTER);
  box->x = -200;
  box->showTimelineStart(idleTimeline);
  content->addChild(box);
  // With a middle piece 700 wide the text is 500 wide and starts at 190, so it ends 10 short of
  // the right edge.
  RichText* text = fittingText(gameString(textEntry), kBigFont, kSmallFont, content->width - 200, 200, 0, 1);
  text->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  text->x = 190;
  text->y = -20;
  content->addChild(text);
  addChild(content);
  BaseElement* button = UIFactory::createAnimatedButton70WithText(gameString(135), 1, this);
  button->setAnchors(CENTER, BOTTOM | HCENTER);
  button->y = buttonRowShift();
  addChild(button);
  setName(U"PowerGiftPopup"_qs);
  return this;
}

// ---- The winter set's gift ----------------------------------------------------------------------

WinterSetGiftPopup* WinterSetGiftPopup::create() { return qvAutorelease(new WinterSetGiftPopup()); }

// Stacks title, panel and hint in a column and sizes the frame from it.
WinterSetGiftPopup* WinterSetGiftPopup::init() {
  FlashAnimation* box = createElementKeepingChildren(PowerGiftPopup::kPaidAnimation, {22, 23});
  if (!box) box = FlashAnimation::create();
  idleTimeline = kIdle;
  openTimeline = kOpen;
  setGiftBox(box);
  const float width = giftTextWidth();

  VBox* column = VBox::create();
  column->initWithOffsetAlignWidth(14, HCENTER, width);
  column->addChild(fittingText(gameString(kTitle), kBigFont, kSmallFont, width, 0, 0, 1));
  // The panel: the box on the left, the words beside it, on the side the language reads from.
  const bool rightToLeft = ProgressPrefs::isRightToLeftLanguage();
  VerticallyStretchableImage* panel = VerticallyStretchableImage::createWithQuads(
      makeImageId(PowerGiftPopup::kPaidAtlas, kPanelTop), makeImageId(PowerGiftPopup::kPaidAtlas, kPanelMiddle),
      makeImageId(PowerGiftPopup::kPaidAtlas, kPanelBottom));
  // The width stays that of the art; just the height is set, which the middle piece fills.
  panel->setSize(panel->width, kPanelHeight);
  // Box and words swap sides for right-to-left languages, with anchors and offsets mirrored
  // together; changing one side alone would break the other layout.
  box->setAnchors(CENTER, rightToLeft ? RIGHT | VCENTER : LEFT | VCENTER);
  box->setScale(0.7f);
  box->x = rightToLeft ? -85 : 85;
  box->showTimelineStart(idleTimeline);
  panel->addChild(box);
  // On a panel 600 wide the words get 400: from 190 to 590 left to right, from 10 to 410 when
  // mirrored.
  const float textWidth = panel->width - 200;
  RichText* words = fittingText(gameString(kBody), kBigFont, kSmallFont, textWidth, kPanelHeight - 30, 0, 1);
  words->setAnchors(rightToLeft ? RIGHT | VCENTER : LEFT | VCENTER, rightToLeft ? RIGHT | VCENTER : LEFT | VCENTER);
  words->x = rightToLeft ? -20 - 170 : 20 + 170;
  panel->addChild(words);
  column->addChild(panel);
  column->addChild(fittingText(gameString(kHint), kBigFont, kSmallFont, width, 0, 0, 1));
  // nextY is the column's full height only after the last child is in, and frame below reads that
  // height: 500 gives a frame of 660.
  column->setSize(width, column->nextY);
  column->setAnchors(TOP | HCENTER, TOP | HCENTER);
  column->y = kTitleDrop;

  frame(this, column->height + 160, true);
  addChild(column);
  BaseElement* button = UIFactory::createAnimatedButton70WithText(gameString(kOk), kCloseButtonId, this);
  button->setAnchors(CENTER, BOTTOM | HCENTER);
  button->y = buttonRowShift();
  addChild(button);
  setName(U"WinterSetGiftPopup"_qs);
  return this;
}
