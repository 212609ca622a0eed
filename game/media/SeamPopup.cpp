#include "game/media/SeamPopup.h"

#include "game/media/SeamLog.h"
#include "qvframework/core/QvString.h"

SeamPopup* SeamPopup::initNamed(const std::string& name) {
  initWithSize(Vector{400, 300});
  name_ = name;
  setName(QvString::createWithStdString(name));
  SeamLog::record(name_, "create");
  return this;
}

void SeamPopup::onButtonPressed(int32_t buttonId) {
  SeamLog::record(name_, "button " + std::to_string(buttonId));
  Popup::onButtonPressed(buttonId);
}
