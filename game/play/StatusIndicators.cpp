/*
 * Shows the strip's counters: coins, energy, medals and Blitz wins. The coin, energy and Blitz
 * counters register with the helper that owns their value, rewrite their text when it calls back,
 * and unregister in dealloc. A new text has a new width, so the indicator's own width is derived
 * from it again, and the status bar reads that width to place its middle counter. The energy gauge
 * is drawn by hand through the stencil buffer, with its percent turned into the angles of two
 * masks.
 */
#include "game/play/StatusIndicators.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>

#include "game/play/AnimatedMoney.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TiledImages.h"

namespace {

constexpr int32_t kBigFont = 106;
constexpr int32_t kMapCommon = 183;
constexpr int32_t kRibbons = 236;
constexpr int32_t kButtonAnimation = 48;  // "map_common_animation.pb"
constexpr int32_t kBlitzCommon = 124;
constexpr float kCoinsWidth = 200;
constexpr float kCoinsTextScale = 0.85f;

float indicatorHeight() { return getQuadSize(makeImageId(kRibbons, 4)).y + 18; }

HorizontallyStretchableImage* createRibbon() {
  HorizontallyStretchableImage* ribbon = HorizontallyStretchableImage::createWithQuads(
      makeImageId(kRibbons, 4), makeImageId(kRibbons, 4), makeImageId(kRibbons, 5));
  ribbon->setAnchor(BaseElement::LEFT | BaseElement::TOP);
  ribbon->setPosition(0, 9);
  return ribbon;
}

Image* imageAtQuadOffset(int32_t quad) {
  const int32_t id = makeImageId(kMapCommon, quad);
  Image* image = Image::createWithResIDQuad(id);
  const Vector offset = getQuadOffset(id);
  image->setPosition(offset.x, offset.y);
  return image;
}

// The indicator as a button: its content in the "_currency" part of the shared animation, which
// presses (0) and releases (1).
AnimatedButtonEx* wrapInButton(BaseElement* indicator, BaseElement* content, int32_t id, ButtonDelegate* delegate,
                               int8_t buttonAnchor, int8_t animationAnchor) {
  BaseElement* animation = createElementKeepingChildren(kButtonAnimation, {0, 1});
  // Without the animation file an empty animation takes its place, and without the named slot the
  // content hangs directly in the animation, so the content has a parent either way.
  if (!animation) animation = FlashAnimation::create();
  BaseElement* slot = animation->getChildWithName(U"_currency"_qs);
  content->setAnchor(BaseElement::LEFT | BaseElement::VCENTER);
  (slot ? slot : animation)->addChild(content);
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(animation, nullptr, 0, 1, id);
  button->delegate = delegate;
  // The button copies the indicator's size here, so callers must size the indicator before
  // wrapping it.
  button->setSize(indicator->width, indicator->height);
  button->setAnchor(buttonAnchor);
  animation->setAnchor(animationAnchor);
  indicator->addChild(button);
  return button;
}

}  // namespace

// ---- coins ---------------------------------------------------------------------------------

CoinsIndicator* CoinsIndicator::create() { return qvAutorelease(new CoinsIndicator()); }

CoinsIndicator* CoinsIndicator::initWithBidDelegate(int32_t buttonId, ButtonDelegate* delegate) {
  init();
  PurchaseHelper::addAmountChangedDelegate(this);
  setSize(kCoinsWidth, indicatorHeight());
  BaseElement* container = BaseElement::create();
  container->setSize(width, height);
  container->setAnchor(LEFT | TOP);
  Image* coin = imageAtQuadOffset(2);

  text = AnimatedMoney::create();
  text->initWithFontId(kBigFont, QvString::stringWithInt(QvCoinsHelper::getCoins()));
  text->ignoreParentTimelineCommands = true;
  text->setScale(kCoinsTextScale);
  text->setAnchors(LEFT | VCENTER, LEFT | TOP);
  const Vector place = getQuadOffset(makeImageId(kMapCommon, 4));
  // Scaling about the centre pulls the visible left edge inwards by half of the lost width. For a
  // text 100 wide at scale 0.85 that is 7.5, so the text is moved left by as much and its visible
  // edge starts at place.x.
  text->setPosition(place.x - (1 - text->scaleX) * text->width / 2, place.y);
  // purchaseAmountChanged() lays out as soon as the count starts; this measures the text once more
  // when it has reached its final number.
  text->onCountEnded = [this] { layout(); };

  // Both an id and a delegate are needed. Otherwise no ribbon is made, layout() does nothing, and
  // the width stays at kCoinsWidth.
  const bool isButton = buttonId != -1 && delegate;
  if (isButton) {
    ribbon = createRibbon();
    ribbon->width = ribbonWidth();
    container->addChild(ribbon);
  }
  container->addChild(coin);
  icon = coin;
  container->addChild(text);
  if (isButton) container->addChild(imageAtQuadOffset(6));
  if (isButton) {
    wrapInButton(this, container, buttonId, delegate, LEFT | TOP, LEFT | VCENTER);
  } else {
    addChild(container);
  }
  // As wide as its ribbon from the start: the status bar centres the medals against this width.
  layout();
  return this;
}

