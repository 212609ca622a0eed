#pragma once

#include "game/level/objects/CandyElement.h"

// The two skins drawn in layers through the stencil buffer. Drawn in full, each first writes a
// mask and then draws its inner parts only inside it; drawn simplified (the candies that are
// not the level's own), each shows its one simplified picture, so that it can join a quad
// batch.

// The classic candy: a ball under a moving shine and flare, cut to the ball's disc, in a
// wrapper. Its picture leans with its place on the screen: the highlights slide and turn with
// the candy's position, and the whole candy is narrowed a little toward the screen's centre.
class ClassicCandyElement : public CandyElement {
 public:
  static constexpr int32_t kCandyEffects = 15;  // "obj_candy.pb"
  static constexpr float kScale = 0.92f;
  // How far the highlights slide (pixels) and turn (degrees) at the screen's edges.
  static constexpr float kShineShift = 6.9f;
  static constexpr float kShineTurn = 45.0f;

  void build() override;
  void draw() override;
  // Places the highlights and narrows the picture for the skin's place on the screen.
  void applyScreenPosition();

  // Children 0 to 6, in order: ball, shine, flare, wrapper, second shine, stencil disc and the
  // invisible frame whose transform the others are drawn under.
  BaseElement* parts[7] = {};
  // The images inside the containers of the ball, the shine and the second shine.
  BaseElement* ballImage = nullptr;
  BaseElement* shineImage = nullptr;
  BaseElement* secondShineImage = nullptr;
};

// The marmelade candy: sugar inside the jelly's outline, and its gloss only where a soft mask
// lets it through.
class MarmeladeCandyElement : public CandyElement {
 public:
  void build() override;
  void draw() override;
};
