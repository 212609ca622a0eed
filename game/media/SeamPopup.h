#pragma once

#include <string>

#include "qvframework/core/QvObject.h"
#include "qvframework/ui/Popup.h"

// A popup standing for one of the game's popups still to come: it carries the real popup's name
// (what handlers and road scripts compare), shows it in the installed look (SeamLook) with a line
// of what it stands for and a close button, records its creation and its buttons, and closes like
// any popup. The real popups replace the classes, not their callers.
class SeamPopup : public Popup {
 public:
  // Framed, named and recorded as "NAME create"; the closer hears the buttons as usual.
  SeamPopup* initNamed(const std::string& name);
  void onButtonPressed(int32_t buttonId) override;

  const std::string& seamName() const { return name_; }

 private:
  std::string name_;
};

// A stand-in named name, for a popup without a class of its own yet.
inline SeamPopup* createSeamPopupNamed(const std::string& name) {
  SeamPopup* popup = qvAutorelease(new SeamPopup());
  popup->initNamed(name);
  return popup;
}

// A new stand-in of the popup class Self (a SeamPopup), named Self::kName.
template <class Self>
Self* createSeamPopup() {
  Self* popup = qvAutorelease(new Self());
  popup->initNamed(Self::kName);
  return popup;
}

// The base of the stand-in of the popup class Self.
template <class Self>
class NamedSeamPopup : public SeamPopup {
 public:
  static Self* create() { return createSeamPopup<Self>(); }
};
