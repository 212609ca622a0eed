#pragma once

#include <string>

#include "qvframework/visual/BaseElement.h"

class HorizontallyStretchableImage;
class Image;
class Text;

// A player's name on a 300-unit plate, the avatar at its left. A name too long for the plate
// starts right of the avatar and is cut 3 units inside the plate's right edge; a short one is
// centred in the room right of the avatar.
class PlayerNameElement : public BaseElement {
 public:
  static PlayerNameElement* create();
  // avatar may be null.
  PlayerNameElement* initWithText(Text* nameText, BaseElement* avatar);
  // "Me" with the logged-in player's picture, when there is one.
  static PlayerNameElement* createForLocalPlayer();
  static PlayerNameElement* createWithName(const std::string& name, BaseElement* avatar);

  // Grows (or shrinks) the plate and its frame to the width.
  void setWidth(float newWidth);
  void showBadge(bool shown);
  void update(float dt) override;
  void draw() override;

  // Where the name is cut, on screen in design units (the plate's transform applied).
  ElementRect textClip() const;

  HorizontallyStretchableImage* frame = nullptr;
  Text* text = nullptr;
  Image* badge = nullptr;
  float textInset = 12.5f;

 private:
  void layoutText();
};
