/*
 * Simulates a store whose products, account and receipt key live in files, while observers, open
 * product requests and the outcome switches live in one in-process queue. A payment loads the
 * account, settles the outcome, saves the account and then tells the observers. Observers and
 * request callbacks are told by posted tasks, which go to the installed poster or wait for
 * runPosted(). A transaction stays in the account until finishTransaction() removes it, and a
 * newly added observer is told of those left over. The queue has no lock, so calls and posted
 * tasks must share one thread.
 */
#include "platform/PaymentQueue.h"

#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <deque>
#include <iomanip>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "platform/BundleInfo.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "platform/SavedFile.h"

namespace Platform {
namespace Store {
namespace {

// Written into both JSON files; a file with another value is refused by its parser and set aside.
constexpr int kFormat = 1;
constexpr std::size_t kKeyBytes = 32;
constexpr const char* kOfflineMessage = "Cannot connect to the store: the network is not reachable.";

// The account: its unfinished transactions, the non-consumables it owns (product to the first
// purchase's id), what it was charged and the next transaction's number.
struct Account {
  // Saved along with the transactions, so numbering continues across runs instead of reusing ids.
  int64_t nextId = 1;
  std::vector<Transaction> transactions;
  std::map<std::string, std::string> owned;
  // One line per charge: transaction id, product id and price, separated by spaces. Finishing a
  // transaction leaves its line here.
  std::vector<std::string> charges;
};

// Only the payment outcome goes back to its default after one use; the other switches hold until
// they are set again or reset() is called.
struct Switches {
  PaymentOutcome outcome = PaymentOutcome::Purchased;
  // The code and message are read only when the outcome is Failed.
  int32_t code = 0;
  std::string message;
  bool paymentsAllowed = true;
  ProductsOutcome products = ProductsOutcome::Ok;
  std::string productsMessage;
  RestoreOutcome restore = RestoreOutcome::Ok;
  std::string restoreMessage;
};

struct Queue {
  std::function<void(std::function<void()>)> post;
  std::deque<std::function<void()>> waiting;  // without a poster
  std::function<uint32_t()> random;
  // Not owned. An observer must be removed before it is destroyed, because posted tasks call the
  // ones still listed here.
  std::vector<TransactionObserver*> observers;
  // Callbacks still waiting for an answer; erasing an entry is what cancels its request.
  std::map<RequestId, std::function<void(const ProductsAnswer&)>> requests;
  RequestId nextRequest = 1;
  Switches switches;
};

Queue& queue() {
  static Queue q;
  return q;
}

// The folder is looked up on each use, so a changed store directory applies from the next call.
std::string fileIn(const char* name) { return joinPath(storeDirectory(), name); }

SavedFile productsFile() { return SavedFile(fileIn("products.json"), "store's products file", 0600); }
SavedFile accountFile() { return SavedFile(fileIn("transactions.json"), "store's transactions file", 0600); }
SavedFile keyFile() { return SavedFile(fileIn("store.key"), "store's receipt key", 0600); }

// Without a poster the tasks keep their order of posting; with one, order and timing are the
// poster's.
void post(std::function<void()> task) {
  Queue& q = queue();
  if (q.post) {
    q.post(std::move(task));
  } else {
    q.waiting.push_back(std::move(task));
  }
}

// These names are stored in the account file and signed into receipts, so changing one makes saved
// accounts unreadable and old receipts fail to verify.
std::string stateName(TransactionState state) {
  switch (state) {
    case TransactionState::Purchased: return "purchased";
    case TransactionState::Failed: return "failed";
    case TransactionState::Restored: return "restored";
    case TransactionState::Deferred: return "deferred";
    default: return "purchasing";
  }
}

// Inverts stateName() by trying each state, so a new state must be added to this list as well. An
// unknown name makes parseAccount() refuse the whole file.
std::optional<TransactionState> stateNamed(const std::string& name) {
  for (TransactionState state : {TransactionState::Purchasing, TransactionState::Purchased, TransactionState::Failed,
                                 TransactionState::Restored, TransactionState::Deferred}) {
    if (stateName(state) == name) return state;
  }
  return std::nullopt;
}

std::string priceText(double price) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << price;
  return text.str();
}

// Title and price are written only when set, so that a product lacking one still lacks it after
// being read back.
Json::Value productJson(const Product& product) {
  Json::Value entry(Json::objectValue);
  entry["id"] = product.id;
  if (product.title) entry["title"] = *product.title;
  entry["description"] = product.description;
  if (product.price) entry["price"] = *product.price;
  entry["currencyCode"] = product.currencyCode;
  entry["currencySymbol"] = product.currencySymbol;
  entry["decimalSeparator"] = product.decimalSeparator;
  entry["consumable"] = product.consumable;
  return entry;
}

std::string documentText(const Json::Value& root) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = " ";
  return Json::writeString(builder, root) + "\n";
}

void writeCatalogue(const std::vector<Product>& products) {
  Json::Value root(Json::objectValue);
  root["format"] = kFormat;
  root["products"] = Json::Value(Json::arrayValue);
  for (const Product& product : products) root["products"].append(productJson(product));
  productsFile().write(documentText(root));
}

std::optional<std::vector<Product>> parseCatalogue(const std::string& bytes) {
  Json::Value root;
  std::string error;
  // isObject() is tested before any member is asked for, since JsonCpp throws when a string key is
  // used on an array or a plain value.
  if (!parseJson(bytes, root, error) || !root.isObject() || root.get("format", 0) != kFormat ||
      !root["products"].isArray()) {
    return std::nullopt;
  }
  std::vector<Product> products;
  for (const Json::Value& entry : root["products"]) {
    // One entry without an id refuses the whole list, which catalogue() then replaces with the
    // default products.
    if (!entry.isObject() || !entry["id"].isString()) return std::nullopt;
    Product product;
    product.id = entry["id"].asString();
    if (entry["title"].isString()) product.title = entry["title"].asString();
    if (entry["price"].isNumeric()) product.price = entry["price"].asDouble();
    product.description = entry.get("description", "").isString() ? entry.get("description", "").asString() : "";
    for (auto [field, name] : {std::pair{&product.currencyCode, "currencyCode"},
                               std::pair{&product.currencySymbol, "currencySymbol"},
                               std::pair{&product.decimalSeparator, "decimalSeparator"}}) {
      // A missing or mistyped text leaves the default that Product gives the field.
      if (entry[name].isString()) *field = entry[name].asString();
    }
    // Anything but an explicit false counts as consumable, so a product becomes permanently owned
    // only when the file says so.
    product.consumable = !entry["consumable"].isBool() || entry["consumable"].asBool();
    products.push_back(std::move(product));
  }
  return products;
}

// The folder's catalogue; a new folder's is written first, a damaged one set aside and written anew.
std::vector<Product> catalogue() {
  // The file is read on every call, so an edit to it counts from the next payment or product
  // request.
  const SavedFile file = productsFile();
  const SavedFile::Contents contents = file.read();
  if (contents.status == SavedFile::Status::Read) {
    if (std::optional<std::vector<Product>> products = parseCatalogue(contents.bytes)) return *products;
    file.setAside("not a product list", "the store sells its standard products");
  } else if (contents.status == SavedFile::Status::Unreadable) {
    file.setAside(contents.reason, "the store sells its standard products");
  }
  const std::vector<Product> products = defaultCatalogue();
  // The products are returned whether or not the write succeeds; if no file results, the next call
  // tries again.
  writeCatalogue(products);
  return products;
}

std::optional<Product> productOf(const std::string& id) {
  for (const Product& product : catalogue()) {
    if (product.id == id) return product;
  }
  return std::nullopt;
}

Json::Value transactionJson(const Transaction& transaction) {
  Json::Value entry(Json::objectValue);
  entry["id"] = transaction.id;
  entry["originalId"] = transaction.originalId;
  entry["product"] = transaction.productId;
  entry["state"] = stateName(transaction.state);
  entry["errorCode"] = transaction.errorCode;
  entry["errorMessage"] = transaction.errorMessage;
  entry["receipt"] = transaction.receipt;
  return entry;
}

// Id, product and a known state are required; the remaining fields have fallbacks. Without an
// original id the transaction counts as its own original.
std::optional<Transaction> transactionOf(const Json::Value& entry) {
  if (!entry.isObject() || !entry["id"].isString() || !entry["product"].isString() || !entry["state"].isString()) {
    return std::nullopt;
  }
  const std::optional<TransactionState> state = stateNamed(entry["state"].asString());
  if (!state) return std::nullopt;
  Transaction transaction;
  transaction.id = entry["id"].asString();
  transaction.originalId = entry["originalId"].isString() ? entry["originalId"].asString() : transaction.id;
  transaction.productId = entry["product"].asString();
  transaction.state = *state;
  transaction.errorCode = entry["errorCode"].isInt() ? entry["errorCode"].asInt() : 0;
  transaction.errorMessage = entry["errorMessage"].isString() ? entry["errorMessage"].asString() : "";
  transaction.receipt = entry["receipt"].isString() ? entry["receipt"].asString() : "";
  return transaction;
}

// All or nothing: one bad entry refuses the file. A partly read account would lose its other
// entries for good at the next saveAccount().
std::optional<Account> parseAccount(const std::string& bytes) {
  Json::Value root;
  std::string error;
  if (!parseJson(bytes, root, error) || !root.isObject() || root.get("format", 0) != kFormat ||
      !root["nextId"].isInt64() || !root["transactions"].isArray() || !root["owned"].isObject() ||
      !root["charges"].isArray()) {
    return std::nullopt;
  }
  Account account;
  // Ids start at 1, so a smaller stored number is raised to 1.
  account.nextId = std::max<int64_t>(1, root["nextId"].asInt64());
  for (const Json::Value& entry : root["transactions"]) {
    std::optional<Transaction> transaction = transactionOf(entry);
    if (!transaction) return std::nullopt;
    account.transactions.push_back(std::move(*transaction));
  }
  for (const std::string& product : root["owned"].getMemberNames()) {
    if (!root["owned"][product].isString()) return std::nullopt;
    account.owned[product] = root["owned"][product].asString();
  }
  for (const Json::Value& charge : root["charges"]) {
    if (!charge.isString()) return std::nullopt;
    account.charges.push_back(charge.asString());
  }
  return account;
}

// A missing file gives a fresh account without writing anything. After a damaged one is set aside,
// numbering starts from 1 again and ownership is empty.
Account loadAccount() {
  const SavedFile file = accountFile();
  const SavedFile::Contents contents = file.read();
  if (contents.status == SavedFile::Status::Read) {
    if (std::optional<Account> account = parseAccount(contents.bytes)) return *account;
    file.setAside("not a store account", "the account starts without transactions");
  } else if (contents.status == SavedFile::Status::Unreadable) {
    file.setAside(contents.reason, "the account starts without transactions");
  }
  return Account();
}

// Everything goes into one file in one write, so the id counter, transactions, ownership and
// charges stay in step.
void saveAccount(const Account& account) {
  Json::Value root(Json::objectValue);
  root["format"] = kFormat;
  root["nextId"] = static_cast<Json::Int64>(account.nextId);
  root["transactions"] = Json::Value(Json::arrayValue);
  for (const Transaction& transaction : account.transactions) root["transactions"].append(transactionJson(transaction));
  root["owned"] = Json::Value(Json::objectValue);
  for (const auto& [product, original] : account.owned) root["owned"][product] = original;
  root["charges"] = Json::Value(Json::arrayValue);
  for (const std::string& charge : account.charges) root["charges"].append(charge);
  accountFile().write(documentText(root));
}

// Feeds the receipt key alone, so an installed source makes the key, and with it the signatures,
// repeatable.
uint32_t nextRandom() {
  Queue& q = queue();
  if (q.random) return q.random();
  static std::random_device device;
  return device();
}

// The folder's receipt key, made on first use.
std::string receiptKey() {
  const SavedFile file = keyFile();
  const SavedFile::Contents contents = file.read();
  if (contents.status == SavedFile::Status::Read && contents.bytes.size() == kKeyBytes) return contents.bytes;
  // Reached by an unreadable file as well as by one of the wrong length.
  if (contents.status != SavedFile::Status::Missing) file.setAside("not a receipt key", "receipts signed before no longer verify");
  std::string key;
  while (key.size() < kKeyBytes) {
    const uint32_t value = nextRandom();
    // The low byte goes first: 0x04030201 adds the bytes 01, 02, 03, 04. Eight values fill the 32
    // bytes; the inner size test matters if the key length stops being a multiple of four.
    for (int shift = 0; shift < 32 && key.size() < kKeyBytes; shift += 8) key += static_cast<char>((value >> shift) & 0xff);
  }
  file.write(key);
  return key;
}

// The state is part of the signed text, so a transaction has to be signed after its state and
// original id are final. A restored one reads "receipt;7;3;PRODUCT;restored".
std::string receiptPayload(const Transaction& transaction) {
  return "receipt;" + transaction.id + ";" + transaction.originalId + ";" + transaction.productId + ";" +
         stateName(transaction.state);
}

std::string signatureOf(const std::string& payload) {
  const std::string key = receiptKey();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(payload.data()),
       payload.size(), digest, &length);
  std::ostringstream hex;
  // setw() lasts for one output only and is therefore repeated; the int conversion prints a number
  // rather than a character. Byte 0x0a gives "0a", and a SHA-256 digest gives 64 digits.
  for (unsigned int i = 0; i < length; ++i) hex << std::hex << std::setw(2) << std::setfill('0') << int{digest[i]};
  return hex.str();
}

