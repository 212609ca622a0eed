/*
 * Runs a one-tap prize draw from the first animation to its own removal. initWith loads the
 * resources and builds the view; after that timelines drive the flow: the intro's end starts the
 * board, the board's end starts the butterflies, and a butterfly takes touches once it has
 * arrived. The tap draws the prizes, and the winner is booked before its reveal is played. The
 * winning plate's sequence then starts the closing, whose end tells the delegate and removes the
 * screen. A second, smaller element throws the confetti.
 */
#include "game/menus/daily/DailySpin.h"

#include <cmath>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "game/menus/MenuSounds.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/PartNames.h"
#include "game/resources/ScreenResourceLists.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int32_t kFont = 110;
constexpr int32_t kTitleString = 136, kSubtitleString = 137;
constexpr int32_t kStretched = ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight;

// Top-level children and timelines of the element file.
constexpr int32_t kFlapTimeline = 0, kVanishTimeline = 1;
constexpr int32_t kIntroPart = 8, kBoardPart = 9, kBoardDecorPart = 10, kClosingPart = 11;
constexpr int32_t kBoardInTimeline = 9, kBoardIdleTimeline = 10;
const std::vector<int32_t> kButterflyParts = {0, 1};
const std::vector<int32_t> kPlateParts = {2, 3, 4};
// The plate's reveal: appear, pulse (played twice), settle; the chosen one's, then the others'.
constexpr int32_t kChosenReveal[3] = {2, 3, 4}, kOtherReveal[3] = {5, 6, 7};

// Quads of the screen's atlas.
constexpr int32_t kChosenAmountPlate = 1, kOtherAmountPlate = 3, kSubtitlePlace = 7, kTitlePlace = 8;
constexpr int32_t kIconPlace = 12, kChosenAmountText = 13, kOtherAmountText = 14, kTapArea = 20;

// Prize icons of the customization atlas: balloons, candy rain, hints.
constexpr int32_t kKindIcons[3] = {31, 32, 37};
// This table and kKindIcons are indexed directly with a prize's kind, so their order must follow
// the kind values, and kSpecialItem has to be dealt with before either is read.
constexpr const char* kKindProducts[3] = {"balloons", "candyrain", "hints"};
// Runs parallel to DailySpinConfig::specialItems(): entry i is the picture of item i, so that list
// must not outgrow these nine entries.
constexpr int32_t kSpecialIcons[9] = {84, 85, 86, 78, 79, 80, 92, 93, 94};

// The centres of startQuad and homeQuad are where the butterfly waits and where it hovers. delay
// postpones its entrance, in seconds. hoverPeriod is the time of half a hover loop: with 3, a pass
// of six loops takes 36 seconds.
struct ButterflyRow {
  int32_t startQuad, homeQuad;
  float rotation, scale, delay, hoverPeriod;
  uint8_t r, g, b;
};
constexpr ButterflyRow kRows[DailySpin::kButterflies] = {
    {27, 26, -13, 0.73f, 0.0f, 3, 180, 53, 249},
    {29, 28, 0, 1.0f, 0.7f, 9, 65, 167, 249},
    {31, 30, -6, 0.68f, 0.4f, 6, 253, 69, 176},
    {33, 32, 13, 0.9f, 0.6f, 8, 252, 213, 0},
};

RGBAColor rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

int32_t atlasQuad(int32_t quad) { return makeImageId(DailySpin::kAtlas, quad); }

// Gives 0 for a missing element or timeline, so a sequence built from these lengths simply goes on
// to its next step.
float timelineLength(BaseElement* element, int32_t index) {
  // A timeline of a file knows its length only once played: measure it.
  Timeline* timeline = element ? element->getTimeline(index) : nullptr;
  return timeline ? timeline->calculateLength() : 0.0f;
}