void CoinsIndicator::dealloc() {
  // Unregistering comes before the base dealloc so that the helper cannot call an indicator that
  // is being torn down.
  PurchaseHelper::removeAmountChangedDelegate(this);
  BaseElement::dealloc();
}

// From the left edge to the text, plus the text as scaled, plus half of the ribbon's end piece.
// With the text at 60, 100 wide at scale 0.85, and an end piece of 40, the ribbon is 60 + 85 + 20
// = 165 wide.
float CoinsIndicator::ribbonWidth() const {
  return getQuadOffset(makeImageId(kMapCommon, 4)).x + text->width * text->scaleX +
         getQuadSize(makeImageId(kRibbons, 5)).x / 2;
}

void CoinsIndicator::layout() {
  if (!ribbon) return;
  ribbon->width = width = ribbonWidth();
}

// The arguments are ignored and the whole balance is read again. It already includes coins that
// were held back, so pending is cleared first; a later flush would otherwise add them a second
// time.
void CoinsIndicator::purchaseAmountChanged(const QvString*, int32_t) {
  pending = 0;
  text->setText(QvString::stringWithInt(QvCoinsHelper::getCoins()), -1);
  layout();
}

// Takes the amount off the number shown, at once and without counting. With 500 shown and 80
// pending the text drops to 420, and flushPendingCoins() counts it back up to 500. Flush before
// holding back another amount: a second call subtracts again but remembers only the newest amount.
// Zero clears the pending amount and leaves the number as it is.
void CoinsIndicator::setPendingCoins(int32_t amount) {
  pending = amount;
  if (amount == 0) return;
  text->setTextWithoutAnimation(QvString::stringWithInt(text->targetValue() - amount), -1);
  layout();
}

void CoinsIndicator::flushPendingCoins() {
  // Adds to the value the text is heading for, not to the digits on screen, so a count still
  // running is not cut short in the sum.
  if (pending != 0) text->setText(QvString::stringWithInt(text->targetValue() + pending), -1);
  pending = 0;
  layout();
}

// ---- energy gauge ----------------------------------------------------------------------------

EnergyIndicator::Indicator* EnergyIndicator::Indicator::create() { return qvAutorelease(new Indicator()); }

// The parts are retained on top of being children, because setPercent() and draw() use them
// directly; dealloc() releases these extra references.
EnergyIndicator::Indicator* EnergyIndicator::Indicator::initWith(int32_t glowId, int32_t baseId, int32_t fillId) {
  init();
  const Vector size = getQuadSize(fillId);
  setSize(size.x, size.y);
  setAnchor(CENTER);
  auto centred = [this](int32_t id) {
    Image* image = Image::createWithResIDQuad(id);
    image->setAnchor(CENTER);
    addChild(image);
    return qvRetain(image);
  };
  if (glowId != 0) glow = centred(glowId);
  base = centred(baseId);
  fill = centred(fillId);
  // Each mask is as large as the whole gauge but hangs by one side from its centre, so it covers
  // one half and sticks out beyond it. The pivot is moved to that side, which makes the mask turn
  // about the gauge's centre.
  auto mask = [this, size](int8_t side, float pivotX) {
    RectangleElement* rectangle = RectangleElement::create();
    rectangle->setSize(size.x, size.y);
    rectangle->setAnchors(side | VCENTER, CENTER);
    rectangle->setRotationCenter(pivotX, 0);
    addChild(rectangle);
    return qvRetain(rectangle);
  };
  firstMask = mask(LEFT, -size.x / 2);
  secondMask = mask(RIGHT, size.x / 2);
  // Also sets the stencil comparison, which draw() needs from the first frame on.
  setPercent(0);
  return this;
}

