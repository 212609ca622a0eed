/*
 * Builds the calendar's day cards and plays their moments. Both looks go through initCell, then
 * fill the named slots of the card's animation and add markers, amount and collected check, which
 * stay hidden until the appear moment ends. The play methods start timelines on the card and its
 * markers; the ends come back through timelineFinished, which sorts them by owner and passes the
 * card's own to momentEnded, where the calendar's callbacks are run. A moment without a timeline
 * takes the same path at once, so callbacks can run inside a play call.
 */
#include "game/menus/daily/DSFSupport.h"

#include <algorithm>
#include <vector>

#include "game/menus/daily/DailyCalendarLayout.h"
#include "game/menus/daily/DailyRewardIcons.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

using namespace DailyCalendarLayout;

namespace {

constexpr int32_t kMarkersAtlas = 152;  // customize_markers
constexpr int32_t q(int32_t quad) { return makeImageId(kAtlas, quad); }
constexpr int32_t m(int32_t quad) { return makeImageId(kMarkersAtlas, quad); }

// Quads of daily_spin_f2p the cards are measured by.
constexpr int32_t kCardFrame = 4, kCheck = 5, kPictureFrame = 29, kDayLabelBox = 37, kFirstMarker = 38,
                  kAmountBox = 44;
// In the order highlight, claim, appear, final: the big card appears with timeline 21 and is
// claimed with 24.
constexpr DayCellTimelines kSmallCard = {1, 2, 3, 4}, kBigCard = {22, 24, 21, 25};
constexpr int32_t kDayString = 139;
const RGBAColor kTodayAmount = {4 / 255.0f, 69 / 255.0f, 120 / 255.0f, 1};
const RGBAColor kOtherAmount = {243 / 255.0f, 252 / 255.0f, 255 / 255.0f, 1};
const RGBAColor kDayLabel = {66 / 255.0f, 35 / 255.0f, 31 / 255.0f, 1};
// The pack's cards are drawn smaller than their pictures' places; their marker sits a little up.
constexpr Vector kCustomMarkerShift = {2, -16};
constexpr Vector kCustomPictureShift = {38, 53};
constexpr float kFigureFromRight = 10, kFigureFeet = 55, kCheckInset = 5;

// Vector from the centre of one quad to the centre of another, usable as a position between
// centre-anchored elements.
Vector relative(int32_t from, int32_t to) {
  return getRelativeQuadPosition(from, BaseElement::CENTER, to, BaseElement::CENTER);
}

// Where a kind's icon sits in its marker.
Vector iconPlace(int32_t type) {
  switch (type) {
    case Rewards::kGold: return relative(q(kFirstMarker), q(50));
    case Rewards::kBalloons: return relative(q(kFirstMarker), q(47));
    case Rewards::kTeleport: return relative(q(kFirstMarker), q(49));
    case Rewards::kBomb: return relative(q(kFirstMarker), q(48));
    default: return {0, 0};
  }
}

Image* centredImage(int32_t imageId) {
  Image* image = Image::createWithResIDQuad(imageId);
  image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return image;
}

// Slots depend on the loaded element file, so a missing one drops the piece instead of failing.
void putInto(BaseElement* slot, BaseElement* piece) {
  if (slot && piece) slot->addChild(piece);
}

}  // namespace

// Shipped cards use the day as row, a pack's cards 5 + day. Pack day 2 is row 7: the same picture
// and marker quads as row 2, but its own position. The last day of either look has no marker.
const DayCellLayout dayCellLayouts[10] = {
    {q(32), q(7), q(38)},  {q(33), q(8), q(39)},  {q(34), q(10), q(40)}, {q(35), q(11), q(41)}, {q(36), q(14), -1},
    {m(6), q(7), q(38)},   {m(5), q(8), q(39)},   {m(4), q(10), q(40)},  {m(3), q(11), q(41)},  {m(2), q(19), -1},
};

// The filter is given just the four moments' timelines. The element is never null, so the card can
// use it without checks.
DayCellAnimation::DayCellAnimation(int32_t resource, DayCellTimelines moments, TimelineDelegate* delegate)
    : timelines(moments), element([&] {
        FlashAnimation* found =
            createFilteredElement(resource, false, {moments.highlight, moments.claim, moments.appear, moments.final});
        return found ? found : FlashAnimation::create();
      }()) {
  element->setTimelinesDelegate(delegate);
  element->setEnabled(false);
  element->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
}

// ---- every card -------------------------------------------------------------------------------