void sign(Transaction& transaction) {
  const std::string payload = receiptPayload(transaction);
  transaction.receipt = payload + ";" + signatureOf(payload);
}

// Takes the next number in the loaded account only; it is used up for good once the caller saves.
// The transaction starts as its own original, which callers change for a product owned before.
Transaction newTransaction(Account& account, const std::string& productId) {
  Transaction transaction;
  transaction.id = std::to_string(account.nextId++);
  transaction.originalId = transaction.id;
  transaction.productId = productId;
  return transaction;
}

// No receipt is made, so verifyReceipt() is false for a failed transaction.
void fail(Transaction& transaction, int32_t code, const std::string& message) {
  transaction.state = TransactionState::Failed;
  transaction.errorCode = code;
  transaction.errorMessage = message;
}

// Charged, signed, and owned when it is a non-consumable.
void purchase(Account& account, Transaction& transaction, const Product& product) {
  transaction.state = TransactionState::Purchased;
  // A product without a price is charged as 0.00.
  account.charges.push_back(transaction.id + " " + product.id + " " + priceText(product.price.value_or(0)));
  if (!product.consumable) account.owned[product.id] = transaction.id;
  // Signing comes last because the receipt covers the state set above.
  sign(transaction);
}

// Posts one task per observer, each with its own copy of the list, so later changes to the account
// do not reach it. An empty list posts nothing.
void deliver(std::vector<Transaction> transactions) {
  if (transactions.empty()) return;
  for (TransactionObserver* observer : queue().observers) {
    post([observer, transactions] {
      // The observer may have been removed between posting and running, so it is looked up again
      // before the pointer is used.
      const std::vector<TransactionObserver*>& now = queue().observers;
      if (std::find(now.begin(), now.end(), observer) != now.end()) observer->updatedTransactions(transactions);
    });
  }
}