// A timeline whose track runs `at` with the eased progress 0..1 over duration seconds.
Timeline* functionTimeline(float duration, uint8_t transition, std::function<void(float)> at,
                           std::function<void()> atEnd = nullptr) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_IMMEDIATE, nullptr, nullptr, 0));
  KeyFrameCallback reached;
  if (atEnd) reached = [atEnd](float) { atEnd(); };
  timeline->addKeyFrame(KeyFrame::makeCallback(duration, transition, std::move(at), std::move(reached), 1.0f));
  return timeline;
}

// Steps run one after the other, each the given seconds after the one before.
Timeline* sequence(const std::vector<std::pair<float, std::function<void()>>>& steps) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(static_cast<int32_t>(steps.size()) + 1);
  timeline->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_IMMEDIATE, nullptr, nullptr, 0));
  for (const auto& [delay, step] : steps) {
    // The callable is copied because the frame fires after the caller's list, often a temporary,
    // is gone.
    std::function<void()> call = step;
    timeline->addKeyFrame(KeyFrame::makeCallback(delay, TRANSITION_LINEAR, nullptr, [call](float) { call(); }, 1.0f));
  }
  return timeline;
}

// Plays one of the element's own timelines (not the tree's: a flash animation would hide the
// parts that have no timeline at that index).
void playOwn(BaseElement* element, int32_t index) { element->BaseElement::playTimeline(index); }

Text* titleText(int32_t stringId, int32_t placeQuad) {
  Text* text = Text::createWithFont(kFont, gameString(stringId));
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  text->color = rgb(133, 226, 249);
  text->fitToWidth(getQuadSize(atlasQuad(placeQuad)).x);
  return text;
}

}  // namespace

DailySpin* DailySpin::create() { return qvAutorelease(new DailySpin()); }

DailySpin* DailySpin::initWith(DailySpinDelegate* delegate) {
  BaseElement::init();
  delegate_ = delegate;
  butterflies_ = QvArray<FlashAnimation>::create();
  butterflies_->retain();
  ScreenSizeMgr::instance().anchorElement(this, kStretched);
  ResourceMgr* resources = Krel2ResourceMgr::running();
  const std::vector<int32_t>& list = ScreenResourceLists::paidDailySpin();
  // The first entry answers for the whole list. When it is loaded already, loadedResources_ stays
  // false and dealloc leaves the resources alone.
  if (resources && !resources->hasResource(list[0])) {
    resources->clearQueue();
    resources->queueResources(list.data());
    resources->loadQueuedResources(true);
    loadedResources_ = true;
  }
  assembleView();
  RoadTrace::line("daily spin shown");
  if (delegate_) delegate_->onDailySpinShown();
  return this;
}

void DailySpin::dealloc() {
  ScreenSizeMgr::instance().removeElement(this);
  if (root_) ScreenSizeMgr::instance().removeElement(root_);
  qvClear(butterflies_);
  // What the menu queued stays the menu's to unload (the store overlay shares the icons).
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (resources && loadedResources_) resources->unloadResources(ScreenResourceLists::paidDailySpin().data());
  BaseElement::dealloc();
}

// The children, among them the butterflies' tap areas, get the touch through the base class. Its
// answer is ignored and the touch reported as taken, so it goes no further.
bool DailySpin::onTouchDown(float touchX, float touchY, int32_t touchIndex) {
  BaseElement::onTouchDown(touchX, touchY, touchIndex);
  return true;
}

FlashAnimation* DailySpin::butterflyAt(int32_t index) const {
  return index >= 0 && index < butterflies_->count() ? butterflies_->objectAtIndex(index) : nullptr;
}