void DSFSupport::initCell(Setup setup, const DayCellLayout& layout, int32_t resource, DayCellTimelines timelines) {
  // Must come before any marker, slot or picture is made: those read layout_, the days and
  // animation_ set here.
  BaseElement::init();
  day_ = setup.day;
  currentDay_ = setup.currentDay;
  reward_ = std::move(setup.reward);
  onAppeared_ = std::move(setup.onAppeared);
  onClaimed_ = std::move(setup.onClaimed);
  layout_ = layout;
  // A card is a point at its place: its pieces are laid out from its centre.
  placedAt(this, quadCentreOnBoard(layout.positionQuad));
  setTouchMode(kTouchable, false);
  animation_ = new DayCellAnimation(resource, timelines, this);
  addChild(animation_->element);
}

// The delete frees only the pair of timelines and pointer; the element itself is a child and is
// left to the base class.
void DSFSupport::dealloc() {
  delete animation_;
  animation_ = nullptr;
  BaseElement::dealloc();
}

BaseElement* DSFSupport::animationChild(const char* name) const {
  return animation_->element->getChildWithName(QvString::createWithUtf8(name, -1));
}

// The day's state decides which timelines are kept and which one plays. With today 2, day marker
// of day 0 keeps and plays 13, day 2 keeps 5, 7, 9, 11 and 13 and plays 5, and day 3 keeps 5 and
// 13 and plays 5.
FlashAnimation* DSFSupport::createMarker(const MarkerTimelines& timelines) {
  if (layout_.markerQuad == -1) return nullptr;
  std::vector<int32_t> kept = {timelines.idle, timelines.past};
  int32_t playing = timelines.idle;
  if (day_ == currentDay_) {
    kept = {timelines.idle, timelines.select, timelines.loop, timelines.claim, timelines.past};
  } else if (day_ < currentDay_) {
    kept = {timelines.past};
    playing = timelines.past;
  }
  // kElements here is the base class's 23, even for a pack's card, whose own constant of 21 only
  // hides it inside that class.
  FlashAnimation* marker = createFilteredElement(kElements, false, kept);
  if (!marker) marker = FlashAnimation::create();
  // The loop has to replay by itself: markerTimelineFinished starts it once, after select.
  if (day_ == currentDay_) marker->setTimelineLoopTypeRecursively(timelines.loop, LOOP_REPLAY);
  marker->setTimelinesDelegate(this);
  marker->playTimeline(playing);
  // Virtual, so the marker lands where the card's own look wants it; layout_ must already be set.
  const Vector at = getIconOffset(day_);
  marker->setAnchors(CENTER, CENTER);
  marker->setPosition(at.x, at.y);
  marker->setEnabled(false);
  addChild(marker);
  return marker;
}

// Adds two steps, frame to picture and picture to marker: (10, -5) and (3, 40) give (13, 35).
// Without a marker quad the result is the picture's place.
Vector DSFSupport::markerOnCard() const {
  const Vector toMarker = layout_.markerQuad == -1 ? Vector{0, 0} : relative(layout_.pictureQuad, layout_.markerQuad);
  const Vector toPicture = relative(q(kCardFrame), layout_.pictureQuad);
  return {toMarker.x + toPicture.x, toMarker.y + toPicture.y};
}

void DSFSupport::addDayMarker() { dayMarker_ = createMarker(kDayMarker); }

// Call addDayMarker first: the icon goes into the gift marker made here, but the amount goes into
// a slot of the day marker and is left out when there is none. The big prize gets neither and
// flies from the card's centre.
Vector DSFSupport::createRewardVisual() {
  if (day_ == kBigPrizeDay) return {0, 0};
  giftMarker_ = createMarker(kGiftMarker);
  const int32_t icon = getRewardDayIcon(reward_);
  BaseElement* iconSlot = giftMarker_ ? giftMarker_->getChildWithName(U"_gift_icons_position"_qs) : nullptr;
  if (icon != -1 && iconSlot) {
    rewardIcon_ = centredImage(icon);
    rewardIcon_->setScale(getRewardIconScale(reward_));
    const Vector at = iconPlace(reward_.type);
    rewardIcon_->setPosition(at.x, at.y);
    iconSlot->addChild(rewardIcon_);
  }
  BaseElement* amountSlot = dayMarker_ ? dayMarker_->getChildWithName(U"_gift_number"_qs) : nullptr;
  if (amountSlot) {
    const Vector box = getQuadSize(q(kAmountBox));
    amountText_ = centredText(PopupWidgets::kSmallFont, QvString::stringWithInt(reward_.amount), box.x);
    amountText_->fitToWidth(box.x);
    // The width fit may leave the text too tall, so the smaller scale wins: 0.8 after the width
    // fit, with height 60 in a box of 30, becomes 0.5.
    if (amountText_->height > 0) amountText_->setScale(std::min(amountText_->scaleY, box.y / amountText_->height));
    amountText_->color = day_ == currentDay_ ? kTodayAmount : kOtherAmount;
    amountText_->setEnabled(false);
    amountSlot->addChild(amountText_);
  }
  return getIconOffset(day_);
}

