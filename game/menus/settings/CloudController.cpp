/*
 * Asks whether to keep the progress in the cloud and carries out the answer. No is settled at
 * once, while yes saves the choice, shows the busy overlay and waits for the store's callback.
 * onCloudAnswer then takes the overlay down, synchronizes if the store is available, and closes
 * the page either way.
 */
#include "game/menus/settings/CloudController.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/Processing.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/CloudAccessor.h"
#include "game/social/CloudStorage.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvObject.h"

namespace {

constexpr int32_t kQuestion = 7;

void setNotificationShowed(bool showed) {
  if (Preferences* prefs = Preferences::sharedInstance) prefs->setBool(showed, PREFS_CLOUD_NOTIFICATION_SHOWED, false);
}

}  // namespace

CloudController* CloudController::create() { return qvAutorelease(new CloudController()); }

View* CloudController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  backWaitsForBusyOverlay = true;
  addQuestionPage(kQuestion, kUseCloudId, kNoCloudId, kBackId);
  return this;
}

void CloudController::onButtonPressed(int32_t id) {
  switch (id) {
    case kUseCloudId: switchCloudOn(); break;
    case kNoCloudId:
      ProgressPrefs::setCloudStorageOn(false);
      setNotificationShowed(false);
      deactivate();
      break;
    case kBackId: deactivate(); break;
    default: break;
  }
}

void CloudController::switchCloudOn() {
  ProgressPrefs::setCloudStorageOn(true);
  Krel2ProcessingSupervisor::instance().show();
  setNotificationShowed(true);
  // The page may be gone by the time the store answers.
  qvRetain(this);
  CloudStorage::checkCloudAvailable([this](bool available) {
    onCloudAnswer(available);
    // Balances the retain above and must stay last, since it may free the page.
    qvRelease(this);
  });
}

void CloudController::onCloudAnswer(bool available) {
  // Comes before the check, so the overlay goes away for a negative answer too.
  Krel2ProcessingSupervisor::instance().hide();
  if (available) {
    CloudAccessor::synchronize(true);
    CloudAccessor::storePurchases();
  }
  deactivate();
  if (available) AnalyticsSupervisor::instance()->logEventF2p("SETSCR_ICLOUD_ENABLED");
}
