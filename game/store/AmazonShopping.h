#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qvframework/resources/Loader.h"

class XMLNode;

namespace amazon_shopping {

// One merchandise product, copied by value wherever it goes.
struct ProductInfo {
  std::string asin;
  std::string title;
  std::string detailPageUrl;  // decoded, with the associate tag
  int32_t priceAmount = 0;    // in the currency's smallest unit
  std::string currencyCode;
  std::string formattedPrice;
  bool imageFlag = false;
  std::string imageLocalFile;  // the picture's file in the caches folder; empty until it is there
  std::string imageUrl;        // empty when the item has no usable picture
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
};

class Service;

class ServiceDelegate {
 public:
  virtual ~ServiceDelegate() = default;
  // A product's picture arrived.
  virtual void onProductUpdated(Service* service, const ProductInfo& product) = 0;
  // The queue ran empty, or there was nothing to request.
  virtual void onRequestsFinished(Service* service) = 0;
};

// Leading and trailing C-locale white space removed.
std::string trim(const std::string& text);
// Every "%" and two hexadecimal digits becomes the character of that byte's value (U+0000 to
// U+00FF, written as UTF-8); any other "%" stays.
std::string percentDecode(const std::string& text);
// The item's page with "/ref=TAG" before its query (a "?" added when it has none).
std::string detailPageWithTag(const std::string& encodedUrl, const std::string& tag);
// The products of an item-lookup reply, each with the picture nearest the target area; items
// lacking a required element are left out.
std::vector<ProductInfo> parseItemLookup(XMLNode* root, float targetWidth, float targetHeight, const std::string& tag);

// Fetches the merchandise products from the shopping endpoint ten ids at a time, then their
// pictures, one address at a time; everything is kept in the caches folder so that a launch
// without the network knows the products and resumes an unfinished queue.
class Service : public LoaderDelegate {
 public:
  static constexpr const char* kAssociateTag = "oipa4jey";
  static constexpr const char* kCacheFile = "amazon_shopping.json";
  static constexpr const char* kEndpointPath = "/onca/xml?";
  static constexpr std::size_t kIdsPerLookup = 10;

  // Made on first use, from the cache (an unfinished queue resumes at once).
  static Service* instance();
  // Tests: the next instance() starts again from the cache.
  static void resetInstance();
  // The shopping server ("http://127.0.0.1:8080"); none sends nothing and leaves the queue as it is.
  static void setServerUrl(const std::string& url);
  static void setTimeoutSeconds(float seconds);
  // The server's address followed by kEndpointPath.
  static std::string endpoint();

  void setDelegate(ServiceDelegate* delegate) { delegate_ = delegate; }
  // A new product set. While another set is still downloading it waits (the latest one only)
  // and starts once the queue has run empty.
  void requestProducts(const std::vector<std::string>& ids);
  const std::vector<ProductInfo>& getProducts() const { return products_; }
  void saveCache();
  // Starts the first queued address, or reports the end. While an address is loading it does
  // nothing: that reply moves the queue on.
  void startNextRequest();
  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* data, QvString* url, bool success) override;

  bool isBusy() const { return busy_; }
  // An address is being fetched.
  bool isLoading() const { return !loading_.empty(); }
  const std::vector<std::string>& pendingRequests() const { return pending_; }
  // Tests: the picture size the next instances aim at (negative: a quarter of the screen), and
  // a product list as a download would leave it.
  static void setTargetImageSize(float width, float height);
  void setProducts(std::vector<ProductInfo> products) { products_ = std::move(products); }

  ~Service() override;

 private:
  Service();
  void loadCache();
  // Clears the products and queues the lookups of ids.
  void startProductSet(const std::vector<std::string>& ids);
  void lookupFinished(QvData* data, const std::string& url);
  void pictureFinished(QvData* data, const std::string& url);
  // "merchandise ready products N pictures M": the queue ran empty.
  void traceReady() const;

  ServiceDelegate* delegate_ = nullptr;
  bool busy_ = false;
  Loader* loader_ = nullptr;    // retained
  std::string loading_;         // the address the loader is fetching; empty when none
  std::vector<std::string> pending_;
  std::vector<ProductInfo> products_;
  Json::Value cache_;
  std::vector<std::string> waitingSet_;  // a set asked for while another downloads
  float targetWidth_ = 0;
  float targetHeight_ = 0;
};

}  // namespace amazon_shopping
