#pragma once

#include <functional>
#include <string>

class QvDictionary;

// Told when the cloud's copy was changed by another device.
class CloudStorageDelegate {
 public:
  virtual ~CloudStorageDelegate() = default;
  virtual void onCloudChanged() = 0;
};

// The game's view of the platform's cloud key-value store: the progress dictionary shared by the
// account's devices, and the purchases dictionary holding one entry per device. Integers travel
// as 64-bit numbers and reals as doubles; a number whose value is whole comes back an integer.
// When the store is missing every call does nothing or answers null. Main thread only.
namespace CloudStorage {

// Starts the device's store against the server's /kv/ACCOUNT (either empty: no store): the
// network, the change notification on the main thread, the trace of uploads, a check every few
// seconds.
void start(const std::string& serverUrl, const std::string& account, float timeoutSeconds);
bool isAvailable();
// The delegate hears external changes; null stops that.
void setDelegate(CloudStorageDelegate* delegate);
CloudStorageDelegate* delegate();
void setGameProgress(const QvDictionary* progress);
// Autoreleased; null when the cloud holds no progress dictionary.
QvDictionary* getGameProgress();
// This device's entry of the purchases dictionary, under the device key.
void setSuperpowers(const QvDictionary* entry);
QvDictionary* getSuperpowers();
// Calls back with the store's availability (at once).
void checkCloudAvailable(const std::function<void(bool)>& answer);
// Asks the server for a newer copy in the background (the game became active).
void checkForChanges();
// Waits for what the store is still sending (a clean exit sends a change made just before it).
void finishUploads();

}  // namespace CloudStorage
