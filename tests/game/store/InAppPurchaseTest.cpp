// The game's side of the platform store on its own: product answers become records with counts
// and display prices, and transaction updates become the delegate's results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/prefs/PreferenceKeys.h"
#include "game/store/InAppPurchase.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/PurchaseTestSupport.h"

using ::testing::ElementsAre;
using Platform::Store::Product;

namespace {

// Gives the same 7 and $9.99 for every product, so a record with either value took it from the
// delegate and not from its product.
struct Defaults : IapDefaultParametersDelegate {
  int32_t getDefaultCount(QvString*) override { return 7; }
  QvString* getDefaultPrice(QvString*) override { return QvString::createWithStdString("$9.99"); }
};

class InAppPurchaseTest : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    // The reference taken here is given back by qvClear in TearDown, so the pointer stays usable
    // through every deliver of a test.
    iap = qvRetain(InAppPurchase::create());
    iap->delegate = &buyer;
  }
  void TearDown() override {
    qvClear(iap);
    PurchaseTest::TearDown();
  }

  // The products answered for the identifiers of these products.
  void answer(const std::vector<Product>& products) {
    // The catalogue is written before the request, so the store finds the products when it is
    // asked for their ids. The deliver at the end runs the waiting main-thread work, so a caller
    // can check the records at once.
    writeCatalogue(products);
    QvArray<QvString>* ids = QvArray<QvString>::create();
    for (const Product& p : products) ids->addObject(QvString::createWithStdString(p.id));
    iap->requestProducts(ids);
    deliver();
  }

  static Product priced(const std::string& key, std::optional<std::string> title, std::optional<double> price,
                        const std::string& code, const std::string& symbol, const std::string& separator) {
    // Starts from the default catalogue's entry, so the id and the consumable flag stay as the
    // store has them, and replaces the texts and the price. A nullopt title or price is left out
    // of the written catalogue.
    Product p = productNamed(key);
    p.title = std::move(title);
    p.price = price;
    p.currencyCode = code;
    p.currencySymbol = symbol;
    p.decimalSeparator = separator;
    return p;
  }

  Buyer buyer;
  InAppPurchase* iap = nullptr;
};

TEST_F(InAppPurchaseTest, AnsweredProductsTakeTheirCountFromTheTitleAndTheirPriceFromTheLocale) {
  Defaults defaults;
  // Set before the products are answered, because the records for coins4 and coins5 need it for
  // the title or price their products lack.
  iap->defaultsDelegate = &defaults;
  answer({priced("coins2", "120 Coins", 1.99, "USD", "$", "."), priced("coins3", "Coins", 0.89, "EUR", "€", ","),
          priced("coins4", std::nullopt, 75, "RUB", "руб.", ","), priced("coins5", "2500 Coins", std::nullopt, "", "", ".")});
  struct Case {
    const char* key;
    int32_t count;
    const char* price;
    // The bare number keeps the point and drops the padding whatever the locale: 0.89 beside
    // "0,89", and 75 beside "75,00". It is empty when the store gave no price, even if a default
    // price is shown.
    const char* number;
  };
  // The default count stands in for a missing title only: "Coins" has no number and counts 0,
  // while coins4 has no title and counts 7. A dollar price puts the sign in front, EUR puts the
  // code in front with a comma, and 75 RUB is padded to two decimals with the sign behind. The
  // title of coins5 still gives 2500 although its price is the default.
  const Case cases[] = {{"coins2", 120, "$1.99", "1.99"},
                        {"coins3", 0, "EUR 0,89", "0.89"},
                        {"coins4", 7, "75,00 руб.", "75"},
                        {"coins5", 2500, "$9.99", ""}};
  ASSERT_THAT(buyer.heard, ElementsAre("products 4"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ProductData* record = iap->findProduct(product(c.key));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->count, c.count);
    EXPECT_EQ(record->priceText->toStdString(), c.price);
    EXPECT_EQ(record->priceNumberText->toStdString(), c.number);
  }
  EXPECT_THAT(storeTrace(), ElementsAre("store products 4"));
}

