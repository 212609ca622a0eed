#pragma once

#include "qvframework/visual/BaseElement.h"

// A screen: an element that can hold child screens and shows at most one of them.
// (First cut: what the application needs of its root controller.)
class View : public BaseElement {
 public:
  static View* create();
  virtual View* initWithParent(View* parent);
  // Asks the parent to show this view; the root view has none and simply shows itself.
  virtual void activate();
  virtual void onActivated() {}

  View* parentView = nullptr;
};
