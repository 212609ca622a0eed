/*
 * Runs the shopping service, its provider and its configuration against a local HTTP server that
 * plays both the lookup and the picture addresses. Ids handed to requestProducts become queued
 * lookups, the XML replies become products, and their picture addresses join the same queue until
 * it runs empty. The service keeps its replies and queue in amazon_shopping.json, so a test
 * imitates a relaunch by resetting the instance and making it again. Handlers and tests share the
 * recorded requests and the planned answers under one mutex, and tests pump the main thread to let
 * replies be handled.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/prefs/PreferenceKeys.h"
#include "game/store/AmazonShopping.h"
#include "game/store/AmazonShoppingProvider.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/CachesPath.h"
#include "tests/game/store/StoreModelSupport.h"
#include "tests/qvframework/resources/LocalHttpServer.h"

namespace {

using amazon_shopping::ProductInfo;
using amazon_shopping::Service;
using ::testing::ElementsAre;

// Hears the service.
struct Heard : amazon_shopping::ServiceDelegate {
  // Keeps the ids in the order of the news, so a test can check order and repeats as well as
  // arrival.
  void onProductUpdated(Service*, const ProductInfo& product) override { pictures.push_back(product.asin); }
  void onRequestsFinished(Service*) override { ++finished; }
  std::vector<std::string> pictures;
  int finished = 0;
};

// Builds one complete item with square pictures of 75, 160 and 500, named by id and side, such as
// ID-100_160.png. The page address carries its query encoded, %3Fx%3D1 for ?x=1, so the service
// has to decode it before it can place the tag.
std::string itemXml(const std::string& id, const std::string& base) {
  std::string xml = "<Item><ASIN>" + id + "</ASIN><DetailPageURL>" + base + "/page/" + id +
                    "%3Fx%3D1</DetailPageURL>";
  for (const auto& [element, side] : {std::pair<const char*, int>{"SmallImage", 75}, {"MediumImage", 160}, {"LargeImage", 500}}) {
    const std::string s = std::to_string(side);
    xml += std::string("<") + element + "><URL>" + base + "/img/" + id + "_" + s + ".png</URL><Height>" + s +
           "</Height><Width>" + s + "</Width></" + element + ">";
  }
  return xml + "<ItemAttributes><Title>Goods " + id + "</Title></ItemAttributes><OfferSummary><LowestNewPrice>"
               "<Amount>500</Amount><CurrencyCode>USD</CurrencyCode><FormattedPrice>$5.00</FormattedPrice>"
               "</LowestNewPrice></OfferSummary></Item>";
}

class AmazonShoppingTest : public StoreModelTest {
 protected:
  // The address, time-out and target size are static settings of the service, so they are in place
  // before a test makes an instance. The country is fixed to GB because the offer depends on it.
  void SetUp() override {
    StoreModelTest::SetUp();
    savedCountry_ = QvNative::getCountryCode()->toStdString();
    Platform::setCountryCode("GB");
    Service::setServerUrl(server.url(""));
    Service::setTimeoutSeconds(5);
    Service::setTargetImageSize(160, 284);
  }
  // Registers the two handlers on the server. They read the planned answers at the time of each
  // request, so a test can change them between requests without touching the routes.
  void routes(LocalHttpServer& target) {
    target.server.Get("/onca/xml", [this](const httplib::Request& request, httplib::Response& response) {
      // Picture and page addresses are built from the Host header, which leads the service back to
      // this same server whatever port it has.
      const std::string base = "http://" + request.get_header_value("Host");
      std::string body;
      int status = 200;
      int delay = 0;
      {
        // The plan is copied under the lock and the delay is slept outside it. Sleeping with the
        // lock held would block lookups() and setLookup() in the test for as long as the reply is
        // held back.
        std::lock_guard<std::mutex> lock(mutex_);
        lookups_.push_back(request.target);
        status = lookupStatus_;
        body = lookupBody_;
        delay = lookupDelayMs_;
      }
      if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      // An empty body asks for a generated reply with one item per requested id. The status is
      // applied separately, so setLookup(500) sends well-formed items and the status alone marks
      // the failure.
      if (body.empty()) {
        body = "<ItemLookupResponse><Items><Request><IsValid>True</IsValid></Request>";
        // The added comma closes the last id, so the loop needs no special case: "A1,A2," gives A1
        // from 0 to 2, then A2 from 3 to 5, and the search from 6 finds nothing and ends.
        std::string ids = request.get_param_value("ItemId") + ",";
        for (std::size_t at = 0, comma; (comma = ids.find(',', at)) != std::string::npos; at = comma + 1) {
          body += itemXml(ids.substr(at, comma - at), base);
        }
        body += "</Items></ItemLookupResponse>";
      }
      response.status = status;
      response.set_content(body, "text/xml");
    });
    // The captured name leaves out .png, so badPictures_ is keyed by names such as A1_160. The
    // request is recorded before the bad answer is looked up, so failed pictures are counted too.
    target.server.Get(R"(/img/([^/]+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
      const std::string name = request.matches[1];
      std::lock_guard<std::mutex> lock(mutex_);
      pictures_.push_back(name);
      const auto bad = badPictures_.find(name);
      if (bad != badPictures_.end()) {
        response.status = bad->second.first;
        response.set_content(bad->second.second, "text/html");
        return;
      }
      // A good picture is the eight-byte PNG signature followed by its own name. The name lets a
      // test tell from the stored file which picture was saved.
      response.set_content(std::string("\x89PNG\r\n\x1a\n", 8) + name, "image/png");
    });
  }
  // Undoes the static settings and puts the country back, since they outlive the fixture and would
  // otherwise shape the next test.
  void TearDown() override {
    Service::setServerUrl("");
    Service::setTimeoutSeconds(60);
    Service::setTargetImageSize(-1, -1);
    AmazonShoppingProvider::resetInstance();
    Platform::setCountryCode(savedCountry_);
    StoreModelTest::TearDown();
  }

  // A service as a launch makes it, heard by this test, aiming at 160 x 284 pictures.
  Service* launchService() {
    // Without the reset, instance() would hand back the service already running, and nothing would
    // be read again from the caches.
    Service::resetInstance();
    Service* service = Service::instance();
    service->setDelegate(&heard);
    return service;
  }
  // Pumps until the service is idle. A failed lookup leaves the service busy with a stopped queue,
  // so tests of failures wait on isLoading instead.
  static bool settle(Service* service) {
    return pumpMainThreadUntil([service] { return !service->isBusy(); });
  }
  // ids(3) gives ID-100, ID-101, ID-102. The hyphen matters: it shows in the request whether ids
  // are encoded.
  static std::vector<std::string> ids(int count) {
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) made.push_back("ID-" + std::to_string(100 + i));
    return made;
  }
  static std::vector<std::string> asins(const std::vector<ProductInfo>& products) {
    std::vector<std::string> out;
    for (const ProductInfo& product : products) out.push_back(product.asin);
    return out;
  }
  // Returns a copy taken under the lock, because the handlers may add to the list meanwhile. The
  // entries are the raw targets, with their escapes still in place.
  std::vector<std::string> lookups() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lookups_;
  }
  std::vector<std::string> pictures() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pictures_;
  }
  // The plan holds for all later lookups until the next call. Leaving out the body and delay sets
  // them back to a generated reply sent at once.
  void setLookup(int status, const std::string& body = "", int delayMs = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    lookupStatus_ = status;
    lookupBody_ = body;
    lookupDelayMs_ = delayMs;
  }
  void setBadPicture(const std::string& name, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    badPictures_[name] = {status, body};
  }
  // Reads the service's stored state as it stands on disk. A missing file is parsed as empty text,
  // and the parse result is not checked here.
  static Json::Value cacheJson() {
    Json::Value value;
    std::string error;
    const std::optional<std::string> text = Platform::readFile(cachesPathForName(U"amazon_shopping.json"_qs)->toStdString());
    Platform::parseJson(text.value_or(""), value, error);
    return value;
  }
  // The countries are pasted in as raw XML, so a test can pass the form for all countries or a
  // list. The closing <p/> has no id and must not turn into a product.
  static std::string configXml(const std::string& edition, const std::string& countries, int products) {
    std::string xml = "<response><parameters><krel2_amazon_shopping edition='" + edition + "'><products>";
    for (const std::string& id : ids(products)) xml += "<p id='" + id + "'/>";
    return xml + "<p/></products>" + countries + "</krel2_amazon_shopping></parameters></response>";
  }

  LocalHttpServer server{[this](LocalHttpServer& target) { routes(target); }};
  Heard heard;

 private:
  std::string savedCountry_;
  // Guards the fields below it, which the server's handlers use on their own threads while the
  // test reads or changes them.
  std::mutex mutex_;
  std::vector<std::string> lookups_;
  std::vector<std::string> pictures_;
  int lookupStatus_ = 200;
  std::string lookupBody_;
  int lookupDelayMs_ = 0;
  // Maps a picture name without its extension to the status and body sent in place of the picture.
  std::map<std::string, std::pair<int, std::string>> badPictures_;
};

// Follows the whole path once: 23 ids make lookups of 10, 10 and 3, then one picture for each
// product. The later half checks that a relaunch restores the result from disk.
TEST_F(AmazonShoppingTest, IdsGoTenToALookupInOrderThenEveryProductsNearestPictureArrives) {
  Service* service = launchService();
  service->requestProducts(ids(23));
  ASSERT_TRUE(settle(service));
  const std::vector<std::string> asked = lookups();
  ASSERT_EQ(asked.size(), 3u);
  // The ids are encoded ("-" is written %2D), the commas between them are not.
  EXPECT_EQ(asked[0], "/onca/xml?ItemId=ID%2D100,ID%2D101,ID%2D102,ID%2D103,ID%2D104,ID%2D105,ID%2D106,ID%2D107,"
                      "ID%2D108,ID%2D109&Operation=ItemLookup&ResponseGroup=Images,ItemIds,Offers,ItemAttributes"
                      "&Service=AWSECommerceService");
  EXPECT_NE(asked[1].find("ItemId=ID%2D110,"), std::string::npos);
  EXPECT_NE(asked[2].find("ItemId=ID%2D120,ID%2D121,ID%2D122&"), std::string::npos);

  EXPECT_EQ(asins(service->getProducts()), ids(23));
  const ProductInfo& first = service->getProducts()[0];
  EXPECT_EQ(first.detailPageUrl, server.url("/page/ID-100/ref=oipa4jey?x=1"));
  // Of the sides 75, 160 and 500, the medium picture is the nearest to the 160 x 284 target.
  EXPECT_EQ(first.imageUrl, server.url("/img/ID-100_160.png"));
  EXPECT_EQ(first.priceAmount, 500);
  EXPECT_EQ(first.formattedPrice, "$5.00");
  EXPECT_EQ(pictures().size(), 23u) << "the medium picture of each product, after the lookups";
  EXPECT_EQ(heard.pictures, ids(23));
  EXPECT_EQ(heard.finished, 1);
  EXPECT_FALSE(first.imageLocalFile.empty());
  const std::optional<std::string> bytes =
      Platform::readFile(cachesPathForName(QvString::createWithStdString(first.imageLocalFile))->toStdString());
  ASSERT_TRUE(bytes.has_value());
  // Skips the eight signature bytes and compares the name the server wrote behind them.
  EXPECT_EQ(bytes->substr(8), "ID-100_160");
  EXPECT_EQ(cacheJson()["xmls"].size(), 3u);

  // A launch knows the products and their pictures from the caches without asking again for them.
  launchService();
  // Read before any pumping, so the products must already be back from the cache. The service and
  // first variables belong to the instance that was reset and are not used from here on.
  EXPECT_EQ(asins(Service::instance()->getProducts()), ids(23));
  EXPECT_FALSE(Service::instance()->getProducts()[22].imageLocalFile.empty());
  ASSERT_TRUE(settle(Service::instance()));
  EXPECT_EQ(lookups().size(), 3u);
}

// The escapes are decoded first, and then the trimmed tag goes before the first question mark. So
// a%3fb?c becomes a?b?c and splits after a. Without a query a bare question mark still follows the
// tag, broken escapes such as %zz stay as they are, and a lone %E9 comes out as UTF-8.
TEST_F(AmazonShoppingTest, TheDetailPageGetsTheTagBeforeItsDecodedQuery) {
  struct Case {
    const char* reply;
    const char* page;
  };
  const Case cases[] = {
      {"http://shop.example/p/K1%3FSubscriptionId%3Dk%26linkCode%3Dxm2", "http://shop.example/p/K1/ref=oipa4jey?SubscriptionId=k&linkCode=xm2"},
      {"http://shop.example/p/K1", "http://shop.example/p/K1/ref=oipa4jey?"},
      {"http://shop.example/a%3fb?c", "http://shop.example/a/ref=oipa4jey?b?c"},
      {"http://shop.example/100%/x%zz%4", "http://shop.example/100%/x%zz%4/ref=oipa4jey?"},
      {"http://shop.example/caf%E9", "http://shop.example/caf\xc3\xa9/ref=oipa4jey?"},
  };
  for (const Case& c : cases) EXPECT_EQ(amazon_shopping::detailPageWithTag(c.reply, "  oipa4jey\t"), c.page) << c.reply;

  struct Address {
    const char* url;
    bool opens;
  };
  // An address opens only with http or https, in either letter case, and something after the
  // slashes. Other schemes and an address without a scheme are refused.
  const Address addresses[] = {{"https://shop.example/p", true}, {"HTTP://shop.example/p", true},
                               {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
                               {"http://", false},              {"shop.example/p", false}};
  for (const Address& a : addresses) EXPECT_EQ(isWebAddress(a.url), a.opens) << a.url;
}

TEST_F(AmazonShoppingTest, ItemsLackingARequiredChildAreLeftOutAndThePictureNearestTheTargetIsChosen) {
  const std::string price = "<OfferSummary><LowestNewPrice><Amount>1999</Amount><CurrencyCode>EUR</CurrencyCode>"
                            "<FormattedPrice>EUR 19,99</FormattedPrice></LowestNewPrice></OfferSummary>";
  const auto picture = [](const char* element, const char* w, const char* h, const char* url) {
    return std::string("<") + element + "><URL> " + url + " </URL><Width>" + w + "</Width><Height>" + h + "</Height></" +
           element + ">";
  };
  // Makes a complete item and, on request, cuts out one element with its content. The 3 counts the
  // characters of "</" and ">", so for ASIN the cut runs to the end of </ASIN>.
  const auto item = [&](const std::string& id, const std::string& pictures, const std::string& without = "") {
    std::string xml = "<Item><ASIN>" + id + "</ASIN><DetailPageURL>http://s/" + id + "</DetailPageURL>" + pictures +
                      "<ItemAttributes><Title>T " + id + "</Title></ItemAttributes>" + price + "</Item>";
    if (!without.empty()) {
      const std::size_t at = xml.find("<" + without + ">");
      xml.erase(at, xml.find("</" + without + ">") + without.size() + 3 - at);
    }
    return xml;
  };
  const std::string sizes = picture("SmallImage", "75", "75", "s") + picture("MediumImage", "160", "160", "m") +
                            picture("LargeImage", "500", "500", "l");
  std::string xml = "<R><Items><Request/>" + item("A", sizes);
  for (const char* missing : {"ASIN", "DetailPageURL", "Title", "Amount", "CurrencyCode", "FormattedPrice"}) {
    xml += item(std::string("no-") + missing, sizes, missing);
  }
  // Both pictures are equally near, and the earlier one, the small, is expected to win.
  xml += item("tie", picture("SmallImage", "100", "100", "s") + picture("MediumImage", "100", "100", "m"));
  // The medium picture has no width and must not be chosen. Of the others 75 beats 300, although
  // 300 is closer to the target height of 284: the widths differ from 160 by 85 against 140.
  xml += item("zero-medium", picture("SmallImage", "75", "75", "s") + picture("MediumImage", "0", "160", "m") +
                                 picture("LargeImage", "300", "300", "l"));
  // The height is not a number, so this picture doesn't count. A picture is not a required child,
  // so the product stays, with an empty address and width 0.
  xml += item("none", picture("MediumImage", "160", "x", "m"));
  xml += "<Other/></Items></R>";

  const std::vector<ProductInfo> products = amazon_shopping::parseItemLookup(parse(xml), 160, 284, "oipa4jey");
  struct Expected {
    const char* asin;
    const char* url;
    int width;
  };
  const Expected expected[] = {{"A", "m", 160}, {"tie", "s", 100}, {"zero-medium", "s", 75}, {"none", "", 0}};
  ASSERT_EQ(products.size(), std::size(expected));
  for (std::size_t i = 0; i < products.size(); ++i) {
    EXPECT_EQ(products[i].asin, expected[i].asin);
    // The addresses were written with spaces around them, so this also checks that they are
    // trimmed.
    EXPECT_EQ(products[i].imageUrl, expected[i].url) << expected[i].asin;
    EXPECT_EQ(products[i].imageWidth, expected[i].width) << expected[i].asin;
  }
  EXPECT_EQ(products[0].title, "T A");
  EXPECT_EQ(products[0].priceAmount, 1999);
  EXPECT_EQ(products[0].currencyCode, "EUR");
  EXPECT_EQ(products[0].formattedPrice, "EUR 19,99");
  EXPECT_TRUE(amazon_shopping::parseItemLookup(parse("<R><NoItems/></R>"), 160, 284, "t").empty());
}

// The end is reported inside the call itself: the counts are checked without pumping. An empty set
// sends no lookup, yet its delegate still hears that it finished.
TEST_F(AmazonShoppingTest, AnEmptyQueueOrAnEmptySetReportsTheEndAndLeavesTheServiceIdle) {
  Service* service = launchService();
  service->startNextRequest();
  EXPECT_EQ(heard.finished, 1);
  EXPECT_FALSE(service->isBusy());
  service->requestProducts({});
  EXPECT_EQ(heard.finished, 2);
  EXPECT_TRUE(lookups().empty());
}

// The 200 ms delay keeps the first lookup in flight while the second set is asked for. That set
// waits, then replaces the products instead of adding to them. The end is reported once for both
// sets, because the waiting one starts where the first would have ended.
TEST_F(AmazonShoppingTest, ASetAskedForDuringADownloadStartsOnceTheQueueHasRunEmpty) {
  Service* service = launchService();
  setLookup(200, "", 200);
  service->requestProducts({"A1"});
  ASSERT_TRUE(service->isBusy());
  service->requestProducts({"B1", "B2"});
  EXPECT_EQ(service->pendingRequests().size(), 1u) << "the running set is left alone";
  ASSERT_TRUE(settle(service));
  EXPECT_THAT(asins(service->getProducts()), ElementsAre("B1", "B2"));
  const std::vector<std::string> asked = lookups();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].find("ItemId=B1,B2&"), std::string::npos);
  EXPECT_THAT(heard.pictures, ElementsAre("A1", "B1", "B2"));
  EXPECT_EQ(heard.finished, 1);
  // Idle again: a set starts at once.
  service->requestProducts({"C1"});
  EXPECT_TRUE(service->isBusy());
  ASSERT_TRUE(settle(service));
  EXPECT_THAT(asins(service->getProducts()), ElementsAre("C1"));
}

// The second edition is stored before its products are fetched, and the same edition is not taken
// twice. The waiting set therefore has to survive in the caches, or its products would not be
// asked for again.
TEST_F(AmazonShoppingTest, ANewEditionDuringAStuckDownloadIsFetchedAfterTheNextResumeOrLaunch) {
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  Service* service = Service::instance();
  AmazonShoppingConfig* config = AmazonShoppingConfig::instance();
  setLookup(500);
  config->onServerConfigReceived(parse(configXml("1", "<country_codes param='all'/>", 2)));
  // Both conditions are needed: isLoading alone could be false before the lookup starts, and the
  // count alone rises while the reply is still on its way.
  ASSERT_TRUE(pumpMainThreadUntil([&] { return lookups().size() == 1 && !service->isLoading(); }));
  ASSERT_TRUE(service->isBusy()) << "the failed lookup leaves the queue stopped";
  // The next edition comes while the first one is stuck; its edition is stored at once.
  config->onServerConfigReceived(parse(configXml("2", "<country_codes param='all'/>", 3)));
  EXPECT_EQ(store->getString(PREFS_AMAZON_SHOPPING_EDITION)->toStdString(), "2");
  store->save();

  // A launch (the set survived in the caches) and the network back: both sets in turn.
  setLookup(200);
  AmazonShoppingProvider::resetInstance();
  provider = AmazonShoppingProvider::instance();
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !Service::instance()->isBusy(); }));
  EXPECT_EQ(asins(provider->getProducts()), ids(3));
  const std::vector<std::string> asked = lookups();
  // One failed lookup of the first set, its repeat, and the lookup of the second set.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1], asked[0]) << "the stuck lookup is asked again first";
  EXPECT_NE(asked[2].find("ItemId=ID%2D100,ID%2D101,ID%2D102&"), std::string::npos);
  EXPECT_FALSE(cacheJson().isMember("waiting"));
}

// The 300 ms delay keeps the lookup in flight while two further starts are tried. Neither may send
// it again, or the products and the picture news would come twice.
TEST_F(AmazonShoppingTest, AResumeDuringADownloadHandlesItsReplyOnce) {
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  Service* service = launchService();
  setLookup(200, "", 300);
  service->requestProducts({"A1", "A2"});
  service->startNextRequest();
  provider->resumeDownloads();
  ASSERT_TRUE(settle(service));
  EXPECT_EQ(lookups().size(), 1u);
  EXPECT_THAT(asins(service->getProducts()), ElementsAre("A1", "A2"));
  EXPECT_THAT(heard.pictures, ElementsAre("A1", "A2"));
}

// An address stays at the head of the queue until its reply has been accepted. All four failures
// must leave it there and the queue stopped, so that a later startNextRequest can ask again.
TEST_F(AmazonShoppingTest, BadLookupsStopTheQueueUntilTheNextResumeWhichAsksTheSameAddress) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    int delayMs;
    float timeout;
  };
  const Case cases[] = {
      {"server error", 500, "", 0, 5},
      {"malformed XML", 200, "<ItemLookupResponse><Items><Item>", 0, 5},
      {"not XML at all", 200, "{\"items\": []}", 0, 5},
      {"time-out", 200, "", 1500, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh launch: the last case's pictures stay out of the queue.
    Platform::removePath(cachesPathForName(U"amazon_shopping.json"_qs)->toStdString());
    Service* service = launchService();
    Service::setTimeoutSeconds(c.timeout);
    setLookup(c.status, c.body, c.delayMs);
    // The server's list grows across the cases, so each case waits for one more than the count at
    // its start.
    const std::size_t before = lookups().size();
    service->requestProducts({"A1"});
    // A copy of the address, to compare with the head of the queue after the failure.
    const std::string url = service->pendingRequests().at(0);
    ASSERT_TRUE(pumpMainThreadUntil([&] { return lookups().size() == before + 1 && !service->isLoading(); }));
    EXPECT_TRUE(service->isBusy());
    EXPECT_TRUE(service->getProducts().empty());
    ASSERT_FALSE(service->pendingRequests().empty());
    EXPECT_EQ(service->pendingRequests()[0], url);
    // The next resume asks the same address, now answered.
    Service::setTimeoutSeconds(5);
    setLookup(200);
    service->startNextRequest();
    ASSERT_TRUE(settle(service));
    EXPECT_THAT(asins(service->getProducts()), ElementsAre("A1"));
  }
}

// Unlike a failed lookup, a failed picture does not stop the queue. The second bad answer has
// status 200 but carries HTML, so the status is not enough to accept a picture. The products stay,
// with no local file.
TEST_F(AmazonShoppingTest, AMissingOrBrokenPictureIsPassedOverAndTheOthersArrive) {
  Service* service = launchService();
  setBadPicture("A1_160", 404, "gone");
  setBadPicture("A2_160", 200, "<html>a sign-in page</html>");
  service->requestProducts({"A1", "A2", "A3"});
  ASSERT_TRUE(settle(service));
  EXPECT_THAT(heard.pictures, ElementsAre("A3"));
  EXPECT_TRUE(service->getProducts()[0].imageLocalFile.empty());
  EXPECT_TRUE(service->getProducts()[1].imageLocalFile.empty());
  EXPECT_FALSE(service->getProducts()[2].imageLocalFile.empty());
  EXPECT_EQ(heard.finished, 1);
}

TEST_F(AmazonShoppingTest, APictureOfNoKnownProductArrivesWithoutNews) {
  // The stored replies were purged while the queue of pictures survived.
  Json::Value cache;
  // This entry is not XML and yields no product, so the picture queued below has nothing to belong
  // to. The file must be written before the new instance is made, which reads it.
  cache["xmls"].append("purged");
  cache["requests"].append(server.url("/img/ZZ_160.png"));
  ASSERT_TRUE(Platform::writeFileAtomically(cachesPathForName(U"amazon_shopping.json"_qs)->toStdString(), Platform::compactJson(cache)));
  Service::resetInstance();
  Service* service = Service::instance();
  service->setDelegate(&heard);
  ASSERT_TRUE(settle(service));
  EXPECT_THAT(pictures(), ElementsAre("ZZ_160"));
  EXPECT_TRUE(heard.pictures.empty());
  EXPECT_TRUE(service->getProducts().empty());
  EXPECT_EQ(heard.finished, 1);
}

// Takes one configuration through editions 1, 4 and 5, with repeated and incomplete sections
// between them. The lookup count stays at 1 until edition 5, which shows that nothing before it
// started a download.
TEST_F(AmazonShoppingTest, TheConfigurationChangesOnlyWithANewEditionAndTheOfferFollowsTheCountry) {
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  AmazonShoppingConfig* config = AmazonShoppingConfig::instance();
  EXPECT_EQ(store->getInt(PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP), 1) << "0 becomes 1 at the first start";
  EXPECT_FALSE(config->isValid());

  config->onServerConfigReceived(parse(configXml("1", "<country_codes param='all'/>", 2)));
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !Service::instance()->isBusy(); }));
  EXPECT_TRUE(config->isForAllCountries());
  EXPECT_EQ(config->getProductIds(), ids(2)) << "the product without an id is skipped";
  EXPECT_TRUE(provider->isAvailable());
  EXPECT_TRUE(provider->shouldShowTooltip());
  provider->hideTooltip();
  EXPECT_FALSE(provider->shouldShowTooltip());

  // The same edition with other contents changes nothing.
  config->onServerConfigReceived(parse(configXml("1", "<country_codes><c val='FR'/></country_codes>", 5)));
  EXPECT_TRUE(config->isForAllCountries());
  EXPECT_EQ(lookups().size(), 1u);
  // Sections without an edition or a list change nothing either.
  for (const char* incomplete : {"<r><krel2_amazon_shopping><products/><country_codes param='all'/></krel2_amazon_shopping></r>",
                                 "<r><krel2_amazon_shopping edition='3'><products><p id='X'/></products></krel2_amazon_shopping></r>",
                                 "<r><other/></r>"}) {
    config->onServerConfigReceived(parse(incomplete));
    EXPECT_EQ(config->getProductIds(), ids(2)) << incomplete;
  }
  // A later edition for other countries: unavailable here, nothing fetched.
  config->onServerConfigReceived(parse(configXml("4", "<country_codes><c val='FR'/><c/><c val='gb'/></country_codes>", 1)));
  EXPECT_FALSE(config->isForAllCountries());
  // The entry without a value is skipped and the codes are kept as written. The offer stays
  // unavailable although the list holds gb, since the device's country is GB and letter case
  // counts.
  EXPECT_THAT(config->getCountryCodes(), ElementsAre("FR", "gb"));
  EXPECT_FALSE(provider->isAvailable());
  EXPECT_EQ(lookups().size(), 1u);
  // One for this country: the tooltip comes back with the new download.
  config->onServerConfigReceived(parse(configXml("5", "<country_codes><c val='GB'/></country_codes>", 3)));
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !Service::instance()->isBusy(); }));
  EXPECT_EQ(asins(provider->getProducts()), ids(3));
  EXPECT_TRUE(provider->shouldShowTooltip());
  EXPECT_EQ(store->getString(PREFS_AMAZON_SHOPPING_EDITION)->toStdString(), "5");
}

// A listener that leaves, or makes another leave, while it hears.
struct Listener : AmazonShoppingProviderDelegate {
  // Records the news before removing anyone, so the listener that hears first is counted. The
  // removal happens while the provider is still going through its listeners.
  void onProductUpdated(AmazonShoppingProvider* provider, const ProductInfo& product) override {
    heard.push_back(product.asin);
    if (leave) provider->removeDelegate(leave);
  }
  std::vector<std::string> heard;
  // Null leaves the provider's listeners alone.
  Listener* leave = nullptr;
};

TEST_F(AmazonShoppingTest, EveryListenerStillThereHearsEachPictureOnce) {
  AmazonShoppingProvider* provider = AmazonShoppingProvider::instance();
  Listener a, b;
  a.leave = &b;
  b.leave = &a;
  provider->addDelegate(&a);
  provider->addDelegate(&b);
  // A second registration of the same listener must not count: if a were told twice, the total
  // below would be 2 instead of 1.
  provider->addDelegate(&a);
  ProductInfo product;
  product.asin = "P1";
  provider->onProductUpdated(Service::instance(), product);
  EXPECT_EQ(a.heard.size() + b.heard.size(), 1u) << "the first to hear sends the other away";
  // Both are locals and must be gone from the provider before they go out of scope. One was
  // already removed during the news, so removing an absent listener has to be harmless.
  provider->removeDelegate(&a);
  provider->removeDelegate(&b);
}

}  // namespace
