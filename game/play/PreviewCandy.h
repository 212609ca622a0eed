#pragma once

#include <cstdint>

#include "game/level/objects/Candy.h"
#include "game/play/PreviewElement.h"
#include "qvframework/visual/BaseElement.h"

class FlashAnimation;

// A candy without a world: one skin, drawn where it is placed, for the store's pictures.
class PreviewCandy : public Candy {
 public:
  static PreviewCandy* create();
  // Skin numbers 4 classic, 5 marmelade, 6 cane, 7 chocolate, 8 christmas, 9 red; null for any
  // other number.
  PreviewCandy* initWithSkin(int32_t skinNumber);
  // No body to follow, no screen to leave: only the skin's own animation runs.
  void update(float dt) override;
  void draw() override;
  // The skin is lit as if the candy stood in the middle of the screen.
  Vector getReferencePoint() const override;
};

// The store's picture of a candy skin: the candy floating in its little frame animation.
class PreviewCandyElement : public PreviewElement {
 public:
  static constexpr int32_t kFrameFile = 98;  // "store_animations_f2p.pb": child 0 is the frame
  static constexpr int32_t kFrameTimeline = 0;
  // The paid edition's frame: child 24 of the overlay's parts, bobbing on timeline 24.
  static constexpr int32_t kPaidFrameFile = 97, kPaidFrameChild = 24, kPaidFrameTimeline = 24;
  static PreviewCandyElement* create();
  PreviewCandyElement* initWithSkin(int32_t skinNumber);
  // Nothing when the skin is the one shown already; otherwise the candy is replaced.
  void setSkin(int32_t skinNumber) { setNumber(skinNumber); }

  int32_t getSkin() const { return getNumber(); }

  FlashAnimation* frame = nullptr;  // a child; null when its file is not loaded
  PreviewCandy* candy = nullptr;    // in the frame's "_sweets"; null for an unknown skin

 protected:
  void rebuild() override;

 private:
  void addCandy();
};
