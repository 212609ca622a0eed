#pragma once

#include "qvframework/visual/View.h"

// A screen that loads something before the game goes on.
class AbstractLoadingController : public View {
 public:
  virtual bool isFinished() const { return finished; }

  bool finished = false;
};
