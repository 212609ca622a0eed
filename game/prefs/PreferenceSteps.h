#pragma once

#include <cstdint>

class QvObject;

// What the layers above the preferences keep in them (progress, the store's items, energy, the
// sound settings, the map): their values of a first launch, their steps from older formats,
// their part of the progress reset and the push service's tags. The application installs them
// before the store opens.
class PreferenceSteps {
 public:
  virtual ~PreferenceSteps() = default;
  // Written with the store's own values of a first launch; the caller saves.
  virtual void setFirstLaunchValues() = 0;
  virtual void migrateFromVersion1() = 0;
  virtual void migrateFromVersion2() = 0;
  virtual void migrateFromVersion4() = 0;
  virtual void resetProgress() = 0;
  virtual QvObject* userPropertyTags(int32_t mode) = 0;
};
