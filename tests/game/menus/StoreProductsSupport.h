#pragma once

#include "game/store/InAppHelper.h"
#include "qvframework/core/MainThread.h"

// A fresh catalogue with the platform store's answer in: the screens show its prices.
inline void receiveStoreProducts() {
  InAppHelper::resetForTests();
  InAppHelper::instance()->initPurchases();
  while (QvF::MainThread::runPending() > 0) {
  }
}
