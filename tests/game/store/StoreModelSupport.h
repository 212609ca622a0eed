#pragma once

#include <string>

#include "game/store/StoreSales.h"
#include "tests/game/store/StoreTestSupport.h"

class XMLNode;

// A store test whose sales model starts empty, with helpers for store configurations: signed
// copies in the caches folder or the bundle, and documents parsed for the test's process.
class StoreModelTest : public StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::string signedBody(const std::string& body);
  void installCachesStore(const std::string& bytes) const;
  void installBundleStore(const std::string& bytes) const;
  // The root of a parsed document (kept until the test ends).
  static XMLNode* parse(const std::string& text);
  // The engine clock stopped at this many seconds since 1970.
  static void setClockSeconds(double seconds);
  static void setCoins(int32_t coins);
  static int32_t amountOf(const std::string& shortKey);

  static StoreSales* sales() { return StoreSales::instance(); }
};
