#pragma once

#include <string>

#include "qvframework/core/QvObject.h"
#include "qvframework/ui/Popup.h"

// A bare popup standing for one of the game's popups still to come: it carries the real popup's
// name (what handlers and road scripts compare), records its creation and its buttons, and closes
// like any popup. The real popups replace the classes, not their callers.
class SeamPopup : public Popup {
 public:
  // Sized, named and recorded as "NAME create"; the closer hears the buttons as usual.
  SeamPopup* initNamed(const std::string& name);
  void onButtonPressed(int32_t buttonId) override;

  const std::string& seamName() const { return name_; }

 private:
  std::string name_;
};

// The stand-in of the popup class Self, named Self::kName.
template <class Self>
class NamedSeamPopup : public SeamPopup {
 public:
  static Self* create() {
    Self* popup = qvAutorelease(new Self());
    popup->initNamed(Self::kName);
    return popup;
  }
};
