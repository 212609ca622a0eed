#pragma once

#include <string>

#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/View.h"

// A screen standing for one of the game's screens still to come (the store, the daily spin, the
// video player): it shows its name and what it stands for in the installed look (SeamLook), records
// its opening with what it was opened for, and its back button or the back key closes it (returns
// to its parent), so no road waits on it.
class SeamView : public View, public ButtonDelegate {
 public:
  // Recorded as "NAME open DETAIL" (without the detail when it is empty).
  SeamView* initSeam(View* parent, const std::string& name, const std::string& detail);
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  // The back button (id 0) leaves as the back key does.
  void onButtonPressed(int32_t buttonId) override;

  const std::string& seamName() const { return name_; }

 protected:
  // The screen is being left; recorded as "NAME back" before the view returns to its parent.
  virtual void onSeamClosed() {}

 private:
  // Closes the view unless it is busy; whether it did.
  bool leave();

  std::string name_;
};

// The stand-in of the screen class Self, named Self::kName.
template <class Self>
class NamedSeamView : public SeamView {
 public:
  static Self* create() { return qvAutorelease(new Self()); }

 protected:
  Self* initSeamAs(View* parent, const std::string& detail) {
    initSeam(parent, Self::kName, detail);
    return static_cast<Self*>(this);
  }
};
