/*
 * Checks the sales model: which timed, enableable and special sales are read from a document, when
 * they run, how a purchase ends them, and what the badge and the picture download make of them.
 * The clock is stopped at 10000 and moved by hand, so the edges of a window can be tested exactly.
 * load() gives a document to the shared StoreSales instance, whose opened windows and bought marks
 * live on in the preferences and survive newRun(). The fixture's listener records notifications in
 * the order in which they arrive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreSales.h"
#include "game/store/RoyalBundle.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "platform/FileSystem.h"
#include "platform/Reachability.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/resources/FileFetcher.h"
#include "qvframework/resources/ResourceRecords.h"
#include "qvframework/ui/TimerElement.h"
#include "qvframework/visual/BaseElement.h"
#include "tests/game/store/StoreModelSupport.h"
#include "tests/qvframework/resources/LocalHttpServer.h"

namespace {

using ::testing::ElementsAre;

// One object takes both roles, so a single list shows the order in which the delegate and the
// listeners are called.
struct Listener : StoreSalesListener, StoreSalesDelegate {
  void onSalesChanged() override { heard.push_back("changed"); }
  void onSaleBought(StoreSales::Sale* sale) override { heard.push_back("bought " + sale->action->toStdString()); }
  std::vector<std::string> heard;
};

class StoreSalesTest : public StoreModelTest {
 protected:
  void SetUp() override {
    StoreModelTest::SetUp();
    sales()->addListener(&listener);
    setClockSeconds(10000);
  }
  void TearDown() override {
    // The sales model outlives the fixture and would be left with a pointer to a destroyed
    // listener.
    sales()->removeListener(&listener);
    // The content server is a static setting and would carry over into later tests, whose loads
    // could then try to fetch pictures.
    FileFetcher::setContentServer("");
    StoreModelTest::TearDown();
  }
  void load(const std::string& body) { sales()->loadFromStoreXML(parse("<store>" + body + "</store>")); }
  std::vector<int32_t> runningIds() const {
    std::vector<int32_t> ids;
    for (StoreSales::Sale* sale : *sales()->getRunningSales()) ids.push_back(sale->id);
    return ids;
  }

  Listener listener;
};

TEST_F(StoreSalesTest, ATimedSaleRunsFromItsStartUntilBeforeItsFinish) {
  load("<sales><sale id='1' uniqueId='1' action='hints1' percent='x' timestampStart='10000' timestampFinish='10100'/>"
       "<sale id='2' action='hints1' percent='x' timestampStart='0' timestampFinish='99999'/>"
       "<sale id='3' uniqueId='3' action='hints1' percent='x' timestampStart='0'/>"
       "<sale id='4' uniqueId='4' action='hints1' percent='x' timestampStart='' timestampFinish=''/>"
       "<sale id='5' uniqueId='5' percent='x' timestampStart='0' timestampFinish='99999'/>"
       "<sale id='6' uniqueId='6' action='hints1' timestampStart='0' timestampFinish='99999'/></sales>");
  // Listeners are told once for the whole load and not once per sale.
  EXPECT_THAT(listener.heard, ElementsAre("changed"));
  EXPECT_EQ(sales()->findSaleById(5), nullptr) << "no action: skipped";
  EXPECT_EQ(sales()->findSaleById(6), nullptr) << "no percent: skipped";
  struct Case {
    double now;
    std::vector<int32_t> running;
  };
  // The start belongs to the window and the finish does not: the sale runs at 10000 and at
  // 10099.9, but not at 9999.9 or 10100. Sale 2 is missing from the lists despite its wide window,
  // because it has no unique id.
  for (const Case& c : {Case{9999.9, {}}, Case{10000, {1}}, Case{10099.9, {1}}, Case{10100, {}}}) {
    setClockSeconds(c.now);
    EXPECT_EQ(runningIds(), c.running) << std::to_string(c.now);
  }
  StoreSales::Sale* noUniqueId = sales()->findSaleById(2);
  EXPECT_EQ(noUniqueId->timestampStart, -1) << "without a unique id no timed window";
  // The missing unique id enters the key as -1, so sales without one would share this key.
  EXPECT_EQ(noUniqueId->boughtKey->toStdString(), "SALE_UNIQUE_ID_-1_BOUGHT");
  EXPECT_EQ(sales()->findSaleById(3)->timestampFinish, -1);
  EXPECT_EQ(sales()->findSaleById(4)->timestampFinish, -1) << "an empty value counts as absent";
  EXPECT_EQ(sales()->findSaleById(1)->cost, -1);
}

TEST_F(StoreSalesTest, EnableableSalesRunInTheWindowTheGameOpensAndComeFirst) {
  const std::string body =
      "<sales><sale id='9' uniqueId='1' action='coins2' count='150' percent='t' timestampStart='0' timestampFinish='99999'/></sales>"
      "<enableableSales><sale id='2' uniqueId='2' action='coins2' count='180' percent='e'/>"
      "<sale id='4' action='coins3' count='450' percent='r'/></enableableSales>";
  load(body);
  EXPECT_EQ(runningIds(), (std::vector<int32_t>{9})) << "a window never opened: start and finish 0";
  EXPECT_EQ(sales()->findSaleById(2)->timestampFinish, 0);

  // This opens the window from 10000 to 96400 and also writes it to the preferences under the
  // sale's id, which is how it can outlast the loaded document.
  sales()->startSaleNow(2, 86400);
  EXPECT_EQ(runningIds(), (std::vector<int32_t>{2, 9}));
  // Both sales offer coins2, so the order decides which count applies: the 180 of the enableable
  // sale and not the 150 of the timed one.
  EXPECT_EQ(sales()->findRunningSaleFor(U"coins2"_qs)->id, 2) << "the enableable one first";
  EXPECT_EQ(store->getInt64(U"HARDCODE_SALE_2_FINISH"_qs), 10000 + 86400);

  // The coin reminder's sale has no unique id: its stored window still opens it.
  sales()->setHardcodedSaleWindow(4, 9000, 11000);
  EXPECT_EQ(sales()->findRunningSaleFor(U"coins3"_qs)->count, 450);
  listener.heard.clear();
  newRun();
  // The listener is added again because what the sales model held in memory does not carry over
  // into a new run.
  sales()->addListener(&listener);
  load(body);
  EXPECT_EQ(runningIds(), (std::vector<int32_t>{2, 4, 9})) << "the windows are kept";
}

TEST_F(StoreSalesTest, AnOpenedWindowReachesItsSalesAndIsKeptForUnknownIds) {
  load("<enableableSales><sale id='7' uniqueId='7' action='fingertrace2' cost='400' percent='x'/></enableableSales>");
  listener.heard.clear();
  sales()->setHardcodedSaleWindow(0, 1, 2);
  // An id of 0 is refused and nothing is written: a stored window would read 1 here, while an
  // absent key reads 0.
  EXPECT_EQ(store->getInt64(U"HARDCODE_SALE_0_START"_qs), 0);
  sales()->setHardcodedSaleWindow(3, 5000, 20000);
  EXPECT_EQ(store->getInt64(U"HARDCODE_SALE_3_START"_qs), 5000) << "written for a later load";
  EXPECT_TRUE(listener.heard.empty()) << "nobody is told of an id no sale has";
  sales()->setHardcodedSaleWindow(7, 5000, 20000);
  EXPECT_THAT(listener.heard, ElementsAre("changed"));
  // The stored window from 5000 to 20000 contains the current 10000, so the sale runs at once
  // without another load.
  EXPECT_EQ(sales()->countRunningSales(), 1);
}

TEST_F(StoreSalesTest, BuyingASaleMarksEverySaleOfItsUniqueIdAlsoInLaterRuns) {
  const std::string body =
      "<sales><sale id='1' uniqueId='5' action='hints1' cost='20' count='3' percent='x' timestampStart='0' timestampFinish='99999'/>"
      "<sale id='2' uniqueId='5' action='bombs1' cost='20' count='3' percent='x' timestampStart='0' timestampFinish='99999'/>"
      "<sale id='3' uniqueId='6' action='teleports1' cost='20' count='3' percent='x' timestampStart='0' timestampFinish='99999'/>"
      "</sales>";
  load(body);
  sales()->setDelegate(&listener);
  listener.heard.clear();
  sales()->findSaleById(1)->markBought();
  // The delegate hears of the purchase before the listeners hear of the change. There is one
  // change for the purchase, although two sales end with it.
  EXPECT_THAT(listener.heard, ElementsAre("bought hints1", "changed"));
  // Sales 1 and 2 share the unique id 5 and end together, even though one sells hints and the
  // other bombs. Sale 3 has the unique id 6 and keeps running.
  EXPECT_EQ(runningIds(), (std::vector<int32_t>{3}));
  EXPECT_EQ(sales()->findRunningSaleFor(U"bombs1"_qs), nullptr);
  newRun();
  // The same document is loaded again, so sales 1 and 2 could come back if the mark were kept just
  // in the loaded sales and not stored under the unique id.
  load(body);
  EXPECT_EQ(runningIds(), (std::vector<int32_t>{3}));
}

TEST_F(StoreSalesTest, ASaleOfAnOwnedOneTimeItemIsNeitherCountedNorFound) {
  load("<sales><sale id='1' uniqueId='1' action='hat3' cost='600' percent='x' timestampStart='0' timestampFinish='99999'/>"
       "<sale id='2' uniqueId='2' action='hints1' cost='20' percent='x' timestampStart='0' timestampFinish='99999'/></sales>"
       "<special><offer id='3' uniqueId='3' action='hat3' cost='500' percent='x' timestampStart='0' timestampFinish='99999'/>"
       "</special>");
  // Special offers are counted apart from the running sales, so the offer for hat3 is not part of
  // this 2.
  EXPECT_EQ(sales()->countRunningSales(), 2);
  EXPECT_EQ(sales()->countActiveSpecials(), 1);
  // State 1, owned but not worn, is enough to make both the sale and the special offer of the hat
  // inapplicable. Hints can be bought again, so holding five of them does not affect their sale.
  PurchaseHelper::setState(item("hat3"), 1, true);
  EXPECT_EQ(sales()->countRunningSales(), 1);
  EXPECT_EQ(sales()->findRunningSaleFor(U"hat3"_qs), nullptr);
  EXPECT_EQ(sales()->countActiveSpecials(), 0);
  PurchaseHelper::increment(item("hints"), 5, true);
  EXPECT_NE(sales()->findRunningSaleFor(U"hints1"_qs), nullptr) << "a pack stays applicable";
}

// The store button, the store's sale tab and the page after a purchase count the same: running
// sales, active special offers and the royal bundle while it is on offer. A count that left the
// specials out dropped one too many once the bundle was bought.
TEST_F(StoreSalesTest, TheSaleBadgeCountsSalesSpecialsAndTheBundleOnOffer) {
  load("<sales><sale id='1' uniqueId='1' action='hints1' cost='20' percent='x' timestampStart='0' timestampFinish='99999'/>"
       "</sales><special><offer id='3' uniqueId='3' action='hat3' cost='500' percent='x' timestampStart='0' "
       "timestampFinish='99999'/></special>");
  // The count of 3 below needs the bundle to be on offer from the start, so the test stops here if
  // it is not.
  ASSERT_TRUE(RoyalBundleElement::isOnOffer());
  // One running sale, one special offer and the bundle make 3. Granting the bundle leaves 2, and
  // owning hat3 then takes away the special offer and leaves 1.
  EXPECT_EQ(StoreCategory::countSaleBadge(), 3);
  ASSERT_TRUE(RoyalBundleElement::grant(false));
  EXPECT_EQ(StoreCategory::countSaleBadge(), 2) << "the special offer still counts";
  PurchaseHelper::setState(item("hat3"), 1, true);
  EXPECT_EQ(StoreCategory::countSaleBadge(), 1);
}

TEST_F(StoreSalesTest, TheBadgeShowsTheCountdownAndTheMarkOnlyInTheLastDay) {
  struct Case {
    int64_t secondsLeft;
    bool countdown;
  };
  // Exactly 86400 seconds left is not yet the last day; the countdown starts one second later, at
  // 86399.
  for (const Case& c : {Case{90000, false}, Case{86400, false}, Case{86399, true}}) {
    SCOPED_TRACE(c.secondsLeft);
    load("<sales><sale id='1' uniqueId='1' action='hints1' cost='20' percent='-30%' timestampStart='0' timestampFinish='" +
         std::to_string(10000 + c.secondsLeft) + "'/></sales>");
    BaseElement* card = BaseElement::create();
    // addSaleBadge() finds the parts of a card by name and adds its children to them, so the bare
    // card needs an element for each name the test looks at.
    for (const char* name : {"_sale_size", "_sale", "_time", "sale_mark"}) {
      BaseElement* part = BaseElement::create();
      part->setName(QvString::createWithUtf8(name, -1));
      part->width = 100;
      card->addChild(part);
    }
    sales()->findSaleById(1)->addSaleBadge(card, nullptr);
    const auto childrenOf = [card](const char* name) {
      return card->getChildWithName(QvString::createWithUtf8(name, -1))->childrenCount();
    };
    EXPECT_EQ(childrenOf("_sale_size"), 1);
    EXPECT_EQ(childrenOf("_sale"), 1);
    EXPECT_EQ(childrenOf("_time"), c.countdown ? 1 : 0);
    // The mark goes with the countdown: both parts stay empty until the last day, while the two
    // parts above are filled in either case.
    EXPECT_EQ(childrenOf("sale_mark"), c.countdown ? 1 : 0);
    if (c.countdown) {
      auto* countdown = dynamic_cast<TimerElement*>(card->getChildWithName(U"_time"_qs)->getChild(0));
      ASSERT_NE(countdown, nullptr);
      // The timer holds the sale's finish as an absolute time and not the seconds left: 10000 +
      // 86399 = 96399.
      EXPECT_EQ(countdown->endTime, 10000 + c.secondsLeft);
    }
  }
}

TEST_F(StoreSalesTest, SpecialPicturesAreNamedForTheResolutionClass) {
  struct Case {
    const char* image;
    int32_t resolution;
    const char* name;
  };
  // The size goes in front of the last dot, so a.b.png becomes a.b_640x960.png. A name without an
  // extension is returned unchanged, as is an empty one.
  const Case cases[] = {
      {"offer.png", RESOLUTION_320_480, "offer_320x480.png"},   {"offer.png", RESOLUTION_640_960, "offer_640x960.png"},
      {"offer.png", RESOLUTION_UNUSED_4, "offer_1200x1600.png"}, {"offer.png", RESOLUTION_1536_2048, "offer_1536x2048.png"},
      {"a.b.png", RESOLUTION_640_960, "a.b_640x960.png"},       {"offer", RESOLUTION_640_960, "offer"},
      {"", RESOLUTION_640_960, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoreSales::SpecialSale::imageFileNameFor(QvString::createWithUtf8(c.image, -1), c.resolution)->toStdString(),
              c.name);
  }
}

TEST_F(StoreSalesTest, EachMissingPictureIsFetchedOnce) {
  // The server answers on threads of its own while the test reads the counters, hence the atomics.
  std::atomic<int> requests{0};
  std::atomic<int> otherRequests{0};
  LocalHttpServer server([&](LocalHttpServer& target) {
    target.server.Get("/data/krel2/sales_images/offer_640x960.png", [&requests](const httplib::Request&, httplib::Response& response) {
      ++requests;
      response.set_content("picture", "image/png");
    });
    target.server.Get("/data/krel2/sales_images/present_640x960.png", [&otherRequests](const httplib::Request&, httplib::Response& response) {
      ++otherRequests;
      response.set_content("picture", "image/png");
    });
  });
  // With this file in place the picture of the third special counts as present, so no request for
  // it may reach the server.
  Platform::writeFileAtomically(cachesPathForName(U"present_640x960.png"_qs)->toStdString(), std::string("here"));
  // Two specials name the same offer.png, which must lead to one download, and the last has no
  // picture at all. The specials are read whatever their element is called.
  const std::string body =
      "<special><a uniqueId='1' action='hat3' percent='x' image='offer.png' title='T'/>"
      "<b uniqueId='2' action='hat4' percent='x' image='offer.png'/><c uniqueId='3' action='hat5' percent='x' image='present.png'/>"
      "<d uniqueId='4' action='hat2' percent='x'/></special>";

  load(body);
  EXPECT_EQ(sales()->getImageFetcher(), nullptr) << "no content server: nothing is sent";
  FileFetcher::setContentServer(server.url(""));
  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  load(body);
  EXPECT_EQ(sales()->getImageFetcher(), nullptr) << "offline: nothing is sent";
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
  load(body);
  load(body);  // while the first download runs: not queued again
  ASSERT_NE(sales()->getImageFetcher(), nullptr);
  // The end of the download is handled on the main thread, so the test has to pump it until the
  // fetcher stops running; just waiting would not get there.
  ASSERT_TRUE(pumpMainThreadUntil([] { return !sales()->getImageFetcher()->running; }));
  EXPECT_TRUE(Platform::readFile(cachesPathForName(U"offer_640x960.png"_qs)->toStdString()).has_value());
  load(body);  // present now
  ASSERT_TRUE(pumpMainThreadUntil([] { return !sales()->getImageFetcher()->running; }));
  // Five loads lead to one request: the first two send nothing, the third starts the download, the
  // fourth meets it still running and the fifth finds the file.
  EXPECT_EQ(requests.load(), 1);
  EXPECT_EQ(otherRequests.load(), 0);
  EXPECT_EQ(sales()->getSpecials()->objectAtIndex(0)->title->toStdString(), "T");
  EXPECT_EQ(sales()->getSpecials()->objectAtIndex(1)->title, nullptr);
}

}  // namespace
