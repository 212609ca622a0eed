#include "game/progress/ProgressPrefs.h"
#include "game/store/PurchaseHelper.h"

namespace ProgressPrefs {
namespace {

// The pack's special levels held as the box's or key's (not bought), its secret levels opened.
void openSecretLevelsOf(int32_t pack) {
  PurchaseHelper::setState(getSpecialLevelsProduct(pack), PurchaseHelper::kActive, false);
  if (getSecretLevelsStatus(pack) == 0) setSecretLevelsStatus(pack, 1);
}

void openPack(int32_t pack) {
  if (getPackStatus(pack) != 0) return;
  setPackStatus(pack, 1);
  // The seventh pack has no level words: its first level stays unwritten.
  setLevelUnlocked(pack, 0, true);
}

}  // namespace

void openPackByBox(QvString* unlockBox) {
  const int32_t pack = getUnlockBoxIndex(unlockBox);
  if (pack < 0) return;
  openPack(pack);
  openSecretLevelsOf(pack);
}

void openEveryPack() {
  // Pack 0's word is never written (it reads open); the seventh pack has its own box.
  for (int32_t pack = 0; pack < kPackCount; ++pack) {
    if (pack != 0) openPack(pack);
    openSecretLevelsOf(pack);
  }
}

void openSpecialLevels(QvString* specialLevels) {
  const int32_t pack = getSpecialLevelsIndex(specialLevels);
  if (pack >= 0 && getSecretLevelsStatus(pack) == 0) setSecretLevelsStatus(pack, 2);
}

}  // namespace ProgressPrefs
