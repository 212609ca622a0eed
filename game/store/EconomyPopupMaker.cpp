/*
 * Keeps the one installed popup maker and reports a failed purchase according to whether the
 * network is reachable.
 */
#include "game/store/EconomyPopupMaker.h"

#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvString.h"

namespace {

EconomyPopupMaker* installedMaker = nullptr;

}  // namespace

void EconomyPopupMaker::install(EconomyPopupMaker* maker) { installedMaker = maker; }
EconomyPopupMaker* EconomyPopupMaker::installed() { return installedMaker; }

void EconomyPopupMaker::showPurchaseFailure(QvString* message) {
  // The online alert needs no maker; offline the store's message is dropped for the fixed string.
  if (QvNative::isInternetReachable()) {
    QvNative::ApplicationFunctionality::showPopup(U"Error"_qs, message ? message : U""_qs);
  } else if (installedMaker) {
    installedMaker->showMessage(kOfflineString);
  }
}
