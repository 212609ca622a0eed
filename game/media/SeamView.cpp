#include "game/media/SeamView.h"

#include "game/media/SeamLog.h"
#include "game/media/SeamLook.h"
#include "qvframework/core/QvString.h"

SeamView* SeamView::initSeam(View* parent, const std::string& name, const std::string& detail) {
  View::initWithParent(parent);  // not the virtual one: subclasses init through this
  name_ = name;
  setName(QvString::createWithStdString(name));
  if (SeamLook* look = SeamLook::installed()) look->fillView(this, name, this);
  SeamLog::record(name_, detail.empty() ? "open" : "open " + detail);
  return this;
}

bool SeamView::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // With a child view active or a transition running, the base class handles the key.
  if (event != QV_BASE_BUTTON_BACK || getActiveChildView() || isTransitionInProgress()) {
    return View::processButtonDown(event);
  }
  return leave();
}

void SeamView::onButtonPressed(int32_t buttonId) {
  if (buttonId == 0 && !getActiveChildView()) leave();
}

bool SeamView::leave() {
  if (isTransitionInProgress()) return false;
  SeamLog::record(name_, "back");
  // The hook runs before deactivate, so a subclass can react before closing begins.
  onSeamClosed();
  deactivate();
  return true;
}