// Later children are drawn over earlier ones, so the butterflies come after the board. closing_
// goes beside root_ and not into it, because startClosing hides root_ while the closing animation
// is still playing.
void DailySpin::assembleView() {
  root_ = BaseElement::create();
  root_->setAnchors(CENTER, CENTER);
  ScreenSizeMgr::instance().anchorElement(root_, kStretched);
  addChild(root_);

  intro_ = createElementKeepingChildren(kElementFile, {kIntroPart});
  if (intro_) {
    intro_->setAnchors(CENTER, CENTER);
    intro_->color = rgb(13, 46, 66);
    root_->addChild(intro_);
    FlashAnimation* intro = intro_;
    // The empty second step does nothing but lengthen the sequence: it ends 0.2 seconds after the
    // intro's own animation, and timelineFinished then starts the board.
    introTimeline_ = sequence({{0.0f, [intro] { intro->playTimeline(kIntroPart); }},
                               {timelineLength(intro, kIntroPart) + 0.2f, [] {}}});
    introTimeline_->delegate = this;
    addTimelineAndPlay(introTimeline_);
  }

  board_ = createElementKeepingChildren(kElementFile, {kBoardPart, kBoardDecorPart});
  if (board_) {
    board_->setAnchors(CENTER, CENTER);
    root_->addChild(board_);
    const struct {
      QvString* place;
      int32_t string, quad;
    } titles[] = {{PART_DAILY_SPIN_TITLE, kTitleString, kTitlePlace},
                  {PART_DAILY_SPIN_SUBTITLE, kSubtitleString, kSubtitlePlace}};
    for (const auto& title : titles) {
      BaseElement* place = board_->getChildWithName(title.place);
      if (place) place->addChild(titleText(title.string, title.quad));
    }
    board_->setTimelinesDelegate(this);
    board_->setTimelineLoopTypeRecursively(kBoardIdleTimeline, LOOP_REPLAY);
    // Without an intro there is no intro timeline whose end could start the board, so it starts
    // here.
    if (!intro_) board_->playTimeline(kBoardInTimeline);
  }

  closing_ = createElementKeepingChildren(kElementFile, {kClosingPart});
  if (closing_) {
    closing_->setAnchors(CENTER, CENTER);
    closing_->visible = false;
    addChild(closing_);
  }

  for (int32_t row = 0; row < kButterflies; ++row) addButterfly(row);
  addTimelineAndPlay(sequence({{1.4f, [] { MenuSounds::play(kStartSound); }}}));
}

