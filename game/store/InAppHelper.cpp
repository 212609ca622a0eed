/*
 * Takes a purchase from the screen that asks for it to the grant and back to that screen. Set-up
 * gives the store wrapper default product records and then requests the real ones; buying or
 * restoring first notes the waiting caller, then starts the wrapper. Finished transactions come
 * back through settlement, which verifies, checks the ledger, grants, saves and only then tells
 * the caller. The single caller slot is shared by all of this: a purchase result empties it before
 * the caller is told, while a restore holds it until the restore ends.
 */
#include "game/store/InAppHelper.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "game/ads/Edition.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/store/EditionProducts.h"
#include "game/store/EnergyHelper.h"
#include "game/store/PaidGrants.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreSales.h"
#include "game/store/StoreXMLParser.h"
#include "game/store/RoyalBundle.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "platform/SavedFile.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/XmlDom.h"

namespace {

constexpr int32_t kStoreAtlas = 235;       // store_f2p
constexpr int32_t kPaymentsOffString = 107;  // purchases are not allowed

InAppHelper* sharedHelper = nullptr;

const char* const kPowerupPacks[] = {"cr1", "cr2", "cr3", "cr5", "bm1", "bm2", "bm3", "bm5",
                                     "hints1", "hints2", "hints3", "hints5", "pubundle1", "pubundle2", "pubundle3", "pubundle5"};

// A customization family: its short keys are the prefix and 1..count; the first quad of its
// store icons (none: -1) for the first `icons` of them.
struct Customization {
  const char* prefix;
  int32_t count;
  int32_t firstIcon;
  int32_t icons;
};
// The count bounds which numbers belong to a family, the icon count which of them have a picture:
// hat6 and hat7 are hats without an icon, and no item set has one.
constexpr Customization kCustomizations[] = {
    {"hat", 7, 37, 5}, {"candyskin", 5, 32, 5}, {"fingertrace", 5, 46, 5}, {"itemset", 5, -1, 0}};

QvString* productOf(const std::string& shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }

bool isProduct(QvString* productId, const std::string& shortKey) {
  return productId && productId->isEqualToString(productOf(shortKey));
}

// The short key of a full product id of this application; "" for another.
std::string shortKeyOf(QvString* productId) {
  // An empty short key yields the bare prefix. An id must be longer than it, so the prefix alone
  // gives "" just as a foreign or null id does.
  const std::string prefix = productOf("")->toStdString();
  const std::string id = productId ? productId->toStdString() : std::string();
  return id.size() > prefix.size() && id.compare(0, prefix.size(), prefix) == 0 ? id.substr(prefix.size()) : "";
}

bool isCoinPack(const std::string& shortKey) {
  // Exactly "coins1" to "coins6"; the length test comes first, so that index 5 exists and
  // "coins10" is turned away.
  return shortKey.size() == 6 && shortKey.compare(0, 5, "coins") == 0 && shortKey[5] >= '1' && shortKey[5] <= '6';
}

// The coins a pack grants: the count of the running, not bought sale of its key, else the
// "count" of the store configuration's sku with that action; 0 while neither is known. The one
// place where a grant reads the sales and the configuration.
struct CoinPack {
  int32_t count = 0;
  StoreSales::Sale* sale = nullptr;
};
// The running sale of a key with a count of its own, as a pack.
std::optional<CoinPack> salePackOf(QvString* key) {
  StoreSales::Sale* sale = StoreSales::instance()->findRunningSaleFor(key);
  // A running sale without a count of its own is passed over, so the configuration's count applies
  // instead.
  if (sale && sale->count > 0) return CoinPack{sale->count, sale};
  return std::nullopt;
}
CoinPack coinPackOf(const std::string& shortKey) {
  QvString* key = QvString::createWithStdString(shortKey);
  if (std::optional<CoinPack> pack = salePackOf(key)) return *pack;
  // Read at the grant: redelivered transactions arrive at start-up, before the root's fetch. The
  // reading also builds the sales model with the windows the preferences keep, so a sale paid for
  // before a kill is still the sale.
  StoreXMLParser* parser = qvRetain(StoreXMLParser::create());
  // The parser is held until the count has been read, because the sku element belongs to its tree.
  // A missing sku leaves the count at 0, which the grant takes as not known yet.
  CoinPack pack = salePackOf(key).value_or(CoinPack{});
  if (!pack.sale) {
    if (XMLNode* sku = StoreHelper::findElementByAction(parser->getRoot(), key)) pack.count = sku->intAttribute(U"count"_qs);
  }
  qvRelease(parser);
  return pack;
}

// Whether the preferences reached storage.
bool committed(Preferences* prefs) {
  // The save itself gives no result here, so success is read from the platform's list of unsaved
  // files: the preferences are stored when their path is not in it.
  prefs->save();
  const std::vector<std::string> unsaved = Platform::unsavedFiles();
  return std::find(unsaved.begin(), unsaved.end(), Platform::UserDefaults::standard().path()) == unsaved.end();
}

}  // namespace

