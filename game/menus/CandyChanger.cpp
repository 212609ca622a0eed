/*
 * Shows one candy skin and swaps it on a tap, with the purchase states deciding which skin is
 * equipped. A tap that finds another owned skin only writes new states through PurchaseHelper; the
 * picture follows in purchaseStateChanged, which redraws, plays the pop and sets busy_. Taps are
 * then ignored until timelineFinished clears busy_.
 */
#include "game/menus/CandyChanger.h"

#include <iterator>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/MenuAssets.h"
#include "game/menus/MenuSounds.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace {

struct Skin {
  const char* key;
  int32_t quad;
};
// The tap cycle, then the red skin that only the store equips.
constexpr Skin kSkins[] = {{"candyskin1", 31}, {"candyskin2", 27}, {"candyskin3", 29},
                           {"candyskin4", 30}, {"candyskin5", 28}, {"candyskinred", 26}};
constexpr int32_t kFirstSkinQuad = 31;
constexpr float kPopStep = 0.2f;

QvString* productOf(const Skin& skin) { return makeProductId(QvString::createWithStdString(skin.key)); }

// The row of a full product id; -1 for none.
int32_t skinIndexOf(const QvString* product) {
  // Covers all six rows, so the red skin gives 5, just outside the cycle of kSkinCount.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kSkins)); ++i) {
    if (product && QvString::equal(productOf(kSkins[i]), product)) return i;
  }
  return -1;
}

int32_t stateOf(int32_t cycleIndex) { return PurchaseHelper::getAmount(productOf(kSkins[cycleIndex])); }

}  // namespace

constexpr int32_t CandyChanger::kTapSounds[2];

CandyChanger* CandyChanger::createWithDelegate(CandyChangerDelegate* delegate) {
  return qvAutorelease((new CandyChanger())->initWithDelegate(delegate));
}

CandyChanger* CandyChanger::initWithDelegate(CandyChangerDelegate* delegate) {
  BaseElement::init();
  delegate_ = delegate;
  PurchaseHelper::addStateChangedDelegate(this);
  busy_ = pressed_ = false;
  // Index 0 stands when none of the five cycle skins is active.
  int32_t active = 0;
  for (int32_t i = 0; i < kSkinCount; ++i) {
    if (stateOf(i) == kStateActive) {
      active = i;
      break;
    }
  }
  qvAssign(currentSkin_, productOf(kSkins[active]));
  showSkin();
  setTouchMode(kOwnTouchNeedsHit | kHitTestChildren, false);
  return this;
}

void CandyChanger::dealloc() {
  // Undoes the registration made in initWithDelegate; without it a later state change would call a
  // freed object.
  PurchaseHelper::removeStateChangedDelegate(this);
  qvRelease(currentSkin_);
  BaseElement::dealloc();
}

// Child 0 is reserved for the skin picture, and an unknown product falls back to the first row.
void CandyChanger::showSkin() {
  if (getChild(0)) removeChildAt(0);
  const int32_t index = skinIndexOf(currentSkin_);
  const int32_t quad = kSkins[index < 0 ? 0 : index].quad;
  Image* image = Image::createWithResIDQuad(makeImageId(MenuAssets::kMainAssets, quad));
  image->setAnchors(LEFT | TOP, LEFT | TOP);
  // Placing each picture by its offset from the first skin's quad keeps the atlas alignment; the
  // first skin itself lands at 0, 0.
  const QuadPlace at = MenuAssets::mainQuad(quad), first = MenuAssets::mainQuad(kFirstSkinQuad);
  image->setPosition(at.x - first.x, at.y - first.y);
  addChildAt(image, 0);
  // contains tests this size, so the touch area follows the picture.
  setSize(image->width, image->height);
}

// A current skin outside the cycle takes the first owned one. Otherwise the search starts at
// current, which is passed over while its state is active rather than owned. From index 3, with 4
// not owned and 0 owned, step 2 gives (3 + 2) % 5 = 0.
QvString* CandyChanger::nextSkin(const QvString* current) {
  const int32_t at = skinIndexOf(current);
  if (at < 0 || at >= kSkinCount) {
    for (int32_t i = 0; i < kSkinCount; ++i) {
      if (stateOf(i) == kStateOwned) return productOf(kSkins[i]);
    }
    return nullptr;
  }
  for (int32_t step = 0; step < kSkinCount; ++step) {
    const int32_t i = (at + step) % kSkinCount;
    if (stateOf(i) == kStateOwned) return productOf(kSkins[i]);
  }
  return nullptr;
}

void CandyChanger::tapped() {
  if (busy_) return;
  if (QvString* next = nextSkin(currentSkin_)) {
    // Copied because activating the next skin replaces currentSkin_ in purchaseStateChanged.
    QvString* current = QvString::createWithString(currentSkin_);
    // The old skin is stepped down first, so two are not active together; purchaseStateChanged
    // ignores this owned state and reacts to the active one.
    PurchaseHelper::setState(current, kStateOwned, false);
    PurchaseHelper::setState(next, kStateActive, false);
  } else if (delegate_) {
    delegate_->onCandyChanged();
  }
  MenuSounds::play(kTapSounds[QvF::Random::uniform(2)]);
  AnalyticsSupervisor::instance()->logEventF2p("MMENU_CANDY_PRESSED");
}

bool CandyChanger::contains(float px, float py) const {
  return px >= drawX && px < drawX + width && py >= drawY && py < drawY + height;
}

bool CandyChanger::onTouchDown(float x, float y, int32_t) {
  if (!contains(x, y)) return false;
  pressed_ = true;
  return true;
}

bool CandyChanger::onTouchMove(float x, float y, int32_t) { return pressed_ && contains(x, y); }

// A release outside still consumes the touch and ends the press, but does not count as a tap.
bool CandyChanger::onTouchUp(float x, float y, int32_t) {
  if (!pressed_) return false;
  pressed_ = false;
  if (contains(x, y)) tapped();
  return true;
}

void CandyChanger::purchaseStateChanged(const QvString* product, int32_t state) {
  if (state != kStateActive || skinIndexOf(product) < 0) return;
  QvString* copy = QvString::createWithString(product);
  qvAssign(currentSkin_, copy);
  showSkin();
  BaseElement* image = getChild(0);
  Timeline* pop = Timeline::createWithMaxKeyFrames(3);
  // Jumps to 1.2, shrinks to 0.9 and settles at 1.0, so taps are blocked for about 0.4 s.
  pop->addKeyFrame(0, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 1.2f, 1.2f);
  pop->addKeyFrame(kPopStep, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 0.9f, 0.9f);
  pop->addKeyFrame(kPopStep, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1.0f, 1.0f);
  // Needed for timelineFinished to arrive; otherwise busy_ would stay set.
  pop->delegate = this;
  image->addTimelineAndPlay(pop);
  busy_ = true;
}

void CandyChanger::timelineFinished(Timeline*) { busy_ = false; }
