/*
 * Gives a store test a clean sales model and server configuration, and helpers that write signed
 * store files, parse documents, stop the clock and set amounts. The base fixture is set up first
 * and torn down last, so the shared instances are reset while it is still in place.
 */
#include "tests/game/store/StoreModelSupport.h"

#include "game/resources/SigningSecret.h"
#include "game/social/ServerConfigManager.h"
#include "game/store/PurchaseHelper.h"
#include "platform/Paths.h"
#include "platform/FileSystem.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/resources/SignedXml.h"

void StoreModelTest::SetUp() {
  StoreTest::SetUp();
  PurchaseHelper::init();
  StoreSales::instance()->reset();
  ServerConfigManager::resetInstance();
}

void StoreModelTest::TearDown() {
  // The sales model is shared by the whole process, so it is reset after the test as well as
  // before it; sales loaded here would otherwise still be known to a later test.
  StoreSales::instance()->reset();
  ServerConfigManager::resetInstance();
  StoreTest::TearDown();
}

std::string StoreModelTest::signedBody(const std::string& body) { return signXmlBody(Krel2::kConfigSigningSecret, body); }

void StoreModelTest::installCachesStore(const std::string& bytes) const {
  Platform::writeFileAtomically(cachesPathForName(U"store.xml"_qs)->toStdString(), bytes);
}

void StoreModelTest::installBundleStore(const std::string& bytes) const {
  Platform::writeFileAtomically(bundleDir.file("store.xml"), bytes);
}

XMLNode* StoreModelTest::parse(const std::string& text) {
  XMLDocument* document = XMLDocument::create();  // the test's pool holds it until TearDown
  EXPECT_TRUE(document->parseBytes(text.data(), text.size())) << text;
  return document->root;
}

void StoreModelTest::setClockSeconds(double seconds) { QvF::Clock::setVirtual(seconds); }

void StoreModelTest::setCoins(int32_t coins) { PurchaseHelper::setAmount(item("coins"), coins); }

int32_t StoreModelTest::amountOf(const std::string& shortKey) { return PurchaseHelper::getAmount(item(shortKey)); }
