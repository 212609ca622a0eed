#include "game/ads/AdSeams.h"

#include <string>

#include "game/media/SeamLog.h"
#include "qvframework/core/RoadTrace.h"

bool isPaidBuild() { return false; }

bool isFreeToPlayBuild() { return true; }

void ExtInterstitial::AdSystem::processEvent(int32_t event) {
  RoadTrace::adEvent(event);
  SeamLog::record("ExtInterstitial::AdSystem", "processEvent " + std::to_string(event));
}

ExternalAdsPresenter* ExternalAdsPresenter::instance() {
  static ExternalAdsPresenter presenter;
  return &presenter;
}

void ExternalAdsPresenter::show(ExternalAdsPresenterDelegate* delegate, int32_t kind, int64_t context) {
  SeamLog::record("ExternalAdsPresenter", "show " + std::to_string(kind));
  if (!delegate) return;
  ExternalAdsPresenterDelegate::Params params;
  params.context = context;
  delegate->onExternalAdsPreShow(params);
  delegate->onExternalAdsPostShow(params);
}