// Puts a butterfly at its start point with touches off and gives it three timelines: hover, flight
// and entrance. They are created in reverse order of play, because the callback of each earlier
// one needs the index of the one it starts.
void DailySpin::addButterfly(int32_t row) {
  const ButterflyRow& r = kRows[row];
  FlashAnimation* butterfly = createElementKeepingChildren(kElementFile, kButterflyParts);
  if (!butterfly) return;
  // The atlas places the points in its uncut frame, centred on the screen.
  const Vector frame = getResourceFrameSize(kAtlas);
  // Half the difference between screen and frame: a root 1000 wide and a frame 800 wide move each
  // point 100 to the right.
  const Vector shift = {(root_->width - frame.x) / 2, (root_->height - frame.y) / 2};
  const Vector start = getQuadCenter(atlasQuad(r.startQuad)), home = getQuadCenter(atlasQuad(r.homeQuad));
  const Vector s = {start.x + shift.x, start.y + shift.y}, h = {home.x + shift.x, home.y + shift.y};
  butterfly->setAnchors(CENTER, LEFT | TOP);
  butterfly->setPosition(s.x, s.y);
  butterfly->rotation = r.rotation;
  butterfly->setScale(r.scale);
  butterfly->color = rgb(r.r, r.g, r.b);
  butterfly->setTouchMode(kTouchable, false);
  root_->addChild(butterfly);
  butterflies_->addObject(butterfly);

  // A small figure-eight about home, six loops a pass.
  Timeline* hover = functionTimeline(12 * r.hoverPeriod, TRANSITION_LINEAR, [butterfly, h](float p) {
    // Twelve pi is six full turns, so p = 1 ends where p = 0 began and the replay shows no jump.
    // Around home the curve spans about -12.1 to +2.1 across and -5 to +5 vertically.
    const float t = p * 12 * kPi;
    const float sin2 = 1 + std::sin(t) * std::sin(t);
    butterfly->setPosition(h.x + 5 * (std::sqrt(2.0f) * std::cos(t)) / sin2 - 5,
                           h.y + std::sin(t) * (10 * std::sqrt(2.0f) * std::cos(t)) / sin2);
  });
  hover->setLoopType(LOOP_REPLAY);
  const int32_t hoverIndex = butterfly->addTimeline(hover);

  // Two sideways waves that die out on arrival.
  const float dx = h.x - s.x, dy = h.y - s.y, span = std::sqrt(dx * dx + dy * dy);
  const Vector u = span > 0 ? Vector{dx / span, dy / span} : Vector{0, 0};
  Timeline* flyIn = functionTimeline(
      1.5f, TRANSITION_EASE_OUT,
      [butterfly, s, h, u](float p) {
        // q is the share of the way still to go. w swings along the perpendicular (-u.y, u.x) in
        // two full waves: it is 0 at q = 1, 15 at q = 0.125 and 0 again at q = 0, where the
        // position is exactly home.
        const float q = 1 - p, w = 15 * std::sin(4 * kPi * q);
        butterfly->setPosition(q * s.x + p * h.x + q * u.x - w * u.y, q * s.y + p * h.y + q * u.y + w * u.x);
      },
      [butterfly, hoverIndex] {
        // Touches come on at arrival, so a butterfly still in flight cannot be tapped.
        playOwn(butterfly, hoverIndex);
        butterfly->setTouchMode(kTouchable, true);
      });
  const int32_t flyInIndex = butterfly->addTimeline(flyIn);

  // One member holds the index for the whole set. That works as long as each butterfly is built
  // from the same parts and adds its timelines in the same order. The second row, with delay 0.7,
  // sets off 1.701 seconds after timelineFinished plays this.
  entranceTimelineIndex_ = butterfly->addTimeline(sequence({{r.delay + 1.001f, [butterfly, flyInIndex] {
                                                              butterfly->setTimelineLoopTypeRecursively(kFlapTimeline,
                                                                                                        LOOP_REPLAY);
                                                              butterfly->playTimeline(kFlapTimeline);
                                                              playOwn(butterfly, flyInIndex);
                                                            }}}));

  const Vector tap = getQuadSize(atlasQuad(kTapArea));
  BaseElement* area = BaseElement::create();
  area->setSize(2 * tap.x, tap.y);
  area->setAnchors(CENTER, CENTER);
  area->setTouchMode(kOwnTouchNeedsHit, true);
  area->setTouchHandler(kTouchDown, [this, butterfly](float, float, int32_t) {
    butterflyClicked(butterfly);
    return true;
  });
  butterfly->addChild(area);
}

void DailySpin::timelineFinished(Timeline* timeline) {
  if (timeline == introTimeline_) {
    introTimeline_ = nullptr;
    if (board_) board_->playTimeline(kBoardInTimeline);
  } else if (board_ && timeline == board_->getTimeline(kBoardInTimeline)) {
    // The board's entrance was the one end worth hearing of; its later timelines need not report
    // here.
    board_->setTimelinesDelegate(nullptr);
    for (FlashAnimation* butterfly : *butterflies_) playOwn(butterfly, entranceTimelineIndex_);
    board_->playTimeline(kBoardIdleTimeline);
  } else if (timeline == closingTimeline_) {
    closingTimeline_ = nullptr;
    RoadTrace::line("daily spin closed");
    if (delegate_) delegate_->onDailySpinClosed();
    markForRemoval();
  }
}

void DailySpin::butterflyClicked(FlashAnimation* butterfly) {
  if (chosen_) return;
  const int32_t index = butterflies_->indexOfObject(butterfly);
  // Checked before chosen_ is set, so an unknown butterfly does not use up the single tap.
  if (index < 0) return;
  chosen_ = true;
  // Has to be set before the loop below, since revealButterfly compares with it to tell the
  // winner.
  chosenIndex_ = index;
  std::deque<DailySpinConfig::Prize> prizes = DailySpinConfig::instance()->pickWheelPrizes();
  // The tapped one shows the winner; the others follow in table order.
  std::vector<int32_t> order = {index};
  for (int32_t i = 0; i < butterflies_->count(); ++i) {
    if (i != index) order.push_back(i);
  }
  // With butterfly 2 tapped the order is 2, 0, 1, 3, and the front prize goes to 2. If there are
  // fewer prizes than butterflies, the remaining ones are left as they are.
  for (const int32_t i : order) {
    if (prizes.empty()) break;
    const DailySpinConfig::Prize prize = prizes.front();
    prizes.pop_front();
    revealButterfly(i, prize);
  }
  // Nothing to reveal (the prizes went before the tap): close rather than hold every touch.
  if (!plates_[index]) startClosing();
  MenuSounds::play(kChooseSound);
}

