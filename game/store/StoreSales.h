#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"

class BaseElement;
class FileFetcher;
class QvString;
class TimerElementDelegate;
class XMLNode;

// Told when sales start, end or are bought.
class StoreSalesListener {
 public:
  virtual ~StoreSalesListener() = default;
  virtual void onSalesChanged() = 0;
};

class StoreSalesDelegate;

// The sales the store configuration announces: timed sales ("sales"), sales whose window the game
// opens itself ("enableableSales", windows kept in the preferences) and special offers with a
// picture ("special"). Every sale is bought at most once per unique id. Main thread only.
class StoreSales {
 public:
  class Sale : public QvObject {
   public:
    static Sale* create();
    void dealloc() override;
    // Reads the attributes; false when "percent" or "action" is missing (the sale is skipped).
    virtual bool initWithXMLNode(XMLNode* node);

    // start <= now < finish, on the engine clock in whole seconds.
    bool isRunning() const;
    // False for a one-time item (hat, skin, trace, set) the player already has.
    bool isApplicable() const;
    bool wasBought() const;
    // Running, applicable and not bought.
    bool isActive() const;
    // Every sale of this unique id counts as bought from now on, also in later runs.
    void markBought();
    // The percent and "SALE" (or "FREE") into the card's "_sale_size" and "_sale", and, once less
    // than a day is left, the countdown into "_time" and the mark into "sale_mark".
    void addSaleBadge(BaseElement* visual, TimerElementDelegate* countdownListener);

    int32_t cost = -1;   // coins while running; -1: bought through the platform store
    int32_t count = 0;   // what the card shows and the purchase grants while running
    QvString* percent = nullptr;  // retained: the badge text
    QvString* action = nullptr;   // retained: the short product key on sale
    int64_t timestampStart = -1;
    int64_t timestampFinish = -1;
    int32_t id = 0;
    int32_t uniqueId = -1;
    QvString* boughtKey = nullptr;  // retained: "SALE_UNIQUE_ID_%1_BOUGHT"
  };

  class SpecialSale : public Sale {
   public:
    static SpecialSale* create();
    void dealloc() override;
    bool initWithXMLNode(XMLNode* node) override;
    // The picture's name for the current resolution class ("offer_640x960.png"); empty without one.
    QvString* getImageFileName() const;
    // The same for a resolution class: "_320x480" (1), "_1200x1600" (4), "_1536x2048" (5), else
    // "_640x960", before the last '.'; a name without one unchanged.
    static QvString* imageFileNameFor(const QvString* image, int32_t resolutionClass);

    QvString* title = nullptr;  // retained, null when absent
    QvString* desc = nullptr;   // retained, null when absent
    QvString* image = nullptr;  // retained, empty when absent
  };

  static constexpr const char* kImagePath = "/data/krel2/sales_images/%1";

  static StoreSales* instance();

  // Rebuilds both lists from the configuration and fetches the pictures that are missing.
  void loadFromStoreXML(XMLNode* root);
  // Tests: empty lists, no delegate, no picture fetcher (as at the start of a run).
  void reset();

  void setDelegate(StoreSalesDelegate* delegate) { delegate_ = delegate; }
  StoreSalesDelegate* getDelegate() const { return delegate_; }

  // The sales (specials apart) that are running, applicable and not bought, in list order.
  QvArray<Sale>* getRunningSales() const;
  int32_t countRunningSales() const;
  int32_t countActiveSpecials() const;
  // The first running, applicable, not bought sale of the short key; null for none.
  Sale* findRunningSaleFor(const QvString* shortKey) const;
  // The first sale of that id, whatever its state.
  Sale* findSaleById(int32_t id) const;
  const QvArray<Sale>* getSales() const { return sales_; }
  const QvArray<SpecialSale>* getSpecials() const { return specials_; }
  // The fetcher of the special offers' pictures, once one was needed.
  FileFetcher* getImageFetcher() const { return imageFetcher_; }

  // Opens the window of the enableable sale with this id (0 does nothing); the window is kept for
  // later loads even when no loaded sale has the id.
  void setHardcodedSaleWindow(int32_t id, int64_t start, int64_t finish);
  // The window from now for the given seconds.
  void startSaleNow(int32_t id, int32_t seconds);

  void addListener(StoreSalesListener* listener);
  void removeListener(StoreSalesListener* listener);
  // Every listener hears that the sales changed.
  void notifySalesChanged();

 private:
  void fetchMissingImages();

  StoreSalesDelegate* delegate_ = nullptr;  // not retained
  std::vector<StoreSalesListener*> listeners_;
  QvArray<Sale>* sales_ = QvArray<Sale>::newArray();                // enableable first, then timed
  QvArray<SpecialSale>* specials_ = QvArray<SpecialSale>::newArray();
  FileFetcher* imageFetcher_ = nullptr;  // retained for the run
};

class StoreSalesDelegate {
 public:
  virtual ~StoreSalesDelegate() = default;
  virtual void onSaleBought(StoreSales::Sale* sale) = 0;
};
