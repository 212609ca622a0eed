#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/menus/daily/BonusNotice.h"
#include "game/play/PowerList.h"
#include "game/progress/Rewards.h"
#include "qvframework/visual/BaseElement.h"

class AnimatedButtonEx;
class AnimatedMoney;
class DSFSupport;
class Image;
class QvString;
class ViewBuilder;

// The daily gift calendar: five day cards (the fifth the big prize) appearing one after another,
// then the current one lit, and a claim button. The claim plays the current card's claim and
// sends the day's reward flying from its card to its counter; its landing is reported (the first
// one grants), a worn candy skin's bonus follows after its notice, and the end of the sequence is
// reported once.
class DailySpinFtp : public BaseElement, public PowerListDelegate, public TimelineDelegate {
 public:
  static constexpr int32_t kClaimButton = 10000;
  static constexpr int32_t kAtlas = 153;  // daily_spin_f2p
  static constexpr float kFlySeconds = 0.9f;
  static constexpr float kFlyRise = 60.0f;

  using LandedCallback = std::function<void(const Rewards::Result& reward, bool first)>;

  static DailySpinFtp* create();
  // day 0..4; rewards: the five days' rewards.
  DailySpinFtp* initWithDay(int32_t day, const std::vector<Rewards::Result>& rewards, LandedCallback onLanded,
                            std::function<void()> onDone);
  ~DailySpinFtp() override;
  void dealloc() override;

  void update(float dt) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  void onButtonPressed(int32_t id) override;
  bool isPlayingLevel() const override { return false; }
  void timelineFinished(Timeline* timeline) override;

  // The bonus the worn candy skin adds to a claim (balloons, bomb, teleport or hint); none when no
  // bonus skin is worn.
  static Rewards::Result candySkinBonus();
  // Drawn from a daily banner pack.
  bool isPromo() const;

  // The caches file of a daily banner pack, by the pack's number.
  static QvString* getBannerPackPath(int32_t packNumber);
  // The daily banner system has a current pack and its file is there.
  static bool isBannerPackReady();
  // Tells the daily banner system, a layer below, where packs are kept; before its first use.
  static void installBannerPackStore();

  bool isClaimable() const;
  bool isNoticeShown() const { return notice_.isShown(); }
  // The notice has come in and waits for a tap.
  bool isNoticeWaiting() const { return notice_.isWaitingForTap(); }
  bool isFlying() const { return fly_ != nullptr; }
  // The flying reward; null between flights.
  BaseElement* fly() const { return fly_; }
  bool isDone() const { return done_; }
  DSFSupport* cell(int32_t day) const { return cells_[day]; }
  AnimatedButtonEx* claimButton() const { return claimButton_; }
  // The player's power-ups, shown for a power-up day and when a worn skin adds a bonus; null
  // otherwise. A power-up flies once the list stands open.
  PowerList* powerList() const { return powerList_; }

 private:
  void assemble();
  void addCell(int32_t day);
  // A card has appeared (true) or ended its final moment (false).
  void onCellAppeared(bool appeared);
  void lightUp();
  void createCoinsBox();
  void createNotice();
  void createPowerList();
  // Starts the flight of the reward, or first opens the power list it flies to.
  void flyOrOpenList(const Rewards::Result& reward);
  void startFly(const Rewards::Result& reward);
  void land();
  void showNotice();
  void finish();
  // The counter the flying reward heads for; false when it has none.
  bool flyTarget(Vector* target) const;

  std::unique_ptr<ViewBuilder> builder_;
  // Today's figure of a banner pack, moving while the day is lit; null without one.
  BaseElement* decoration_ = nullptr;
  int32_t day_ = 0;
  std::vector<Rewards::Result> rewards_;
  LandedCallback onLanded_;
  std::function<void()> onDone_;
  DSFSupport* cells_[5] = {};
  // The card whose appearance is awaited; 5 once all have appeared.
  int32_t cellIndex_ = 0;
  bool firstUpdate_ = true;
  Image* glow_ = nullptr;
  AnimatedButtonEx* claimButton_ = nullptr;
  BaseElement* coinsBox_ = nullptr;
  AnimatedMoney* money_ = nullptr;
  PowerList* powerList_ = nullptr;  // retained
  // The list's state the last frame saw; a reward waits while the list opens.
  int32_t listStateSeen_ = 0;
  bool waitingForList_ = false;
  Rewards::Result waitingReward_;
  BaseElement* fly_ = nullptr;
  int32_t flyingType_ = Rewards::kNone;
  Vector flyFrom_;
  float flyElapsed_ = 0;
  float glowPhase_ = 0;
  int32_t landings_ = 0;
  int32_t landingsExpected_ = 1;
  Rewards::Result bonus_;
  BonusNotice notice_;
  bool claimed_ = false;
  bool done_ = false;
};