DailySpin::SpecialItem DailySpin::pickSpecialItem() {
  std::vector<int32_t> unowned;
  const std::vector<std::string>& items = DailySpinConfig::specialItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (PurchaseHelper::getAmount(makeProductId(QvString::createWithStdString(items[i]))) == PurchaseHelper::kNotOwned) {
      unowned.push_back(static_cast<int32_t>(i));
    }
  }
  if (unowned.empty()) return {};
  // The number drawn is a position in unowned, not an item index: with items 1, 4 and 7 unowned, a
  // draw of 2 gives item 7 and icon 93.
  const int32_t pick = unowned[QvF::Random::uniform(static_cast<uint32_t>(unowned.size()))];
  return {items[static_cast<size_t>(pick)], kSpecialIcons[pick]};
}

// Settles what the prize is, books it if it was won and builds its icon with the amount. prize is
// changed in place when a special item falls back to balloons, so the caller has to read it after
// this call.
BaseElement* DailySpin::createPrizeIcon(DailySpinConfig::Prize* prize, bool chosen) {
  int32_t quad = -1;
  std::string special;
  if (prize->kind == DailySpinConfig::kSpecialItem) {
    const SpecialItem item = pickSpecialItem();
    // Everything was owned by the time of the reveal: the same number of balloons instead.
    if (item.key.empty()) {
      prize->kind = DailySpinConfig::kBalloons;
    } else {
      special = item.key;
      quad = item.iconQuad;
    }
  }
  // Tested again and not joined as an else, because the fallback above may have turned the kind
  // into kBalloons.
  if (prize->kind != DailySpinConfig::kSpecialItem) quad = kKindIcons[prize->kind];
  // Booked before the reveal is played, so the prize does not depend on the animation reaching its
  // end. The other butterflies' prizes are just shown.
  if (chosen) grant(*prize, special);

  Image* icon = Image::createWithResIDQuad(makeImageId(kIconAtlas, quad));
  icon->setAnchors(CENTER, CENTER);
  icon->setScale(chosen ? 1.0f : 0.76f);
  const int32_t plateQuad = chosen ? kChosenAmountPlate : kOtherAmountPlate;
  Image* amountPlate = Image::createWithResIDQuad(atlasQuad(plateQuad));
  amountPlate->setAnchors(CENTER, CENTER);
  const Vector at = getQuadCenter(atlasQuad(plateQuad)), place = getQuadCenter(atlasQuad(kIconPlace));
  // The distance between the two quads' centres becomes the offset from the icon's centre, which
  // keeps the layout of the artwork.
  amountPlate->setPosition(at.x - place.x, at.y - place.y);
  Text* amount = Text::createWithFont(kFont, QvString::format(U"%1", prize->count));
  amount->setAnchors(CENTER, CENTER);
  amount->color = rgb(138, 57, 15);
  amount->fitToWidth(getQuadSize(atlasQuad(chosen ? kChosenAmountText : kOtherAmountText)).x);
  amountPlate->addChild(amount);
  icon->addChild(amountPlate);
  return icon;
}

