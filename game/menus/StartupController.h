#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/TimelineDelegate.h"
#include "qvframework/visual/TouchElement.h"
#include "qvframework/visual/View.h"

class CroppedImage;
class Image;

// Screen 0, the first of every launch: a white screen with a loading bar while the fonts, the
// common resources and the landing screen's resources load; then either the forced-update popup
// (the end of the road) or the logo animation with its sound, the first-launch popup about
// in-app purchases when due, and the end, after which the root lands the player.
class StartupController : public View,
                          public ResourceMgrDelegate,
                          public TimelineDelegate,
                          public TouchElementDelegate,
                          public PopupDelegate {
 public:
  enum State : int32_t { kLoading = 0, kLogo = 1, kFinished = 3 };
  static constexpr float kLogoDelay = 0.5f;
  static constexpr float kLogoSoundDelay = 0.3f;
  static constexpr int32_t kLogoAnimation = 96;
  static constexpr int32_t kLogoSound = 363;
  static constexpr int32_t kFullBar = 230;
  static constexpr int32_t kEmptyBar = 232;

  static StartupController* create();
  // Whether the application version is older than the minimum: components compared as integers
  // from the first; missing components count as 0, so "2.6" is not older than "2.6.0".
  static bool isVersionOlder(const std::string& version, const std::string& minimum);
  // The application's page in the platform store (the forced update; the map's offers too).
  static void openStorePage();

  View* initWithParent(View* parent) override;
  void dealloc() override;
  void update(float dt) override;
  void onActivated() override;
  void onDeactivated() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  void setLaunchTarget(int32_t target) { launchTarget = target; }
  void showFirstStartPopups();
  void finish();

  void onResourceLoaded(int32_t) override {}
  void onAllResourcesLoaded() override { resourcesLoaded = true; }
  void timelineFinished(Timeline* timeline) override;
  // A tap anywhere.
  void onTouchElementHit(int32_t id) override;
  void popupClosed(Popup* popup) override;
  void popupClosePressed(Popup* popup) override;
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;

  int32_t launchTarget = 0;
  CroppedImage* fullBar = nullptr;  // retained; null once removed
  Image* emptyBar = nullptr;        // retained; null once removed
  BaseElement* logo = nullptr;      // retained
  int32_t state = kLoading;
  float logoSoundDelay = 0;
  float timeSinceFull = 0;
  // Set on the loader thread; the graphics-restore path reads it.
  std::atomic<bool> resourcesLoaded{false};
  bool forceUpdate = false;
  // A fixed loading percentage in place of the resource manager's (a picture of the bar);
  // negative: the manager's.
  float progressOverride = -1;

 private:
  void setState(int32_t newState);
  void queueResources();
  void showLogo();
  void removeBars();
  // The elements keep their design size whatever artwork class is loaded.
  void scaleToDesign(BaseElement* element) const;
};
