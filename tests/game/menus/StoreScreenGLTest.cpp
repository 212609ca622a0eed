// The store screen on the bundle's art: its main page and its category pages, each drawn at a
// fixed frame and compared with its golden.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/store/StorePage.h"
#include "game/play/StorePreviews.h"
#include "game/menus/store/StoreViewController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/ResourceIds.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/EnergyHelper.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreSales.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/CachesPath.h"
#include "platform/FileSystem.h"
#include "platform/PngEncoder.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

class StoreScreenGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_BUTTON_ROUND, ELEMENT_BUTTON_ROUND, IMAGE_STORE_F2P,
                IMAGE_STORE_F2P_RIBBONS, ELEMENT_STORE_F2P, IMAGE_HUD, ELEMENT_HUD, IMAGE_MAP_COMMON, IMAGE_MAP_ASSETS,
                IMAGE_CHOMPEL_HATS, IMAGE_CHOMPEL, ELEMENT_CHOMPEL, IMAGE_POPUP, ELEMENT_POPUP,
                IMAGE_BUTTON_LONG, ELEMENT_BUTTON_LONG, ELEMENT_STORE_ANIMATIONS_F2P, IMAGE_CANDIES, IMAGE_BUTTON_SHORT,
                ELEMENT_BUTTON_SHORT, IMAGE_PROCESSING_ASSETS});
    StorePreviews::install();
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    QvF::Clock::setVirtual(1.7e9);
    EnergyHelper::reset(true);
    QvF::Random::seed(5);
    StoreSales::instance()->reset();
    StoreViewController::resetPageSlot();
  }
  void TearDown() override {
    StoreHelper::installItemPreviewMaker(nullptr);
    StoreSales::instance()->reset();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }
  // A parent for the store, its transitions immediate.
  static View* bareParent() {
    View* parent = View::create();
    parent->initWithParent(nullptr);
    parent->setTransition(ImmediateTransition::create(parent));
    return parent;
  }
  // The store shown over a bare parent, run for the frames.
  StoreViewController* shownStore(View* parent, StoreHelper::CategoryType category, StoreHelper::SubCategoryType sub) {
    StoreViewController* store = StoreViewController::create()->initWithParent(parent, "map_button_shop", category, sub);
    parent->addChildView(store);
    parent->showChildViewObject(store);
    return store;
  }
  void drawnAs(View* parent, const std::string& golden) {
    gl.beginFrame();
    parent->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "store_" + golden + ".png"));
  }

  Preferences* prefs = nullptr;
  inline static View* rootView = nullptr;  // the popups' current view
};

struct PageCase {
  const char* golden;
  StoreHelper::CategoryType category;
  StoreHelper::SubCategoryType sub;
};

TEST_F(StoreScreenGLTest, TheMainPageAndEachCategoryPageDrawThemselves) {
  KREL2_REQUIRE_GL(gl);
  PurchaseHelper::setAmount(makeProductId(U"bombs"_qs), 3);
  PurchaseHelper::setState(makeProductId(U"hat2"_qs), PurchaseHelper::kActive, false);
  const PageCase cases[] = {{"main", StoreHelper::kCategoryMain, 0},
                            {"coins", StoreHelper::kCategoryCoins, 0},
                            {"powerups", StoreHelper::kCategoryPowerups, 0},
                            {"customization", StoreHelper::kCategoryCustomization, 0}};
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.golden);
    View* parent = bareParent();
    QvRef<View> keep(parent);
    StoreViewController* store = shownStore(parent, c.category, c.sub);
    gl.beginFrame();
    parent->draw();  // the first draw starts the slide of the power-ups and customization pages
    run(parent, 90);
    EXPECT_EQ(store->getCurrentCategory(), c.category);
    drawnAs(parent, c.golden);
    parent->returnFromActiveChildView();
    run(parent, 4);
  }
}

// The sales page with the royal bundle on offer: the bundle's card first, then the running sales'
// cards, a coin pack's and a hat's, each with its badge and countdown.
TEST_F(StoreScreenGLTest, TheSalesPageShowsTheBundleAndASaleCountingDown) {
  KREL2_REQUIRE_GL(gl);
  StoreSales::instance()->startSaleNow(2, 5 * 3600);
  StoreSales::instance()->startSaleNow(8, 5 * 3600);
  View* parent = bareParent();
  QvRef<View> keep(parent);
  StoreViewController* store = shownStore(parent, StoreHelper::kCategorySale, 0);
  run(parent, 90);
  ASSERT_EQ(store->getCurrentCategory(), StoreHelper::kCategorySale);
  ASSERT_GE(store->getElements()->count(), 2);
  ASSERT_EQ(store->getCustoms()->count(), 1);
  drawnAs(parent, "sales");
  parent->returnFromActiveChildView();
  run(parent, 4);
}

// The customization page opened on the candy skins: the worn skin's candy floats in the section's
// header.
TEST_F(StoreScreenGLTest, TheCandySkinsHeaderShowsTheWornCandy) {
  KREL2_REQUIRE_GL(gl);
  PurchaseHelper::setState(makeProductId(U"candyskin3"_qs), PurchaseHelper::kActive, false);
  View* parent = bareParent();
  QvRef<View> keep(parent);
  StoreViewController* store = shownStore(parent, StoreHelper::kCategoryCustomization, 2);
  run(parent, 90);
  ASSERT_EQ(store->getCurrentCategory(), StoreHelper::kCategoryCustomization);
  drawnAs(parent, "customization_candies");
  parent->returnFromActiveChildView();
  run(parent, 4);
}

