#pragma once

#include <cstdint>

#include "game/play/ScoreBox.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TimelineDelegate.h"

class FlashAnimation;
class ParticlesResultScreenConfetti;

// What the player chose on the result screen; the level controller acts on it.
class ResultScreenDelegate {
 public:
  virtual ~ResultScreenDelegate() = default;
  virtual void onResultScreenEvent(int32_t event) = 0;
};

// The layer the level controller lays over a won level: the shared part of both editions' result
// screens. It owns the event vocabulary, routes buttons to the controller (after the ad step),
// dresses the hero in the worn hat (again whenever another hat becomes active) and shows the
// promotional box. Each edition's presentation is a subclass: ResultScreenFtp, ResultScreenPaid.
class ResultScreen : public BaseElement,
                     public ButtonDelegate,
                     public TimelineDelegate,
                     public PurchaseHelper::PurchaseStateChangedDelegate,
                     public ScreenSizeMgr::Listener,
                     public ScoreBoxDelegate {
 public:
  // A button's id is its event.
  enum EventId : int32_t {
    kPlayClassic = 0,  // 0, 1, 2: play mode 0 / 1 / 2, not played yet in that mode
    kPlayFruit = 1,
    kPlayChallenge = 2,
    kReplayClassic = 3,
    kReplayFruit = 4,
    kReplayChallenge = 5,
    kNext = 6,
    kMap = 7,
    kHint = 8,
    kChallengeInfo = 9,
    kShowAgain = 10,  // handled by the screen, never forwarded
    kBackgroundShown = 11,
    kHintOffered = 12,
    kChallengeFilled = 13,
  };
  // Timelines of the hero ("chompel_result.pb"): each reaction, then its loop.
  enum HeroTimeline : int32_t {
    kCheer = 0,  // three stars
    kCheerChallenge = 1,
    kCheerLoop = 2,
    kTwoStars = 3,
    kTwoStarsLoop = 4,
    kOneStar = 5,
    kOneStarLoop = 6,
    kNoStar = 7,
    kNoStarLoop = 8,
  };
  // The hero's loop after a reaction; -1 after anything else.
  static int32_t heroLoopAfter(int32_t timeline);
  static constexpr int32_t kAdBeforeLeaving = 28;
  static constexpr int32_t kHeroFile = 36;  // "chompel_result.pb"
  static constexpr int32_t kDesignWidth = 640, kDesignHeight = 960;
  static constexpr float kMaxStep = 0.032f;

  void dealloc() override;
  // dt clamped to kMaxStep; the time field counts it.
  void update(float dt) override;

  // Ids 3, 6 and 8 leave through the ad step (ad event 28), then every id goes to the delegate.
  void onButtonPressed(int32_t id) override;
  void onScreenSizeChanged(BaseElement*) override { updateLayout(); }
  // The screen belongs to its parent, not to the size manager.
  void destroy() override {}
  virtual void updateLayout() {}
  virtual void onShowWith(bool first, bool second, float seconds, int32_t scoreA, int32_t scoreB, bool third) = 0;
  void timelineFinished(Timeline*) override {}
  // A hat that became active (state 2) is worn at once.
  void purchaseStateChanged(const QvString* product, int32_t state) override;
  void onStarPointsCounted() override {}
  void onTimePointsCounted() override {}

  // Puts the hat of the product on the hero; any other product leaves it undressed.
  void dressHat(const QvString* productId);
  // The promotional box, named "promoResultBox", replacing an earlier one.
  void showChompelBox();

  ResultScreenDelegate* delegate = nullptr;
  BaseElement* touchBlocker = nullptr;
  BaseElement* heroLayer = nullptr;
  FlashAnimation* hero = nullptr;
  BaseElement* hatFront = nullptr;
  BaseElement* hatBack = nullptr;
  float time = 0;
  int32_t stars = 0;
  ParticlesResultScreenConfetti* confetti = nullptr;

 protected:
  // init, the delegate and the design size, then the hidden touch blocker stretched with the screen.
  void initBase(ResultScreenDelegate* screenDelegate);
  // The hero, its loops repeating, dressed in the worn hat, put into the layer's part.
  void addHero(BaseElement* layer, const QvString* part);
  // After the children are built: listens to purchases and screen sizes.
  void startListening();
};
