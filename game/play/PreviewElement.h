#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

// What the store's live pictures share: the kind of item shown and the item's number, which the
// store changes as the player browses.
class PreviewElement : public BaseElement {
 public:
  static constexpr int32_t kHat = 4, kCandySkin = 5, kFingerTrace = 6;

  PreviewElement* initWithKind(int32_t kind, int32_t number);
  // Shows item number of the same kind: nothing when it is shown already, else the preview's
  // changing part is built again.
  void setNumber(int32_t number);

  int32_t getKind() const { return kind_; }
  int32_t getNumber() const { return number_; }

 protected:
  virtual void rebuild() = 0;

 private:
  int32_t kind_ = 0;
  int32_t number_ = 0;
};