// Does for the restore results what deliver() does for transactions, with the same check when the
// task runs.
void tellObservers(std::function<void(TransactionObserver*)> tell) {
  for (TransactionObserver* observer : queue().observers) {
    post([observer, tell] {
      const std::vector<TransactionObserver*>& now = queue().observers;
      if (std::find(now.begin(), now.end(), observer) != now.end()) tell(observer);
    });
  }
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> out;
  for (std::string word; stream >> word;) out.push_back(word);
  return out;
}

// The text after the first n words.
std::string restAfter(const std::string& line, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    at = line.find_first_not_of(" \t", at);
    at = line.find_first_of(" \t", at);
    if (at == std::string::npos) return "";
  }
  const std::size_t start = line.find_first_not_of(" \t", at);
  return start == std::string::npos ? "" : line.substr(start);
}

bool isInteger(const std::string& text) {
  if (text.empty()) return false;
  std::size_t at = text[0] == '-' ? 1 : 0;
  // At most nine characters pass, so the largest value is 999999999 and std::stoi() cannot
  // overflow. A lone "-" fails, as no digit follows it.
  return at < text.size() && text.find_first_not_of("0123456789", at) == std::string::npos && text.size() < 10;
}

// What an edition installed; none: the free edition's products.
std::optional<std::vector<Product>>& standardCatalogue() {
  static std::optional<std::vector<Product>> products;
  return products;
}

}  // namespace

