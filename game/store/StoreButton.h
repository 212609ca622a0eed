#pragma once

#include <cstdint>

#include "qvframework/ui/Button.h"

// The store's entry button. (A first cut: a plain button reporting its id; the badge with the
// sales it shows comes with the store.)
class StoreButton : public Button {
 public:
  virtual StoreButton* initWith(ButtonDelegate* newDelegate, int32_t id);
};
