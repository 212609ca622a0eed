/*
 * Turns store callbacks and traces into short text lines, writes the files the store tests run on,
 * and moves a test to a new run or another device. Each Buyer method adds one line to heard, so a
 * test compares all it was told in one ordered list. Results wait as main-thread work until
 * deliver runs them, so a test acts, delivers and then looks. Both restarts deliver before they
 * end the run, so that nothing pending crosses into the next one.
 */
#include "tests/game/store/PurchaseTestSupport.h"

#include "game/resources/SigningSecret.h"
#include "game/store/InAppHelper.h"
#include "game/store/StoreSales.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/SignedXml.h"

namespace {

std::string shortOf(const std::string& full) {
  // Searches from the end because ids hold several dots: an id ending in ".coins2" becomes
  // "coins2", and a text without a dot is returned whole.
  const auto dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

// A null product or message becomes a visible word, so a test fails on the compared text instead
// of crashing.
std::string shortOf(QvString* product) { return product ? shortOf(product->toStdString()) : "(none)"; }

std::string textOf(QvString* text) { return text ? text->toStdString() : "(null)"; }

}  // namespace

void Buyer::purchaseSucceeded(QvString* productId) { heard.push_back("succeeded " + shortOf(productId)); }
void Buyer::purchaseCancelled(QvString* productId) { heard.push_back("cancelled " + shortOf(productId)); }
void Buyer::purchaseFailed(QvString* productId, QvString* message) {
  heard.push_back("failed " + shortOf(productId) + ": " + textOf(message));
}
void Buyer::productsReceived(QvArray<ProductData>* products) { heard.push_back("products " + std::to_string(products->count())); }
void Buyer::productsRequestFailed(QvString* message) { heard.push_back("products failed: " + textOf(message)); }
void Buyer::restoreFinished() { heard.push_back("restore finished"); }
void Buyer::restoreFailed(QvString* message) { heard.push_back("restore failed: " + textOf(message)); }
void Buyer::restoreCancelled() { heard.push_back("restore cancelled"); }

const std::map<std::string, int>& PurchaseTest::standardCounts() {
  static const std::map<std::string, int> counts = {{"coins1", 50},  {"coins2", 120},  {"coins3", 300},
                                                    {"coins4", 650}, {"coins5", 2500}, {"coins6", 4500}};
  return counts;
}

void PurchaseTest::SetUp() {
  StoreTest::SetUp();
  // Written here so that the configuration is in place before a derived SetUp starts the helper.
  writeStoreConfig(standardCounts());
}

void PurchaseTest::TearDown() {
  StoreSales::instance()->reset();
  // Work still pending is run while StoreTest's state stands, so it cannot reach the next test.
  deliver();
  StoreTest::TearDown();
}

void PurchaseTest::deliver() {
  // Repeats until a pass runs nothing, because a task may queue another one. A task that kept
  // queueing itself would never let this return.
  while (QvF::MainThread::runPending() > 0) {
  }
}

void PurchaseTest::restart() {
  deliver();
  newRun();
  InAppHelper::instance()->initPurchases();
  // Lets the new run's product answer in, so the caller starts with the store's records and not
  // just the defaults.
  deliver();
}

void PurchaseTest::restartOnAnotherDevice(const std::string& dataDirectory) {
  deliver();
  newRun();
  // The old preferences are let go before the directory changes, and the new ones are made only
  // after the defaults are reset, so that they start from the other device's data.
  qvClear(store);
  Platform::setDataDirectory(dataDirectory);
  Platform::UserDefaults::resetStandard();
  forgetRunState();
  store = (new Preferences())->init();
  InAppHelper::instance()->initPurchases();
  deliver();
}

void PurchaseTest::writeStoreConfig(const std::map<std::string, int>& coinCounts) {
  std::string body = "<store><strings/><category type=\"0\" name=\"coins\"><subcategory>";
  for (const auto& [key, count] : coinCounts) {
    body += "<sku action=\"" + key + "\" count=\"" + std::to_string(count) + "\"/>";
  }
  body += "</subcategory></category></store>";
  // Signed last because the signature is made from the finished body.
  Platform::writeFileAtomically(bundleDir.file("store.xml"), signXmlBody(Krel2::kConfigSigningSecret, body));
}

void PurchaseTest::removeStoreConfig() { Platform::removePath(bundleDir.file("store.xml")); }

// Texts are put in as they are, so a title or symbol must not contain a quote or a backslash.
void PurchaseTest::writeCatalogue(const std::vector<Platform::Store::Product>& products) {
  std::string text = "{\"format\": 1, \"products\": [";
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Platform::Store::Product& p = products[i];
    text += std::string(i ? "," : "") + "{\"id\": \"" + p.id + "\"";
    // A missing title or price leaves its key out altogether, which differs from an empty title.
    if (p.title) text += ", \"title\": \"" + *p.title + "\"";
    if (p.price) text += ", \"price\": " + std::to_string(*p.price);
    text += ", \"currencyCode\": \"" + p.currencyCode + "\", \"currencySymbol\": \"" + p.currencySymbol +
            "\", \"decimalSeparator\": \"" + p.decimalSeparator + "\", \"consumable\": " +
            (p.consumable ? "true" : "false") + "}";
  }
  Platform::writeFileAtomically(Platform::joinPath(Platform::storeDirectory(), "products.json"), text + "]}");
}

Platform::Store::Product PurchaseTest::productNamed(const std::string& shortKey) {
  for (const Platform::Store::Product& p : Platform::Store::defaultCatalogue()) {
    if (shortOf(p.id) == shortKey) return p;
  }
  // A key the default catalogue does not have still gives a usable product, with only its id
  // filled in.
  Platform::Store::Product p;
  p.id = product(shortKey)->toStdString();
  return p;
}

std::vector<std::string> PurchaseTest::unfinished() {
  std::vector<std::string> lines;
  for (const Platform::Store::Transaction& t : Platform::Store::unfinishedTransactions()) {
    // Indexed by the state's number, so the words must keep the order of the enum.
    const char* states[] = {"purchasing", "purchased", "failed", "restored", "deferred"};
    lines.push_back(t.id + " " + shortOf(t.productId) + " " + states[static_cast<int>(t.state)]);
  }
  return lines;
}

std::vector<std::string> PurchaseTest::storeTrace() const {
  std::vector<std::string> lines;
  for (const std::string& line : trace) {
    // "store config" lines tell where the configuration was read from, not what a transaction did.
    if (line.rfind("store config ", 0) == 0) continue;
    // rfind with position 0 tests only the start of the line. The config lines would pass this
    // test too, so they have to be skipped before it.
    if (line.rfind("store ", 0) == 0 || line.rfind("purchase ", 0) == 0) lines.push_back(line);
  }
  return lines;
}
