#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class AnimatedButtonEx;
class ButtonDelegate;
class QvString;

// A round button with an optional number badge on its top right (the store's and the Blitz
// button). The inner animated button reports its presses to the delegate.
class ButtonWithBadge : public BaseElement {
 public:
  ButtonWithBadge* initWith(ButtonDelegate* delegate, int32_t buttonId);
  // Builds the button anew from the image; with a text, the badge image carries it.
  void setImageWithBadge(int32_t imageId, int32_t badgeImageId, const QvString* text);

  AnimatedButtonEx* getButton() const { return button_; }
  int32_t getButtonId() const { return buttonId_; }
  // The badge's text; null while no badge shows.
  const QvString* getBadgeText() const;

 private:
  AnimatedButtonEx* button_ = nullptr;  // a child
  ButtonDelegate* delegate_ = nullptr;
  int32_t buttonId_ = 0;
  BaseElement* badgeText_ = nullptr;  // inside the button's image
};
