/*
 * Creates the overlay element, names it, and logs its opening and the back press to SeamLog. On
 * back it marks itself for removal first and then tells the delegate, consuming the press.
 */
#include "game/store/StoreSeams.h"

#include <string>

#include "game/media/SeamLog.h"
#include "qvframework/core/QvString.h"

namespace {

std::string joined(int32_t a, int32_t b, int32_t c) {
  return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
}

}  // namespace

InAppStore* InAppStore::create() { return qvAutorelease(new InAppStore()); }

InAppStore* InAppStore::initWith(int32_t entry, int32_t source, int32_t type) {
  BaseElement::init();
  setName(QvString::createWithUtf8(kName, -1));
  SeamLog::record(kName, "initWith " + joined(entry, source, type));
  return this;
}

InAppStore* InAppStore::createForLink(const std::string& link) {
  if (link == "lk:blueshop") return create()->initWith(0, 3, 0);
  if (link == "lk:greenshop") return create()->initWith(1, 7, 0);
  return nullptr;
}

bool InAppStore::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // Once the overlay is marked, a further back press goes to the base class, so the delegate is
  // not told twice of one closing.
  if (event != QV_BASE_BUTTON_BACK || isMarkedForRemoval()) return BaseElement::processButtonDown(event);
  SeamLog::record(kName, "back");
  markForRemoval();
  if (delegate) delegate->onInAppStoreClosed(this);
  return true;
}
