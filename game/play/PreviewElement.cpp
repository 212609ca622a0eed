/*
 * Keeps a preview's kind and number, and calls rebuild() only when setNumber() changes the number.
 */
#include "game/play/PreviewElement.h"

PreviewElement* PreviewElement::initWithKind(int32_t kind, int32_t number) {
  BaseElement::init();
  kind_ = kind;
  number_ = number;
  return this;
}

void PreviewElement::setNumber(int32_t number) {
  if (number == number_) return;
  number_ = number;
  rebuild();
}
