#include "game/store/StoreSales.h"

#include <algorithm>

#include "game/media/SeamLog.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvString.h"

StoreSales* StoreSales::instance() {
  static StoreSales sales;
  return &sales;
}

void StoreSales::setHardcodedSaleWindow(int32_t sale, int64_t start, int64_t finish) {
  Preferences* prefs = Preferences::sharedInstance;
  QV_ASSERT(prefs != nullptr);
  prefs->setInt64(start, QvString::format("HARDCODE_SALE_%1_START", sale), false);
  prefs->setInt64(finish, QvString::format("HARDCODE_SALE_%1_FINISH", sale), false);
}

const StoreSales::Sale* StoreSales::findRunningSaleFor(QvString* shortKey) {
  SeamLog::record("StoreSales", "findRunningSaleFor " + (shortKey ? shortKey->toStdString() : std::string()));
  return nullptr;
}

void StoreSales::addListener(StoreSalesListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void StoreSales::removeListener(StoreSalesListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void StoreSales::notifySalesChanged() {
  // A listener may leave while it hears the news.
  const std::vector<StoreSalesListener*> listening = listeners_;
  for (StoreSalesListener* listener : listening) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) listener->onSalesChanged();
  }
}
