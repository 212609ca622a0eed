#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"
#include "qvframework/visual/ActionData.h"

class BaseElement;

// A command that an action track sends to an element at a key frame. The target is not
// retained (the element factory may aim it later); the data is.
class Action : public QvObject {
 public:
  static Action* create(BaseElement* target, uint8_t code, float p0, float p1, float p2, float p3);
  // share: the copy holds the same data; otherwise it gets its own copy of it.
  static Action* copyForTarget(BaseElement* target, ActionData* data, bool share);
  void dealloc() override;

  BaseElement* target = nullptr;
  ActionData* data = nullptr;
};
