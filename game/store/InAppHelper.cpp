#include "game/store/InAppHelper.h"

#include "game/media/SeamLog.h"

InAppHelper* InAppHelper::instance() {
  static InAppHelper helper;
  return &helper;
}

void InAppHelper::initPurchases() { SeamLog::record("InAppHelper", "initPurchases"); }

void InAppHelper::buy(const std::string& product, InAppPurchaseDelegate* delegate) {
  SeamLog::record("InAppHelper", "buy " + product);
  if (delegate) delegate->purchaseFailed(product, kNoStore);
}

void InAppHelper::restorePurchases(InAppPurchaseDelegate* delegate) {
  SeamLog::record("InAppHelper", "restorePurchases");
  if (delegate) delegate->restoreFailed(kNoStore);
}
