/*
 * Looks up products by id, caches the XML replies and downloads a picture for each product, one
 * request at a time. requestProducts splits the ids into lookup URLs in pending_, startNextRequest
 * loads the front one, and loaderFinished passes the result to lookupFinished or pictureFinished,
 * which remove it and start the next. Pictures are queued only after the last lookup. cache_
 * records the requests, stored replies and a waiting set, so loadCache can take the work up again
 * at the next launch.
 */
#include "game/store/AmazonShopping.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

#include "platform/JsonText.h"
#include "platform/Log.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/gfx/ScreenMapping.h"

namespace amazon_shopping {

namespace {

// Where and how long the service asks, as the launch options say.
struct Settings {
  std::string serverUrl;
  float timeoutSeconds = 60.0f;
  float targetWidth = -1;  // below 0: a quarter of the screen
  float targetHeight = -1;
};

Settings& settings() {
  // Kept apart from the service, so the setters work before the first instance() and their values
  // survive resetInstance().
  static Settings values;
  return values;
}

std::unique_ptr<Service>& instanceSlot() {
  static std::unique_ptr<Service> service;
  return service;
}

QvString* qs(const std::string& text) { return QvString::createWithStdString(text); }

QvString* cachesPath(const std::string& name) { return QvNative::ApplicationFunctionality::getCachesPath(qs(name)); }

// The MD5 of the URL names the file of a reply or picture. loadCache recomputes it to find
// pictures, so a changed URL text means a different file.
std::string fileNameOf(const std::string& url) { return md5HexOfString(qs(url))->toStdString(); }

// A failed write is only logged: the products in memory stay usable for this run.
void writeCacheFile(const std::string& name, QvData* data) {
  if (!writeDataToFile(data, cachesPath(name), false)) Platform::logLine("merchandise: could not write " + name);
}

XMLNode* child(XMLNode* node, const char* name) { return node ? node->findChild(qs(name), false) : nullptr; }

// The text of the path of direct children; false when one of them is missing.
bool textAt(XMLNode* node, std::initializer_list<const char*> path, std::string& out) {
  // child passes a null through, so a break anywhere in the path ends as a null node. An element
  // that is present but has no text succeeds with an empty string.
  for (const char* name : path) node = child(node, name);
  if (!node) return false;
  out = node->text ? node->text->toStdString() : std::string();
  return true;
}

// A whole decimal number (a sign allowed); false for anything else.
bool parseInteger(const std::string& text, int32_t& out) {
  const std::string t = trim(text);
  if (t.empty() || t.size() > 10) return false;
  std::size_t used = 0;
  try {
    const long long value = std::stoll(t, &used);
    // stoll stops at the first character it can't use, so "12.5" consumes 2 of 4 characters and is
    // refused. "2147483648" passes the length check but exceeds int32_t. Text without digits
    // throws and ends in the catch.
    if (used != t.size() || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(value);
    return true;
  } catch (...) {
    return false;
  }
}

struct Picture {
  std::string url;
  int32_t width = 0;
  int32_t height = 0;
  float distance = std::numeric_limits<float>::max();
};

// Describes one picture size of an item. If a part is missing, unreadable or zero, the result
// keeps an empty URL and the largest distance, so any usable size beats it.
Picture pictureOf(XMLNode* item, const char* name, float targetArea) {
  Picture picture;
  XMLNode* node = child(item, name);
  std::string width, height, url;
  int32_t w = 0, h = 0;
  if (!textAt(node, {"Width"}, width) || !textAt(node, {"Height"}, height) || !textAt(node, {"URL"}, url) ||
      !parseInteger(width, w) || !parseInteger(height, h) || w == 0 || h == 0) {
    return picture;
  }
  picture.url = trim(url);
  picture.width = w;
  picture.height = h;
  // The fraction is cut off, so areas less than one unit from the target count as an exact match.
  picture.distance = std::fabs(std::trunc(static_cast<float>(w) * static_cast<float>(h) - targetArea));
  return picture;
}

bool isLookup(const std::string& url) {
  const std::size_t at = url.find(Service::kEndpointPath);
  // The endpoint path must begin at the first slash after the host. The + 3 steps over "://",
  // whose slashes would otherwise be found first. A URL with the path further along is treated as
  // a picture.
  const std::size_t scheme = url.find("://");
  return at != std::string::npos && (scheme == std::string::npos || url.find('/', scheme + 3) == at);
}

// The first bytes of a picture the card can show.
bool looksLikePicture(const QvData* data) {
  if (!data) return false;
  const std::string head = data->toStdString().substr(0, 8);
  // rfind with position 0 tests a prefix only. The signatures are those of PNG, JPEG and GIF, so
  // an error page delivered with a success status is not stored as a picture.
  return head.rfind("\x89PNG\r\n\x1a\n", 0) == 0 || head.rfind("\xff\xd8\xff", 0) == 0 || head.rfind("GIF8", 0) == 0;
}

Json::Value stringArray(const std::vector<std::string>& strings) {
  Json::Value array(Json::arrayValue);
  for (const std::string& s : strings) array.append(s);
  return array;
}

}  // namespace

std::string trim(const std::string& text) {
  static const char* const kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string percentDecode(const std::string& text) {
  const auto hexValue = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound ensures that both digits exist; a '%' nearer the end, or one followed by other
    // characters, is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int h = hexValue(text[i + 1]);
      const int l = hexValue(text[i + 2]);
      if (h >= 0 && l >= 0) {
        const unsigned value = static_cast<unsigned>(h * 16 + l);
        // The byte is taken as the character of that number.
        if (value < 0x80) {
          out += static_cast<char>(value);
        } else {
          // Writes the two-byte UTF-8 form: "%E9" is 233, which gives the bytes C3 and A9.
          out += static_cast<char>(0xC0 | (value >> 6));
          out += static_cast<char>(0x80 | (value & 0x3F));
        }
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Decodes the address and puts the tag between path and query: "/dp/X%3Fa%3Db" with tag "t" gives
// "/dp/X/ref=t?a=b". Without a query the result ends in "?".
std::string detailPageWithTag(const std::string& encodedUrl, const std::string& tag) {
  const std::string decoded = percentDecode(encodedUrl);
  const std::size_t question = decoded.find('?');
  const std::string path = decoded.substr(0, question);
  const std::string query = question == std::string::npos ? std::string() : decoded.substr(question + 1);
  return path + "/ref=" + trim(tag) + "?" + query;
}

std::vector<ProductInfo> parseItemLookup(XMLNode* root, float targetWidth, float targetHeight, const std::string& tag) {
  std::vector<ProductInfo> products;
  XMLNode* items = child(root, "Items");
  if (!items || !items->children) return products;
  const float targetArea = targetWidth * targetHeight;
  for (XMLNode* item : *items->children) {
    if (!item->name || item->name->toStdString() != "Item") continue;
    ProductInfo product;
    std::string page, amount;
    // An item lacking any of these elements, the new-offer price included, is left out. An amount
    // that is present but no number only sets the price to 0.
    if (!textAt(item, {"ASIN"}, product.asin) || !textAt(item, {"DetailPageURL"}, page) ||
        !textAt(item, {"ItemAttributes", "Title"}, product.title) ||
        !textAt(item, {"OfferSummary", "LowestNewPrice", "Amount"}, amount) ||
        !textAt(item, {"OfferSummary", "LowestNewPrice", "CurrencyCode"}, product.currencyCode) ||
        !textAt(item, {"OfferSummary", "LowestNewPrice", "FormattedPrice"}, product.formattedPrice)) {
      continue;
    }
    product.detailPageUrl = detailPageWithTag(page, tag);
    if (!parseInteger(amount, product.priceAmount)) product.priceAmount = 0;
    // The nearest area wins; on a tie the smaller picture, which comes first.
    Picture chosen = pictureOf(item, "SmallImage", targetArea);
    // With a 256 x 192 target the area is 49152. Pictures of 75 x 75, 160 x 160 and 500 x 500 are
    // 43527, 23552 and 200848 away, so the medium one is chosen. With no usable picture the
    // product is still listed, with an empty image URL.
    for (const char* name : {"MediumImage", "LargeImage"}) {
      Picture candidate = pictureOf(item, name, targetArea);
      if (candidate.distance < chosen.distance) chosen = candidate;
    }
    product.imageUrl = chosen.url;
    product.imageWidth = chosen.width;
    product.imageHeight = chosen.height;
    products.push_back(product);
  }
  return products;
}

Service* Service::instance() {
  std::unique_ptr<Service>& service = instanceSlot();
  if (!service) {
    // The slot is filled before loadCache runs, so a call to instance() from within it finds this
    // object instead of building a second.
    service.reset(new Service());
    service->loadCache();
  }
  return service.get();
}

void Service::resetInstance() { instanceSlot().reset(); }

void Service::setServerUrl(const std::string& url) { settings().serverUrl = url; }

void Service::setTimeoutSeconds(float seconds) { settings().timeoutSeconds = seconds; }

std::string Service::endpoint() { return settings().serverUrl + kEndpointPath; }

Service::Service() {
  // The target size is read once, here; a later setTargetImageSize takes effect with the next
  // instance. Server address and timeout are read at each request instead.
  const ScreenMapping& screen = ScreenMapping::current();
  const Settings& given = settings();
  targetWidth_ = given.targetWidth >= 0 ? given.targetWidth : screen.screenSize.x / 4;
  targetHeight_ = given.targetHeight >= 0 ? given.targetHeight : screen.screenSize.y / 4;
}

Service::~Service() {
  if (loader_) {
    // The delegate is cleared before the release because the loader may live on elsewhere and must
    // not call back into a destroyed service.
    loader_->delegate = nullptr;
    qvRelease(loader_);
  }
}

void Service::setTargetImageSize(float width, float height) {
  settings().targetWidth = width;
  settings().targetHeight = height;
}

void Service::loadCache() {
  QvData* bytes = QvData::createWithContentsOfFile(cachesPath(kCacheFile));
  if (!bytes || bytes->length() == 0) return;
  std::string error;
  if (!Platform::parseJson(bytes->toStdString(), cache_, error) || !cache_.isObject()) {
    Platform::logLine("merchandise: " + std::string(kCacheFile) + " is unreadable, starting empty");
    // The parser may have left a partial value, or valid JSON of another kind, so the cache is
    // reset before anything looks up a member.
    cache_ = Json::Value();
    return;
  }
  // Products are not stored themselves but parsed again from the saved replies, so they follow the
  // current target size. A reply file that is gone or unreadable is skipped.
  for (const Json::Value& name : cache_["xmls"]) {
    if (!name.isString()) continue;
    QvData* reply = QvData::createWithContentsOfFile(cachesPath(name.asString()));
    auto document = XMLDocument::create();
    if (!reply || !document->parseData(reply) || !document->root) continue;
    for (ProductInfo& product : parseItemLookup(document->root, targetWidth_, targetHeight_, kAssociateTag)) {
      products_.push_back(product);
    }
  }
  for (ProductInfo& product : products_) {
    // A picture counts as local only if its file is there; otherwise imageLocalFile stays empty.
    if (!product.imageUrl.empty() && fileExists(cachesPath(fileNameOf(product.imageUrl)))) {
      product.imageLocalFile = fileNameOf(product.imageUrl);
    }
  }
  for (const Json::Value& url : cache_["requests"]) {
    if (url.isString()) pending_.push_back(url.asString());
  }
  for (const Json::Value& id : cache_["waiting"]) {
    if (id.isString()) waitingSet_.push_back(id.asString());
  }
  startNextRequest();
}

void Service::traceReady() const {
  std::size_t pictured = 0;
  for (const ProductInfo& product : products_) pictured += product.imageLocalFile.empty() ? 0 : 1;
  RoadTrace::line("merchandise ready products " + std::to_string(products_.size()) + " pictures " + std::to_string(pictured));
}

void Service::saveCache() {
  QvData* data = QvData::createWithStdString(Platform::compactJson(cache_));
  writeCacheFile(kCacheFile, data);
}

void Service::requestProducts(const std::vector<std::string>& ids) {
  if (busy_) {
    // The newer set waits for the running one, kept in the cache so a launch still fetches it.
    if (ids.empty()) return;
    // Only the latest set is kept: a further call while busy replaces the one waiting, and an
    // empty list leaves it alone.
    waitingSet_ = ids;
    if (!cache_.isObject()) cache_ = Json::Value(Json::objectValue);
    cache_["waiting"] = stringArray(ids);
    saveCache();
    return;
  }
  if (ids.empty()) {
    if (delegate_) delegate_->onRequestsFinished(this);
    return;
  }
  startProductSet(ids);
  // Saved before the first load, so the queue is on disk if the program ends during it.
  saveCache();
  startNextRequest();
}

// Drops the old products, queue and waiting set, and with the new cache_ the record of stored
// replies. With n ids per lookup, 2n + 1 ids make three requests, the last with one id.
void Service::startProductSet(const std::vector<std::string>& ids) {
  products_.clear();
  pending_.clear();
  waitingSet_.clear();
  cache_ = Json::Value();
  cache_["requests"] = Json::Value(Json::arrayValue);
  for (std::size_t first = 0; first < ids.size(); first += kIdsPerLookup) {
    std::string joined;
    for (std::size_t i = first; i < ids.size() && i < first + kIdsPerLookup; ++i) {
      // Each id is encoded by itself, so the commas between them stay plain separators.
      joined += (i == first ? "" : ",") + queryValueEncode(ids[i]);
    }
    const std::string url = endpoint() + "ItemId=" + joined +
                            "&Operation=ItemLookup&ResponseGroup=Images,ItemIds,Offers,ItemAttributes"
                            "&Service=AWSECommerceService";
    pending_.push_back(url);
    cache_["requests"].append(url);
  }
}

void Service::startNextRequest() {
  if (!loading_.empty()) return;
  if (pending_.empty()) {
    busy_ = false;
    if (!waitingSet_.empty()) {
      // Must be a copy: startProductSet clears waitingSet_ while it still needs the ids it was
      // given by reference.
      const std::vector<std::string> ids = waitingSet_;
      requestProducts(ids);
      return;
    }
    traceReady();
    // busy_ is already false here, so the delegate may request another set from this call and have
    // it started directly.
    if (delegate_) delegate_->onRequestsFinished(this);
    return;
  }
  // Stays set until the queue is empty, even if a failure stops it or no server is configured;
  // sets requested meanwhile go to waitingSet_.
  busy_ = true;
  if (settings().serverUrl.empty()) return;
  if (!loader_) {
    loader_ = qvRetain(Loader::create());
    loader_->asynchronous = true;
    loader_->delegate = this;
  }
  loader_->timeout = settings().timeoutSeconds;
  // Recorded before the load starts, since loaderFinished compares it with the front of the queue.
  loading_ = pending_.front();
  loader_->loadUrl(qs(loading_));
}

void Service::loaderFinished(QvData* data, QvString*, bool success) {
  const std::string url = loading_;
  // Cleared first, because startNextRequest does nothing while it is set. A result that no longer
  // matches the front of the queue is ignored.
  loading_.clear();
  if (url.empty() || pending_.empty() || pending_.front() != url) return;
  if (isLookup(url)) {
    // A failed or unreadable lookup stops the queue; the next resume asks again.
    if (success) lookupFinished(data, url);
    return;
  }
  if (success) {
    pictureFinished(data, url);
    return;
  }
  // A picture the server says it does not have is passed over (the card keeps its shine); any
  // other failure stops the queue until the next resume.
  const int32_t status = loader_ ? loader_->status : 0;
  // A 404 drops this picture and goes on; a 500 or a timeout leaves it at the front to be tried
  // again.
  if (status >= 400 && status < 500) {
    pending_.erase(pending_.begin());
    startNextRequest();
  }
}

void Service::lookupFinished(QvData* data, const std::string& url) {
  auto document = XMLDocument::create();
  // An unreadable reply leaves pending_ and cache_ untouched, so the same lookup stays first in
  // line.
  if (!data || !document->parseData(data) || !document->root) return;
  for (ProductInfo& product : parseItemLookup(document->root, targetWidth_, targetHeight_, kAssociateTag)) {
    products_.push_back(product);
  }
  const std::string name = fileNameOf(url);
  writeCacheFile(name, data);
  if (!cache_.isObject()) cache_ = Json::Value(Json::objectValue);
  cache_["xmls"].append(name);
  Json::Value rest(Json::arrayValue);
  const Json::Value& requests = cache_["requests"];
  // Copies all but the first entry, which is the lookup just answered, to keep the stored list in
  // step with pending_.
  for (Json::ArrayIndex i = 1; i < requests.size(); ++i) rest.append(requests[i]);
  cache_["requests"] = rest;
  pending_.erase(pending_.begin());
  if (pending_.empty()) {
    for (const ProductInfo& product : products_) {
      if (product.imageUrl.empty()) continue;
      pending_.push_back(product.imageUrl);
      cache_["requests"].append(product.imageUrl);
    }
  }
  // Saved with the pictures queued, so that a launch after a kill still fetches them.
  saveCache();
  startNextRequest();
}

void Service::pictureFinished(QvData* data, const std::string& url) {
  // Removed whether or not the bytes are a picture, so a bad one is not asked for again in this
  // run.
  pending_.erase(pending_.begin());
  if (looksLikePicture(data)) {
    const std::string name = fileNameOf(url);
    writeCacheFile(name, data);
    // Stored replies purged while the queue survived leave pictures of no product: nobody hears.
    for (ProductInfo& product : products_) {
      if (product.imageUrl != url) continue;
      product.imageLocalFile = name;
      // busy_ is still set, so a requestProducts from the delegate is put aside and can't clear
      // products_ under this reference.
      if (delegate_) delegate_->onProductUpdated(this, product);
      break;
    }
  } else {
    Platform::logLine("merchandise: " + url + " is no picture");
  }
  startNextRequest();
}

}  // namespace amazon_shopping