// Counts only when the folder has no usable products file, since an existing one wins; install the
// list before the catalogue is first read. reset() does not undo it.
void setStandardCatalogue(std::vector<Product> products) { standardCatalogue() = std::move(products); }

std::vector<Product> defaultCatalogue() {
  // An installed list replaces the built-in one entirely, even when it is empty.
  if (standardCatalogue()) return *standardCatalogue();
  struct Entry {
    const char* key;
    const char* title;
    double price;
    const char* description;
  };
  static const Entry kEntries[] = {
      {"coins1", "50 Coins", 0.99, "A handful of coins."},
      {"coins2", "120 Coins", 1.99, "A bag of coins."},
      {"coins3", "300 Coins", 3.99, "A pile of coins."},
      {"coins4", "650 Coins", 7.99, "A chest of coins."},
      {"coins5", "2500 Coins", 29.99, "A cart of coins."},
      {"coins6", "4500 Coins", 49.99, "A vault of coins."},
      {"sale1", "100 Coins", 0.99, "Coins on sale."},
      {"sale2", "250 Coins", 0.99, "Coins on sale."},
      {"sale3", "500 Coins", 1.99, "Coins on sale."},
      {"sale4", "1000 Coins", 3.99, "Coins on sale."},
      {"sale5", "5000 Coins", 14.99, "Coins on sale."},
      {"sale6", "10000 Coins", 24.99, "Coins on sale."},
      {"royalbundle", "Royal Bundle", 2.99, "Power-ups, the hat of endless energy and no more ads."},
  };
  // Product ids are the bundle identifier, a dot and the key, so a different identifier gives
  // different ids.
  const std::string prefix = bundleInfoValue(kBundleIdentifierKey) + ".";
  std::vector<Product> products;
  for (const Entry& entry : kEntries) {
    Product product;
    product.id = prefix + entry.key;
    product.title = entry.title;
    product.description = entry.description;
    product.price = entry.price;
    product.currencyCode = "USD";
    product.currencySymbol = "$";
    product.decimalSeparator = ".";
    // The key is turned into a string so that the text is compared and not the pointers. The
    // bundle is the one product here that stays owned.
    product.consumable = std::string(entry.key) != "royalbundle";
    products.push_back(std::move(product));
  }
  return products;
}