void EnergyIndicator::Indicator::dealloc() {
  qvClear(glow);
  qvClear(base);
  qvClear(fill);
  qvClear(firstMask);
  qvClear(secondMask);
  BaseElement::dealloc();
}

// Below 50 the masks cover what must stay empty, and the fill shows outside them. At 25 the first
// mask is turned by 90 degrees and covers the bottom half, the second covers the left half, and
// the quarter from 12 to 3 o'clock remains. From 50 on the masks cover what must be filled: at 75
// the first stays on the right half and the second, turned by 270 degrees, covers the bottom half,
// together three quarters. At 100 both rest at 0 and cover the whole circle.
void EnergyIndicator::Indicator::setPercent(float percent) {
  const double x = percent;
  const bool full = x >= 100;
  if (glow) glow->visible = full;
  base->visible = !full;
  comparison = x < 50 ? GL_NOTEQUAL : GL_EQUAL;
  firstMask->rotation = x < 50 ? static_cast<float>(x * 0.02 * 180) : 0;
  secondMask->rotation = x >= 50 && !full ? static_cast<float>((x - 50) * 0.02 * 180 + 180) : 0;
}

void EnergyIndicator::Indicator::draw() {
  preDraw();
  if (glow && glow->visible) glow->draw();
  if (base->visible) base->draw();
  flushQuadBatch();  // the stencil passes below change GL state directly
  glEnable(GL_STENCIL_TEST);
  // The masks must not be seen, so their colour is switched off and only alpha is written. Every
  // pixel they cover gets the stencil value 2. Nothing is cleared here, so that bit must not
  // already be set under the gauge when drawing starts.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glStencilFunc(GL_ALWAYS, 2, 2);
  glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
  if (secondMask->visible) secondMask->draw();
  if (firstMask->visible) firstMask->draw();
  // The batched mask quads have to go out while the mask state is still set; the lines below
  // change it for the fill.
  flushQuadBatch();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  // The fill passes only where the stencil bit matches the comparison chosen by setPercent(), and
  // the stencil itself is no longer changed.
  glStencilFunc(comparison, 2, 2);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  fill->draw();
  // Sends the fill out before the stencil test is switched off, or it would be drawn as a full
  // circle.
  flushQuadBatch();
  glDisable(GL_STENCIL_TEST);
  // The parts were drawn one by one above, so only the transform and colour pushed by preDraw()
  // are taken back.
  popOwnTransform();
  popOwnColor();
}

// ---- energy ----------------------------------------------------------------------------------

EnergyIndicator* EnergyIndicator::create() { return qvAutorelease(new EnergyIndicator()); }

EnergyIndicator* EnergyIndicator::initWith(int32_t buttonId, ButtonDelegate* delegate) {
  init();
  BaseElement* container = BaseElement::create();
  container->setAnchor(RIGHT | TOP);
  const bool isButton = buttonId != -1 && delegate;
  ribbon = createRibbon();
  ribbon->setAnchor(RIGHT | TOP);
  ribbon->scaleX = -1;
  // Without a button the ribbon is disabled but still created, because energyChanged() sets its
  // width in either case.
  ribbon->setEnabled(isButton);
  container->addChild(ribbon);

  text = Text::createWithFont(kBigFont, U""_qs);
  text->setAnchors(RIGHT | VCENTER, RIGHT | VCENTER);
  text->x = -kRightGap;
  gauge = Indicator::create()->initWith(makeImageId(kMapCommon, 11), makeImageId(kMapCommon, 10),
                                        makeImageId(kMapCommon, 12));
  gauge->setAnchors(RIGHT | VCENTER, RIGHT | VCENTER);
  gauge->x = -(text->width + kRightGap + kGaugeGap);
  container->addChild(text);
  container->addChild(gauge);

  ribbon->width = text->width + gauge->width + kRibbonGap + kRightGap + kGaugeGap;
  setSize(ribbon->width, indicatorHeight());
  container->setSize(200, height);
  x = -2 * ScreenSizeMgr::instance().offset.x;
  if (isButton) {
    // The container and the button's first child are both mirrored. The two flips cancel out for
    // the text and the gauge, so they read the right way round.
    container->scaleX = -1;
    AnimatedButtonEx* button = wrapInButton(this, container, buttonId, delegate, RIGHT | TOP, RIGHT | VCENTER);
    button->getChild(0)->scaleX = -1;
    button->setTouchIncrease(100, 0, 0, 0);
  } else {
    addChild(container);
  }
  // Sets the number, the widths and the gauge for the current energy, so the indicator is complete
  // before the first change is reported.
  energyChanged(EnergyHelper::getCurrent());
  EnergyHelper::addListener(this);
  return this;
}

