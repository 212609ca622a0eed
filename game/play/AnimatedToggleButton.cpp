/*
 * Makes both faces of the toggle with one UIFactory function, chosen by the kind, and hands them
 * to adoptInnerButtons. They are created without a delegate; an unknown kind returns earlier, with
 * just the id stored.
 */
#include "game/play/AnimatedToggleButton.h"

#include "game/play/UIFactory.h"
#include "qvframework/ui/AnimatedButtonEx.h"

AnimatedToggleButton* AnimatedToggleButton::create() { return qvAutorelease(new AnimatedToggleButton()); }

AnimatedToggleButton* AnimatedToggleButton::init(int32_t kind, BaseElement* offContent, BaseElement* onContent,
                                                 int32_t id) {
  BaseElement::init();
  buttonID = id;
  if (kind != kShort && kind != kRound) return this;
  const auto make = kind == kShort ? UIFactory::createAnimatedButton74 : UIFactory::createAnimatedButton72;
  Button* off = make(offContent, 0, nullptr);
  Button* on = make(onContent, 1, nullptr);
  off->parentAnchor = LEFT | TOP;
  on->parentAnchor = LEFT | TOP;
  adoptInnerButtons(off, on);
  return this;
}
