#include "game/store/InAppPurchase.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"

using Platform::Store::Transaction;
using Platform::Store::TransactionState;

namespace {

QvString* text(const std::string& value) { return QvString::createWithStdString(value); }

// The price with exactly `digits` decimals, or (digits < 0) up to three without trailing zeros.
std::string numberText(double price, int digits, const std::string& separator) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits < 0 ? 3 : digits, price);
  std::string number = buffer;
  if (digits < 0 && number.find('.') != std::string::npos) {
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
  }
  const std::size_t point = number.find('.');
  if (point != std::string::npos) number.replace(point, 1, separator);
  return number;
}

const std::string kRouble = "руб.";

// The count of a store title: the first integer in it, 0 without a digit.
int32_t countOfTitle(const std::string& title) {
  const std::size_t digit = title.find_first_of("0123456789");
  if (digit == std::string::npos) return 0;
  int64_t value = 0;
  for (std::size_t i = digit; i < title.size() && title[i] >= '0' && title[i] <= '9'; ++i) {
    value = std::min<int64_t>(value * 10 + (title[i] - '0'), INT32_MAX);
  }
  return static_cast<int32_t>(value);
}

std::string transactionStateText(const Transaction& transaction) {
  switch (transaction.state) {
    case TransactionState::Purchased: return "purchased";
    case TransactionState::Failed: return "failed " + std::to_string(transaction.errorCode);
    case TransactionState::Restored: return "restored";
    case TransactionState::Deferred: return "deferred";
    default: return "purchasing";
  }
}

}  // namespace

ProductData* ProductData::create() { return qvAutorelease((new ProductData())->init()); }

ProductData* ProductData::init() {
  for (QvString** field : {&productId, &description, &priceText, &priceNumberText, &currencyCode}) {
    *field = qvRetain(text(""));
  }
  return this;
}

void ProductData::dealloc() {
  for (QvString** field : {&productId, &description, &priceText, &priceNumberText, &currencyCode}) qvClear(*field);
  QvObject::dealloc();
}

void ProductData::setText(QvString*& field, QvString* value) {
  QvString* kept = qvRetain(value ? value : text(""));
  qvClear(field);
  field = kept;
}

std::string formatStorePrice(double price, const std::string& currencyCode, const std::string& currencySymbol,
                             const std::string& decimalSeparator) {
  if (currencySymbol == "$") return "$" + numberText(price, 2, decimalSeparator);
  if (currencySymbol == kRouble) return numberText(price, 2, decimalSeparator) + " " + kRouble;
  return currencyCode + " " + numberText(price, -1, decimalSeparator);
}

QvString* formatPrice(ProductData* product) {
  if (!product) return nullptr;
  const std::string price = product->priceText->toStdString();
  Preferences* prefs = Preferences::sharedInstance;
  QvString* language = prefs ? prefs->getString(PREFS_LOCALE) : nullptr;
  const bool russian = language && language->toStdString() == "ru";
  if (!russian && price.size() >= kRouble.size() && price.compare(price.size() - kRouble.size(), kRouble.size(), kRouble) == 0) {
    product->setText(product->priceText, text(price.substr(0, price.size() - kRouble.size()) + "rub"));
  }
  return product->priceText;
}

InAppPurchase* InAppPurchase::create() { return qvAutorelease(new InAppPurchase())->init(); }

InAppPurchase* InAppPurchase::init() {
  Platform::Store::setPoster([](std::function<void()> task) { QvF::MainThread::post(std::move(task)); });
  Platform::Store::setRandomSource([] { return QvF::Random::next32(); });
  observer_ = std::make_unique<PurchaseObserver>(this);
  Platform::Store::addObserver(observer_.get());
  return this;
}

void InAppPurchase::dealloc() {
  Platform::Store::removeObserver(observer_.get());
  if (request_) Platform::Store::cancelProductsRequest(request_);
  qvClear(products);
  QvObject::dealloc();
}

bool InAppPurchase::canMakePayments() { return Platform::Store::canMakePayments(); }

void InAppPurchase::buy(QvString* productId) {
  if (!productId) return;
  const std::string product = productId->toStdString();
  const std::string transaction = Platform::Store::addPayment(product);
  RoadTrace::storePayment(product, transaction);
}

void InAppPurchase::restore() { Platform::Store::restoreCompletedTransactions(); }

void InAppPurchase::requestProducts(QvArray<QvString>* productIds) {
  if (!canMakePayments() || !productIds) return;
  std::vector<std::string> ids;
  for (int32_t i = 0; i < productIds->count(); ++i) ids.push_back(productIds->objectAtIndex(i)->toStdString());
  if (request_) Platform::Store::cancelProductsRequest(request_);
  PurchaseObserver* observer = observer_.get();
  request_ = Platform::Store::requestProducts(ids, [this, observer](const Platform::Store::ProductsAnswer& answer) {
    request_ = 0;
    observer->productsRequestDidReceiveResponse(answer);
  });
}

