#include "game/menus/daily/DailySpinFtp.h"

#include <algorithm>
#include <cmath>

#include "game/ads/Banner.h"
#include "game/ads/DailyBannerSystem.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/play/AnimatedMoney.h"
#include "game/play/UIFactory.h"
#include "game/resources/GameStrings.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/RoyalBundle.h"
#include "platform/FileSystem.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kTitleString = 136, kClaimString = 138, kDayString = 139, kBonusString = 270;
constexpr int32_t kBoardQuad = 1, kNoticeQuad = 2, kGlowQuad = 3, kBigGlowQuad = 4, kCheckQuad = 5, kCoinQuad = 53;
constexpr int32_t kCardQuads[5] = {7, 8, 10, 11, 14};
// The cards' centres on the 640 x 960 board: two rows of two, the big prize across below.
constexpr Vector kCardCentres[5] = {{185, 300}, {455, 300}, {185, 520}, {455, 520}, {320, 720}};
constexpr Vector kClaimCentre = {320, 862};
constexpr float kDesignWidth = 640, kDesignHeight = 960;

// The skins whose wearer gets one more item with each claim, first match wins.
struct SkinBonus {
  const char* skin;
  int32_t type;
};
constexpr SkinBonus kSkinBonuses[] = {
    {"candyskin2", Rewards::kBalloons}, {"candyskin5", Rewards::kBomb}, {"candyskin3", Rewards::kTeleport},
    {"candyskin4", Rewards::kHint}};

Image* atlasImage(int32_t quad) { return Image::createWithResIDQuad(makeImageId(DailySpinFtp::kAtlas, quad)); }

BaseElement* placedAt(BaseElement* element, Vector centre) {
  element->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  element->setPosition(centre.x, centre.y);
  return element;
}

// The reward's picture scaled to fit a box of the given side; an empty element when it has none.
BaseElement* rewardPicture(const Rewards::Result& reward, float side, int32_t* shownAmount) {
  BaseElement* picture = CommonGiftPopup::getRewardVisual(reward.type, reward.amount, reward.product, shownAmount);
  if (!picture) return BaseElement::create();
  const float largest = std::max(picture->width, picture->height);
  if (largest > 0) picture->setScale(side / largest);
  return picture;
}

Text* textOf(int32_t font, QvString* string, float width) {
  Text* text = Text::createWithFontAlignWidth(font, string, BaseElement::HCENTER, width);
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return text;
}

class CachesBannerPackStore : public DailyBannerSystem::PackStore {
 public:
  std::string packPath(int32_t packId) override {
    QvString* path = DailySpinFtp::getBannerPackPath(packId);
    return path ? path->toStdString() : std::string();
  }
  bool isActivePackReady() override { return DailySpinFtp::isBannerPackReady(); }
};

}  // namespace

QvString* DailySpinFtp::getBannerPackPath(int32_t packNumber) {
  return cachesPathForName(QvString::format(U"bannerpack_%1", packNumber));
}

bool DailySpinFtp::isBannerPackReady() {
  BaseBanner* pack = DailyBannerSystem::instance()->getActiveBanner();
  QvString* path = pack ? getBannerPackPath(pack->packId) : nullptr;
  return path && Platform::isRegularFile(path->toStdString());
}

void DailySpinFtp::installBannerPackStore() {
  static CachesBannerPackStore store;
  DailyBannerSystem::setPackStore(&store);
}

DailySpinFtp* DailySpinFtp::create() { return qvAutorelease(new DailySpinFtp()); }

Rewards::Result DailySpinFtp::candySkinBonus() {
  for (const SkinBonus& row : kSkinBonuses) {
    if (PurchaseHelper::getAmount(makeProductId(QvString::createWithUtf8(row.skin, -1))) == PurchaseHelper::kActive) {
      return {row.type, 1, std::string()};
    }
  }
  return {};
}

DailySpinFtp* DailySpinFtp::initWithDay(int32_t day, const std::vector<Rewards::Result>& rewards,
                                        LandedCallback onLanded, std::function<void()> onDone) {
  init();
  day_ = std::clamp(day, 0, 4);
  rewards_ = rewards;
  rewards_.resize(5);
  onLanded_ = std::move(onLanded);
  onDone_ = std::move(onDone);
  // A ready pack of the daily banner counts as shown, unless the bundle that removes ads was bought.
  if (!RoyalBundleElement::isBought() && isBannerPackReady()) DailyBannerSystem::instance()->activateBanner();
  setSize(kDesignWidth, kDesignHeight);
  assemble();
  return this;
}

