/*
 * Shows a row of daily reward cards and lets the player claim today's. The cards appear one after
 * another, each starting the next; the last one lights up today's card and enables the claim
 * button. A claim sends the reward's picture flying, and update moves it and calls land, which
 * reports it to the caller. A worn skin may then add a second flight after a notice. finish runs
 * once the expected landings are done and the coin counter has stopped.
 */
#include "game/menus/daily/DailySpinFtp.h"

#include <algorithm>
#include <cmath>

#include "game/ads/Banner.h"
#include "game/ads/DailyBannerSystem.h"
#include "game/menus/daily/DSFSupport.h"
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
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

using namespace DailyCalendarLayout;

namespace {

constexpr int32_t kDays = DailySpinFtpConfig::kDays, kBigPrizeDay = DailySpinFtpConfig::kBigPrizeDay;
constexpr int32_t kClaimString = 138, kBonusString = 270;
constexpr int32_t kLitSound = 362;  // spin.caf
constexpr float kNoticeTextWidth = 560, kNoticeTextScale = 0.7f;
const RGBAColor kNoticeTextColour = {105 / 255.0f, 44 / 255.0f, 16 / 255.0f, 1};
constexpr int32_t kGlowQuad = 3, kBigGlowQuad = 4, kCoinQuad = 53;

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
  // Callers anchor, place and add the result without testing it, so even a reward with no picture
  // has to yield an element.
  if (imageId == -1) return BaseElement::create();
  Image* icon = Image::createWithResIDQuad(imageId);
  icon->setScale(scale);
  return icon;
}

// Answers the banner system's questions about packs with the static helpers below; a missing path
// becomes an empty string.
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

// Takes both an active banner and its file in the caches folder. With no active banner the path
// stays null and the answer is false.
bool DailySpinFtp::isBannerPackReady() {
  BaseBanner* pack = DailyBannerSystem::instance()->getActiveBanner();
  QvString* path = pack ? getBannerPackPath(pack->packId) : nullptr;
  return path && Platform::isRegularFile(path->toStdString());
}

void DailySpinFtp::installBannerPackStore() {
  // Static, because the banner system is handed a pointer that has to stay valid after this call.
  // Calling again registers the same object.
  static CachesBannerPackStore store;
  DailyBannerSystem::setPackStore(&store);
}

DailySpinFtp* DailySpinFtp::create() { return qvAutorelease(new DailySpinFtp()); }

// Looks for a skin that is worn, not merely owned: the amount must equal kActive. With none worn
// the default result comes back, which callers test against kNone.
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
  // A shorter list is filled up with default rewards, so that together with the clamp above
  // rewards_[day_] is valid. A day of 7, for example, becomes 4.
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
  qvClear(powerList_);
  ScreenSizeMgr::instance().removeElement(this);
  BaseElement::dealloc();
}

void DailySpinFtp::assemble() {
  builder_->addBackground(this);
  // Added before the cards so that it lies beneath them. It gets its place further down, once
  // today's card exists.
  glow_ = atlasImage(day_ == kBigPrizeDay ? kBigGlowQuad : kGlowQuad);
  addChild(glow_);
  glow_->setEnabled(false);
  // Today's card comes last so that it draws above the others.
  for (int32_t d = 0; d < kDays; ++d) {
    if (d != day_) addCell(d);
  }
  builder_->addHeader(this);
  const bool gold = rewards_[day_].type == Rewards::kGold;
  // A power-up day shows where its reward goes; the other days only when a bonus will go there.
  // The list's row runs along the bottom edge: the claim button draws and takes touches over it.
  if ((day_ != kBigPrizeDay && !gold) || candySkinBonus().type != Rewards::kNone) createPowerList();
  claimButton_ = UIFactory::createAnimatedButton70WithText(gameString(kClaimString), kClaimButton, this);
  addChild(placedAt(claimButton_, quadCentreOnBoard(builder_->getButtonImage())));
  // Stays off until lightUp, so nothing can be claimed while the cards are still appearing.
  claimButton_->setEnabled(false);
  decoration_ = builder_->createDayDecoration(day_);
  addCell(day_);
  placedAt(glow_, {cells_[day_]->x, cells_[day_]->y});
  builder_->applyBanner(this);
  if (day_ != kBigPrizeDay && gold) createCoinsBox();
  createNotice();
}

void DailySpinFtp::addCell(int32_t d) {
  // Today's decoration is made by assemble before this call and kept in decoration_, because
  // lightUp plays it and the claim stops it.
  BaseElement* decoration = d == day_ ? decoration_ : builder_->createDayDecoration(d);
  cells_[d] = builder_->createDayCell(
      d, day_, rewards_[d], [this](bool appeared) { onCellAppeared(appeared); },
      [this] { flyOrOpenList(rewards_[day_]); }, decoration);
  addChild(cells_[d]);
}

