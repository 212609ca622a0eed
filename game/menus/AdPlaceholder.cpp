/*
 * Shows a full-screen ad from a single still picture, with a countdown and a close button. present
 * builds the tree and starts the timer; update and the touch methods forward to the tree while
 * screen_ is set. Every ending goes through close, which reports true when the ad was cut short
 * and false when its time ran out.
 */
#include "game/menus/AdPlaceholder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/menus/popups/PopupWidgets.h"
#include "game/play/UIFactory.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kAdvertisement = 507;
constexpr int32_t kCloseId = 0;
constexpr int32_t kCreativeId = 1;
// The creative's largest side on the design screen, and the countdown's badge.
constexpr float kCreativeWidth = 600;
constexpr float kBadge = 84;
constexpr RGBAColor kGround = {0.07f, 0.09f, 0.15f, 1};
constexpr RGBAColor kBadgeColour = {0.95f, 0.62f, 0.12f, 1};

// The whole real screen: it has no parent to be anchored in, so it sits at the screen's margin.
BaseElement* fullScreen() {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  BaseElement* element = BaseElement::create();
  element->setSize(screen.extendedSize.x, screen.extendedSize.y);
  element->setPosition(-screen.offset.x, -screen.offset.y);
  return element;
}

// The creative, fitted to its width; a tap on it is a click.
Button* creativeButton(Texture2D* texture, ButtonDelegate* delegate) {
  Image* up = Image::createWithTexture(texture);
  Button* button = Button::createWithElements(up, Image::createWithTexture(texture), kCreativeId);
  button->setSize(up->width, up->height);
  // Scales either way: a picture 1200 wide gets 0.5, one 300 wide gets 2.
  const float scale = kCreativeWidth / std::max(1.0f, up->width);
  button->setScale(scale, scale);
  button->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  button->delegate = delegate;
  return button;
}

}  // namespace

AdPlaceholder& AdPlaceholder::instance() {
  static AdPlaceholder placeholder;
  return placeholder;
}

bool AdPlaceholder::present(const Platform::Ads::FullScreenAd& ad, std::function<void()> clicked,
                            std::function<void(bool)> closed) {
  // While one ad is up a second is refused, and neither of its callbacks is kept.
  if (isShown()) return false;
  Texture2D* texture = createExternalTexture(reinterpret_cast<const uint8_t*>(ad.creativePng.data()), ad.creativePng.size());
  if (!texture) return false;
  BaseElement* screen = fullScreen();
  RectangleElement* ground = RectangleElement::create();
  ground->setSize(screen->width, screen->height);
  ground->ownColor = kGround;
  screen->addChild(ground);
  screen->addChild(creativeButton(texture, this));
  Text* title = Text::createWithFont(PopupWidgets::kBigFont, gameString(kAdvertisement));
  // Leaves 124 free on each side, so that the centred title stays clear of the badge and the close
  // button.
  title->fitToWidth(screen->width - 2 * (kBadge + 40));
  title->setAnchors(BaseElement::HCENTER | BaseElement::TOP, BaseElement::HCENTER | BaseElement::TOP);
  title->setPosition(0, 40);
  screen->addChild(title);
  CircleElement* badge = CircleElement::create();
  badge->setSize(kBadge, kBadge);
  badge->color = kBadgeColour;
  badge->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  badge->setPosition(24, 24);
  countdown_ = Text::createWithFont(PopupWidgets::kBigFont, QvString::createWithStdString("5"));
  countdown_->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  badge->addChild(countdown_);
  screen->addChild(badge);
  AnimatedButtonEx* closeButton = UIFactory::createAnimatedButton87(kCloseId, this);
  closeButton->notifyAfterRelease = false;
  // Inside the corner rather than on it, as over a popup's frame.
  closeButton->setPosition(-24 - kBadge / 2, 24 + kBadge / 2);
  screen->addChild(closeButton);
  screen_ = qvRetain(screen);
  clicked_ = std::move(clicked);
  closed_ = std::move(closed);
  shownAt_ = QvF::Clock::now();
  secondsShown_ = -1;
  // A requested skip is used up by the first video; a still ad neither obeys it nor clears it.
  skipNow_ = ad.video && skipNextVideo_;
  if (ad.video) skipNextVideo_ = false;
  seconds_ = ad.seconds > 0 ? ad.seconds : kSeconds;
  // timer_ is zeroed first, because close would otherwise cancel a timer that has already fired.
  timer_ = QvF::TimerQueue::instance().schedule(seconds_, false, [this] {
    timer_ = 0;
    close(false);
  });
  // Fills in the countdown at once, since -1 in secondsShown_ matches no count. With a skip
  // pending it closes the ad instead, so closed may run before present returns true.
  update(0);
  return true;
}

void AdPlaceholder::update(float dt) {
  if (!screen_) return;
  if (skipNow_) {
    close(true);
    return;
  }
  // Rounded up: with 4.2 s left the badge reads 5. The text is changed just when the whole second
  // changes, and it holds at 1 until the timer closes the ad.
  const int32_t left = static_cast<int32_t>(std::ceil(std::max(0.0, seconds_ - (QvF::Clock::now() - shownAt_))));
  if (left != secondsShown_) {
    secondsShown_ = left;
    countdown_->setString(QvString::createWithStdString(std::to_string(std::max(left, 1))));
  }
  screen_->update(dt);
}

void AdPlaceholder::draw() {
  if (screen_) screen_->draw();
}

bool AdPlaceholder::onTouchDown(float x, float y, int32_t touchIndex) {
  if (!screen_) return false;
  // The result is ignored: the touch counts as taken whatever the tree did with it.
  screen_->onTouchDown(x, y, touchIndex);
  return true;
}

bool AdPlaceholder::onTouchUp(float x, float y, int32_t touchIndex) {
  if (!screen_) return false;
  screen_->onTouchUp(x, y, touchIndex);
  return true;
}

bool AdPlaceholder::onTouchMove(float x, float y, int32_t touchIndex) {
  if (!screen_) return false;
  screen_->onTouchMove(x, y, touchIndex);
  return true;
}

void AdPlaceholder::onButtonPressed(int32_t buttonId) {
  if (buttonId == kCreativeId) {
    click();
  } else {
    close(true);
  }
}

void AdPlaceholder::click() {
  // A click does not itself close the ad or stop its countdown.
  if (screen_ && clicked_) clicked_();
}

void AdPlaceholder::close(bool early) {
  // close can be reached from a button inside screen_, so the tree is autoreleased rather than
  // freed during its own callback; a second call finds screen_ null and reports nothing.
  if (!screen_) return;
  if (timer_) QvF::TimerQueue::instance().cancel(timer_);
  timer_ = 0;
  // Gone before the network hears of it: what it starts next may show another ad.
  qvAutorelease(screen_);
  screen_ = nullptr;
  countdown_ = nullptr;
  skipNow_ = false;
  clicked_ = nullptr;
  // Moved to a local, so closed_ is already empty when the callback runs and a present made from
  // there can store its own.
  auto closed = std::move(closed_);
  closed_ = nullptr;
  if (closed) closed(early);
}
