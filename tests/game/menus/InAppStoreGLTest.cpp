// The paid store overlay drawn on the paid bundle's art, each view compared with its golden: the
// blue layout on each row, the green one on hats and on item sets, the merchandise page with two
// cards; then the close button's tap hides it and tells its opener.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <string>

#include "game/menus/store/InAppStore.h"
#include "game/play/StorePreviews.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/ResourceIds.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/StoreProductsSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

// Renders the overlay headlessly and compares the pixels with stored images, then closes it
// through its layouts' button handlers. Each test puts a newly made overlay in the shared store
// pointer, steps it with run() and only then calls drawnAs(), so the images show the state after
// that much animation. SetUp() returns early when there is no GL context and leaves both pointers
// null, which is why each test checks gl.valid() before anything else.
class InAppStoreGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_INAPP_STORE, IMAGE_INAPP_STORE_TABS, ELEMENT_INAPP_STORE,
                IMAGE_POPUP, ELEMENT_POPUP, IMAGE_BUTTON_ROUND, ELEMENT_BUTTON_ROUND, IMAGE_CHOMPEL_HATS, IMAGE_CHOMPEL,
                ELEMENT_CHOMPEL, IMAGE_CANDIES, IMAGE_STORE_F2P, ELEMENT_STORE_ANIMATIONS_F2P, IMAGE_THANKS,
                ELEMENT_THANKS});
    StorePreviews::install();
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    // A fixed clock and random seed make time-dependent and random drawing repeat from run to run;
    // without them the goldens could not match.
    QvF::Clock::setVirtual(1.7e9);
    QvF::Random::seed(5);
    receiveStoreProducts();
  }
  // Also runs after SetUp() has returned early, with store and prefs still null. The overlay goes
  // first, while the preferences and providers still exist, and the shared pointer is cleared
  // before prefs so that it never points at a released object.
  void TearDown() override {
    qvClear(store);
    AmazonShoppingProvider::resetInstance();
    InAppHelper::resetForTests();
    StoreHelper::installItemPreviewMaker(nullptr);
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }
  // Steps in sixtieths of a second, so run(0.5f) makes about 30 updates. The pool is drained after
  // each one, so the overlay has to be held through qvAssign to last beyond the first step.
  void run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      store->update(1.0f / 60);
      QvAutoreleasePool::drainAndRelease();
    }
  }
  // Compares the full 640 by 960 frame; "blue_hints" is checked against inapp_blue_hints.png.
  void drawnAs(const std::string& golden) {
    gl.beginFrame();
    store->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "inapp_" + golden + ".png"));
  }

  Preferences* prefs = nullptr;
  InAppStore* store = nullptr;
};

TEST_F(InAppStoreGLTest, TheBlueLayoutOnEachRow) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  // The position in this array is the row number passed to initWith, so reordering the names would
  // compare rows with the wrong goldens.
  const char* const rows[] = {"candy_rain", "balloons", "hints", "bundles"};
  for (int32_t row = 0; row < 4; ++row) {
    SCOPED_TRACE(rows[row]);
    qvAssign(store, InAppStore::create()->initWith(InAppStore::kBlueTab, row, InAppStore::kNoTutorial));
    run(1);
    drawnAs(std::string("blue_") + rows[row]);
  }
}

TEST_F(InAppStoreGLTest, TheGreenLayoutOnHatsAndItemSetsIsLeftByItsCloseButton) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  // Set before the overlay is made, so the hats row is drawn with one active hat and one merely
  // owned.
  PurchaseHelper::setState(makeProductId(U"hat3"_qs), PurchaseHelper::kActive, false);
  PurchaseHelper::setState(makeProductId(U"hat1"_qs), PurchaseHelper::kOwned, false);
  struct Closer : InAppStoreClosedDelegate {
    void onInAppStoreClosed(InAppStore*) override { ++closed; }
    int32_t closed = 0;
  } closer;
  for (int32_t row : {4, 7}) {
    qvAssign(store, InAppStore::create()->initWith(InAppStore::kGreenTab, row, InAppStore::kNoTutorial));
    run(1);
    drawnAs(row == 4 ? "green_hats" : "green_item_sets");
    store->closedDelegate = &closer;
    // Calls the handler directly, without a simulated touch. The frames that follow let the hide
    // finish before the removal mark is checked.
    store->greenLayout->onButtonPressed(StoreLayout::kCloseButton);
    run(0.5f);
    EXPECT_TRUE(store->isMarkedForRemoval());
  }
  // One closer serves both overlays: one notification each for rows 4 and 7 makes 2, so a missing
  // or repeated one fails here.
  EXPECT_EQ(closer.closed, 2);
}

// Two cards, the first waiting for its picture; the page's close button closes the overlay.
TEST_F(InAppStoreGLTest, TheMerchandisePageWithTwoCardsIsLeftByItsCloseButton) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  // The products must be in place before the overlay is created, because without offers it has no
  // merchandise layout.
  AmazonShoppingProvider::instance()->setProducts(
      {{"A1", "Plush hero, soft and green", "https://example.invalid/a1", 1999, "USD", "$19.99", false, "", "", 640, 960},
       {"B2", "Mug with the hero", "https://example.invalid/b2", 999, "USD", "$9.99", false, "", "", 640, 960}});
  qvAssign(store, InAppStore::create()->initWith(InAppStore::kMerchTab, -1, InAppStore::kNoTutorial));
  ASSERT_NE(store->merchLayout, nullptr);
  store->merchLayout->show();
  run(1);
  drawnAs("merch_two_cards");
  struct Closer : InAppStoreClosedDelegate {
    void onInAppStoreClosed(InAppStore*) override { ++closed; }
    int32_t closed = 0;
  } closer;
  store->closedDelegate = &closer;
  store->merchLayout->onButtonPressed(MerchLayout::kCloseButton);
  run(0.5f);
  EXPECT_EQ(closer.closed, 1);
  EXPECT_TRUE(store->isMarkedForRemoval());
}

}  // namespace
