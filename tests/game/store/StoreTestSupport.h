#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/store/EnergyHelper.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "tests/game/GameTestSupport.h"

class QvString;

// A store test: the preferences of the data directory, opened again as each new run opens them,
// and the keychain of the test's own device folder.
class StoreTest : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Saves what this run holds and starts another over the same files.
  void newRun();
  // The device secret's keychain as the next run finds it.
  void loseKeychain();
  void breakKeychain();
  void restoreKeychain();
  std::string keychainText() const;

  static QvString* item(const std::string& shortKey);
  static QvString* companionOf(const std::string& shortKey);

  Preferences* store = nullptr;

 private:
  std::string savedKeychain_;
};

// Hears the item counters and energy: "amount KEY N", "state KEY N", "energy N".
class Recorder : public PurchaseHelper::PurchaseAmountChangedDelegate,
                 public PurchaseHelper::PurchaseStateChangedDelegate,
                 public EnergyHelper::EnergyChangedDelegate {
 public:
  explicit Recorder(std::string name = "");
  ~Recorder() override;
  void purchaseAmountChanged(const QvString* product, int32_t amount) override;
  void purchaseStateChanged(const QvString* product, int32_t state) override;
  void energyChanged(int32_t current) override;

  std::vector<std::string> calls;
  std::vector<std::string>* shared = nullptr;  // also told here, with the name first

 private:
  void record(const std::string& line);
  std::string name_;
};
