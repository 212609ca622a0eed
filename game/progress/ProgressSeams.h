#pragma once

#include "game/media/SeamPopup.h"
#include "game/media/SeamView.h"

// Stand-ins for the progression screens still to come: the missions list.

// The missions list popup.
class MissionsPopup : public NamedSeamPopup<MissionsPopup> {
 public:
  static constexpr const char* kName = "MissionsPopup";
};