void DailySpin::grant(const DailySpinConfig::Prize& prize, const std::string& specialItem) const {
  if (prize.kind == DailySpinConfig::kSpecialItem) {
    PurchaseHelper::setState(makeProductId(QvString::createWithStdString(specialItem)), PurchaseHelper::kOwned, false);
  } else {
    PurchaseHelper::increment(makeProductId(QvString::createWithUtf8(kKindProducts[prize.kind], -1)), prize.count,
                              false);
  }
  // The spin's ticket was committed when it arrived: a prize left unsaved would be lost to a kill.
  if (Preferences::sharedInstance) Preferences::sharedInstance->save();
  RoadTrace::line("daily spin won " + std::to_string(prize.kind) + " " + std::to_string(prize.count) +
                  (specialItem.empty() ? "" : " " + specialItem));
}

void DailySpin::revealButterfly(int32_t index, DailySpinConfig::Prize prize) {
  FlashAnimation* butterfly = butterflyAt(index);
  const bool chosen = index == chosenIndex_;
  butterfly->setTouchMode(kTouchable, false);
  // Another butterfly may still be flying in when one is tapped. Stopping its timelines also
  // cancels the callback that would switch its touches on again at arrival; below it is moved
  // straight to its home.
  butterfly->stopAllTimelines();
  const ButterflyRow& row = kRows[index];
  const Vector frame = getResourceFrameSize(kAtlas);
  const Vector home = getQuadCenter(atlasQuad(row.homeQuad));
  const Vector h = {home.x + (root_->width - frame.x) / 2, home.y + (root_->height - frame.y) / 2};
  butterfly->setPosition(h.x, h.y);

  if (chosen) {
    DailySpinParticles* burst = DailySpinParticles::create();
    burst->setAnchors(CENTER, LEFT | TOP);
    burst->setPosition(h.x, h.y);
    burst->startDelay = 0.1f;
    addChild(burst);
  }
  FlashAnimation* plate = createElementKeepingChildren(kElementFile, kPlateParts);
  // An empty animation replaces a missing plate, so the icon still has a parent and plates_ gets
  // an entry; butterflyClicked takes a null there as a sign to close at once.
  if (!plate) plate = FlashAnimation::create();
  plate->setAnchors(CENTER, LEFT | TOP);
  plate->setPosition(h.x, h.y);
  plate->visible = false;
  // The plate belongs to the screen and not to root_, so it stays when startClosing hides root_.
  addChild(plate);
  plates_[index] = plate;

  BaseElement* icon = createPrizeIcon(&prize, chosen);
  if (chosen) chosenPrize_ = prize;
  BaseElement* slot = plate->getChildWithName(PART_DAILY_SPIN_ICON);
  (slot ? slot : plate)->addChild(icon);

  const int32_t* reveal = chosen ? kChosenReveal : kOtherReveal;
  const float vanish = timelineLength(butterfly, kVanishTimeline);
  const float first = timelineLength(plate, reveal[0]), pulse = timelineLength(plate, reveal[1]),
              last = timelineLength(plate, reveal[2]);
  // Each delay is the length of the animation the step before has started. With vanish 0.5, first
  // 0.4 and pulse 0.3 the steps run at 0, 0.5, 0.9, 1.2 and 1.5 seconds.
  std::vector<std::pair<float, std::function<void()>>> steps = {
      {0.0f, [butterfly] { butterfly->playTimeline(kVanishTimeline); }},
      {vanish,
       [butterfly, plate, reveal] {
         butterfly->visible = false;
         plate->visible = true;
         plate->playTimeline(reveal[0]);
       }},
      {first, [plate, reveal] { plate->playTimeline(reveal[1]); }},
      {pulse, [plate, reveal] { plate->playTimeline(reveal[1]); }},
      {pulse, [plate, reveal] { plate->playTimeline(reveal[2]); }},
  };
  // The winner alone ends the screen, when 85 per cent of its settling has played: with last at
  // 1.0, 0.85 seconds after the step before.
  if (chosen) steps.emplace_back(0.85f * last, [this] { startClosing(); });
  playOwn(plate, plate->addTimeline(sequence(steps)));
}