void DailySpinFtp::dealloc() {
  ScreenSizeMgr::instance().removeElement(this);
  BaseElement::dealloc();
}

void DailySpinFtp::assemble() {
  Image* backdrop = Image::createWithResIDQuad(makeImageId(kBackdrop, 0));
  backdrop->setAnchors(CENTER, CENTER);
  addChild(backdrop);
  ScreenSizeMgr::instance().anchorElement(backdrop, ScreenSizeMgr::kCoverX | ScreenSizeMgr::kCoverY);
  addChild(placedAt(atlasImage(kBoardQuad), {kDesignWidth / 2, 500}));
  Text* title = textOf(PopupWidgets::kBigFont, gameString(kTitleString), 480);
  addChild(placedAt(title, {kDesignWidth / 2, 136}));
  glow_ = atlasImage(day_ == 4 ? kBigGlowQuad : kGlowQuad);
  addChild(placedAt(glow_, kCardCentres[day_]));
  glow_->setEnabled(false);
  for (int32_t d = 0; d < 5; ++d) {
    cells_[d] = createCell(d);
    addChild(cells_[d]);
  }
  claimButton_ = UIFactory::createAnimatedButton70WithText(gameString(kClaimString), kClaimButton, this);
  addChild(placedAt(claimButton_, kClaimCentre));
  claimButton_->setEnabled(false);
  if (day_ != 4 && rewards_[day_].type == Rewards::kGold) createCoinsBox();
  createNotice();
}

BaseElement* DailySpinFtp::createCell(int32_t d) {
  Image* card = atlasImage(kCardQuads[d]);
  placedAt(card, kCardCentres[d]);
  const bool big = d == 4;
  int32_t shown = -1;
  BaseElement* picture = rewardPicture(rewards_[d], big ? 120 : 96, &shown);
  picture->setAnchors(CENTER, CENTER);
  picture->setPosition(big ? 40 : 0, big ? 10 : 4);
  card->addChild(picture);
  if (shown > 0) {
    Text* amount = textOf(PopupWidgets::kBigFont, QvString::format("x%1", shown), 180);
    amount->setPosition(big ? 170 : 0, big ? 10 : 66);
    card->addChild(amount);
  }
  Text* label = textOf(PopupWidgets::kSmallFont, QvString::format(gameString(kDayString), d + 1), 200);
  label->setPosition(0, -card->height / 2 + 24);
  card->addChild(label);
  if (d < day_) {
    // A day already collected: dimmed, with its check.
    card->color = RGBAColor{0.75f, 0.75f, 0.75f, 1};
    Image* check = atlasImage(kCheckQuad);
    check->setAnchors(CENTER, RIGHT | BOTTOM);
    check->setPosition(-30, -30);
    card->addChild(check);
  }
  card->setTouchMode(kTouchable, false);
  return card;
}

void DailySpinFtp::createCoinsBox() {
  coinsBox_ = BaseElement::create();
  coinsBox_->setSize(200, 64);
  placedAt(coinsBox_, {kDesignWidth - 120, 40});
  Image* coin = atlasImage(kCoinQuad);
  coin->setAnchors(CENTER, LEFT | VCENTER);
  coin->setPosition(32, 0);
  coinsBox_->addChild(coin);
  money_ = AnimatedMoney::create();
  money_->initWithFontId(PopupWidgets::kBigFont, QvString::stringWithInt(0));
  money_->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  money_->setPosition(70, 0);
  money_->setTextWithoutAnimation(QvString::stringWithInt(QvCoinsHelper::getCoins()), -1);
  coinsBox_->addChild(money_);
  addChild(coinsBox_);
  ScreenSizeMgr::instance().anchorElement(coinsBox_, ScreenSizeMgr::kRight | ScreenSizeMgr::kTop);
}

void DailySpinFtp::createNotice() {
  dimmer_ = RectangleElement::create();
  dimmer_->setSize(kDesignWidth * 3, kDesignHeight * 3);
  dimmer_->setAnchors(CENTER, CENTER);
  dimmer_->ownColor = RGBAColor{0, 0, 0, 0.6f};
  dimmer_->setEnabled(false);
  addChild(dimmer_);
  notice_ = placedAt(atlasImage(kNoticeQuad), {kDesignWidth / 2, kDesignHeight / 2});
  notice_->setEnabled(false);
  addChild(notice_);
}