// Tasks already waiting are not passed on to the new poster; they still need runPosted().
void setPoster(std::function<void(std::function<void()>)> poster) { queue().post = std::move(poster); }

std::size_t runPosted() {
  std::deque<std::function<void()>> tasks;
  // Swapping first lets a task post others without disturbing the loop; those wait for the next
  // call and are not in the returned count.
  tasks.swap(queue().waiting);
  for (std::function<void()>& task : tasks) task();
  return tasks.size();
}

void setRandomSource(std::function<uint32_t()> next32) { queue().random = std::move(next32); }

bool canMakePayments() { return queue().switches.paymentsAllowed; }

void addObserver(TransactionObserver* observer) {
  std::vector<TransactionObserver*>& observers = queue().observers;
  // Null and repeated observers are ignored, so adding one twice does not deliver the leftovers
  // again.
  if (!observer || std::find(observers.begin(), observers.end(), observer) != observers.end()) return;
  observers.push_back(observer);
  std::vector<Transaction> unfinished;
  for (const Transaction& transaction : loadAccount().transactions) {
    // Deferred transactions are held back until approveDeferred() settles them; purchased,
    // restored and failed ones are all delivered again.
    if (transaction.state != TransactionState::Deferred) unfinished.push_back(transaction);
  }
  if (unfinished.empty()) return;
  post([observer, unfinished] {
    const std::vector<TransactionObserver*>& now = queue().observers;
    if (std::find(now.begin(), now.end(), observer) != now.end()) observer->updatedTransactions(unfinished);
  });
}