InAppPurchaseDelegate::~InAppPurchaseDelegate() {
  // The waiting caller is not retained, so a delegate destroyed while it waits has to be taken out
  // of the slot here; a later result would otherwise call a dead object.
  if (sharedHelper) sharedHelper->forgetDelegate(this);
}

InAppHelper* InAppHelper::instance() {
  if (!sharedHelper) sharedHelper = static_cast<InAppHelper*>((new InAppHelper())->init());
  return sharedHelper;
}

void InAppHelper::resetForTests() {
  InAppHelper* old = sharedHelper;
  // Cleared before the release because the helper is a delegate too: its own base destructor looks
  // at this pointer and must not call back into the object being destroyed.
  sharedHelper = nullptr;
  if (old) old->release();
}

void InAppHelper::dealloc() {
  if (purchase) {
    // The wrapper may be retained elsewhere and outlive this object, so its three plain pointers
    // back are cut before it is released.
    purchase->delegate = nullptr;
    purchase->defaultsDelegate = nullptr;
    purchase->settler = nullptr;
  }
  qvClear(purchase);
  qvClear(defaultPrices_);
  qvClear(defaultCounts_);
  qvClear(productIds_);
  QvObject::dealloc();
}

void InAppHelper::initPurchases() {
  // The paid edition's account sells the paid products.
  if (isPaidBuild()) Platform::Store::setStandardCatalogue(paidStoreCatalogue());
  // The wrapper is made and connected once; a further call keeps it, but sets the default records
  // and sends the request again.
  if (!purchase) {
    purchase = qvRetain(InAppPurchase::create());
    purchase->delegate = this;
    purchase->defaultsDelegate = this;
    purchase->settler = this;
  }
  QvArray<QvString>* ids = getProductIds();
  QvArray<ProductData>* defaults = QvArray<ProductData>::create();
  for (int32_t i = 0; i < ids->count(); ++i) {
    ProductData* record = ProductData::create();
    QvString* id = ids->objectAtIndex(i);
    record->setText(record->productId, id);
    record->count = getDefaultCount(id);
    record->setText(record->priceText, getDefaultPrice(id));
    defaults->addObject(record);
  }
  // The defaults go in before the request, so that a product can be looked up by its id while the
  // store has not answered.
  purchase->setProducts(defaults);
  purchase->requestProducts(ids);
}

QvArray<QvString>* InAppHelper::getProductIds() {
  if (!productIds_) {
    productIds_ = qvRetain(QvArray<QvString>::create());
    for (const EditionProduct& product : editionProducts()) {
      if (product.requested) productIds_->addObject(productOf(product.key));
    }
  }
  return productIds_;
}

bool InAppHelper::hasAllProducts() {
  QvArray<ProductData>* products = purchase ? purchase->getProducts() : nullptr;
  // Compares the number of records with the number of requested ids, not the ids themselves;
  // without a wrapper the answer is false.
  return products && products->count() == getProductIds()->count();
}

ProductData* InAppHelper::getProductData(QvString* productId) {
  return purchase ? purchase->findProduct(productId) : nullptr;
}

void InAppHelper::setDelegate(InAppPurchaseDelegate* delegate) { setCaller(delegate, nullptr, ""); }

void InAppHelper::setCaller(InAppPurchaseDelegate* delegate, QvString* productId, const std::string& source) {
  // The product and source are kept as text beside the caller and replaced together with it, so
  // that a source left by an earlier purchase cannot label the coins of a later one.
  callerDelegate = delegate;
  callerProduct_ = productId ? productId->toStdString() : "";
  callerSource_ = source;
}

