#pragma once

#include <cstdint>

#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/ui/TimerElement.h"
#include "qvframework/visual/BaseElement.h"

class AnimatedButtonEx;
class QvString;
class StoreCustom;
class StoreElement;

// The base of every pack card the store's pages place (packs and the royal bundle's card).
class StoreVisualElementBase : public BaseElement {
 public:
  // A sale of the card changed (ended or bought).
  virtual void refreshAfterSale() {}
  // The page leaves room around the bundle's card in its own way.
  virtual bool isBundleVisual() const { return false; }
  // The scale a card's price text is drawn at, from the scale fitting gave it.
  static float priceScale(float fitted) { return (fitted < 0.75f ? fitted : 0.75f) - 0.075f; }
};

// The store_f2p.pb timelines of one card state.
struct StoreCardArt {
  int32_t idle, press, release;
  bool operator==(const StoreCardArt& other) const {
    return idle == other.idle && press == other.press && release == other.release;
  }
};

// The card of a consumable pack: icon, price, pack size, free units, best value and sale badge.
// Pressing it only tells the element's delegate.
class StoreVisualElement : public StoreVisualElementBase, public ButtonDelegate, public TimerElementDelegate {
 public:
  static constexpr int32_t kElementFile = 99;

  static StoreVisualElement* create();
  StoreVisualElement* initWithElement(StoreElement* shown);
  void dealloc() override;

  // The art row by the sale and the price kind, the column by the free units; the price child
  // is "_price" for coins and "_real_currency" for the platform's price.
  static StoreCardArt chooseArt(const StoreElement* shown, const char** priceChild);

  void build();
  void refreshAfterSale() override;
  void onButtonPressed(int32_t buttonId) override;
  void timerFinished(TimerElement* timer) override;
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;

  StoreElement* element = nullptr;  // not retained: the element owns its card
  StoreCardArt art{};
  BaseElement* content = nullptr;      // child of the button
  AnimatedButtonEx* button = nullptr;  // child of the card

 private:
  BaseElement* createContent(const char* priceChild);
};

// The card of a customization: preview, description, price or the owned and worn looks.
class StoreVisualCustom : public BaseElement, public ButtonDelegate, public TimerElementDelegate {
 public:
  static StoreVisualCustom* create();
  StoreVisualCustom* initWithCustom(StoreCustom* shown);

  // Re-reads the item's state (owned is never cleared) and sets the button's press and release.
  StoreCardArt chooseArt();
  static StoreCardArt artOf(const StoreCustom* shown);
  void build();
  // The sale's countdown ended: the price goes back and the badge reads 0%.
  void refreshPrice();
  void onButtonPressed(int32_t buttonId) override;
  void timerFinished(TimerElement*) override { refreshPrice(); }

  StoreCustom* custom = nullptr;  // not retained
  StoreCardArt art{};
  BaseElement* content = nullptr;
  AnimatedButtonEx* button = nullptr;

 private:
  BaseElement* createContent();
  void setPriceText(BaseElement* holder);
};
