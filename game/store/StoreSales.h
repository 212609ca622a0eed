#pragma once

#include <cstdint>

class QvString;

// The store's sales. (A first cut: the window of a hard-coded sale, which the coin-spender
// reminder opens; the sales of the store configuration come with the store, so none runs yet.)
class StoreSales {
 public:
  struct Sale {
    int32_t count = 0;
  };

  static StoreSales* instance();

  // The first running sale not yet bought that applies to the product; null for none.
  const Sale* findRunningSaleFor(QvString* shortKey);

  // Start and finish of the sale, seconds since 1970.
  void setHardcodedSaleWindow(int32_t sale, int64_t start, int64_t finish);
};