void InAppHelper::forgetDelegate(InAppPurchaseDelegate* delegate) {
  if (delegate && callerDelegate == delegate) setCaller(nullptr, nullptr, "");
}

void InAppHelper::buy(QvString* productId, InAppPurchaseDelegate* delegate, const std::string& source) {
  // Powerup packs skip the ownership test because they can be bought again while some are left;
  // another product with a nonzero amount takes the path without payment.
  if (!isPowerupPack(productId) && PurchaseHelper::getAmount(productId) != 0) {
    // Owned already: no payment, nothing granted.
    setCaller(delegate, productId, source);
    purchaseSucceeded(productId);
  } else if (InAppPurchase::canMakePayments() && purchase) {
    setCaller(delegate, productId, source);
    purchase->buy(productId);
  } else if (delegate) {
    // The refused caller is answered directly and not put in the slot, so whoever was waiting
    // there keeps waiting.
    delegate->purchaseFailed(productId, gameString(kPaymentsOffString));
  }
}

void InAppHelper::restorePurchases(InAppPurchaseDelegate* delegate) {
  if (!purchase) {
    // No store to ask: the caller must not wait for an answer that never comes.
    if (delegate) delegate->restoreFailed(gameString(kPaymentsOffString));
    return;
  }
  setCaller(delegate, nullptr, "");
  // Set before the wrapper starts, since one restore can bring several transactions and the caller
  // must stay in the slot for all of them.
  restoring = true;
  purchase->restore();
}

bool InAppHelper::isPowerupPack(QvString* productId) {
  return std::any_of(std::begin(kPowerupPacks), std::end(kPowerupPacks),
                     [&](const char* key) { return isProduct(productId, key); });
}

namespace {

// The family of a customization product and its number in it (from 1); null for another product.
const Customization* customizationOf(QvString* productId, int32_t& number) {
  for (const Customization& family : kCustomizations) {
    // The number is meaningful only when a family is returned: "fingertrace4" gives the
    // fingertrace family and 4, while an unknown product leaves the counter one past the last
    // family's count.
    for (number = 1; number <= family.count; ++number) {
      if (isProduct(productId, family.prefix + std::to_string(number))) return &family;
    }
  }
  return nullptr;
}

}  // namespace

bool InAppHelper::isCustomizationProduct(QvString* productId) {
  int32_t number = 0;
  return customizationOf(productId, number) != nullptr;
}

int32_t InAppHelper::getCustomizationIcon(QvString* productId) {
  int32_t number = 0;
  const Customization* family = customizationOf(productId, number);
  // The atlas goes in the upper 16 bits and the quad in the lower: hat3 gives quad 37 + 3 - 1 =
  // 39, so (235 << 16) | 39. A number beyond the family's icons gives -1, as does a product of no
  // family.
  return family && number <= family->icons ? (kStoreAtlas << 16) | (family->firstIcon + number - 1) : -1;
}

int32_t InAppHelper::getDefaultCount(QvString* productId) {
  if (!defaultCounts_) {
    defaultCounts_ = qvRetain(QvDictionary::create());
    for (const EditionProduct& product : editionProducts()) {
      // Products without a positive count are left out, and the lookup below turns their absence
      // into 0.
      if (product.count > 0) defaultCounts_->setObjectForKey(QvNumber::numberWithInt(product.count), productOf(product.key));
    }
  }
  auto* count = productId ? static_cast<QvNumber*>(defaultCounts_->objectForKey(productId)) : nullptr;
  return count ? count->intValue() : 0;
}

QvString* InAppHelper::getDefaultPrice(QvString* productId) {
  if (!defaultPrices_) {
    defaultPrices_ = qvRetain(QvDictionary::create());
    for (const EditionProduct& product : editionProducts()) {
      defaultPrices_->setObjectForKey(QvString::createWithUtf8(product.price, -1), productOf(product.key));
    }
  }
  QvString* price = productId ? static_cast<QvString*>(defaultPrices_->objectForKey(productId)) : nullptr;
  // An unknown or null product gives an empty string instead of null, so callers can convert the
  // price without a test.
  return price ? price : QvString::createWithUtf8("", -1);
}