Text* DSFSupport::createDayLabel(int32_t day) {
  const Vector box = getQuadSize(q(kDayLabelBox));
  // Days count from 0 in code and from 1 on the label.
  Text* label = centredText(PopupWidgets::kSmallFont, QvString::format(gameString(kDayString), day + 1), box.x);
  label->fitToSize(box.x, box.y);
  label->color = kDayLabel;
  label->setName(U"day"_qs);
  return label;
}

// When the timeline is missing, momentEnded runs before this returns, so callers must have updated
// their state by then.
void DSFSupport::playMoment(int32_t index) {
  if (animation_->element->getTimeline(index)) {
    animation_->element->playTimeline(index);
  } else {
    momentEnded(index);
  }
}

void DSFSupport::playAppear() {
  animation_->element->setEnabled(true);
  playMoment(animation_->timelines.appear);
}

// Ignored after a claim, as the highlight would otherwise replace the claim's timelines.
void DSFSupport::playSelect() {
  if (claimed_) return;
  playMoment(animation_->timelines.highlight);
  if (dayMarker_) dayMarker_->playTimeline(kDayMarker.select);
  if (giftMarker_) giftMarker_->playTimeline(kGiftMarker.select);
}

void DSFSupport::playClaim() {
  if (claimed_) return;
  // Set before anything plays, so a second claim or a late select does nothing. The card's moment
  // is started last because it may report the claim immediately.
  claimed_ = true;
  animation_->element->stopAllTimelines();
  if (dayMarker_) dayMarker_->playTimeline(kDayMarker.claim);
  if (giftMarker_) giftMarker_->playTimeline(kGiftMarker.claim);
  playMoment(animation_->timelines.claim);
}

void DSFSupport::playFinal() {
  setExtrasVisible(false);
  animation_->element->setEnabled(true);
  playMoment(animation_->timelines.final);
}

// The amount is listed beside its marker because it was disabled separately when made; the reward
// icon was not, and follows the gift marker. The casts give the list a single element type.
void DSFSupport::setExtrasVisible(bool visible) {
  for (BaseElement* extra : {static_cast<BaseElement*>(dayMarker_), static_cast<BaseElement*>(giftMarker_),
                             static_cast<BaseElement*>(amountText_), static_cast<BaseElement*>(collectedCheck_)}) {
    if (extra) extra->setEnabled(visible);
  }
}

// The end of a highlight, or of a claim on any day but the big prize, needs no action.
void DSFSupport::momentEnded(int32_t index) {
  const DayCellTimelines& moments = animation_->timelines;
  if (index == moments.appear) {
    setExtrasVisible(true);
    if (onAppeared_) onAppeared_(true);
  } else if (index == moments.final) {
    setExtrasVisible(false);
    if (onAppeared_) onAppeared_(false);
  } else if (index == moments.claim && day_ == kBigPrizeDay) {
    // The big prize's reward waits for its card to open.
    if (onClaimed_) onClaimed_();
  }
}

// Select leads into the loop; a finished claim rests on the first frame of idle. Other marker
// timelines need no follow-up.
void DSFSupport::markerTimelineFinished(FlashAnimation* marker, const MarkerTimelines& timelines,
                                        Timeline* timeline) {
  if (timeline == marker->getTimeline(timelines.select)) {
    marker->playTimeline(timelines.loop);
  } else if (timeline == marker->getTimeline(timelines.claim)) {
    marker->showTimelineStart(timelines.idle);
  }
}

// The card and both markers share this delegate, so the owner is checked before timelines are
// compared with the card's moments.
void DSFSupport::timelineFinished(Timeline* timeline) {
  if (dayMarker_ && timeline->owner == dayMarker_) return markerTimelineFinished(dayMarker_, kDayMarker, timeline);
  if (giftMarker_ && timeline->owner == giftMarker_) {
    return markerTimelineFinished(giftMarker_, kGiftMarker, timeline);
  }
  FlashAnimation* element = animation_->element;
  const DayCellTimelines& moments = animation_->timelines;
  for (int32_t index : {moments.appear, moments.highlight, moments.claim, moments.final}) {
    if (timeline == element->getTimeline(index)) return momentEnded(index);
  }
}

// ---- the shipped look -------------------------------------------------------------------------

DSFSupportDefault* DSFSupportDefault::create() { return qvAutorelease(new DSFSupportDefault()); }

