#pragma once

#include <cstdint>

#include "game/menus/popups/Krel2Popup.h"

// Plays a power-up's short introduction when level play activates it, then closes.
class PowerupPopup : public Popup {
 public:
  static constexpr int32_t kAnimation = 89;
  static PowerupPopup* create();
  // Kinds 1 candy rain .. 5 bomb; another kind plays nothing.
  PowerupPopup* initWithType(int32_t powerupKind);
  // The animation's timeline of a kind; -1 for none.
  static int32_t timelineOfKind(int32_t kind);
  void timelineFinished(Timeline* timeline) override;
  void dealloc() override;

  BaseElement* animation = nullptr;
  int32_t kind = 0;
  int32_t playedTimeline = -1;
};

class StorePopupDelegate {
 public:
  virtual ~StorePopupDelegate() = default;
  // The store's coins category, sub-category 0.
  virtual void onStorePopupOpenStore() = 0;
};

// Tells the player that the coins are not enough; its button (1) leads to the coin packs.
class StorePopup : public Krel2Popup {
 public:
  static constexpr int32_t kButtonOpenStore = 1;
  static constexpr int32_t kSound = 367, kCancelSound = 364;
  static StorePopup* create();
  virtual StorePopup* init();
  StorePopup* initWithDelegate(StorePopupDelegate* delegate);
  // A rich text with the image embedded on the long button, shrunk to its text box.
  static BaseElement* createButton(const QvString* text, int32_t imageId, int32_t id, ButtonDelegate* delegate);
  void onButtonPressed(int32_t buttonId) override;

  StorePopupDelegate* storeDelegate = nullptr;  // not retained
};
