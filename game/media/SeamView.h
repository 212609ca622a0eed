#pragma once

#include <string>

#include "qvframework/visual/View.h"

// A bare screen standing for one of the game's screens still to come (the store, the daily spin,
// the video player): it records its opening with what it was opened for, and the back key closes
// it (returns to its parent), so no road waits on it.
class SeamView : public View {
 public:
  // Recorded as "NAME open DETAIL" (without the detail when it is empty).
  SeamView* initSeam(View* parent, const std::string& name, const std::string& detail);
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  const std::string& seamName() const { return name_; }

 protected:
  // The back key was taken: recorded as "NAME back" before the view returns to its parent.
  virtual void onSeamClosed() {}

 private:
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
