#include "qvframework/visual/View.h"

View* View::create() {
  auto* view = new View();
  view->initWithParent(nullptr);
  return qvAutorelease(view);
}

View* View::initWithParent(View* parent) {
  BaseElement::init();
  parentView = parent;
  return this;
}

void View::activate() { onActivated(); }
