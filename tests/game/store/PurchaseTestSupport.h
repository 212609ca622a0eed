#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/store/InAppPurchase.h"
#include "platform/PaymentQueue.h"
#include "tests/game/store/StoreTestSupport.h"

// Hears a purchase's results as lines: "succeeded coins2", "cancelled coins2",
// "failed coins2: MESSAGE", "products N", "products failed: MESSAGE", "restore finished",
// "restore failed: MESSAGE", "restore cancelled" (products by their short keys).
class Buyer : public InAppPurchaseDelegate {
 public:
  void purchaseSucceeded(QvString* productId) override;
  void purchaseCancelled(QvString* productId) override;
  void purchaseFailed(QvString* productId, QvString* message) override;
  void productsReceived(QvArray<ProductData>* products) override;
  void productsRequestFailed(QvString* message) override;
  void restoreFinished() override;
  void restoreFailed(QvString* message) override;
  void restoreCancelled() override;

  std::vector<std::string> heard;
};

// A store test with the platform store's account in the device folder and a signed store
// configuration whose coin packs count 50, 120, 300, 650, 2500 and 4500.
class PurchaseTest : public StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs what the store posted to the main loop until nothing is left.
  static void deliver();
  // A new run over the same data, keychain and store folders, up to the catalogue's start
  // (which delivers the unfinished transactions).
  void restart();
  // Another device of the same account: the data of that folder, the same store account, up to
  // the catalogue's start.
  void restartOnAnotherDevice(const std::string& dataDirectory);
  void writeStoreConfig(const std::map<std::string, int>& coinCounts);
  void removeStoreConfig();
  // The account's products.json with these products.
  static void writeCatalogue(const std::vector<Platform::Store::Product>& products);
  static Platform::Store::Product productNamed(const std::string& shortKey);
  // The account's transactions, "ID PRODUCT STATE" with short product keys.
  static std::vector<std::string> unfinished();
  // The trace lines since SetUp that start with "store " or "purchase ", but where the store's
  // configuration was read from.
  std::vector<std::string> storeTrace() const;

  static QvString* product(const std::string& shortKey) { return item(shortKey); }
  static const std::map<std::string, int>& standardCounts();
};
