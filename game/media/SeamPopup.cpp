#include "game/media/SeamPopup.h"

#include "game/media/SeamLog.h"
#include "game/media/SeamLook.h"
#include "qvframework/core/QvString.h"

namespace {

SeamLook* installedLook = nullptr;

}  // namespace

void SeamLook::install(SeamLook* look) { installedLook = look; }
SeamLook* SeamLook::installed() { return installedLook; }

SeamPopup* SeamPopup::initNamed(const std::string& name) {
  if (SeamLook* look = SeamLook::installed()) {
    look->framePopup(this, name);
  } else {
    initWithSize(Vector{400, 300});
  }
  name_ = name;
  setName(QvString::createWithStdString(name));
  SeamLog::record(name_, "create");
  return this;
}

void SeamPopup::onButtonPressed(int32_t buttonId) {
  // Logged first, so this entry precedes any that the press sets off.
  SeamLog::record(name_, "button " + std::to_string(buttonId));
  Popup::onButtonPressed(buttonId);
}