// cellIndex_ is the card now appearing. Each report moves it on and starts the next card; after
// the last one it equals kDays, and further reports are dropped, so lightUp runs once.
void DailySpinFtp::onCellAppeared(bool appeared) {
  if (!appeared || cellIndex_ >= kDays) return;
  ++cellIndex_;
  if (cellIndex_ < kDays) {
    cells_[cellIndex_]->playAppear();
  } else {
    lightUp();
  }
}

void DailySpinFtp::lightUp() {
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(kLitSound, 0, 1.0f);
  glow_->setEnabled(true);
  cells_[day_]->playSelect();
  if (decoration_) decoration_->playTimeline(0);
  claimButton_->setEnabled(true);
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
  // Shows the balance from before the claim; land sets the new one with the counting animation.
  money_->setTextWithoutAnimation(QvString::stringWithInt(QvCoinsHelper::getCoins()), -1);
  coinsBox_->addChild(money_);
  addChild(coinsBox_);
  ScreenSizeMgr::instance().anchorElement(coinsBox_, ScreenSizeMgr::kRight | ScreenSizeMgr::kTop);
}

void DailySpinFtp::createPowerList() {
  powerList_ = qvRetain(PowerList::create());
  powerList_->initForDailySpin(this, this);
  powerList_->resetState();
  powerList_->expand();
  powerList_->setEnabled(true);
  // update compares the list's state with this one to notice when it comes to rest.
  listStateSeen_ = powerList_->state;
}

void DailySpinFtp::createNotice() { notice_.init(this, this); }

void DailySpinFtp::timelineFinished(Timeline* timeline) { notice_.timelineFinished(timeline); }

bool DailySpinFtp::isClaimable() const { return claimButton_->isEnabled() && !claimed_; }

void DailySpinFtp::update(float dt) {
  BaseElement::update(dt);
  if (firstUpdate_) {
    firstUpdate_ = false;
    cells_[0]->playAppear();
  }
  if (glow_->isEnabled()) {
    glowPhase_ += dt;
    // Swings between 0.6 and 1.0, one pulse in about 1.57 seconds.
    const float pulse = 0.8f + 0.2f * std::sin(glowPhase_ * 4.0f);
    glow_->color = RGBAColor{1, 1, 1, pulse};
  }
  if (fly_) {
    flyElapsed_ += dt;
    const float t = std::min(flyElapsed_ / kFlySeconds, 1.0f);
    // The big prize shows itself where it was won. The others rise from their card, then home in
    // on their counter in the second half.
    Vector target;
    if ((day_ != kBigPrizeDay || landings_ > 0) && flyTarget(&target)) {
      // homing stays 0 up to t = 0.5, while rise grows to its full height. At t = 0.75 homing is
      // 0.5 and the picture is halfway between that top and the target. The target is asked for
      // anew in each update, so a moving button is followed.
      const float homing = std::max(0.0f, t * 2 - 1);
      const float rise = kFlyRise * std::sin(std::min(t * 2, 1.0f) * 1.5707963f);
      fly_->setPosition(flyFrom_.x + (target.x - flyFrom_.x) * homing,
                        (flyFrom_.y - rise) * (1 - homing) + target.y * homing);
    }
    // Reached by time alone: a picture with no target rests at its card for kFlySeconds and then
    // lands as well.
    if (t >= 1.0f) land();
  }
  if (powerList_) {
    const int32_t now = powerList_->state;
    // The change from moving to resting is what counts, so a list that was already at rest does
    // not start a waiting flight.
    const bool settled = (listStateSeen_ == PowerList::kCollapsing && now == PowerList::kCollapsed) ||
                         (listStateSeen_ == PowerList::kExpanding && now == PowerList::kExpanded);
    listStateSeen_ = now;
    if (settled && waitingForList_) {
      waitingForList_ = false;
      startFly(waitingReward_);
    }
  }
  // The bonus flies once its notice is gone.
  if (notice_.update(dt)) flyOrOpenList(bonus_);
}

bool DailySpinFtp::flyTarget(Vector* target) const {
  // The 32 is the coin's distance from the box's left edge in createCoinsBox; the two have to be
  // changed together.
  if (flyingType_ == Rewards::kGold && coinsBox_) {
    *target = {coinsBox_->x - coinsBox_->width / 2 + 32, coinsBox_->y};
    return true;
  }
  int32_t button = -1;
  switch (flyingType_) {
    case Rewards::kBalloons: button = PowerList::kBalloonsId; break;
    case Rewards::kTeleport: button = PowerList::kTeleportsId; break;
    case Rewards::kBomb: button = PowerList::kBombsId; break;
    case Rewards::kHint: button = PowerList::kHintsId; break;
    default: break;
  }
  const BaseElement* found = powerList_ && button != -1 ? powerList_->getButton(button) : nullptr;
  if (!found) return false;  // an in-app reward has no counter to reach
  // Where the button is drawn now, the list still sliding or not.
  *target = {found->drawX - drawX + found->width / 2, found->drawY - drawY + found->height / 2};
  return true;
}

