#pragma once

#include "game/map/MapSeams.h"

// The map's popups made by the game's popup factories (Krel2Popup).
class MapPopups : public MapPopupFactory {
 public:
  static MapPopups& instance();
  Popup* createGatesUnlockPopup(GatesNode* node) override;
  Popup* createSideGatesPopup(GatesNode* node) override;
  Popup* createRewardReceivedPopup(int32_t energy, int32_t coins) override;
  Popup* createCartoonRewardPopup(int32_t energy, int32_t coins) override;
  Popup* createMessagePopup(int32_t textId) override;
};
