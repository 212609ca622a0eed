#include "game/media/SeamView.h"

#include "game/media/SeamLog.h"
#include "qvframework/core/QvString.h"

SeamView* SeamView::initSeam(View* parent, const std::string& name, const std::string& detail) {
  View::initWithParent(parent);  // not the virtual one: subclasses init through this
  name_ = name;
  setName(QvString::createWithStdString(name));
  SeamLog::record(name_, detail.empty() ? "open" : "open " + detail);
  return this;
}

bool SeamView::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event != QV_BASE_BUTTON_BACK || getActiveChildView() || isTransitionInProgress()) {
    return View::processButtonDown(event);
  }
  SeamLog::record(name_, "back");
  onSeamClosed();
  deactivate();
  return true;
}
