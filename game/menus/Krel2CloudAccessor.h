#pragma once

#include "game/social/CloudAccessor.h"
#include "game/social/CloudMerge.h"
#include "qvframework/ui/Popup.h"

// The game's cloud accessor: the level words, achievements, tutorial flags, the map's gates and
// chests, the position, customisations, the Blitz identity and watched videos go into the shared
// copy; the purchased amounts into this device's entry. Registered by the root at start-up.
class Krel2CloudAccessor : public CloudAccessor {
 public:
  static Krel2CloudAccessor* create();

  QvDictionary* collectCloudData() override;
  QvDictionary* mergeCloudData(QvDictionary* local, QvDictionary* cloud, bool localInCloudForm) override;
  void applyCloudData(QvDictionary* data) override;
  void applyCloudPurchases() override;
  void showCloudPopup(int kind) override;
  void storeCloudPurchases() override;

  // When the cloud changed elsewhere: merges; nothing new for this device applies silently,
  // anything new asks the player once. True when it asked.
  static bool checkCloudConflicts();

  // The key sets of this game's tables.
  static CloudMerge::Keys keys();

  // Set by each apply; the paid edition's pack and level screens read and clear them.
  bool packsProgressApplied = false;
  bool levelsProgressApplied = false;

 private:
  // The choice popup's answer: 1 take the cloud's progress, any other cloud save off.
  class PopupListener : public PopupDelegate {
   public:
    void popupClosed(Popup*) override {}
    void popupClosePressed(Popup*) override {}
    void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  };
  static PopupListener popupListener_;
};
