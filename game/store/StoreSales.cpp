#include "game/store/StoreSales.h"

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
