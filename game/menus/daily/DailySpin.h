#pragma once

#include <cstdint>
#include <string>

#include "game/progress/DailySpinConfig.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class FlashAnimation;
class Timeline;

// Told by the paid edition's daily spin: once it is built, and once it has closed.
class DailySpinDelegate {
 public:
  virtual ~DailySpinDelegate() = default;
  virtual void onDailySpinShown() = 0;
  virtual void onDailySpinClosed() = 0;
};

// The paid edition's daily spin: four butterflies fly in and hover; the first one tapped draws
// the wheel's prizes, reveals the winner and grants it, the other three show what they held, and
// the screen closes itself. It swallows every touch while it is up.
class DailySpin : public BaseElement, public TimelineDelegate {
 public:
  static constexpr int32_t kButterflies = 4;
  // Element file and atlas of the screen, and the customization icons of the prizes.
  static constexpr int32_t kElementFile = 19, kAtlas = 150, kIconAtlas = 233;
  static constexpr int32_t kStartSound = 293, kChooseSound = 291;

  static DailySpin* create();
  // Loads the screen's resources at once when they are not loaded, builds it and tells the
  // delegate (not retained).
  DailySpin* initWith(DailySpinDelegate* delegate);
  void dealloc() override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  void timelineFinished(Timeline* timeline) override;

  // The tap on a butterfly; only the first one counts.
  void butterflyClicked(FlashAnimation* butterfly);
  // An unowned special item, uniformly: its short key and its icon quad; an empty key when every
  // one is owned.
  struct SpecialItem {
    std::string key;
    int32_t iconQuad = -1;
  };
  static SpecialItem pickSpecialItem();

  FlashAnimation* butterflyAt(int32_t index) const;
  bool isChosen() const { return chosen_; }
  int32_t chosenIndex() const { return chosenIndex_; }
  const DailySpinConfig::Prize& chosenPrize() const { return chosenPrize_; }
  // The prize plate that replaced butterfly index, null before the reveal.
  BaseElement* plateAt(int32_t index) const { return plates_[index]; }

 private:
  void assembleView();
  void addButterfly(int32_t row);
  void revealButterfly(int32_t index, DailySpinConfig::Prize prize);
  BaseElement* createPrizeIcon(DailySpinConfig::Prize* prize, bool chosen);
  void grant(const DailySpinConfig::Prize& prize, const std::string& specialItem) const;
  void startClosing();

  DailySpinDelegate* delegate_ = nullptr;
  bool loadedResources_ = false;
  BaseElement* root_ = nullptr;
  FlashAnimation* intro_ = nullptr;
  FlashAnimation* board_ = nullptr;
  FlashAnimation* closing_ = nullptr;
  Timeline* introTimeline_ = nullptr;
  Timeline* closingTimeline_ = nullptr;
  QvArray<FlashAnimation>* butterflies_ = nullptr;
  int32_t entranceTimelineIndex_ = -1;
  bool chosen_ = false;
  DailySpinConfig::Prize chosenPrize_;
  int32_t chosenIndex_ = -1;
  BaseElement* plates_[kButterflies] = {};
};

// The confetti over the won prize: eight pieces thrown left and right once startDelay has run out.
class DailySpinParticles : public BaseElement {
 public:
  static DailySpinParticles* create();
  DailySpinParticles* init() override;
  void update(float dt) override;

  float startDelay = 0;

 private:
  void addPiece(int32_t index, int32_t quad, float fromScale, float toScale, RGBAColor tint);

  bool thrown_ = false;
};
