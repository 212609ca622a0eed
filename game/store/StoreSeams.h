#pragma once

#include <cstdint>
#include <string>

#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/visual/BaseElement.h"
// The store overlay's stand-in (it carries the real one's name, records what its opener asked and
// closes on back; no item changes hands there).

class InAppStore;

class InAppStoreDelegate {
 public:
  virtual ~InAppStoreDelegate() = default;
  virtual void onInAppStoreClosed(InAppStore* store) = 0;
};

// The store overlay a screen shows over itself; the back key closes it.
class InAppStore : public BaseElement {
 public:
  static constexpr const char* kName = "InAppStore";
  static InAppStore* create();
  // Recorded as "initWith ENTRY SOURCE TYPE".
  InAppStore* initWith(int32_t entry, int32_t source, int32_t type);
  // The overlay a link opens: "lk:blueshop" the blue tab (0, 3, 0), "lk:greenshop" the green one
  // (1, 7, 0); null for any other link.
  static InAppStore* createForLink(const std::string& link);
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  InAppStoreDelegate* delegate = nullptr;  // not retained
};
