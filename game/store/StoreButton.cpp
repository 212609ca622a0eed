/*
 * Sets up a button with its id and its delegate.
 */
#include "game/store/StoreButton.h"

StoreButton* StoreButton::initWith(ButtonDelegate* newDelegate, int32_t id) {
  initWithID(id);
  delegate = newDelegate;
  return this;
}