bool DailySpinFtp::isClaimable() const { return claimButton_->isEnabled() && !claimed_; }

void DailySpinFtp::update(float dt) {
  BaseElement::update(dt);
  if (!claimed_ && !claimButton_->isEnabled()) {
    lightElapsed_ += dt;
    if (lightElapsed_ >= kLightSeconds) {
      glow_->setEnabled(true);
      claimButton_->setEnabled(true);
    }
  }
  if (glow_->isEnabled()) {
    glowPhase_ += dt;
    const float pulse = 0.8f + 0.2f * std::sin(glowPhase_ * 4.0f);
    glow_->color = RGBAColor{1, 1, 1, pulse};
  }
  if (fly_) {
    flyElapsed_ += dt;
    const float p = std::min(flyElapsed_ / kFlySeconds, 1.0f);
    // Up a little first, then home in on the counter.
    const Vector target = flyTarget();
    const float eased = p * p;
    fly_->setPosition(flyFrom_.x + (target.x - flyFrom_.x) * eased, flyFrom_.y + (target.y - flyFrom_.y) * eased -
                                                                        120 * std::sin(p * 3.14159265f));
    if (p >= 1.0f) land();
  }
  if (noticeShown_) {
    noticeElapsed_ += dt;
    if (noticeElapsed_ >= kNoticeSeconds) hideNotice();
  }
}

Vector DailySpinFtp::flyTarget() const {
  if (coinsBox_) return {coinsBox_->x - coinsBox_->width / 2 + 32, coinsBox_->y};
  // Power-ups go into the player's stock: up to the title.
  return {kDesignWidth / 2, 150};
}

bool DailySpinFtp::onTouchDown(float x, float y, int32_t touchIndex) {
  if (noticeShown_) {
    hideNotice();
    return true;
  }
  BaseElement::onTouchDown(x, y, touchIndex);
  return true;
}

void DailySpinFtp::onButtonPressed(int32_t id) {
  if (id != kClaimButton || claimed_) return;
  claimed_ = true;
  claimButton_->setTouchMode(kTouchable, false);
  startFly(rewards_[day_]);
}

void DailySpinFtp::startFly(const Rewards::Result& reward) {
  int32_t shown = -1;
  fly_ = rewardPicture(reward, 96, &shown);
  flyFrom_ = kCardCentres[day_];
  placedAt(fly_, flyFrom_);
  addChild(fly_);
  flyElapsed_ = 0;
}

void DailySpinFtp::land() {
  removeChild(fly_);
  fly_ = nullptr;
  const bool first = landings_ == 0;
  const Rewards::Result landed = first ? rewards_[day_] : bonus_;
  if (onLanded_) onLanded_(landed, first);
  ++landings_;
  if (first) {
    if (money_) money_->setText(QvString::stringWithInt(QvCoinsHelper::getCoins()), -1);
    bonus_ = candySkinBonus();
    if (bonus_.type != Rewards::kNone) {
      ++landingsExpected_;
      int32_t shown = -1;
      notice_->removeAllChildren();
      Text* text = textOf(PopupWidgets::kBigFont, gameString(kBonusString), notice_->width - 60);
      text->setPosition(0, -70);
      notice_->addChild(text);
      BaseElement* icon = rewardPicture(bonus_, 110, &shown);
      icon->setAnchors(CENTER, CENTER);
      icon->setPosition(0, 40);
      notice_->addChild(icon);
      dimmer_->setEnabled(true);
      notice_->setEnabled(true);
      noticeShown_ = true;
      noticeElapsed_ = 0;
      return;
    }
  }
  if (landings_ < landingsExpected_) return;
  if (money_ && money_->isCounting()) {
    money_->onCountEnded = [this] { finish(); };
  } else {
    finish();
  }
}

void DailySpinFtp::hideNotice() {
  noticeShown_ = false;
  dimmer_->setEnabled(false);
  notice_->setEnabled(false);
  // The bonus flies once its notice is gone.
  startFly(bonus_);
}

void DailySpinFtp::finish() {
  if (done_) return;
  done_ = true;
  glow_->setEnabled(false);
  if (onDone_) onDone_();
}