void InAppPurchase::setProducts(QvArray<ProductData>* list) {
  qvRetain(list);
  qvClear(products);
  products = list;
}

ProductData* InAppPurchase::findProduct(QvString* productId) const {
  if (!products || !productId) return nullptr;
  for (int32_t i = 0; i < products->count(); ++i) {
    ProductData* product = products->objectAtIndex(i);
    if (product->productId->isEqualToString(productId)) return product;
  }
  return nullptr;
}

QvString* PurchaseObserver::getProductIdentifier(const Transaction& transaction) {
  return transaction.productId.empty() ? nullptr : text(transaction.productId);
}

void PurchaseObserver::updatedTransactions(const std::vector<Transaction>& transactions) {
  for (const Transaction& transaction : transactions) {
    RoadTrace::storeTransaction(transaction.id, transaction.productId, transactionStateText(transaction));
    switch (transaction.state) {
      case TransactionState::Purchased: completeTransaction(transaction); break;
      case TransactionState::Failed: failedTransaction(transaction); break;
      case TransactionState::Restored: restoreTransaction(transaction); break;
      default: break;
    }
  }
}

namespace {

void finish(const Transaction& transaction) {
  Platform::Store::finishTransaction(transaction.id);
  RoadTrace::storeFinished(transaction.id);
}

}  // namespace

void PurchaseObserver::completeTransaction(const Transaction& transaction) {
  if (iap->settler) {
    if (iap->settler->settleTransaction(transaction, false)) finish(transaction);
    return;
  }
  if (iap->delegate) iap->delegate->purchaseSucceeded(getProductIdentifier(transaction));
  finish(transaction);
}

void PurchaseObserver::restoreTransaction(const Transaction& transaction) {
  if (iap->settler) {
    if (iap->settler->settleTransaction(transaction, true)) finish(transaction);
    return;
  }
  QvString* product = getProductIdentifier(transaction);
  if (product && iap->delegate) iap->delegate->purchaseSucceeded(product);
  finish(transaction);
}

void PurchaseObserver::failedTransaction(const Transaction& transaction) {
  QvString* product = getProductIdentifier(transaction);
  if (!product) product = text("Unknown product");
  if (iap->delegate) {
    if (transaction.errorCode == Platform::Store::kErrorPaymentCancelled) {
      iap->delegate->purchaseCancelled(product);
    } else {
      iap->delegate->purchaseFailed(product, text(transaction.errorMessage.empty() ? "Unknown store error"
                                                                                  : transaction.errorMessage));
    }
  }
  finish(transaction);
}

void PurchaseObserver::restoreFailed(int32_t code, const std::string& message) {
  if (!iap->delegate) return;
  if (code == Platform::Store::kErrorPaymentCancelled) {
    iap->delegate->restoreCancelled();
  } else {
    iap->delegate->restoreFailed(text(message.empty() ? "Unknown error" : message));
  }
}

void PurchaseObserver::restoreFinished() {
  if (iap->delegate) iap->delegate->restoreFinished();
}

void PurchaseObserver::productsRequestDidReceiveResponse(const Platform::Store::ProductsAnswer& answer) {
  if (answer.failed) {
    requestDidFailWithError(&answer.message);
    return;
  }
  RoadTrace::storeProducts(static_cast<int32_t>(answer.products.size()));
  if (answer.products.empty()) {
    const std::string message = "Cannot connect to iTunes Store";
    requestDidFailWithError(&message);
    return;
  }
  QvArray<ProductData>* list = QvArray<ProductData>::create();
  IapDefaultParametersDelegate* defaults = iap->defaultsDelegate;
  for (const Platform::Store::Product& product : answer.products) {
    if (product.id.empty()) continue;
    ProductData* record = ProductData::create();
    QvString* id = text(product.id);
    record->setText(record->productId, id);
    record->price = product.price.value_or(0);
    record->count = product.title ? countOfTitle(*product.title) : defaults ? defaults->getDefaultCount(id) : 0;
    record->setText(record->description, text(product.description));
    record->setText(record->currencyCode, text(product.currencyCode));
    const bool priced = product.price && !product.currencyCode.empty();
    record->setText(record->priceText,
                    priced ? text(formatStorePrice(*product.price, product.currencyCode, product.currencySymbol,
                                                   product.decimalSeparator))
                    : defaults ? defaults->getDefaultPrice(id)
                               : text(""));
    record->setText(record->priceNumberText, text(product.price ? numberText(*product.price, -1, ".") : ""));
    list->addObject(record);
  }
  iap->setProducts(list);
  if (iap->delegate) iap->delegate->productsReceived(list);
}

void PurchaseObserver::requestDidFailWithError(const std::string* message) {
  if (iap->delegate) iap->delegate->productsRequestFailed(text(message ? *message : ""));
}
