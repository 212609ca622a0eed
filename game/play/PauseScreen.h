#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/play/PromoBanner.h"

#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"
#include "qvframework/visual/TouchElement.h"

class AnimatedButtonEx;
class AnimatedToggleButton;
class Challenge;
class IgnoringRectangleElement;

// Told every pause-screen press as a PauseScreen::EventId; the level controller acts on it.
class PauseScreenDelegate {
 public:
  virtual ~PauseScreenDelegate() = default;
  virtual void onPauseScreenEvent(int32_t event) = 0;
};

// The in-level pause overlay: a dim that swallows every touch, and a panel with a column of
// round buttons (offer, restart or Blitz finish, resume, store, next level, sound), the
// merchandise tooltip, the cross-promotion banner's place and the mission of the current
// challenge. Every place in the column is the centre of its quad of the "promo" atlas.
class PauseScreen : public BaseElement, public ButtonDelegate, public TimelineDelegate, public TouchElementDelegate,
                    public PromoBannerDelegate {
 public:
  enum EventId : int32_t {
    kResume = 0,
    kOffer = 1,
    kRestart = 2,
    kStore = 5,
    kNext = 6,
    kSound = 7,
    kMission = 8,
  };
  // Ad events of the placement.
  static constexpr int32_t kAdShown = 25, kAdLeaving = 26;
  static constexpr int32_t kPromoLocation = 1;
  static constexpr int32_t kFadeIn = 0, kFadeOut = 1;
  static constexpr int32_t kColumnBannerOpened = 2, kColumnBannerClosed = 3;
  static constexpr float kFadeSeconds = 0.2f;
  // The merchandise tooltip's image in the HUD atlas.
  static constexpr int32_t kMerchTooltipQuad = 47;
  static constexpr int32_t kMaxMissionItems = 2;

  // The root controller's play mode (1 the world map; 2 ...), which sits above this layer: the
  // root installs its answer at start-up; until then it is 1.
  static std::function<int32_t()>& playModeSource();

  static PauseScreen* create();
  PauseScreen* initWith(PauseScreenDelegate* screenDelegate, PromoBannerDelegate* bannerDelegate,
                        std::function<bool(int32_t)> filter);

  void show(Challenge* challenge);
  void hide(bool immediately);
  bool isShown() const { return shown; }
  void showPromoBanner();
  // The banner's own listener: the column makes room; links and the level go to promoDelegate.
  void onPromoBannerOpened() override;
  void onPromoBannerClosed() override;
  void onPromoBannerLink(const std::string& link) override;
  std::string promoLevelMission() const override;
  // The paid edition's: the board with the first two conditions, or the finished board alone
  // (untouchable) once the challenge was completed; a touch sends kMission.
  BaseElement* createMissionElement(Challenge* challenge);
  BaseElement* createMissionElementFtp(Challenge* challenge);

  void onButtonPressed(int32_t id) override;
  void timelineFinished(Timeline* timeline) override;
  void onTouchElementHit(int32_t id) override { onButtonPressed(id); }

  PauseScreenDelegate* delegate = nullptr;
  PromoBannerDelegate* promoDelegate = nullptr;
  PromoBanner* promoBanner = nullptr;
  std::function<bool(int32_t)> bannerFilter;
  IgnoringRectangleElement* dim = nullptr;
  BaseElement* panel = nullptr;
  BaseElement* column = nullptr;
  BaseElement* missionElement = nullptr;
  bool shown = false;
  AnimatedButtonEx* storeButton = nullptr;
  AnimatedButtonEx* nextButton = nullptr;
  AnimatedButtonEx* offerButton = nullptr;
  AnimatedButtonEx* restartButton = nullptr;
  AnimatedButtonEx* resumeButton = nullptr;
  AnimatedToggleButton* soundToggle = nullptr;
  bool promoRequested = false;
  BaseElement* merchTooltip = nullptr;

 private:
  AnimatedButtonEx* addButton(int32_t image, int32_t id, int32_t place, float scale);
  void addColumnTimelines();
  void buildMerchTooltip();
  void layOutColumn(bool blitz);
};
