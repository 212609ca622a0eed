#pragma once

#include <cstdint>

#include "game/store/StoreVisuals.h"
#include "qvframework/ui/ButtonDelegate.h"

class AnimatedButtonEx;
class RoyalBundleBase;

// The large offer card of the royal bundle and of a special offer: title, description, the
// picture and reward icon when the offer has a picture, and the price on its pill. A press plays
// a tap and tells the element.
class RoyalBundleVisualElement : public StoreVisualElementBase, public ButtonDelegate {
 public:
  static constexpr int32_t kCardQuad = 12, kPictureFallbackQuad = 16, kPriceWidthQuad = 85, kTitleWidthQuad = 86;
  // A large card (a popup's) is drawn at this scale.
  static constexpr float kLargeScale = 0.8f;
  // The card's one button (popups keep 0 for their close button).
  static constexpr int32_t kBuyButton = 1;

  static RoyalBundleVisualElement* create();
  RoyalBundleVisualElement* initWithElement(RoyalBundleBase* shown, bool large);

  void onButtonPressed(int32_t buttonId) override;
  // An offer's card stays as it is when a sale changes.
  void refreshAfterSale() override {}
  bool isBundleVisual() const override { return true; }

  RoyalBundleBase* element = nullptr;  // not retained: the element owns its card
  AnimatedButtonEx* button = nullptr;  // child of the card

 private:
  void addPicture(BaseElement* body);
  void addTexts(BaseElement* body);
};
