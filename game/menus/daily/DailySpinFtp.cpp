#include "game/menus/daily/DailySpinFtp.h"

#include <algorithm>
#include <cmath>

#include "game/ads/Banner.h"
#include "game/ads/DailyBannerSystem.h"
#include "game/menus/daily/DailyCalendarLayout.h"
#include "game/menus/daily/DailyRewardIcons.h"
#include "game/menus/daily/DailyViewBuilder.h"
#include "game/menus/popups/PopupWidgets.h"
#include "game/play/AnimatedMoney.h"
#include "game/play/UIFactory.h"
#include "game/progress/DailySpinFtpConfig.h"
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

using namespace DailyCalendarLayout;

namespace {

constexpr int32_t kDays = DailySpinFtpConfig::kDays, kBigPrizeDay = DailySpinFtpConfig::kBigPrizeDay;
constexpr int32_t kClaimString = 138, kBonusString = 270;
constexpr int32_t kNoticeQuad = 2, kGlowQuad = 3, kBigGlowQuad = 4, kCoinQuad = 53;

// The skins whose wearer gets one more item with each claim, first match wins.
struct SkinBonus {
  const char* skin;
  int32_t type;
};
constexpr SkinBonus kSkinBonuses[] = {
    {"candyskin2", Rewards::kBalloons}, {"candyskin5", Rewards::kBomb}, {"candyskin3", Rewards::kTeleport},
    {"candyskin4", Rewards::kHint}};

Image* atlasImage(int32_t quad) { return Image::createWithResIDQuad(makeImageId(kAtlas, quad)); }

// An icon of the calendar's tables; an empty element for none.
BaseElement* iconImage(int32_t imageId, float scale) {
  if (imageId == -1) return BaseElement::create();
  Image* icon = Image::createWithResIDQuad(imageId);
  icon->setScale(scale);
  return icon;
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
  // A ready pack of the daily banner gives the calendar its look and counts as shown, unless the
  // bundle that removes ads was bought.
  if (!RoyalBundleElement::isBought() && isBannerPackReady()) {
    DailyBannerSystem* banners = DailyBannerSystem::instance();
    banners->activateBanner();
    BaseBanner* pack = banners->getActiveBanner();
    builder_ = std::make_unique<PromoViewBuilder>(getBannerPackPath(pack->packId)->toStdString(), pack->url);
  } else {
    builder_ = std::make_unique<DefaultViewBuilder>();
  }
  setSize(kDesignWidth, kDesignHeight);
  assemble();
  return this;
}

DailySpinFtp::~DailySpinFtp() = default;

bool DailySpinFtp::isPromo() const { return builder_ && builder_->isPromo; }

void DailySpinFtp::dealloc() {
  ScreenSizeMgr::instance().removeElement(this);
  BaseElement::dealloc();
}

void DailySpinFtp::assemble() {
  builder_->addBackground(this);
  glow_ = atlasImage(day_ == kBigPrizeDay ? kBigGlowQuad : kGlowQuad);
  addChild(placedAt(glow_, kCardCentres[day_]));
  glow_->setEnabled(false);
  // Today's card comes last so that it draws above the others.
  for (int32_t d = 0; d < kDays; ++d) {
    if (d != day_) addCell(d);
  }
  builder_->addHeader(this);
  claimButton_ = UIFactory::createAnimatedButton70WithText(gameString(kClaimString), kClaimButton, this);
  addChild(placedAt(claimButton_, quadCentreOnBoard(builder_->getButtonImage())));
  claimButton_->setEnabled(false);
  decoration_ = builder_->createDayDecoration(day_);
  addCell(day_);
  builder_->applyBanner(this);
  if (day_ != kBigPrizeDay && rewards_[day_].type == Rewards::kGold) createCoinsBox();
  createNotice();
}

void DailySpinFtp::addCell(int32_t d) {
  BaseElement* decoration = d == day_ ? decoration_ : builder_->createDayDecoration(d);
  cells_[d] = builder_->createDayCell(d, day_, rewards_[d], decoration);
  addChild(cells_[d]);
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
      if (decoration_) decoration_->playTimeline(0);
    }
  }
  if (glow_->isEnabled()) {
    glowPhase_ += dt;
    const float pulse = 0.8f + 0.2f * std::sin(glowPhase_ * 4.0f);
    glow_->color = RGBAColor{1, 1, 1, pulse};
  }
  if (fly_) {
    flyElapsed_ += dt;
    const float t = std::min(flyElapsed_ / kFlySeconds, 1.0f);
    // The big prize shows itself where it was won. The others rise from their card, then home in
    // on their counter in the second half.
    if (day_ != kBigPrizeDay || landings_ > 0) {
      const float homing = std::max(0.0f, t * 2 - 1);
      const float rise = kFlyRise * std::sin(std::min(t * 2, 1.0f) * 1.5707963f);
      const Vector target = flyTarget();
      fly_->setPosition(flyFrom_.x + (target.x - flyFrom_.x) * homing,
                        (flyFrom_.y - rise) * (1 - homing) + target.y * homing);
    }
    if (t >= 1.0f) land();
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
  if (decoration_) decoration_->stopAllTimelines();
  startFly(rewards_[day_]);
}

void DailySpinFtp::startFly(const Rewards::Result& reward) {
  fly_ = day_ == kBigPrizeDay && landings_ == 0 ? iconImage(getRewardBigPrizeIcon(reward), 1.0f)
                                                : iconImage(getRewardDayIcon(reward), getRewardIconScale(reward));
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
      notice_->removeAllChildren();
      Text* text = centredText(PopupWidgets::kBigFont, gameString(kBonusString), notice_->width - 60);
      text->setPosition(0, -70);
      notice_->addChild(text);
      // The bonus and the sweets of the skin that brings it.
      const int32_t icons[] = {getRewardBigPrizeIcon(bonus_), getRewardBonusIcon(bonus_)};
      for (int32_t i = 0; i < 2; ++i) {
        BaseElement* icon = iconImage(icons[i], 1.0f);
        icon->setAnchors(CENTER, CENTER);
        icon->setPosition(i == 0 ? -70 : 70, 40);
        notice_->addChild(icon);
      }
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
