/*
 * Adds a random offset of 0 or 1 to the first id, giving 356 or 357, and draws it even when no
 * service is installed.
 */
#include "qvframework/ui/ClickSound.h"

#include <cstdint>

#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"

namespace {
// The two menu tap sounds of the catalogue.
constexpr int32_t kFirstTapSound = 356;
constexpr int32_t kTapSoundCount = 2;
}  // namespace

void playClickSound() {
  const int32_t id = kFirstTapSound + static_cast<int32_t>(QvF::Random::uniform(kTapSoundCount));
  if (QvF::SoundService* sound = QvF::installedSoundService()) sound->playSound(id, 0, 1.0f);
}