void InAppHelper::useStoreCheat(InAppPurchaseDelegate* delegate) {
  setCaller(delegate, nullptr, "");
  restoring = true;
  PurchaseHelper::setState(productOf("itemsetred"), PurchaseHelper::kActive, false);
  for (const char* family : {"hat", "candyskin", "fingertrace", "itemset"}) {
    const int32_t count = std::string(family) == "hat" ? 7 : 5;
    // The first of a family is worn and the rest are owned: hat1 becomes active, hat2 to hat7
    // owned.
    PurchaseHelper::setState(productOf(std::string(family) + "1"), PurchaseHelper::kActive, true);
    for (int32_t i = 2; i <= count; ++i) {
      PurchaseHelper::setState(productOf(family + std::to_string(i)), PurchaseHelper::kOwned, true);
    }
  }
  for (const char* red : {"hatred", "candyskinred", "fingertracered", "itemsetred1"}) {
    PurchaseHelper::setState(productOf(red), PurchaseHelper::kOwned, true);
  }
  for (const char* item : {"hints", "candyrain", "balloons", "teleports", "bombs"}) {
    PurchaseHelper::increment(productOf(item), 5, true);
  }
  restoring = false;
  setCaller(nullptr, nullptr, "");
}

void InAppHelper::countPurchase(QvString* productId) {
  // A product without a record is not counted. The new number is written in memory and reaches
  // storage with the caller's later save.
  if (!getProductData(productId)) return;
  Preferences* prefs = Preferences::sharedInstance;
  prefs->setInt(prefs->getInt(NUMBER_OF_PURCHASES) + 1, NUMBER_OF_PURCHASES, false);
}

void InAppHelper::addMoneySpent(QvString* productId) {
  const std::string price = getDefaultPrice(productId)->toStdString();
  // The first byte is dropped as the currency sign, so "$1.99" adds 1.99; a price of fewer than
  // two bytes adds nothing. The amount comes from the edition's default price, not from the price
  // the store reported.
  if (price.size() < 2) return;
  Preferences* prefs = Preferences::sharedInstance;
  const float spent = prefs->getFloat(PREFS_MONEY_SPENT) + std::strtof(price.c_str() + 1, nullptr);
  prefs->setFloat(spent, PREFS_MONEY_SPENT, false);
}

void InAppHelper::forwardSuccess(QvString* productId) {
  // For a product without a record the caller is neither told nor removed from the slot.
  if (!getProductData(productId) || !callerDelegate) return;
  // The caller may start another purchase while it hears of this one.
  InAppPurchaseDelegate* caller = callerDelegate;
  clearCallerUnlessRestoring();
  caller->purchaseSucceeded(productId);
}

void InAppHelper::clearCallerUnlessRestoring() {
  if (!restoring) setCaller(nullptr, nullptr, "");
}

void InAppHelper::purchaseSucceeded(QvString* productId) {
  // This path grants nothing and looks at no ledger; purchases that were paid for go through
  // settlement instead.
  countPurchase(productId);
  forwardSuccess(productId);
  addMoneySpent(productId);
  if (Preferences::sharedInstance) Preferences::sharedInstance->save();
}

bool InAppHelper::grant(const Platform::Store::Transaction& transaction, bool restored) {
  QvString* productId = PurchaseObserver::getProductIdentifier(transaction);
  const std::string key = shortKeyOf(productId);
  if (isCoinPack(key)) {
    const CoinPack pack = coinPackOf(key);
    // Leaves before anything has changed, so a later delivery of the same transaction can still
    // grant the whole pack.
    if (pack.count <= 0) return false;
    // The screen's source applies only when it waits for this very product. A transaction
    // redelivered at start-up, or one for another product, is booked under the default source.
    const bool waited = callerDelegate && callerProduct_ == transaction.productId && !callerSource_.empty();
    QvCoinsHelper::increment(pack.count, true, waited ? callerSource_ : kDefaultCoinsSource);
    // Marked after its count has been used; from then on the sale no longer sets the count of this
    // pack.
    if (pack.sale) pack.sale->markBought();
    EnergyHelper::refillFull();
    RoadTrace::purchaseGranted(key, transaction.id, "coins +" + std::to_string(pack.count));
  } else if (key == "royalbundle") {
    RoyalBundleElement::grant(restored);
    EnergyHelper::refillFull();
    RoadTrace::purchaseGranted(key, transaction.id, "bundle");
  } else if (ProductData* record = getProductData(productId)) {
    // A paid edition's product; a product of no family ("sale1".."sale6": no store item sells
    // them) grants nothing.
    if (PaidGrants::grant(key, record->count, restored)) {
      RoadTrace::purchaseGranted(key, transaction.id, record->count > 0 ? "+" + std::to_string(record->count) : "owned");
    }
  }
  // Also reached when the product is unknown or grants nothing: the transaction then counts as
  // dealt with and is not held back for another delivery.
  return true;
}