// A power-up pressed short of coins: the buy-more-coins popup with the pack that covers it, over
// the power-ups page.
TEST_F(StoreScreenGLTest, TheBuyMoreCoinsPopupShowsOverThePage) {
  KREL2_REQUIRE_GL(gl);
  View* parent = bareParent();
  QvRef<View> keep(parent);
  rootView = parent;
  View::setRootViewProvider([] { return rootView; });
  StoreViewController* store = shownStore(parent, StoreHelper::kCategoryPowerups, 0);
  run(parent, 90);
  StoreElement* balloons = store->getElements()->objectAtIndex(0);
  balloons->notifyDelegate();
  ASSERT_NE(store->getBuyMoreCoinsPopup(), nullptr);
  run(parent, 60);
  drawnAs(parent, "buy_more_coins");
  store->getBuyMoreCoinsPopup()->hide();
  run(parent, 30);
  View::setRootViewProvider(nullptr);
  rootView = nullptr;
  parent->returnFromActiveChildView();
  run(parent, 4);
}

// The power-ups and customization pages slide their cards in from the page's end when the page
// first runs and come to rest at its top after 1.2 s, where the player starts to read; a page
// drawn only later (headless, a screenshot) is found at its top too.
TEST_F(StoreScreenGLTest, ThePowerupsAndCustomizationPagesSlideInToTheirTop) {
  KREL2_REQUIRE_GL(gl);
  for (const StoreHelper::CategoryType category : {StoreHelper::kCategoryPowerups, StoreHelper::kCategoryCustomization}) {
    SCOPED_TRACE(category);
    View* parent = bareParent();
    QvRef<View> keep(parent);
    StoreViewController* store = shownStore(parent, category, 0);
    run(parent, 1);  // the page comes
    auto* page = dynamic_cast<CategoryView*>(store->getActiveChildView());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->slideTarget, nullptr);
    BaseElement* content = page->slideTarget->container;
    const float end = -page->slideTarget->getMaxScroll().y;
    ASSERT_LT(end, -100);
    run(parent, 1);  // its first frame
    EXPECT_LT(content->y, end / 2);  // it starts at the end, fast
    run(parent, 35);  // 0.6 s: on its way up
    EXPECT_GT(content->y, end + 20);
    EXPECT_LT(content->y, -20);
    run(parent, 60);  // past 1.2 s, and it stays, drawn or not
    EXPECT_FLOAT_EQ(content->y, 0);
    gl.beginFrame();
    parent->draw();
    run(parent, 30);
    EXPECT_FLOAT_EQ(content->y, 0);
    parent->returnFromActiveChildView();
    run(parent, 4);
  }
}

// The merchandise page over a provider with two products: a card each, the first showing its
// picture, the second still waiting for it with the spinner; BUY and INFO on both.
TEST_F(StoreScreenGLTest, TheMerchandisePageShowsItsProducts) {
  KREL2_REQUIRE_GL(gl);
  // A picture of a product: a round orange shape on a pale ground, twice as wide as high.
  constexpr int32_t w = 240, h = 120;
  std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      const float dx = (x - w / 2) / 50.0f, dy = (y - h / 2) / 50.0f;
      const bool inside = dx * dx + dy * dy < 1;
      p[0] = inside ? 240 : 250, p[1] = inside ? 140 : 236, p[2] = inside ? 57 : 210, p[3] = 255;
    }
  }
  ASSERT_TRUE(Platform::writeFileAtomically(cachesPathForName(U"merch_picture"_qs)->toStdString(), Platform::encodePng(w, h, pixels, false)));
  AmazonShoppingProvider::instance()->setProducts(
      {{"A1", "A cuddly hero", "https://example.invalid/a1", 1999, "USD", "$19.99", false, "merch_picture", "", w, h},
       {"B2", "A mug with candy", "https://example.invalid/b2", 999, "USD", "$9.99", false, "", "", 0, 0}});

  XMLDocument* parsed = XMLDocument::create();
  const std::string document = "<store><category name='Merchandise' icon='65' type='6'/></store>";
  ASSERT_TRUE(parsed->parseBytes(document.data(), document.size()));
  StoreCategory* category = StoreCategory::createWithXMLNode(parsed->root, parsed->root->children->objectAtIndex(0), nullptr);
  QvRef<StoreCategory> keepCategory(category);
  QvArray<StoreElement>* elements = QvArray<StoreElement>::create();
  QvArray<StoreCustom>* customs = QvArray<StoreCustom>::create();
  View* parent = bareParent();
  QvRef<View> keep(parent);
  CategoryView* page = StorePage::createView(category, parent, nullptr, 0, elements, customs);
  parent->addChildView(page);
  parent->showChildViewObject(page);
  run(parent, 60);
  drawnAs(parent, "merchandise");
  parent->returnFromActiveChildView();
  run(parent, 4);
  AmazonShoppingProvider::instance()->setProducts({});
}

}  // namespace
