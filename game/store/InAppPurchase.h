#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/PaymentQueue.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"

class QvString;

// One product as the game knows it. Text fields are retained, never null.
class ProductData : public QvObject {
 public:
  static ProductData* create();
  ProductData* init() override;
  void dealloc() override;

  QvString* productId = nullptr;
  int32_t count = 0;  // the first integer of the store's title, or the default count
  QvString* description = nullptr;
  QvString* priceText = nullptr;        // shown through formatPrice
  QvString* priceNumberText = nullptr;  // "0.99"; empty without a store price
  QvString* currencyCode = nullptr;
  double price = 0;  // 0 until the store answered

  void setText(QvString*& field, QvString* value);
};

// What the screens that sell for real money hear. Results arrive on the main loop. A waiting
// delegate that goes away is forgotten by the catalogue, so no late result reaches it.
class InAppPurchaseDelegate {
 public:
  virtual void purchaseSucceeded(QvString* productId) = 0;
  virtual void purchaseCancelled(QvString* productId) = 0;
  virtual void purchaseFailed(QvString* productId, QvString* message) = 0;
  virtual void productsReceived(QvArray<ProductData>* /*products*/) {}
  virtual void productsRequestFailed(QvString* /*message*/) {}
  virtual void restoreFinished() {}
  virtual void restoreFailed(QvString* /*message*/) {}
  virtual void restoreCancelled() {}
  virtual ~InAppPurchaseDelegate();
};

// The values used while the store gives no title or no price.
class IapDefaultParametersDelegate {
 public:
  virtual int32_t getDefaultCount(QvString* productId) = 0;
  virtual QvString* getDefaultPrice(QvString* productId) = 0;
  virtual ~IapDefaultParametersDelegate() = default;
};

// Decides a purchased or restored transaction before anyone hears of it: when installed, it
// takes the place of the plain success report and says whether the transaction is finished.
class TransactionSettler {
 public:
  virtual bool settleTransaction(const Platform::Store::Transaction& transaction, bool restored) = 0;
  virtual ~TransactionSettler() = default;
};

class InAppPurchase;

// Registered with the platform's payment queue for its InAppPurchase; turns the queue's updates
// into the delegate's results.
class PurchaseObserver : public Platform::Store::TransactionObserver {
 public:
  explicit PurchaseObserver(InAppPurchase* owner) : iap(owner) {}

  // Null for a transaction without a product.
  static QvString* getProductIdentifier(const Platform::Store::Transaction& transaction);

  void updatedTransactions(const std::vector<Platform::Store::Transaction>& transactions) override;
  void completeTransaction(const Platform::Store::Transaction& transaction);
  void restoreTransaction(const Platform::Store::Transaction& transaction);
  void failedTransaction(const Platform::Store::Transaction& transaction);
  void restoreFailed(int32_t code, const std::string& message) override;
  void restoreFinished() override;
  void productsRequestDidReceiveResponse(const Platform::Store::ProductsAnswer& answer);
  void requestDidFailWithError(const std::string* message);

  InAppPurchase* iap;  // not retained
};

// The game's side of the platform store: product requests, payments and restores.
class InAppPurchase : public QvObject {
 public:
  static InAppPurchase* create();
  // Registers the observer with the payment queue (which delivers unfinished transactions).
  InAppPurchase* init() override;
  void dealloc() override;

  static bool canMakePayments();
  void buy(QvString* productId);
  void restore();
  // Nothing happens, and no answer comes, while payments are not allowed.
  void requestProducts(QvArray<QvString>* productIds);
  QvArray<ProductData>* getProducts() const { return products; }
  void setProducts(QvArray<ProductData>* list);
  ProductData* findProduct(QvString* productId) const;

  InAppPurchaseDelegate* delegate = nullptr;                 // not retained
  IapDefaultParametersDelegate* defaultsDelegate = nullptr;  // not retained
  TransactionSettler* settler = nullptr;                     // not retained
  QvArray<ProductData>* products = nullptr;                  // retained

 private:
  friend class PurchaseObserver;
  std::unique_ptr<PurchaseObserver> observer_;
  Platform::Store::RequestId request_ = 0;
};

// The product's display price, with the rouble sign spelt "rub" unless the game speaks Russian
// (the record keeps the change).
QvString* formatPrice(ProductData* product);
// The store's price in its locale: "$0.99", "75,00 руб.", or the currency code and the plain
// number ("EUR 0,89").
std::string formatStorePrice(double price, const std::string& currencyCode, const std::string& currencySymbol,
                             const std::string& decimalSeparator);
