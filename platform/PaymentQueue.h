#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Our stand-in for the platform store: a store account in a folder of its own (Paths.h:
// storeDirectory) that sells the products of its "products.json" through a payment queue that
// behaves as the real one does. Every answer (product requests, transaction updates, restores)
// is posted to the main loop through the poster installed at start-up, never given inside the
// call that asked. A transaction stays in the account ("transactions.json") until it is
// finished, and the unfinished ones are delivered again to each observer that registers. Every
// purchased or restored transaction carries a receipt signed with the folder's own key
// ("store.key"), which verifyReceipt checks. Files are written atomically at every change; a
// file that cannot be read is set aside and said once.
namespace Platform {
namespace Store {

struct Product {
  std::string id;
  std::optional<std::string> title;  // none: the game uses its default count
  std::string description;
  std::optional<double> price;  // none: the game shows its default price
  std::string currencyCode;     // the price locale's
  std::string currencySymbol;
  std::string decimalSeparator = ".";
  bool consumable = true;  // a non-consumable is owned by the account once bought
};

enum class TransactionState : int32_t { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3, Deferred = 4 };

// Error codes of the store's domain.
constexpr int32_t kErrorUnknown = 0;
constexpr int32_t kErrorPaymentCancelled = 2;
constexpr int32_t kErrorPaymentNotAllowed = 4;
constexpr int32_t kErrorProductNotAvailable = 5;
constexpr int32_t kErrorNetwork = 7;

struct Transaction {
  std::string id;
  std::string originalId;  // a restore's or a repeated non-consumable's: the first purchase's id
  std::string productId;
  TransactionState state = TransactionState::Purchasing;
  int32_t errorCode = 0;  // Failed
  std::string errorMessage;
  std::string receipt;  // Purchased and Restored
};

// Registered with the queue; told on the main loop.
class TransactionObserver {
 public:
  virtual ~TransactionObserver() = default;
  virtual void updatedTransactions(const std::vector<Transaction>& transactions) = 0;
  virtual void restoreFailed(int32_t code, const std::string& message) = 0;
  virtual void restoreFinished() = 0;
};

struct ProductsAnswer {
  bool failed = false;
  std::string message;            // when failed
  std::vector<Product> products;  // the ones asked for that the store knows, in the catalogue's order
};

// Installed at start-up: how an answer reaches the main loop. Without one, answers wait for
// runPosted.
void setPoster(std::function<void(std::function<void()>)> post);
std::size_t runPosted();
// Installed at start-up: the random source that makes the folder's receipt key.
void setRandomSource(std::function<uint32_t()> next32);

bool canMakePayments();
// Delivers the account's unfinished transactions (deferred ones aside) to the new observer.
void addObserver(TransactionObserver* observer);
void removeObserver(TransactionObserver* observer);
// The new transaction's id; its outcome comes later through the observers.
std::string addPayment(const std::string& productId);
void finishTransaction(const std::string& transactionId);
// Every non-consumable of the account comes back as a restored transaction, then the end.
void restoreCompletedTransactions();

using RequestId = uint64_t;
RequestId requestProducts(const std::vector<std::string>& productIds, std::function<void(const ProductsAnswer&)> answer);
// The answer of a cancelled request is dropped.
void cancelProductsRequest(RequestId request);

// Whether the transaction's receipt was signed by this store for this transaction.
bool verifyReceipt(const Transaction& transaction);
// Oldest first.
std::vector<Transaction> unfinishedTransactions();
// What each payment cost, oldest first: "TRANSACTION PRODUCT PRICE".
std::vector<std::string> charges();
// The catalogue a new store folder starts with: the free edition's products unless the game
// installed its edition's at start-up.
std::vector<Product> defaultCatalogue();
void setStandardCatalogue(std::vector<Product> products);

// The stand-in's switches (a script's `store` lines, tests).
enum class PaymentOutcome { Purchased, Deferred, Cancelled, Failed };
// The next payment's outcome; purchased when none is set.
void setNextPaymentOutcome(PaymentOutcome outcome, int32_t code = 0, const std::string& message = "");
// Every deferred payment is approved: charged and purchased.
void approveDeferred();
void setPaymentsAllowed(bool allowed);
enum class ProductsOutcome { Ok, Empty, Fail };
void setProductsOutcome(ProductsOutcome outcome, const std::string& message = "");
enum class RestoreOutcome { Ok, Failed, Cancelled };
void setRestoreOutcome(RestoreOutcome outcome, const std::string& message = "");

// A script's store line (after "store"): "answer purchased|deferred|cancelled|failed CODE TEXT",
// "approve", "payments on|off", "products ok|empty|fail TEXT", "restore ok|failed TEXT|cancelled".
bool checkCommand(const std::string& line, std::string& error);
void runCommand(const std::string& line);

// Tests: no observer, request or waiting answer, the switches back to their defaults.
void reset();

}  // namespace Store
}  // namespace Platform
