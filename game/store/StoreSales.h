#pragma once

#include <cstdint>
#include <vector>

class QvString;

// Told when sales start, end or are bought.
class StoreSalesListener {
 public:
  virtual ~StoreSalesListener() = default;
  virtual void onSalesChanged() = 0;
};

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

  // The sales running now and the special sales active now (none before the store's
  // configuration arrives).
  int32_t countRunningSales() const { return 0; }
  int32_t countActiveSpecials() const { return 0; }

  void addListener(StoreSalesListener* listener);
  void removeListener(StoreSalesListener* listener);
  // Every listener hears that the sales changed.
  void notifySalesChanged();

  // Start and finish of the sale, seconds since 1970.
  void setHardcodedSaleWindow(int32_t sale, int64_t start, int64_t finish);

 private:
  std::vector<StoreSalesListener*> listeners_;
};
