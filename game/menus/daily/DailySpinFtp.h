#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/progress/Rewards.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"

class AnimatedButtonEx;
class AnimatedMoney;
class Image;
class QvString;
class RectangleElement;
class ViewBuilder;

// The daily gift calendar: five day cards (the fifth the big prize), the current one lit, and a
// claim button. The claim sends the day's reward flying from its card to its counter; its landing
// is reported (the first one grants), a worn candy skin's bonus follows after its notice, and the
// end of the sequence is reported once.
class DailySpinFtp : public BaseElement, public ButtonDelegate {
 public:
  static constexpr int32_t kClaimButton = 10000;
  static constexpr int32_t kAtlas = 153;  // daily_spin_f2p
  static constexpr float kFlySeconds = 0.9f;
  static constexpr float kFlyRise = 60.0f;
  static constexpr float kNoticeSeconds = 5.0f;
  static constexpr float kLightSeconds = 0.6f;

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
  bool isNoticeShown() const { return noticeShown_; }
  bool isFlying() const { return fly_ != nullptr; }
  // The flying reward; null between flights.
  BaseElement* fly() const { return fly_; }
  bool isDone() const { return done_; }
  BaseElement* cell(int32_t day) const { return cells_[day]; }
  AnimatedButtonEx* claimButton() const { return claimButton_; }

 private:
  void assemble();
  void addCell(int32_t day);
  void createCoinsBox();
  void createNotice();
  void startFly(const Rewards::Result& reward);
  void land();
  void hideNotice();
  void finish();
  Vector flyTarget() const;

  std::unique_ptr<ViewBuilder> builder_;
  // Today's figure of a banner pack, moving while the day is lit; null without one.
  BaseElement* decoration_ = nullptr;
  int32_t day_ = 0;
  std::vector<Rewards::Result> rewards_;
  LandedCallback onLanded_;
  std::function<void()> onDone_;
  BaseElement* cells_[5] = {};
  Image* glow_ = nullptr;
  AnimatedButtonEx* claimButton_ = nullptr;
  BaseElement* coinsBox_ = nullptr;
  AnimatedMoney* money_ = nullptr;
  BaseElement* fly_ = nullptr;
  Vector flyFrom_;
  float flyElapsed_ = 0;
  float lightElapsed_ = 0;
  float glowPhase_ = 0;
  int32_t landings_ = 0;
  int32_t landingsExpected_ = 1;
  Rewards::Result bonus_;
  RectangleElement* dimmer_ = nullptr;
  BaseElement* notice_ = nullptr;
  bool noticeShown_ = false;
  float noticeElapsed_ = 0;
  bool claimed_ = false;
  bool done_ = false;
};
