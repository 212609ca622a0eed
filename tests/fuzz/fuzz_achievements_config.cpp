// Achievements configurations (the server's section, or the bundle's body past its signature):
// the tree built from any XML, read into entries, which must come out sorted and within range,
// then made available and their rewards granted without the coins ever shrinking.
#include <cstddef>
#include <cstdint>

#include "game/progress/Achievement.h"
#include "game/progress/AchievementsConfig.h"
#include "game/progress/LocalAchievements.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"
#include "tests/fuzz/StoreFuzzSupport.h"

namespace {

void setUpOnce() {
  static char folder[] = "/tmp/krel2-fuzz-achievements-XXXXXX";
  setUpStoreOnce(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  setUpOnce();
  XMLDocument* document = XMLDocument::create();
  if (document->parseBytes(reinterpret_cast<const char*>(bytes), size) && document->root) {
    Krel2AchievementsConfig& config = Krel2AchievementsConfig::instance();
    config.onServerConfigReceived(document->root);
    const auto entries = Krel2AchievementsConfig::readEntries(document->root);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& entry = entries[i];
      if (entry.pack < 0 || entry.pack >= ProgressPrefs::kPackCount || entry.level < 0 ||
          entry.level >= ProgressPrefs::kLevelsPerPack || entry.rewardAmount < 0 || entry.id.empty()) {
        __builtin_trap();
      }
      if (i > 0 && (entries[i - 1].pack > entry.pack ||
                    (entries[i - 1].pack == entry.pack && entries[i - 1].level > entry.level))) {
        __builtin_trap();
      }
    }
    config.setEntries(entries);
    Krel2LocalAchievements* local = Krel2LocalAchievements::instance();
    local->onLevelUnlocked(ProgressPrefs::kPackCount - 1, ProgressPrefs::kLevelsPerPack - 1, true);
    const int32_t before = QvCoinsHelper::getCoins();
    local->collectVisible([local](Achievement* achievement) { local->giveReward(achievement); });
    if (QvCoinsHelper::getCoins() < before) __builtin_trap();
    config.setEntries({});
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
