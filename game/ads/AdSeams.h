#pragma once

#include <cstdint>

// Stand-ins for the ad services: placement events are recorded and traced, no ad is ever shown,
// and a show asked for ends at once with nothing watched.

bool isPaidBuild();
bool isFreeToPlayBuild();

namespace ExtInterstitial {
class AdSystem {
 public:
  // "ad event N"; the logic that would choose an ad is not there.
  static void processEvent(int32_t event);
};
}  // namespace ExtInterstitial

class ExternalAdsPresenterDelegate {
 public:
  struct Params {
    int64_t context = 0;
    int32_t kind = 0;      // 1 interstitial, 2 video; 0 nothing shown
    float watched = 0;     // of a video, 0..1
  };
  virtual ~ExternalAdsPresenterDelegate() = default;
  virtual void onExternalAdsPreShow(const Params& params) = 0;
  virtual void onExternalAdsPostShow(const Params& params) = 0;
};

class ExternalAdsPresenter {
 public:
  static ExternalAdsPresenter* instance();
  bool isAnyAdAvailable() const { return false; }
  int32_t availableAdKinds() const { return 0; }
  // Ends at once: the delegate hears the pre- and post-show with nothing shown.
  void show(ExternalAdsPresenterDelegate* delegate, int32_t kind, int64_t context);
};
