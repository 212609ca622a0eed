// Store configurations (the downloaded copy is signed, but its body is what the server sends):
// the tree built from any XML, read into the categories and sales, every item priced, counted and
// bought. Buying never pays the player, and whatever the file says the coins never grow.
#include <cstddef>
#include <cstdint>

#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/RemoteStoreConfig.h"
#include "game/store/StoreXMLParser.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/fuzz/StoreFuzzSupport.h"

namespace {

void setUpOnce() {
  static char folder[] = "/tmp/krel2-fuzz-store-XXXXXX";
  setUpStoreOnce(folder);
}

void buyAll(StoreAbstractElement* item) {
  item->getFreeCount();
  const int32_t before = QvCoinsHelper::getCoins();
  item->buy(nullptr);
  if (QvCoinsHelper::getCoins() > before) __builtin_trap();  // a purchase paid the player
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  setUpOnce();
  PurchaseHelper::setAmount(makeProductId(QvString::createWithUtf8("coins", -1)), 100000);
  XMLDocument* document = XMLDocument::create();
  if (document->parseBytes(reinterpret_cast<const char*>(bytes), size) && document->root) {
    auto* parser = new StoreXMLParser();
    parser->xmlLoaderFinished(document->root, nullptr, true);
    for (StoreCategory* category : *parser->getCategories()) {
      for (StoreSubcategory* subcategory : *category->subcategories) {
        for (StoreElement* element : *subcategory->getElements()) buyAll(element);
        for (StoreCustom* custom : *subcategory->getCustoms()) buyAll(custom);
        subcategory->removeFinishedSales();
      }
    }
    StoreSales* sales = StoreSales::instance();
    sales->countRunningSales();
    sales->countActiveSpecials();
    for (StoreSales::SpecialSale* special : *sales->getSpecials()) special->getImageFileName();
    RemoteStoreConfig config;
    config.apply(document->root);
    parser->release();
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
