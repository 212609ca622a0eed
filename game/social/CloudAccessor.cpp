/*
 * Holds the one registered accessor and drives a cloud save round through it. synchronize collects
 * the device's progress, merges it with the cloud's copy, uploads the result and only then writes
 * it back into the game if asked. The work is skipped unless the store is available and the
 * player's preference is on, a test that isCloudEnabled makes afresh on each call.
 */
#include "game/social/CloudAccessor.h"

#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"

namespace {

CloudAccessor* g_current = nullptr;

QvString* notificationKey() {
  static QvString* const key = qvRetain(QvString::createWithStdString("PREFS_CLOUD_NOTIFICATION"));
  return key;
}

Preferences* prefs() { return Preferences::sharedInstance; }

}  // namespace

void CloudAccessor::markCloudNotification() {
  if (!prefs()) return;
  prefs()->setBool(true, notificationKey(), true);
}

void CloudAccessor::onCloudChanged() {
  if (isCloudEnabled()) markCloudNotification();
}

void CloudAccessor::setCurrent(CloudAccessor* accessor, bool enable) {
  // Retained before the old one is released: registering the same accessor again would otherwise
  // drop its last reference.
  if (accessor) qvRetain(accessor);
  if (g_current) qvRelease(g_current);
  g_current = accessor;
  if (enable && prefs()) prefs()->setBool(true, PREFS_CLOUD_STORAGE_ON, false);
  CloudStorage::setDelegate(accessor);
}

CloudAccessor* CloudAccessor::current() { return g_current; }

bool CloudAccessor::isCloudEnabled() {
  return CloudStorage::isAvailable() && prefs() && prefs()->getBool(PREFS_CLOUD_STORAGE_ON);
}

void CloudAccessor::synchronize(CloudAccessor* accessor, bool apply) {
  if (!accessor || !isCloudEnabled()) return;
  QvDictionary* local = accessor->collectCloudData();
  // Merged even without a cloud copy (against an empty one): the copy always goes up, and is
  // applied, under the cloud's names; a device-form copy would read as no achievements at all.
  QvDictionary* cloud = CloudStorage::getGameProgress();
  QvDictionary* merged = accessor->mergeCloudData(local, cloud ? cloud : QvDictionary::create(), false);
  CloudStorage::setGameProgress(merged);
  // Purchases come back even when apply is false; that flag governs only the merged progress.
  accessor->applyCloudPurchases();
  if (apply) accessor->applyCloudData(merged);
  RoadTrace::cloudSync(apply);
}

void CloudAccessor::synchronize(bool apply) { synchronize(g_current, apply); }

void CloudAccessor::storePurchases() {
  if (g_current && isCloudEnabled()) g_current->storeCloudPurchases();
}
