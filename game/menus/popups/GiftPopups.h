#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/menus/popups/Krel2Popup.h"

class FlashAnimation;

// A gift box that idles, opens on its button (or when asked to hide) and then closes. The
// caller has already credited what it shows. Its closer hears popupClosePressed once the box has
// opened and popupClosed once the popup has gone.
class GiftPopup : public Krel2Popup {
 public:
  void timelineFinished(Timeline* timeline) override;
  void onButtonPressed(int32_t buttonId) override;
  void hide() override;
  virtual void playIdle();
  virtual void playOpen();
  void dealloc() override;

  FlashAnimation* giftBox = nullptr;
  int32_t idleTimeline = 0;
  int32_t openTimeline = 1;
  bool opened = false;

 protected:
  void setGiftBox(FlashAnimation* box);
};

// A reward picture and amount in the box, rotating rays behind it.
class CommonGiftPopup : public GiftPopup {
 public:
  static constexpr int32_t kAnimation = 46;
  static constexpr int32_t kAtlas = 181;
  static constexpr int32_t kRaysIdle = 4, kRaysOpen = 5, kRaysLoop = 6;
  static constexpr float kSpinSeconds = 25;

  static CommonGiftPopup* create();
  // The picture of a reward of the rewards table (kinds 1 coins .. 6 in-app item); null for any
  // other kind. The amount it shows (-1: none) comes back through shownAmount.
  static BaseElement* getRewardVisual(int32_t rewardType, int32_t amount, const std::string& product,
                                      int32_t* shownAmount);
  virtual CommonGiftPopup* initWithElements(const QvString* title, BaseElement* picture, int32_t amount,
                                            std::vector<BaseElement*> extras);
  virtual CommonGiftPopup* initWithTitleImageAmount(const QvString* title, BaseElement* picture, int32_t amount);
  // A kind without a picture shows the box alone.
  CommonGiftPopup* initWithReward(int32_t rewardType, int32_t amount, const std::string& product);
  CommonGiftPopup* initWithRewardAndDescription(int32_t rewardType, int32_t amount, const std::string& product,
                                                const QvString* description);

  void timelineFinished(Timeline* timeline) override;
  void playIdle() override;
  void playOpen() override;
  void dealloc() override;
  // The name the popup goes by (traces, scripts).
  virtual const char* className() const { return "CommonGiftPopup"; }

  FlashAnimation* rays = nullptr;
  BaseElement* spinner = nullptr;
};

// The gift after a rewarded video: energy when there is some, else coins.
class AdsGiftPopup : public CommonGiftPopup {
 public:
  static AdsGiftPopup* create();
  AdsGiftPopup* initWithEnergyOrCoins(int32_t energy, int32_t coins);
  const char* className() const override { return "AdsGiftPopup"; }
};

class ChestGiftPopup : public CommonGiftPopup {
 public:
  static ChestGiftPopup* create();
  const char* className() const override { return "ChestGiftPopup"; }
};

class MissionGiftPopup : public ChestGiftPopup {
 public:
  static MissionGiftPopup* create();
  const char* className() const override { return "MissionGiftPopup"; }
};

// A power-up given during level play; its second button (1) is level play's to handle.
class PowerGiftPopup : public GiftPopup {
 public:
  static constexpr int32_t kAnimation = 98;
  // The paid edition's parts file and atlas: its box, and the hints' picture.
  static constexpr int32_t kPaidAnimation = 97, kPaidAtlas = 233, kPaidHintsQuad = 28;
  static PowerGiftPopup* create();
  // Kinds 2 balloons, 3 hints, 4 teleports, 5 bombs; null (nothing made) for any other.
  PowerGiftPopup* initWithType(int32_t kind);
  int32_t getPowerupType() const { return kind; }

  int32_t kind = 0;
};

// The winter set's gift during level play: its box in an icy panel beside the words, under the
// title and over the hint; OK opens the box. Its pictures are the paid edition's.
class WinterSetGiftPopup : public GiftPopup {
 public:
  static constexpr int32_t kIdle = 23, kOpen = 22;
  static constexpr int32_t kTitle = 97, kBody = 98, kHint = 99, kOk = 43;
  static constexpr int32_t kPanelTop = 43, kPanelMiddle = 44, kPanelBottom = 45;
  static constexpr float kPanelHeight = 190;
  static WinterSetGiftPopup* create();
  WinterSetGiftPopup* init() override;
};
