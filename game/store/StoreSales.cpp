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
  const std::string key = shortKey ? shortKey->toStdString() : std::string();
  SeamLog::record("StoreSales", "findRunningSaleFor " + key);
  for (const Sale& sale : sales_) {
    if (sale.action == key && !sale.wasBought()) return &sale;
  }
  return nullptr;
}

void StoreSales::addRunningSale(const Sale& sale) { sales_.push_back(sale); }

namespace {

QvString* boughtKey(int32_t uniqueId) { return QvString::format("SALE_UNIQUE_ID_%1_BOUGHT", uniqueId); }

}  // namespace

bool StoreSales::Sale::wasBought() const {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs && prefs->getBool(boughtKey(uniqueId));
}

void StoreSales::Sale::markBought() const {
  Preferences* prefs = Preferences::sharedInstance;
  QV_ASSERT(prefs != nullptr);
  prefs->setBool(true, boughtKey(uniqueId), false);
  StoreSales::instance()->notifySalesChanged();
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
