#pragma once

#include <cstdint>

#include "game/menus/RootScreens.h"

// A screen whose own issue has not landed: a panel in its number's colour, named in the seam
// log when shown ("seam NAME shown"). The few the road needs to move on behave (the table's
// factories set them up): the age gate closes answered
// on back.
class StandInScreen : public Krel2View {
 public:
  static StandInScreen* createFor(View* root, int32_t index, const char* name);

  void onActivated() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  const char* name = "";
  int32_t index = -1;
  // The age gate: back answers it and leaves.
  bool answersAgeGateOnBack = false;
};
