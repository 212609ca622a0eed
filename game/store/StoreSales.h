#pragma once

#include <cstdint>

// The store's sales. (A first cut: the window of a hard-coded sale, which the coin-spender
// reminder opens.)
class StoreSales {
 public:
  static StoreSales* instance();

  // Start and finish of the sale, seconds since 1970.
  void setHardcodedSaleWindow(int32_t sale, int64_t start, int64_t finish);
};