bool DailySpinFtp::onTouchDown(float x, float y, int32_t touchIndex) {
  // A tap that closes the notice sends the bonus off and is used up by that; the buttons do not
  // see it.
  if (notice_.tap()) {
    flyOrOpenList(bonus_);
    return true;
  }
  BaseElement::onTouchDown(x, y, touchIndex);
  return true;
}

void DailySpinFtp::onButtonPressed(int32_t id) {
  // After the claim the list can no longer be toggled by hand, since a reward may be flying to one
  // of its buttons.
  if (id == PowerList::kToggleId && powerList_ && !claimed_) return powerList_->toggle();
  if (id != kClaimButton || claimed_) return;
  claimed_ = true;
  claimButton_->setTouchMode(kTouchable, false);
  if (decoration_) decoration_->stopAllTimelines();
  cells_[day_]->playClaim();
  // The big prize's card opens first and sends its reward when it has.
  if (day_ != kBigPrizeDay) flyOrOpenList(rewards_[day_]);
}

// Starts the flight now if it needs no list or the list is open. Otherwise it toggles the list and
// stores the reward, and update starts the flight when the list has settled. The big prize's first
// flight does not wait, as it stays at its card.
void DailySpinFtp::flyOrOpenList(const Rewards::Result& reward) {
  const bool bigPrize = day_ == kBigPrizeDay && landings_ == 0;
  if (bigPrize || reward.type == Rewards::kGold || !powerList_ || powerList_->state == PowerList::kExpanded) {
    return startFly(reward);
  }
  powerList_->toggle();
  waitingForList_ = true;
  waitingReward_ = reward;
}

void DailySpinFtp::startFly(const Rewards::Result& reward) {
  fly_ = day_ == kBigPrizeDay && landings_ == 0 ? iconImage(getRewardBigPrizeIcon(reward), 1.0f)
                                                : iconImage(getRewardDayIcon(reward), getRewardIconScale(reward));
  flyingType_ = reward.type;
  // The bonus starts from today's card too, at the same icon offset as the reward before it.
  const DSFSupport* from = cells_[day_];
  flyFrom_ = {from->x + from->iconOffset.x, from->y + from->iconOffset.y};
  placedAt(fly_, flyFrom_);
  addChild(fly_);
  flyElapsed_ = 0;
}

void DailySpinFtp::land() {
  removeChild(fly_);
  fly_ = nullptr;
  const bool first = landings_ == 0;
  const Rewards::Result landed = first ? rewards_[day_] : bonus_;
  // Runs before the coin total and the skin bonus are read below, so what the callback books shows
  // up in the counter. Members are used afterwards, so the callback must not destroy this object.
  if (onLanded_) onLanded_(landed, first);
  ++landings_;
  if (first) {
    if (money_) money_->setText(QvString::stringWithInt(QvCoinsHelper::getCoins()), -1);
    bonus_ = candySkinBonus();
    if (bonus_.type != Rewards::kNone) {
      // Makes the check below wait for one more landing. The return leaves the next step to the
      // notice: its end, or a tap on it, sends the bonus.
      ++landingsExpected_;
      showNotice();
      return;
    }
  }
  if (landings_ < landingsExpected_) return;
  if (money_ && money_->isCounting()) {
    // Lets the counter reach the new total before the end is reported.
    money_->onCountEnded = [this] { finish(); };
  } else {
    finish();
  }
}

void DailySpinFtp::showNotice() {
  Text* text = centredText(PopupWidgets::kSmallFont, gameString(kBonusString), kNoticeTextWidth);
  text->setScale(kNoticeTextScale);
  text->color = kNoticeTextColour;
  // The bonus and the sweets of the skin that brings it.
  BaseElement* icons[2] = {iconImage(getRewardBigPrizeIcon(bonus_), 1.0f), iconImage(getRewardBonusIcon(bonus_), 1.0f)};
  for (BaseElement* icon : icons) icon->setAnchors(CENTER, CENTER);
  notice_.show(text, icons[0], icons[1]);
}

void DailySpinFtp::finish() {
  if (done_) return;
  done_ = true;
  glow_->setEnabled(false);
  // The cards are still played after this call, so the callback must leave this object alive.
  if (onDone_) onDone_();
  for (DSFSupport* cell : cells_) cell->playFinal();
}