// Hides root_ at the midpoint of the closing animation and ends with an empty step that holds
// timelineFinished back until the animation is over: for a length of 2 seconds, at 1 and 2
// seconds. Without closing_ the length is 0 and the steps follow with no wait, so the screen still
// closes.
void DailySpin::startClosing() {
  if (closingTimeline_) return;
  const float length = closing_ ? timelineLength(closing_, kClosingPart) : 0.0f;
  FlashAnimation* closing = closing_;
  BaseElement* root = root_;
  closingTimeline_ = sequence({{0.0f, [closing] {
                                  if (!closing) return;
                                  closing->visible = true;
                                  closing->playTimeline(kClosingPart);
                                }},
                               {length / 2, [root] { root->visible = false; }},
                               {length / 2, [] {}}});
  closingTimeline_->delegate = this;
  addTimelineAndPlay(closingTimeline_);
}

// ---- Confetti ----

DailySpinParticles* DailySpinParticles::create() {
  auto* particles = new DailySpinParticles();
  particles->init();
  return qvAutorelease(particles);
}

DailySpinParticles* DailySpinParticles::init() {
  BaseElement::init();
  const RGBAColor white{1, 1, 1, 1};
  const RGBAColor tints[4] = {rgb(21, 233, 255), rgb(21, 233, 255), rgb(255, 245, 27), rgb(27, 255, 207)};
  const struct {
    int32_t quad, count;
    float from, to;
  } kinds[] = {{22, 3, 0.8f, 0.4f}, {23, 1, 1.0f, 0.6f}, {24, 4, 0.8f, 0.4f}};
  int32_t k = 0;
  for (const auto& kind : kinds) {
    // k runs on across the kinds: the three pieces of quad 22 and the one of quad 23 take the four
    // tints, the four of quad 24 stay white.
    for (int32_t i = 0; i < kind.count; ++i, ++k) addPiece(k, kind.quad, kind.from, kind.to, k < 4 ? tints[k] : white);
  }
  return this;
}

void DailySpinParticles::addPiece(int32_t index, int32_t quad, float fromScale, float toScale, RGBAColor tint) {
  Image* piece = Image::createWithResIDQuad(atlasQuad(quad));
  piece->setAnchors(CENTER, CENTER);
  piece->color = tint;
  piece->setScale(fromScale);
  // Even pieces go left and odd ones right, four each way, over a distance of 400, 440 or 480
  // units.
  const float side = index % 2 == 0 ? -1.0f : 1.0f;
  const float reach = 40.0f * static_cast<float>(10 + QvF::Random::uniform(3)) * side;
  const float rise = 40.0f * static_cast<float>(QvF::Random::uniform(5));
  const auto unit = [] { return static_cast<float>(QvF::Random::next32()) / 4294967296.0f; };
  const float d = 5 + 1.5f * unit();
  const float life = 1.5f + 0.5f * unit();
  const float spin = 540 + 180 * unit();
  Timeline* timeline = functionTimeline(life, TRANSITION_EASE_OUT, [=](float b) {
    // Negative is upwards. With x = d * b the height is rise times (x - x * x / 4), which peaks at
    // x = 2 and is back to 0 at x = 4. For d = 5 that is b = 0.4 and b = 0.8, and at b = 1 the
    // piece is 1.25 times rise below its start.
    piece->setPosition(reach * b, -rise * (d * b - (d * b) * (d * b) / 4));
    piece->rotation = b * spin * side;
    piece->setScale(fromScale + (toScale - fromScale) * b);
  });
  timeline->addKeyFrame(0, keyFrameType(TRACK_COLOR), tint.r, tint.g, tint.b, tint.a);
  // The tint fades to transparent white over 60 per cent of the life: a piece that lives 1.5
  // seconds is invisible after 0.9.
  timeline->addKeyFrame(0.6f * life, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 0);
  piece->addTimelineAt(timeline, 0);
  addChild(piece);
}

void DailySpinParticles::update(float dt) {
  BaseElement::update(dt);
  // The pieces are thrown once. With startDelay left at 0 that happens at the first update.
  if (thrown_) return;
  startDelay -= dt;
  if (startDelay > 0) return;
  thrown_ = true;
  for (int32_t i = 0; i < childrenCount(); ++i) getChild(i)->playTimeline(0);
}
