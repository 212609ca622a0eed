#pragma once

#include <cstdint>
#include <string>

#include "game/store/InAppPurchase.h"
#include "qvframework/core/QvObject.h"

class QvDictionary;

// The one product catalogue through which the game sells for real money: it owns the platform
// store's wrapper, requests this edition's products, starts payments and restores for the
// screens and routes each result to the one screen waiting for it. A purchased or restored
// transaction is granted here, once, before anyone hears of it: the grant, the purchase count,
// the money spent and the transaction's ledger entry reach storage in one committed save, and
// only then is the waiting screen told and the transaction finished. The screens present.
class InAppHelper : public QvObject,
                    public InAppPurchaseDelegate,
                    public IapDefaultParametersDelegate,
                    public TransactionSettler {
 public:
  // What coins bought without a waiting screen's own source are added as.
  static constexpr const char* kDefaultCoinsSource = "shop_purchase";

  static InAppHelper* instance();
  // Tests: a fresh catalogue, as at the start of a run (the old one is dropped).
  static void resetForTests();

  void initPurchases();
  // The full identifiers of this edition's products, in request order.
  QvArray<QvString>* getProductIds();
  bool hasAllProducts();
  ProductData* getProductData(QvString* productId);
  void setDelegate(InAppPurchaseDelegate* delegate);
  InAppPurchaseDelegate* getDelegate() const { return callerDelegate; }
  // source: what coins bought here are added as (empty: the default source).
  void buy(QvString* productId, InAppPurchaseDelegate* delegate, const std::string& source = "");
  void restorePurchases(InAppPurchaseDelegate* delegate);
  bool isPowerupPack(QvString* productId);
  bool isCustomizationProduct(QvString* productId);
  int32_t getCustomizationIcon(QvString* productId);
  int32_t getDefaultCount(QvString* productId) override;
  QvString* getDefaultPrice(QvString* productId) override;
  void useStoreCheat(InAppPurchaseDelegate* delegate);

  void purchaseSucceeded(QvString* productId) override;
  void purchaseCancelled(QvString* productId) override;
  void purchaseFailed(QvString* productId, QvString* message) override;
  void productsReceived(QvArray<ProductData>* products) override;
  void productsRequestFailed(QvString* message) override;
  void restoreFinished() override;
  void restoreFailed(QvString* message) override;
  void restoreCancelled() override;

  bool settleTransaction(const Platform::Store::Transaction& transaction, bool restored) override;

  // A delegate that goes away: it no longer waits.
  void forgetDelegate(InAppPurchaseDelegate* delegate);
  // The ledger's key of a transaction's original id.
  static QvString* ledgerKey(const std::string& originalTransactionId);

  bool restoring = false;
  InAppPurchase* purchase = nullptr;             // retained
  InAppPurchaseDelegate* callerDelegate = nullptr;  // not retained

 private:
  InAppHelper() = default;
  void dealloc() override;
  // What the transaction grants; false when a coin pack's count is not known yet.
  bool grant(const Platform::Store::Transaction& transaction, bool restored);
  // "NUMBER_OF_PURCHASES" and "PREFS_MONEY_SPENT" of a result of a known product.
  void countPurchase(QvString* productId);
  void addMoneySpent(QvString* productId);
  void forwardSuccess(QvString* productId);
  void clearCallerUnlessRestoring();
  void setCaller(InAppPurchaseDelegate* delegate, QvString* productId, const std::string& source);

  QvDictionary* defaultPrices_ = nullptr;  // retained, built on first use
  QvDictionary* defaultCounts_ = nullptr;  // retained, built on first use
  QvArray<QvString>* productIds_ = nullptr;  // retained, built on first use
  std::string callerProduct_;
  std::string callerSource_;
};