// The day picks a layout row directly, so it must be 0 to 4. The big prize has its own set of
// timelines and gets no separate picture.
DSFSupportDefault* DSFSupportDefault::initWithDay(int32_t day, int32_t currentDay, const Rewards::Result& reward,
                                                  AppearedCallback onAppeared, ClaimedCallback onClaimed) {
  initCell({day, currentDay, reward, std::move(onAppeared), std::move(onClaimed)}, dayCellLayouts[day], kElements,
           day == kBigPrizeDay ? kBigCard : kSmallCard);
  if (day != kBigPrizeDay) {
    Image* picture = centredImage(layout_.pictureQuad);
    const Vector at = relative(q(kPictureFrame), layout_.pictureQuad);
    picture->setPosition(at.x, at.y);
    BaseElement* slot = animationChild("_monster");
    if (slot) slot->setEnabled(true);
    putInto(slot, picture);
  }
  putInto(animationChild("_day"), createDayLabel(day));
  // Our cards are opaque and carry their reward in the middle: every marker draws above its card.
  addDayMarker();
  if (day < currentDay) {
    collectedCheck_ = centredImage(q(kCheck));
    const Vector at = relative(q(kCardFrame), q(kCheck));
    collectedCheck_->setPosition(at.x, at.y);
    collectedCheck_->setEnabled(false);
    addChild(collectedCheck_);
  }
  // Runs after addDayMarker, whose slot receives the amount.
  iconOffset = createRewardVisual();
  return this;
}

Vector DSFSupportDefault::getIconOffset(int32_t) const { return markerOnCard(); }

// ---- a banner pack's look ---------------------------------------------------------------------

DSFSupportCustomizable* DSFSupportCustomizable::create() { return qvAutorelease(new DSFSupportCustomizable()); }

// Both pictures are required, as they are used unchecked; a null decoration selects the reward's
// picture and markers instead.
DSFSupportCustomizable* DSFSupportCustomizable::initWithDay(int32_t day, int32_t currentDay,
                                                            const Rewards::Result& reward, AppearedCallback onAppeared,
                                                            ClaimedCallback onClaimed, Image* dayPicture,
                                                            Image* selectedPicture, BaseElement* decoration) {
  initCell({day, currentDay, reward, std::move(onAppeared), std::move(onClaimed)}, dayCellLayouts[5 + day], kElements,
           kSmallCard);
  BaseElement* monster = animationChild("_monster");
  if (decoration) {
    // The day's figure stands on the card's right side, its feet below the middle.
    decoration->setPosition(dayPicture->width * 0.5f - kFigureFromRight, kFigureFeet);
    decoration->setAnchors(HCENTER | BOTTOM, CENTER);
    putInto(monster, decoration);
  } else {
    Image* picture = centredImage(layout_.pictureQuad);
    const Vector at = relative(q(kPictureFrame), layout_.pictureQuad);
    // The shipped offset is shrunk before the shift is added: (10, -20) becomes (44.3, 40.4).
    picture->setPosition(at.x * kScale + kCustomPictureShift.x, at.y * kScale + kCustomPictureShift.y);
    picture->setScale(kScale);
    putInto(monster, picture);
  }
  dayPicture->setAnchors(CENTER, CENTER);
  putInto(animationChild("_day_1"), dayPicture);
  selectedPicture->setAnchors(CENTER, CENTER);
  putInto(animationChild("_day_1_selected"), selectedPicture);
  if (!decoration) addDayMarker();
  if (day < currentDay) {
    collectedCheck_ = centredImage(q(kCheck));
    collectedCheck_->setEnabled(false);
    if (decoration) {
      // Only the parent's side of the anchoring changes, so the check's centre sits 5 in from the
      // picture's bottom right corner.
      collectedCheck_->parentAnchor = RIGHT | BOTTOM;
      collectedCheck_->setPosition(-kCheckInset, -kCheckInset);
      dayPicture->addChild(collectedCheck_);
    } else if (BaseElement* slot = animationChild("_collected")) {
      slot->addChild(collectedCheck_);
    } else {
      // Dropping the pointer keeps setExtrasVisible off an image that was never added to the card.
      collectedCheck_ = nullptr;  // the file has no place for it
    }
  }
  // With a figure there is no gift marker, icon or amount, and the reward flies from the card's
  // centre.
  iconOffset = decoration ? Vector{0, 0} : createRewardVisual();
  if (dayMarker_) dayMarker_->setScale(kScale);
  // Multiplies the scale the icon already has: 0.62 becomes about 0.39.
  if (rewardIcon_) rewardIcon_->setScale(rewardIcon_->scaleX * kScale);
  return this;
}

// A shipped offset of (100, 100) becomes (63 + 2, 63 - 16) = (65, 47).
Vector DSFSupportCustomizable::getIconOffset(int32_t) const {
  const Vector shipped = markerOnCard();
  return {shipped.x * kScale + kCustomMarkerShift.x, shipped.y * kScale + kCustomMarkerShift.y};
}
