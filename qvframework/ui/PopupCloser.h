#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "qvframework/ui/Popup.h"

class ResourceMgr;

// The delegate of the debug screen's test popups: it turns any of their buttons into the close
// button and does nothing else. One shared object, never destroyed.
class PopupCloser : public PopupDelegate {
 public:
  struct ResourceEntry {
    int32_t id = 0;
    bool loaded = false;
  };

  static PopupCloser& instance();

  void popupClosed(Popup*) override {}
  void popupClosePressed(Popup*) override {}
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  // Unloads the resources of the list marked loaded (the debug screen passes the application's
  // manager when it is left).
  void unloadLoadedResources(ResourceMgr* manager);

  // The resources the test popups draw.
  std::vector<ResourceEntry> resources;

 private:
  PopupCloser();
};
