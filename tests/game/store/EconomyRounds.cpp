// A small program over the real economy and progress functions, killed at its saves by the kill
// tests: "play N" wins N more levels (a score each), earns 10 coins a level and spends one energy
// a level, saving after each; "purchase STORE BUNDLE" starts the product catalogue over the
// platform store's folder STORE and the store configuration of BUNDLE (which delivers what is
// unfinished) and, unless the account paid for it before, buys "coins3" (the paid edition's
// build: "unlockbox3"); "check [STORE]" prints what the store reads back (with STORE also the
// purchases and the unfinished transactions).
#include <cstdio>
#include <string>

#include "game/ads/Edition.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/EnergyHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/PaymentQueue.h"
#include "platform/Paths.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace {

void deliverStoreAnswers() {
  while (QvF::MainThread::runPending() > 0) {
  }
}

void purchaseRound(Preferences* prefs) {
  InAppHelper::instance()->initPurchases();
  deliverStoreAnswers();
  if (Platform::Store::charges().empty()) {
    InAppHelper::instance()->buy(makeProductId(isPaidBuild() ? U"unlockbox3"_qs : U"coins3"_qs), nullptr);
    deliverStoreAnswers();
  }
  prefs->save();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  QvAutoreleasePool::drain(false);
  Platform::setDataDirectory(argv[1]);
  Platform::setKeychainDirectory(argv[2]);
  const std::string command = argv[3];
  if (argc > 4 && command != "play") Platform::setStoreDirectory(argv[4]);
  if (argc > 5 && command == "purchase") Platform::setBundleDirectory(argv[5]);
  QvF::Clock::setVirtual(1714564800.0);
  ProgressPrefs::installStoreSeams();
  Preferences* prefs = (new Preferences())->init();
  if (prefs->getInt(ENERGY_MAX_POOL) == 0) {
    EnergyHelper::reset(true);
    prefs->save();
  }
  int32_t won = ProgressPrefs::getLevelsWonCount();
  if (command == "purchase") {
    purchaseRound(prefs);
  } else if (command == "check") {
    bool scoresWhole = true;
    for (int32_t level = 0; level < won; ++level) {
      scoresWhole = scoresWhole && ProgressPrefs::isLevelWon(0, level) && ProgressPrefs::getScore(0, level, 0) == 100 + level;
    }
    std::printf("won %d\ncoins %d\nenergy %d\nscores %s\npack2 %d\n", won, QvCoinsHelper::getCoins(),
                EnergyHelper::getCurrent(), scoresWhole ? "whole" : "broken", ProgressPrefs::getPackStatus(2));
    if (argc > 4) {
      std::printf("purchases %d\nunfinished %zu\n", prefs->getInt(NUMBER_OF_PURCHASES),
                  Platform::Store::unfinishedTransactions().size());
    }
  } else {
    const int32_t rounds = argc > 4 ? std::stoi(argv[4]) : 1;
    for (int32_t round = 0; round < rounds && won < ProgressPrefs::kLevelsPerPack; ++round, ++won) {
      ProgressPrefs::onLevelWon(0, won);
      ProgressPrefs::setScore(0, won, 0, 100 + won);
      QvCoinsHelper::increment(10, false, "level");
      EnergyHelper::spendOne();
      prefs->save();
    }
  }
  qvClear(prefs);
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