TEST_F(InAppPurchaseTest, WithoutDefaultsAnUntitledProductCountsNothingAndAnUnpricedOneShowsNoPrice) {
  answer({priced("coins1", std::nullopt, std::nullopt, "", "", ".")});
  // With no delegate set the price text is empty and not null, so it can be read without a check.
  ProductData* record = iap->findProduct(product("coins1"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->count, 0);
  EXPECT_EQ(record->priceText->toStdString(), "");
}

TEST_F(InAppPurchaseTest, TheRoubleSignIsSpeltOutUnlessTheGameSpeaksRussian) {
  answer({priced("coins4", "650 Coins", 75, "RUB", "руб.", ",")});
  // The order of the rounds matters: the products are answered once, so all three format the same
  // record, and the last round starts from the text the English round left.
  for (const auto& [language, shown] : {std::pair{"ru", "75,00 руб."}, std::pair{"en", "75,00 rub"}, std::pair{"ru", "75,00 rub"}}) {
    SCOPED_TRACE(language);
    store->setString(QvString::createWithStdString(language), PREFS_LOCALE, false);
    ProductData* record = iap->findProduct(product("coins4"));
    EXPECT_EQ(formatPrice(record)->toStdString(), shown);
    // The record keeps the spelt-out text: it stays so when Russian is chosen later.
    EXPECT_EQ(record->priceText->toStdString(), shown);
  }
}

TEST_F(InAppPurchaseTest, AnEmptyOrFailedAnswerKeepsTheListAndSaysWhy) {
  answer({priced("coins2", "120 Coins", 1.99, "USD", "$", ".")});
  // Kept as a pointer because a new list with equal contents would also find coins2 with 120; only
  // comparing the pointers shows that the list was not replaced.
  QvArray<ProductData>* kept = iap->getProducts();
  Platform::Store::setProductsOutcome(Platform::Store::ProductsOutcome::Empty);
  answer({priced("coins2", "120 Coins", 1.99, "USD", "$", ".")});
  Platform::Store::setProductsOutcome(Platform::Store::ProductsOutcome::Fail, "Store closed for the night");
  answer({priced("coins2", "120 Coins", 1.99, "USD", "$", ".")});
  // An answer without products has no message of its own and gets the fixed text, while a failure
  // passes on the store's words.
  EXPECT_THAT(buyer.heard, ElementsAre("products 1", "products failed: Cannot connect to iTunes Store",
                                       "products failed: Store closed for the night"));
  EXPECT_EQ(iap->getProducts(), kept);
  EXPECT_EQ(iap->findProduct(product("coins2"))->count, 120);
  // A null id and an id missing from the list both give null, so callers have to check before they
  // use a record.
  EXPECT_EQ(iap->findProduct(nullptr), nullptr);
  EXPECT_EQ(iap->findProduct(product("coins3")), nullptr);
}

TEST_F(InAppPurchaseTest, WhilePaymentsAreOffNoProductRequestIsMadeAndNoAnswerComes) {
  Platform::Store::setPaymentsAllowed(false);
  EXPECT_FALSE(InAppPurchase::canMakePayments());
  answer({priced("coins2", "120 Coins", 1.99, "USD", "$", ".")});
  // Neither productsReceived nor productsRequestFailed comes, so code that waits for one of them
  // has to ask canMakePayments first. The list stays null, not empty.
  EXPECT_TRUE(buyer.heard.empty());
  EXPECT_EQ(iap->getProducts(), nullptr);
}

TEST_F(InAppPurchaseTest, FailedPaymentsAreCancelledOnlyForCodeTwoAndAreFinishedAlsoWithoutADelegate) {
  using Platform::Store::PaymentOutcome;
  struct Case {
    PaymentOutcome outcome;
    int32_t code;
    const char* message;
    bool delegate;
    const char* heard;
  };
  // Code 2 turns a failed payment into a cancelled one and its message is dropped; code 3 keeps
  // its message. An empty message is replaced by a fixed text, so the player is not shown a blank
  // reason.
  const Case cases[] = {
      {PaymentOutcome::Cancelled, 0, "", true, "cancelled coins2"},
      {PaymentOutcome::Failed, 2, "Cancelled by the player", true, "cancelled coins2"},
      {PaymentOutcome::Failed, 3, "Card declined", true, "failed coins2: Card declined"},
      {PaymentOutcome::Failed, 0, "", true, "failed coins2: Unknown store error"},
      {PaymentOutcome::Failed, 3, "Card declined", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heard ? c.heard : "no delegate");
    buyer.heard.clear();
    iap->delegate = c.delegate ? &buyer : nullptr;
    Platform::Store::setNextPaymentOutcome(c.outcome, c.code, c.message);
    iap->buy(product("coins2"));
    // buy only starts the payment. The result waits until deliver, so a caller can finish its own
    // work before the delegate is told.
    EXPECT_TRUE(buyer.heard.empty()) << "told inside buy";
    deliver();
    if (c.heard) {
      EXPECT_THAT(buyer.heard, ElementsAre(c.heard));
    } else {
      EXPECT_TRUE(buyer.heard.empty());
    }
    // Checked in every round, since a transaction left unfinished would still be listed here, also
    // in the round where nobody hears of it.
    EXPECT_TRUE(unfinished().empty());
  }
}

TEST_F(InAppPurchaseTest, WithoutASettlerAPurchaseIsReportedAndFinishedAndARestoreFinishes) {
  Product bundle = productNamed("royalbundle");
  writeCatalogue({bundle});
  iap->buy(product("royalbundle"));
  deliver();
  iap->restore();
  deliver();
  // The restore brings the product back as a transaction of its own, number 2, so success is told
  // twice, and the end of the restore comes after its products.
  EXPECT_THAT(buyer.heard, ElementsAre("succeeded royalbundle", "succeeded royalbundle", "restore finished"));
  EXPECT_TRUE(unfinished().empty());
  EXPECT_THAT(storeTrace(), ElementsAre("store payment com.qvstudio.krel2.royalbundle tx 1",
                                        "store transaction 1 com.qvstudio.krel2.royalbundle purchased", "store finished 1",
                                        "store transaction 2 com.qvstudio.krel2.royalbundle restored", "store finished 2"));
}

TEST_F(InAppPurchaseTest, RestoresEndFailedOrCancelledAsTheStoreSays) {
  using Platform::Store::RestoreOutcome;
  // The empty message is replaced by "Unknown error", a different text from the one for payments.
  Platform::Store::setRestoreOutcome(RestoreOutcome::Failed, "");
  iap->restore();
  deliver();
  Platform::Store::setRestoreOutcome(RestoreOutcome::Failed, "Account locked");
  iap->restore();
  deliver();
  Platform::Store::setRestoreOutcome(RestoreOutcome::Cancelled);
  iap->restore();
  deliver();
  EXPECT_THAT(buyer.heard, ElementsAre("restore failed: Unknown error", "restore failed: Account locked", "restore cancelled"));
}

}  // namespace
