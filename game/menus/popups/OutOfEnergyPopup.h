#pragma once

#include <cstdint>
#include <string>

#include "game/menus/popups/Krel2Popup.h"
#include "game/store/EnergyHelper.h"
#include "game/store/StoreHelper.h"

class RoyalBundleElement;

// What the out-of-energy popup asks of the screen that opened it.
class EnergyPopupDelegate {
 public:
  virtual ~EnergyPopupDelegate() = default;
  virtual void onEnergyPopupCartoon() = 0;
  virtual void onEnergyPopupVideo() = 0;
  // from: the analytics entry point the store opens with.
  virtual void onEnergyPopupOpenStore(StoreHelper::CategoryType category, const std::string& from) = 0;
};

// Shown when the energy does not suffice to play: counts down to the next unit, refills for
// coins or for a video, and closes by itself once the energy is full, unless its own refill
// filled it (then it goes with the thanks popup).
class OutOfEnergyPopup : public Krel2Popup, public EnergyHelper::EnergyChangedDelegate, public PopupDelegate {
 public:
  static constexpr int32_t kAnimation = 88;
  enum ButtonId : int32_t { kButtonVideo = 1, kButtonCartoon = 2, kButtonHalfRefill = 3, kButtonFullRefill = 4 };
  static constexpr int32_t kFullRefillPrice = 500, kHalfRefillPrice = 300;

  static OutOfEnergyPopup* create();
  virtual OutOfEnergyPopup* init();
  void onButtonPressed(int32_t buttonId) override;
  void energyChanged(int32_t current) override;
  void popupClosed(Popup* popup) override;
  void popupClosePressed(Popup*) override {}
  void popupCustomButtonPressed(Popup*, int32_t) override {}
  void dealloc() override;

  BaseElement* countdownHolder = nullptr;
  bool refilling = false;
  RoyalBundleElement* royalBundle = nullptr;  // retained; buys itself from its card; null in the paid edition
  EnergyPopupDelegate* energyDelegate = nullptr;  // not retained

 private:
  BaseElement* createContent();
  void updateTimer();
  BaseElement* createOffers();
  BaseElement* createOfferCell(int32_t childId, const QvString* text, int32_t widthQuad);
  BaseElement* createOfferButton(BaseElement* cell, int32_t amount, int32_t id);
  void refill(int32_t price, int32_t amount, const char* type);
};