void EnergyIndicator::dealloc() {
  EnergyHelper::removeListener(this);
  BaseElement::dealloc();
}

// The text is set first because everything after it depends on its width. With a text of 60 and a
// gauge of 50 the total is 50 + 60 + 15 + 10 + 12 = 147, and the gauge sits at -82, left of the
// text.
void EnergyIndicator::energyChanged(int32_t current) {
  text->setString(EnergyHelper::isUnlimited() ? U"\u221E"_qs : QvString::stringWithInt(current));
  const float total = std::trunc(gauge->width + text->width + kRibbonGap + kRightGap + kGaugeGap);
  ribbon->width = width = total;
  gauge->x = -(text->width + kRightGap + kGaugeGap);
  updateFillPercent(current);
}

float EnergyIndicator::fillPercentFor(int32_t current) {
  if (EnergyHelper::isUnlimited()) return 100;
  // Without preferences the pool counts as 0 and takes the path below.
  const int32_t maxPool = Preferences::sharedInstance ? Preferences::sharedInstance->getInt(ENERGY_MAX_POOL) : 0;
  if (maxPool <= 0) {
    static bool said = false;
    if (!said) std::fprintf(stderr, "energy: the pool size %d is not positive; the gauge shows full\n", maxPool);
    said = true;
    return 100;
  }
  const float step = 1.0f / kSteps;
  const float share = static_cast<float>(current) / static_cast<float>(maxPool);
  // Rounds up, so even the smallest rest of energy shows one step. For 7 of 50 the share 0.14 is
  // 1.4 steps, rounded up to 2, which gives 20. More energy than the pool gives over 100, which
  // setPercent() treats as full.
  return step * std::trunc(std::ceil(share / step)) * 100;
}

void EnergyIndicator::updateFillPercent(int32_t current) {
  fillPercent = fillPercentFor(current);
  gauge->setPercent(fillPercent);
}

// ---- medals and Blitz wins -------------------------------------------------------------------

MedalsIndicator* MedalsIndicator::create() { return qvAutorelease(new MedalsIndicator()); }

MedalsIndicator* MedalsIndicator::initWithIcon(int32_t iconId, int32_t count) {
  init();
  icon = Image::createWithResIDQuad(iconId);
  icon->setPosition(0, getQuadOffset(iconId).y);
  icon->setAnchor(LEFT | TOP);
  text = Text::createWithFont(kBigFont, QvString::stringWithInt(count));
  // The text starts at the icon's right edge, which is why the width is the sum of both.
  text->setAnchors(LEFT | VCENTER, RIGHT | VCENTER);
  icon->addChild(text);
  addChild(icon);
  setSize(icon->width + text->width, icon->y + icon->height);
  return this;
}

void MedalsIndicator::update(float dt) {
  BaseElement::update(dt);
  // A subclass may change the text at any time, so the width is taken anew in every frame.
  width = icon->width + text->width;
}

BlitzTimesWonIndicator* BlitzTimesWonIndicator::create() { return qvAutorelease(new BlitzTimesWonIndicator()); }

BlitzTimesWonIndicator* BlitzTimesWonIndicator::initWithWins() {
  initWithIcon(makeImageId(kBlitzCommon, 63), BlitzHelper::getTimesWon());
  BlitzHelper::addTimesWonDelegate(this);
  return this;
}

void BlitzTimesWonIndicator::dealloc() {
  BlitzHelper::removeTimesWonDelegate(this);
  MedalsIndicator::dealloc();
}

void BlitzTimesWonIndicator::blitzTimesWonChanged(int32_t wins) {
  // Before the tutorial was shown, changes are dropped and the number read at creation stays.
  if (BlitzHelper::isTutorialShown()) text->setString(QvString::stringWithInt(wins));
}