// True lets the transaction be finished, false leaves it with the store to be delivered again. The
// order matters: the receipt is checked before the ledger, and the ledger before the grant, so
// that neither a refused nor a repeated transaction changes the player's goods.
bool InAppHelper::settleTransaction(const Platform::Store::Transaction& transaction, bool restored) {
  Preferences* prefs = Preferences::sharedInstance;
  QvString* productId = PurchaseObserver::getProductIdentifier(transaction);
  if (!prefs || !productId) return false;
  if (!Platform::Store::verifyReceipt(transaction)) {
    RoadTrace::purchaseRefused(transaction.id);
    if (callerDelegate) {
      InAppPurchaseDelegate* caller = callerDelegate;
      clearCallerUnlessRestoring();
      caller->purchaseFailed(productId, QvString::createWithUtf8("The purchase could not be verified.", -1));
    }
    // A refused receipt is final: the transaction is finished with nothing granted.
    return true;
  }
  // Keyed by the original id, which a restored transaction shares with its first purchase, so a
  // restore arriving under a new transaction id is still recognised.
  QvString* ledger = ledgerKey(transaction.originalId);
  if (prefs->getBool(ledger)) {
    RoadTrace::purchaseAlreadyGranted(transaction.id);
    // The screen still gets its success, but the purchase count and the money spent stay as they
    // are.
    forwardSuccess(productId);
    return true;
  }
  if (!grant(transaction, restored)) {
    RoadTrace::purchaseWaiting(transaction.id);
    return false;
  }
  countPurchase(productId);
  addMoneySpent(productId);
  // The entry is set before the save that stores the grant. Saved separately, an interruption
  // between the two could leave a grant without its entry, to be given twice, or an entry without
  // its grant.
  prefs->setBool(true, ledger, false);
  // Told and finished only once the grant is stored; otherwise the store delivers it again.
  if (!committed(prefs)) return false;
  forwardSuccess(productId);
  return true;
}

QvString* InAppHelper::ledgerKey(const std::string& originalTransactionId) {
  return QvString::format(PREFS_PURCHASE_GRANTED, QvString::createWithStdString(originalTransactionId));
}

void InAppHelper::purchaseCancelled(QvString* productId) {
  if (!callerDelegate) return;
  InAppPurchaseDelegate* caller = callerDelegate;
  // The slot is emptied before the call, so that a new purchase started inside the callback is not
  // wiped out afterwards.
  clearCallerUnlessRestoring();
  caller->purchaseCancelled(productId);
}

void InAppHelper::purchaseFailed(QvString* productId, QvString* message) {
  if (!callerDelegate) return;
  InAppPurchaseDelegate* caller = callerDelegate;
  clearCallerUnlessRestoring();
  caller->purchaseFailed(productId, message);
}

void InAppHelper::productsReceived(QvArray<ProductData>* products) {
  // The caller stays in the slot, because a product list is not the answer to a purchase or a
  // restore.
  if (callerDelegate) callerDelegate->productsReceived(products);
}

void InAppHelper::productsRequestFailed(QvString*) {}

namespace {

// The restore is over: the caller hears it once and no longer waits.
template <class Tell>
void endRestore(InAppHelper& helper, Tell tell) {
  // The caller is copied first, since the next lines empty the slot. Both the flag and the slot
  // are reset before the call, so the caller can begin another purchase or restore from inside it.
  InAppPurchaseDelegate* caller = helper.callerDelegate;
  helper.restoring = false;
  helper.setDelegate(nullptr);
  if (caller) tell(caller);
}

}  // namespace

void InAppHelper::restoreFinished() {
  endRestore(*this, [](InAppPurchaseDelegate* caller) { caller->restoreFinished(); });
}

void InAppHelper::restoreFailed(QvString* message) {
  endRestore(*this, [message](InAppPurchaseDelegate* caller) { caller->restoreFailed(message); });
}

void InAppHelper::restoreCancelled() {
  endRestore(*this, [](InAppPurchaseDelegate* caller) { caller->restoreCancelled(); });
}
