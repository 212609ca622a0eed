// The platform store's stand-in on its own: a script's store lines set its next answers, and its
// receipts verify only for the transaction they were signed for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/PaymentQueue.h"
#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

using ::testing::ElementsAre;
using namespace Platform::Store;

namespace {

// Registers the observer once the engine is up and removes it before the engine goes down, so the
// queue holds its address only while both exist.
class PaymentQueueTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    addObserver(&observer);
  }
  void TearDown() override {
    removeObserver(&observer);
    EngineTest::TearDown();
  }

  // Turns each callback into one line of text, such as "1 coins1 purchased", so a test can compare
  // a whole sequence of events at once.
  struct Observer : TransactionObserver {
    void updatedTransactions(const std::vector<Transaction>& transactions) override {
      for (const Transaction& t : transactions) {
        // Indexed by the state's numeric value, so the order must follow the enumerators of
        // TransactionState.
        const char* states[] = {"purchasing", "purchased", "failed", "restored", "deferred"};
        // Keeps what follows the last dot of the product id. Without a dot, npos + 1 wraps to 0
        // and the whole id is kept.
        std::string line = t.id + " " + t.productId.substr(t.productId.rfind('.') + 1) + " " + states[static_cast<int>(t.state)];
        if (t.state == TransactionState::Failed) line += " " + std::to_string(t.errorCode) + " " + t.errorMessage;
        heard.push_back(line);
        last = t;
      }
    }
    void restoreFailed(int32_t code, const std::string& message) override {
      heard.push_back("restore failed " + std::to_string(code) + " " + message);
    }
    void restoreFinished() override { heard.push_back("restore finished"); }
    std::vector<std::string> heard;
    Transaction last;
  } observer;

  // The answer the store gives to a request for these products.
  static std::string productsAnswer() {
    std::string heard;
    // The callback writes to a local by reference, so runPosted() has to deliver the answer before
    // this function returns.
    requestProducts({"com.qvstudio.krel2.coins1", "com.qvstudio.krel2.royalbundle"},
                    [&heard](const ProductsAnswer& a) {
                      heard = a.failed ? "failed " + a.message : std::to_string(a.products.size()) + " products";
                    });
    runPosted();
    return heard;
  }
};

// The rows share one queue and depend on their order: each payment takes the next id, 1 to 6,
// while "approve" changes transaction 3, which the row before it left deferred.
TEST_F(PaymentQueueTest, ScriptLinesSetTheNextAnswers) {
  const std::string coins = "com.qvstudio.krel2.coins1";
  const struct {
    const char* line;
    const char* heard;
  } payments[] = {
      {"answer failed 3 Card  declined", "1 coins1 failed 3 Card  declined"},
      {"answer cancelled", "2 coins1 failed 2 The payment was cancelled."},
      {"answer deferred", "3 coins1 deferred"},
      {"approve", "3 coins1 purchased"},
      {"answer purchased", "4 coins1 purchased"},
      // Back to purchased after each payment.
      {"payments on", "5 coins1 purchased"},
      {"payments off", "6 coins1 failed 4 Payments are not allowed on this device."},
  };
  for (const auto& payment : payments) {
    SCOPED_TRACE(payment.line);
    std::string error;
    ASSERT_TRUE(checkCommand(payment.line, error)) << error;
    observer.heard.clear();
    runCommand(payment.line);
    // "approve" settles the waiting payment; adding one here would bring a second line and break
    // the single-element match.
    if (std::string(payment.line) != "approve") addPayment(coins);
    // Answers are posted, so the observer hears nothing until runPosted() runs them.
    EXPECT_TRUE(observer.heard.empty()) << "told inside the call";
    runPosted();
    EXPECT_THAT(observer.heard, ElementsAre(payment.heard));
  }
  // The last row left payments off.
  EXPECT_FALSE(canMakePayments());
  runCommand("payments on");
  EXPECT_TRUE(canMakePayments());

  EXPECT_EQ(productsAnswer(), "2 products");
  runCommand("products empty");
  EXPECT_EQ(productsAnswer(), "0 products");
  runCommand("products fail The store sleeps");
  EXPECT_EQ(productsAnswer(), "failed The store sleeps");

  observer.heard.clear();
  for (const char* line : {"restore failed No account here", "restore cancelled", "restore ok"}) {
    runCommand(line);
    restoreCompletedTransactions();
    runPosted();
  }
  EXPECT_THAT(observer.heard, ElementsAre("restore failed 0 No account here", "restore failed 2 The restore was cancelled.",
                                          "restore finished"));
}

TEST_F(PaymentQueueTest, AReceiptVerifiesOnlyForItsOwnTransaction) {
  addPayment("com.qvstudio.krel2.royalbundle");
  runPosted();
  // A copy, because the restore below overwrites observer.last.
  const Transaction bought = observer.last;
  EXPECT_TRUE(verifyReceipt(bought));
  Transaction other = bought;
  other.productId = "com.qvstudio.krel2.coins6";
  EXPECT_FALSE(verifyReceipt(other));
  other = bought;
  // Changes exactly one character, and to a different one in each case: '0' becomes '1', anything
  // else becomes '0'.
  other.receipt.back() = other.receipt.back() == '0' ? '1' : '0';
  EXPECT_FALSE(verifyReceipt(other));
  other = bought;
  other.receipt.clear();
  EXPECT_FALSE(verifyReceipt(other));
  // The restored copy carries its own receipt and the first purchase's id.
  restoreCompletedTransactions();
  runPosted();
  EXPECT_EQ(observer.last.originalId, bought.id);
  EXPECT_NE(observer.last.id, bought.id);
  EXPECT_TRUE(verifyReceipt(observer.last));
}

TEST_F(PaymentQueueTest, UnfinishedTransactionsComeAgainToEachNewObserver) {
  addPayment("com.qvstudio.krel2.coins1");
  addPayment("com.qvstudio.krel2.coins2");
  runPosted();
  // Ids start at 1, so this finishes the coins1 purchase and leaves only "2" to be told again.
  finishTransaction("1");
  Observer later;
  addObserver(&later);
  runPosted();
  EXPECT_THAT(later.heard, ElementsAre("2 coins2 purchased"));
  // This observer is a local, so the queue must drop its address before the test returns.
  removeObserver(&later);
}

}  // namespace
