#pragma once

#include <cstdint>

#include "qvframework/ui/Button.h"
#include "qvframework/ui/Popup.h"

// What the popup tests share: a closer that counts what it hears, the button to tap and the tap,
// and frames of a fixed step.
namespace PopupTapping {

constexpr float kStep = 1.0f / 64;

class Closer : public PopupDelegate {
 public:
  void popupClosed(Popup*) override { ++closed; }
  void popupClosePressed(Popup*) override { ++closePressed; }
  void popupCustomButtonPressed(Popup*, int32_t) override {}
  int closed = 0, closePressed = 0;
};

// The first button under element with the id (the last added first), or null.
inline Button* buttonWithId(BaseElement* element, int32_t id) {
  if (!element) return nullptr;  // a slot left by a child that went
  if (auto* button = dynamic_cast<Button*>(element); button && button->buttonID == id) return button;
  for (int32_t i = element->childrenCount() - 1; i >= 0; --i) {
    if (Button* found = buttonWithId(element->getChild(i), id)) return found;
  }
  return nullptr;
}

inline void tapAtItsCentre(BaseElement* root, Button* button) {
  const float x = button->drawX + button->width / 2, y = button->drawY + button->height / 2;
  root->onTouchDown(x, y, 0);
  root->onTouchUp(x, y, 0);
}

inline void run(BaseElement* element, int frames) {
  for (int i = 0; i < frames; ++i) element->update(kStep);
}

// The element centred on a 640x960 screen (a popup shown as well), run for the frames: the screen,
// autoreleased, for the caller to draw and keep.
inline BaseElement* centredOnScreen(BaseElement* element, int frames) {
  BaseElement* screen = BaseElement::create();
  screen->setSize(640, 960);
  element->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  screen->addChild(element);
  if (auto* popup = dynamic_cast<Popup*>(element)) popup->show();
  run(screen, frames);
  return screen;
}

// Where an element is drawn in its root's space: its place from the anchors, then its own scale
// and every ancestor's about their pivots.
inline ElementRect drawnRect(BaseElement* element) {
  element->calculateDrawPosition(true);
  float left = element->drawX, top = element->drawY;
  float right = left + element->width, bottom = top + element->height;
  for (const BaseElement* e = element; e; e = e->parent) {
    const float px = e->drawX + e->width / 2 + e->rotationCenterX;
    const float py = e->drawY + e->height / 2 + e->rotationCenterY;
    left = px + (left - px) * e->scaleX, right = px + (right - px) * e->scaleX;
    top = py + (top - py) * e->scaleY, bottom = py + (bottom - py) * e->scaleY;
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace PopupTapping
