#pragma once

#include "game/social/CloudStorage.h"
#include "qvframework/core/QvObject.h"

class QvDictionary;

// Cloud save's registered accessor: what the game collects into the shared progress copy, how
// two copies merge and how one is written back, and the purchases kept per device. The game's
// own accessor (Krel2CloudAccessor) is registered at start-up; callers below it reach it here.
class CloudAccessor : public QvObject, public CloudStorageDelegate {
 public:
  // The device's progress dictionary (achievements under the device's names).
  virtual QvDictionary* collectCloudData() = 0;
  // Field by field; the result under the cloud's names. localInCloudForm: the local
  // achievements are under the cloud's names already.
  virtual QvDictionary* mergeCloudData(QvDictionary* local, QvDictionary* cloud, bool localInCloudForm) = 0;
  // Writes a dictionary (cloud names) into the preferences, then saves them.
  virtual void applyCloudData(QvDictionary* data) = 0;
  // Restores purchased amounts from this device's purchases entry.
  virtual void applyCloudPurchases() = 0;
  virtual void showCloudPopup(int kind) = 0;
  // Writes this device's purchases entry.
  virtual void storeCloudPurchases() = 0;
  // The cloud changed elsewhere: a conflict check is due (saved at once).
  virtual void markCloudNotification();
  void onCloudChanged() override;

  // Remembers the accessor (retained) and makes it the store's delegate; enable switches cloud
  // save on (not saved at once).
  static void setCurrent(CloudAccessor* accessor, bool enable);
  static CloudAccessor* current();
  static bool hasCurrent() { return current() != nullptr; }
  // The store is there and the player has cloud save on.
  static bool isCloudEnabled();
  // Merges the device's progress with the cloud's copy and sends the result; with apply, writes
  // it into the game too.
  static void synchronize(CloudAccessor* accessor, bool apply);
  // The registered accessor's, when one is.
  static void synchronize(bool apply);
  // The registered accessor's purchases entry, when one is and cloud save is on.
  static void storePurchases();
};