// Works at once even for tasks already posted, because they look the observer up before calling
// it.
void removeObserver(TransactionObserver* observer) {
  std::vector<TransactionObserver*>& observers = queue().observers;
  observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

// The first reason that applies decides: no network, payments switched off, unknown product, then
// the outcome switch. Whatever the result, the transaction gets an id and is stored.
std::string addPayment(const std::string& productId) {
  Switches& switches = queue().switches;
  Account account = loadAccount();
  Transaction transaction = newTransaction(account, productId);
  const std::optional<Product> product = productOf(productId);
  const PaymentOutcome outcome = switches.outcome;
  const int32_t code = switches.code;
  const std::string message = switches.message;
  // The outcome serves one payment. It is put back before the checks, so a payment that fails for
  // lack of network uses it up too.
  switches.outcome = PaymentOutcome::Purchased;
  if (networkStatus() == NetworkStatus::NotReachable) {
    fail(transaction, kErrorNetwork, kOfflineMessage);
  } else if (!switches.paymentsAllowed) {
    fail(transaction, kErrorPaymentNotAllowed, "Payments are not allowed on this device.");
  } else if (!product) {
    fail(transaction, kErrorProductNotAvailable, "This product is not available in the store.");
  } else if (outcome == PaymentOutcome::Cancelled) {
    fail(transaction, kErrorPaymentCancelled, "The payment was cancelled.");
  } else if (outcome == PaymentOutcome::Failed) {
    fail(transaction, code, message);
  } else if (outcome == PaymentOutcome::Deferred) {
    // Neither charged nor signed yet; approveDeferred() does both later.
    transaction.state = TransactionState::Deferred;
  } else if (!product->consumable && account.owned.count(productId)) {
    // Owned already: nothing is charged, and the purchase names the first one.
    transaction.originalId = account.owned[productId];
    transaction.state = TransactionState::Purchased;
    sign(transaction);
  } else {
    purchase(account, transaction, *product);
  }
  account.transactions.push_back(transaction);
  // Saved before delivery, so that an observer can finish the transaction from its callback, and
  // so that a run ending in between leaves it for the next addObserver().
  saveAccount(account);
  deliver({transaction});
  return transaction.id;
}

// Ownership and charges stay as they are. An unknown id, or a second call with the same one,
// returns without writing the file.
void finishTransaction(const std::string& transactionId) {
  Account account = loadAccount();
  const auto end = std::remove_if(account.transactions.begin(), account.transactions.end(),
                                  [&](const Transaction& t) { return t.id == transactionId; });
  if (end == account.transactions.end()) return;
  account.transactions.erase(end, account.transactions.end());
  saveAccount(account);
}

void restoreCompletedTransactions() {
  const Switches& switches = queue().switches;
  // A missing network takes precedence over the switch, and its code and message are the ones
  // reported.
  if (networkStatus() == NetworkStatus::NotReachable || switches.restore == RestoreOutcome::Failed) {
    const std::string message = networkStatus() == NetworkStatus::NotReachable ? kOfflineMessage : switches.restoreMessage;
    const int32_t code = networkStatus() == NetworkStatus::NotReachable ? kErrorNetwork : kErrorUnknown;
    tellObservers([code, message](TransactionObserver* o) { o->restoreFailed(code, message); });
    return;
  }
  if (switches.restore == RestoreOutcome::Cancelled) {
    tellObservers([](TransactionObserver* o) { o->restoreFailed(kErrorPaymentCancelled, "The restore was cancelled."); });
    return;
  }
  Account account = loadAccount();
  std::vector<Transaction> restored;
  for (const auto& [product, original] : account.owned) {
    // Each owned product gets a new transaction that points to its first purchase: owned since 3
    // with 7 as the next number, it becomes id 7 with original id 3. Nothing is charged.
    Transaction transaction = newTransaction(account, product);
    transaction.originalId = original;
    transaction.state = TransactionState::Restored;
    sign(transaction);
    account.transactions.push_back(transaction);
    restored.push_back(transaction);
  }
  if (!restored.empty()) saveAccount(account);
  // Posted ahead of restoreFinished(), so tasks run in order show an observer its transactions
  // before the end. With nothing owned, only the end is told.
  deliver(restored);
  tellObservers([](TransactionObserver* o) { o->restoreFinished(); });
}

// The reply is put together now from the current network, switches and catalogue, but is handed
// over by a posted task, so the caller can still cancel. With the Empty outcome it is a success
// without products.
RequestId requestProducts(const std::vector<std::string>& productIds, std::function<void(const ProductsAnswer&)> answer) {
  Queue& q = queue();
  const RequestId request = q.nextRequest++;
  q.requests[request] = std::move(answer);
  ProductsAnswer reply;
  if (networkStatus() == NetworkStatus::NotReachable) {
    reply.failed = true;
    reply.message = kOfflineMessage;
  } else if (q.switches.products == ProductsOutcome::Fail) {
    reply.failed = true;
    reply.message = q.switches.productsMessage;
  } else if (q.switches.products == ProductsOutcome::Ok) {
    // As a set, a repeated id is answered once. Products come in catalogue order, and unknown ids
    // are simply absent from the answer.
    const std::set<std::string> wanted(productIds.begin(), productIds.end());
    for (const Product& product : catalogue()) {
      if (wanted.count(product.id)) reply.products.push_back(product);
    }
  }
  post([request, reply] {
    auto& requests = queue().requests;
    const auto it = requests.find(request);
    // The request was cancelled, or reset() dropped it, after the task was posted.
    if (it == requests.end()) return;
    const std::function<void(const ProductsAnswer&)> answer = std::move(it->second);
    // Erased before the callback runs, so the callback may start or cancel requests without
    // affecting this entry.
    requests.erase(it);
    answer(reply);
  });
  return request;
}

void cancelProductsRequest(RequestId request) { queue().requests.erase(request); }

// Rebuilds the payload from the transaction's present fields, so a receipt stops matching once the
// id, original id, product or state differs. The key is read only when the payload part already
// agrees.
bool verifyReceipt(const Transaction& transaction) {
  const std::string payload = receiptPayload(transaction);
  return transaction.receipt.size() > payload.size() && transaction.receipt.compare(0, payload.size(), payload) == 0 &&
         transaction.receipt.substr(payload.size()) == ";" + signatureOf(payload);
}

// Includes deferred transactions, which addObserver() leaves out.
std::vector<Transaction> unfinishedTransactions() { return loadAccount().transactions; }

std::vector<std::string> charges() { return loadAccount().charges; }

// Holds for the next addPayment() alone; a second call before that replaces the first.
void setNextPaymentOutcome(PaymentOutcome outcome, int32_t code, const std::string& message) {
  Switches& switches = queue().switches;
  switches.outcome = outcome;
  switches.code = code;
  switches.message = message;
}

void approveDeferred() {
  Account account = loadAccount();
  std::vector<Transaction> approved;
  // Changed in place through the reference, which stays valid because purchase() adds to the
  // charges and the owned products but not to this list.
  for (Transaction& transaction : account.transactions) {
    if (transaction.state != TransactionState::Deferred) continue;
    // Looked up at approval, so the price charged is the current one, and a product gone from the
    // catalogue since then fails. Network and switches are not asked.
    const std::optional<Product> product = productOf(transaction.productId);
    if (product) {
      purchase(account, transaction, *product);
    } else {
      fail(transaction, kErrorProductNotAvailable, "This product is not available in the store.");
    }
    approved.push_back(transaction);
  }
  if (approved.empty()) return;
  saveAccount(account);
  deliver(approved);
}

void setPaymentsAllowed(bool allowed) { queue().switches.paymentsAllowed = allowed; }

void setProductsOutcome(ProductsOutcome outcome, const std::string& message) {
  queue().switches.products = outcome;
  queue().switches.productsMessage = message;
}

void setRestoreOutcome(RestoreOutcome outcome, const std::string& message) {
  queue().switches.restore = outcome;
  queue().switches.restoreMessage = message;
}

// Takes the line without its leading "store". The error is written only when the result is false,
// and an empty or unknown command does not fit.
bool checkCommand(const std::string& line, std::string& error) {
  const std::vector<std::string> w = words(line);
  const std::string what = w.empty() ? "" : w[0];
  bool fits = false;
  if (what == "answer") {
    fits = w.size() == 2 && (w[1] == "purchased" || w[1] == "deferred" || w[1] == "cancelled");
    // A failure needs a code and at least one word of text: "answer failed 2 No card" fits,
    // "answer failed 2" does not.
    fits = fits || (w.size() >= 4 && w[1] == "failed" && isInteger(w[2]));
  } else if (what == "approve") {
    fits = w.size() == 1;
  } else if (what == "payments") {
    fits = w.size() == 2 && (w[1] == "on" || w[1] == "off");
  } else if (what == "products") {
    fits = (w.size() == 2 && (w[1] == "ok" || w[1] == "empty")) || (w.size() >= 3 && w[1] == "fail");
  } else if (what == "restore") {
    fits = (w.size() == 2 && (w[1] == "ok" || w[1] == "cancelled")) || (w.size() >= 3 && w[1] == "failed");
  }
  if (!fits) {
    error = "'store " + line +
            "' does not fit: store answer purchased|deferred|cancelled|failed CODE TEXT | approve | payments on|off | "
            "products ok|empty|fail TEXT | restore ok|failed TEXT|cancelled";
  }
  return fits;
}

void runCommand(const std::string& line) {
  std::string error;
  // A line that does not fit is dropped silently; checkCommand() gives the reason. Passing the
  // check is what makes the word indexes and std::stoi() below valid.
  if (!checkCommand(line, error)) return;
  const std::vector<std::string> w = words(line);
  if (w[0] == "answer") {
    if (w[1] == "failed") {
      setNextPaymentOutcome(PaymentOutcome::Failed, std::stoi(w[2]), restAfter(line, 3));
    } else {
      setNextPaymentOutcome(w[1] == "purchased" ? PaymentOutcome::Purchased
                            : w[1] == "deferred" ? PaymentOutcome::Deferred
                                                 : PaymentOutcome::Cancelled);
    }
  } else if (w[0] == "approve") {
    approveDeferred();
  } else if (w[0] == "payments") {
    setPaymentsAllowed(w[1] == "on");
  } else if (w[0] == "products") {
    // For "ok" and "empty" nothing follows the second word, so the message is empty.
    setProductsOutcome(w[1] == "ok" ? ProductsOutcome::Ok : w[1] == "empty" ? ProductsOutcome::Empty : ProductsOutcome::Fail,
                       restAfter(line, 2));
  } else {
    setRestoreOutcome(w[1] == "ok" ? RestoreOutcome::Ok : w[1] == "failed" ? RestoreOutcome::Failed : RestoreOutcome::Cancelled,
                      restAfter(line, 2));
  }
}

// Leaves the poster, the random source and the files alone. The request counter also keeps
// running, so a task posted earlier cannot answer a request made after the reset.
void reset() {
  Queue& q = queue();
  q.waiting.clear();
  q.observers.clear();
  q.requests.clear();
  q.switches = Switches();
}

}  // namespace Store
}  // namespace Platform
