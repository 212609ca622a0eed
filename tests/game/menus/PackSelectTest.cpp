// The paid edition's pack pages and level grid on the paid bundle: the boxes by pack status,
// the opening shown once, the way into a pack or its purchase, the final page's buttons, the
// grid's cells and special levels, and the busy overlay a purchase's answer takes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "game/ads/BannerSystem.h"
#include "game/ads/BannerSystemManager.h"
#include "game/menus/Krel2CloudAccessor.h"
#include "game/menus/Processing.h"
#include "game/menus/packs/LevelSelectController.h"
#include "game/menus/packs/PackSelectController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/play/HeroHats.h"
#include "game/menus/settings/AboutController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/social/GameCenter.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/AmazonTooltip.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PaymentQueue.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "tests/game/menus/EconomyPopupsFixture.h"
#include "tests/game/menus/StoreProductsSupport.h"

namespace {

class PackSelectTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({IMAGE_PACK_SELECT, IMAGE_LEVEL_SELECT, IMAGE_CHOMPEL_PACK, IMAGE_HUD, IMAGE_BUTTON_ROUND,
                     IMAGE_GENERAL_BGR, IMAGE_VIGNETTE, ELEMENT_PACK_SELECT, ELEMENT_PACK_LOCK, ELEMENT_PACK_UNLOCK_BOX,
                     ELEMENT_LEVEL_SELECT_LOCK, ELEMENT_CHOMPEL_PACK});
    // Each case starts from its own fresh progress, not the words an earlier case read.
    ProgressPrefs::forgetReadCache();
    receiveStoreProducts();
    Platform::Store::setPaymentsAllowed(true);
    traceAnalytics = RoadTrace::watch([this](const std::string& line) {
      if (line.rfind("analytics ", 0) == 0) events.push_back(line);
    });
  }
  void TearDown() override {
    RoadTrace::unwatch(traceAnalytics);
    while ((Krel2ProcessingSupervisor::instance().count() > 0)) Krel2ProcessingSupervisor::instance().hide();
    qvClear(packs);
    qvClear(grid);
    InAppHelper::resetForTests();
    EconomyPopupsTest::TearDown();
  }
  PackSelectController* openPacks() {
    packs = PackSelectController::create();
    packs->initWithParent(view);
    return packs;
  }
  LevelSelectController* openGrid(int32_t pack) {
    grid = LevelSelectController::create();
    grid->initWithPack(view, pack);
    return grid;
  }
  static void settle() {
    while (QvF::MainThread::runPending() > 0) {
    }
  }
  Krel2Popup* shownPopup() const {
    for (int32_t i = view->childrenCount() - 1; i >= 0; --i) {
      if (auto* popup = dynamic_cast<Krel2Popup*>(view->getChild(i))) return popup;
    }
    return nullptr;
  }
  bool logged(const std::string& event) const {
    for (const std::string& line : events) {
      if (line.find(event) != std::string::npos) return true;
    }
    return false;
  }
  static std::vector<std::string> textsUnder(BaseElement* element) {
    std::vector<std::string> texts;
    if (auto* text = dynamic_cast<Text*>(element); text && text->getString()) texts.push_back(text->getString()->toStdString());
    for (int32_t i = 0; i < element->childrenCount(); ++i) {
      if (BaseElement* child = element->getChild(i)) {
        for (const std::string& t : textsUnder(child)) texts.push_back(t);
      }
    }
    return texts;
  }

  // Rich texts are set word by word: their words are compared without the spaces between them.
  static std::string letters(const QvString* string) {
    std::string text = string ? string->toStdString() : std::string();
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }), text.end());
    return text;
  }
  static std::string lettersUnder(BaseElement* element) {
    std::string shown;
    for (const std::string& text : textsUnder(element)) shown += letters(QvString::createWithStdString(text));
    return shown;
  }

  PackSelectController* packs = nullptr;
  LevelSelectController* grid = nullptr;
  std::vector<std::string> events;
  int32_t traceAnalytics = 0;
};

// Each box shows what its pack's status says: open boxes have no lock, a pack opened by its
// stars (status 1) still shows its lock until the opening plays, only a closed one (status 0)
// offers its unlock box; the locks count the stars of the table.
TEST_F(PackSelectTest, TheBoxesFollowThePackStatuses) {
  ProgressPrefs::setPackStatus(1, 2);
  ProgressPrefs::setPackStatus(2, 1);
  openPacks();
  struct Case {
    int32_t pack;
    bool locked, lock, unlockBox;
    int32_t stars;
  };
  for (const Case& c : {Case{0, false, false, false, 0}, Case{1, false, false, false, 30}, Case{2, true, true, false, 70},
                        Case{3, true, true, true, 130}, Case{5, true, true, true, 280}}) {
    SCOPED_TRACE(c.pack);
    PackSelectElement* tile = packs->tiles[c.pack];
    EXPECT_EQ(tile->locked, c.locked);
    EXPECT_EQ(tile->lock != nullptr, c.lock);
    EXPECT_EQ(tile->unlockBox != nullptr, c.unlockBox);
    EXPECT_EQ(tile->starsRequired, c.stars);
    if (tile->lock) {
      EXPECT_EQ(textsUnder(tile->lock), std::vector<std::string>{std::to_string(c.stars)});
    }
  }
  // On the first page the hero stands on pack 0, the bullets count the final page too.
  EXPECT_EQ(packs->heroPage, 0);
  EXPECT_EQ(packs->finalPage(), 6);
  EXPECT_EQ(packs->pager->getStopsCount(), 7);
}

// The hero wears the first active hat the pages know, never a Blitz hat (whose pieces only the
// menu's hero shows); a hat bought while the pages show replaces it.
TEST_F(PackSelectTest, TheHeroWearsTheActiveHatAndABoughtOneReplacesIt) {
  resources->load({IMAGE_CHOMPEL_HATS});
  auto frontQuad = [this] { return packs->hatFront ? Image::getImageIdOf(static_cast<Image*>(packs->hatFront)) : -1; };
  PurchaseHelper::setState(makeProductId(U"hat6"_qs), PurchaseHelper::kActive, false);
  openPacks();
  EXPECT_EQ(frontQuad(), -1);
  EXPECT_EQ(packs->hatBack, nullptr);
  qvClear(packs);
  PurchaseHelper::setState(makeProductId(U"hatred"_qs), PurchaseHelper::kActive, false);
  openPacks();
  EXPECT_EQ(frontQuad(), makeImageId(HeroHats::kImage, 12));
  ASSERT_NE(packs->hatBack, nullptr);
  EXPECT_EQ(Image::getImageIdOf(static_cast<Image*>(packs->hatBack)), makeImageId(HeroHats::kImage, 11));
  PurchaseHelper::setState(makeProductId(U"hat4"_qs), PurchaseHelper::kActive, false);
  EXPECT_EQ(frontQuad(), makeImageId(HeroHats::kImage, 6));
  EXPECT_EQ(packs->hatBack, nullptr) << "the crown has no back piece";
}

// The hero starts on the furthest open pack when the remembered page's pack is closed.
TEST_F(PackSelectTest, TheHeroStartsOnTheFurthestOpenPackWhenTheShownOneIsClosed) {
  ProgressPrefs::setPackStatus(1, 2);
  ProgressPrefs::setPackStatus(2, 2);
  ProgressPrefs::setLastWatchedPack(4);
  openPacks();
  EXPECT_EQ(packs->currentPage, 4);
  EXPECT_EQ(packs->heroPage, 2);
  EXPECT_FALSE(packs->storeButton->visible) << "a closed pack's page offers the unlock-all group";
  EXPECT_TRUE(packs->unlockAll->visible);
}

// Reaching the page of a pack opened by its stars plays its opening and stores status 2; the
// next visit shows it open without a lock.
TEST_F(PackSelectTest, ReachingAPackOpenedByItsStarsPlaysTheOpeningOnce) {
  ProgressPrefs::setPackStatus(1, 1);
  openPacks();
  EXPECT_EQ(ProgressPrefs::getPackStatus(1), 1) << "not reached yet";
  packs->parallaxContainerWillMoveToStop(packs->pager, 1, 2);
  packs->parallaxContainerDidStop(packs->pager, 1);
  EXPECT_EQ(ProgressPrefs::getPackStatus(1), 2);
  EXPECT_FALSE(packs->tiles[1]->locked);
  EXPECT_EQ(packs->heroTargetPage, 1) << "the hero walks there";
  EXPECT_EQ(ProgressPrefs::getLastWatchedPack(), 1);
  qvClear(packs);
  openPacks();
  EXPECT_EQ(packs->tiles[1]->lock, nullptr);
  EXPECT_EQ(packs->heroPage, 1);
}

// A box of status 1 or 2 opens its pack's grid as child view 0; a closed one shows the popup
// with the stars still missing, whose button buys that pack's unlock box: the pack opens once.
TEST_F(PackSelectTest, AnOpenBoxShowsItsGridAClosedOneSellsItsUnlockBox) {
  ProgressPrefs::setPackStatus(1, 1);
  for (int level = 0; level < 5; ++level) ProgressPrefs::setStars(0, level, 3);
  openPacks();
  packs->packSelectBoxPressed(packs->tiles[1]);
  auto* shownGrid = dynamic_cast<LevelSelectController*>(packs->getChildView(PackSelectController::kLevelGridView));
  ASSERT_NE(shownGrid, nullptr);
  EXPECT_EQ(shownGrid->pack, 1);
  EXPECT_EQ(ProgressPrefs::getCurrentPack(), 1);
  packs->onChildViewHidden(PackSelectController::kLevelGridView);
  packs->setActiveChildView(nullptr);

  packs->parallaxContainerDidStop(packs->pager, 2);
  packs->packSelectBoxPressed(packs->tiles[2]);
  Krel2Popup* popup = shownPopup();
  ASSERT_NE(popup, nullptr);
  bool saysMissing = false;
  for (const std::string& text : textsUnder(popup)) saysMissing |= text.find(std::to_string(70 - 15)) != std::string::npos;
  EXPECT_TRUE(saysMissing) << "70 stars required, 15 collected";
  EXPECT_TRUE(logged("BOXSEL_BOXPOPUP_SHOWN"));

  Platform::Store::setNextPaymentOutcome(Platform::Store::PaymentOutcome::Purchased);
  packs->popupCustomButtonPressed(popup, 1);
  EXPECT_TRUE((Krel2ProcessingSupervisor::instance().count() > 0));
  settle();
  EXPECT_FALSE((Krel2ProcessingSupervisor::instance().count() > 0));
  EXPECT_EQ(ProgressPrefs::getPackStatus(2), 2);
  EXPECT_FALSE(packs->tiles[2]->locked);
  EXPECT_EQ(packs->tiles[2]->unlockBox, nullptr);
  EXPECT_TRUE(logged("BOXSEL_BOX_UNLOCKED"));
  EXPECT_TRUE(packs->storeButton->visible);
  EXPECT_FALSE(packs->unlockAll->visible);
}

// With the age restriction the final page keeps only the cartoons button.
TEST_F(PackSelectTest, TheRestrictedFinalPageHasOnlyTheCartoonsButton) {
  for (bool restricted : {false, true}) {
    SCOPED_TRACE(restricted);
    prefs->setBool(restricted, PREFS_COPPA_RESTRICTED, false);
    qvClear(packs);
    openPacks();
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < packs->finalPageButtons->childrenCount(); ++i) {
      ids.push_back(static_cast<Button*>(packs->finalPageButtons->getChild(i))->buttonID);
    }
    EXPECT_EQ(ids, restricted ? std::vector<int32_t>{8} : std::vector<int32_t>({6, 7, 8}));
  }
}

// A purchase started from either screen shows the busy overlay; whatever the store answers,
// cancelled included, the overlay goes and the screen takes touches again.
TEST_F(PackSelectTest, EveryPurchaseAnswerTakesTheBusyOverlayAway) {
  using Platform::Store::PaymentOutcome;
  for (PaymentOutcome outcome : {PaymentOutcome::Cancelled, PaymentOutcome::Failed}) {
    for (bool onGrid : {false, true}) {
      SCOPED_TRACE(std::string(onGrid ? "grid " : "packs ") + (outcome == PaymentOutcome::Cancelled ? "cancelled" : "failed"));
      qvClear(packs);
      qvClear(grid);
      Platform::Store::setNextPaymentOutcome(outcome, outcome == PaymentOutcome::Failed ? 5 : 0, "declined");
      if (onGrid) {
        openGrid(1)->onButtonPressed(LevelSelectController::kSpecialLock);
        Krel2Popup* popup = shownPopup();
        ASSERT_NE(popup, nullptr);
        grid->popupCustomButtonPressed(popup, 1);
      } else {
        openPacks()->packSelectUnlockBoxPressed(packs->tiles[3]);
      }
      EXPECT_TRUE((Krel2ProcessingSupervisor::instance().count() > 0));
      settle();
      EXPECT_FALSE((Krel2ProcessingSupervisor::instance().count() > 0));
      EXPECT_EQ(ProgressPrefs::getPackStatus(3), 0);
      EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(1), 0);
      AlertPresenter::hideAllAlerts();
    }
  }
}

// The grid: ids 4..27 for the 24 levels; a locked level has no stars or number and takes no
// touch; an open one shows its stars plate and number; the medal of kind 2 is shown.
TEST_F(PackSelectTest, TheGridShowsOpenLevelsWithStarsAndNumbersOnly) {
  ProgressPrefs::setSecretLevelsStatus(0, 2);
  for (int level = 0; level < 3; ++level) ProgressPrefs::setLevelUnlocked(0, level, true);
  ProgressPrefs::setStars(0, 1, 2);
  ProgressPrefs::setMedal(0, 1, 2, true);
  openGrid(0);
  for (int32_t level = 0; level < LevelSelectController::kLevels; ++level) {
    Button* button = grid->levelButton(level);
    ASSERT_NE(button, nullptr) << level;
    EXPECT_EQ(button->buttonID, level + 4);
    const std::vector<std::string> texts = textsUnder(button);
    if (level < 3) {
      EXPECT_EQ(texts, std::vector<std::string>{std::to_string(level + 1)});
      EXPECT_TRUE(button->hasTouchMode(BaseElement::kTouchable));
    } else {
      EXPECT_TRUE(texts.empty()) << level;
      EXPECT_EQ(button->childrenCount(), 2) << "the two cell faces only";
      EXPECT_FALSE(button->hasTouchMode(BaseElement::kTouchable));
    }
  }
  EXPECT_EQ(grid->levelButton(1)->childrenCount(), 2 + 3) << "stars, number, medal";
  EXPECT_EQ(grid->levelButton(2)->childrenCount(), 2 + 2);
  EXPECT_EQ(grid->lock, nullptr) << "special levels open";
}

// Locked special levels: levels 21-24 are hidden, the lock's popup counts the clovers missing,
// a bought product opens them at once; status 1 opens them by itself and stores 2.
TEST_F(PackSelectTest, TheSpecialLevelsOpenByPurchaseOrByTheirStatus) {
  openGrid(2);
  for (int32_t level = 0; level < LevelSelectController::kLevels; ++level) {
    EXPECT_EQ(grid->levelButton(level)->visible, level < 20) << level;
  }
  grid->onButtonPressed(LevelSelectController::kSpecialLock);
  Krel2Popup* popup = shownPopup();
  ASSERT_NE(popup, nullptr);
  const int32_t missing = ProgressPrefs::getCloversForSecretLevels(2) - ProgressPrefs::getCloverCount();
  bool saysMissing = false;
  for (const std::string& text : textsUnder(popup)) saysMissing |= text.find(std::to_string(missing)) != std::string::npos;
  EXPECT_TRUE(saysMissing) << missing;
  Platform::Store::setNextPaymentOutcome(Platform::Store::PaymentOutcome::Purchased);
  grid->popupCustomButtonPressed(popup, 1);
  settle();
  EXPECT_FALSE((Krel2ProcessingSupervisor::instance().count() > 0));
  for (int32_t level = 20; level < LevelSelectController::kLevels; ++level) EXPECT_TRUE(grid->levelButton(level)->visible);
  EXPECT_TRUE(logged("LEVSEL_LOCKEDLEVELS_OPENED"));
  EXPECT_TRUE(logged("purchase"));

  events.clear();
  ProgressPrefs::setSecretLevelsStatus(3, 1);
  qvClear(grid);
  openGrid(3);
  EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(3), 2);
  EXPECT_EQ(grid->lockButton, nullptr);
  EXPECT_TRUE(grid->levelButton(23)->visible);
  EXPECT_TRUE(logged("clover"));
}

// A more-games list with a game to show: one banner of the menu's location whose picture is in
// the caches folder, as the feeder leaves it (any picture of the bundle will do).
class MoreGamesPageTest : public PackSelectTest {
 protected:
  void SetUp() override {
    PackSelectTest::SetUp();
    BannerSystemManager::instance()->registerBannerSystem(&moreGames);
  }
  void TearDown() override {
    BannerSystemManager::systemGone(&moreGames);
    PackSelectTest::TearDown();
  }
  void offerAGame(bool withPicture) {
    std::filesystem::create_directories(Platform::cachesDirectory());
    const std::string picture = Platform::cachesDirectory() + "/bannerimage_1";
    std::filesystem::remove(picture);
    if (withPicture) std::filesystem::copy_file(std::string(KREL2_BUNDLE_DIR) + "/pack_select_640_960.png", picture);
    const std::string text = "<feeder><banner id='1' type='more_games' location='main_menu' weight='1' image_id='1'>"
                             "<url>https://example.org/game</url><text><en>Another game</en></text></banner></feeder>";
    QvRef<XMLDocument> document(XMLDocument::create());
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    moreGames.applyConfig(document->root);
  }
  MoreGamesBannerSystem moreGames{kBannerMainMenu};
};

// The menu's more-games list is the first page only when it has a game whose picture is here;
// then every pack page, the final page and the bullets move one page on.
TEST_F(MoreGamesPageTest, TheMoreGamesPageComesFirstWhenTheMenusListHasAGame) {
  for (bool withPicture : {false, true}) {
    SCOPED_TRACE(withPicture);
    offerAGame(withPicture);
    qvClear(packs);
    openPacks();
    const int32_t offset = withPicture ? 1 : 0;
    EXPECT_EQ(packs->pageOffset, offset);
    EXPECT_EQ(packs->moreGames != nullptr, withPicture);
    EXPECT_EQ(packs->finalPage(), 6 + offset);
    EXPECT_EQ(packs->pager->getStopsCount(), 7 + offset);
    EXPECT_EQ(packs->packOnPage(offset), 0);
    EXPECT_EQ(packs->isMoreGamesPage(0), withPicture);
    EXPECT_EQ(packs->heroPage, offset) << "the hero stands on the first pack's page";
    if (withPicture) {
      EXPECT_EQ(packs->packOnPage(0), -1);
      // The entry's two faces, up and pressed.
      EXPECT_EQ(textsUnder(packs->moreGames), (std::vector<std::string>{"Another game", "Another game"}));
      EXPECT_EQ(packs->moreGamesTitle->getString()->toStdString(), gameString(31)->toStdString());
    }
  }
  // Reaching the list's page while the pages are on show is its event.
  view->setChildViewAt(packs, 2);
  view->setActiveChildView(packs);
  events.clear();
  packs->parallaxContainerDidStop(packs->pager, 0);
  EXPECT_TRUE(logged("BOXSEL_MOREGAMES_SHOWN"));
  view->setActiveChildView(nullptr);
  view->removeChildViewAt(2);
}

// The merchandise tooltip sits left of the store button on both screens and shows while the
// offer wants it and the store button shows; a tap on it is the store button's.
TEST_F(PackSelectTest, TheMerchandiseTooltipFollowsTheOfferAndTheStoreButton) {
  prefs->setInt(1, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, false);
  amazon_shopping::ProductInfo cap;
  cap.asin = "C1";
  AmazonShoppingProvider::instance()->setProducts({cap});
  struct Screen {
    const char* name;
    Krel2View* screen;
    BaseElement* tooltip;
    int32_t storeId;
  };
  openPacks();
  openGrid(0);
  for (const Screen& s : {Screen{"packs", packs, packs->tooltip, PackSelectController::kStore},
                          Screen{"grid", grid, grid->tooltip, LevelSelectController::kStore}}) {
    SCOPED_TRACE(s.name);
    ASSERT_NE(s.tooltip, nullptr);
    auto* image = dynamic_cast<AmazonTooltip*>(s.tooltip->getChild(0));
    ASSERT_NE(image, nullptr);
    s.screen->update(1.0f / 60);
    EXPECT_TRUE(image->visible);
    EXPECT_TRUE(image->hasTouchMode(BaseElement::kTouchable));
    dynamic_cast<TouchElementDelegate*>(s.screen)->onTouchElementHit(s.storeId);
    EXPECT_NE(s.screen->overlay, nullptr) << "the store overlay opened";
    s.screen->setOverlay(nullptr);
  }
  AmazonShoppingProvider::instance()->setProducts({});
  packs->update(1.0f / 60);
  EXPECT_FALSE(packs->tooltip->getChild(0)->visible) << "no products, no tooltip";
  AmazonShoppingProvider::instance()->setProducts({cap});
  // A closed pack's page shows the unlock-all group instead of the store button: no tooltip.
  packs->parallaxContainerWillMoveToStop(packs->pager, 3, 2);
  packs->parallaxContainerDidStop(packs->pager, 3);
  EXPECT_FALSE(packs->storeButton->visible);
  EXPECT_FALSE(packs->tooltip->visible);
  packs->parallaxContainerWillMoveToStop(packs->pager, 0, 1);
  packs->parallaxContainerDidStop(packs->pager, 0);
  EXPECT_TRUE(packs->tooltip->visible);
  AmazonShoppingProvider::resetInstance();
}

// A cloud merge that changed the stored progress rebuilds each screen from it on its next frame,
// and the flag is used up; without it nothing is rebuilt.
TEST_F(PackSelectTest, AChangedStoredProgressRebuildsBothScreens) {
  Krel2CloudAccessor* accessor = Krel2CloudAccessor::create();
  CloudAccessor::setCurrent(accessor, false);
  openPacks();
  openGrid(0);
  ProgressPrefs::setPackStatus(1, 2);
  ProgressPrefs::setLevelUnlocked(0, 5, true);
  packs->update(1.0f / 60);
  grid->update(1.0f / 60);
  EXPECT_TRUE(packs->tiles[1]->locked) << "no merge reported";
  EXPECT_FALSE(grid->levelButton(5)->hasTouchMode(BaseElement::kTouchable));
  accessor->packsProgressApplied = true;
  accessor->levelsProgressApplied = true;
  packs->update(1.0f / 60);
  grid->update(1.0f / 60);
  EXPECT_FALSE(packs->tiles[1]->locked);
  EXPECT_TRUE(grid->levelButton(5)->hasTouchMode(BaseElement::kTouchable));
  EXPECT_FALSE(accessor->packsProgressApplied);
  EXPECT_FALSE(accessor->levelsProgressApplied);
  CloudAccessor::setCurrent(nullptr, false);
}

// Each showing of the pages logs which page was looked at, once, a moment later: the final page
// its own event, a pack page the screen's with the box; the activation itself logs nothing.
TEST_F(PackSelectTest, EachShowingLogsThePageLookedAtOnce) {
  openPacks();
  view->setChildViewAt(packs, 2);
  view->setActiveChildView(packs);
  const auto shownEvents = [this] {
    int n = 0;
    for (const std::string& line : events) n += line.find("SHOWN") != std::string::npos;
    return n;
  };
  events.clear();
  packs->onActivated();
  packs->onViewShown();
  EXPECT_EQ(shownEvents(), 0);
  for (int i = 0; i < 6; ++i) packs->update(1.0f / 60);
  EXPECT_EQ(shownEvents(), 0) << "0.1 s";
  for (int i = 0; i < 12; ++i) packs->update(1.0f / 60);
  EXPECT_EQ(events, std::vector<std::string>{"analytics BOXSEL_SCREEN_SHOWN box_id=0"});
  for (int i = 0; i < 60; ++i) packs->update(1.0f / 60);
  EXPECT_EQ(shownEvents(), 1);
  // Back from the grid on the final page.
  packs->parallaxContainerWillMoveToStop(packs->pager, packs->finalPage(), 2);
  packs->parallaxContainerDidStop(packs->pager, packs->finalPage());
  events.clear();
  packs->onViewShown();
  for (int i = 0; i < 30; ++i) packs->update(1.0f / 60);
  EXPECT_EQ(events, std::vector<std::string>{"analytics BOXSEL_FINALSCREEN_SHOWN"});
  view->setActiveChildView(nullptr);
  view->removeChildViewAt(2);
}

// The final page's social buttons open the product's two pages.
TEST_F(PackSelectTest, TheSocialButtonsOpenTheProductsPages) {
  std::vector<std::string> opened;
  Platform::setLogSink([&](const std::string& line) {
    if (line.rfind("open ", 0) == 0 || line.rfind("no application opens", 0) == 0) opened.push_back(line);
  });
  openPacks();
  packs->onButtonPressed(PackSelectController::kSocialA);
  packs->onButtonPressed(PackSelectController::kSocialB);
  Platform::setLogSink({});
  EXPECT_EQ(opened, (std::vector<std::string>{std::string("open ") + PackSelectController::kSocialPages[0],
                                              std::string("open ") + PackSelectController::kSocialPages[1]}));
  EXPECT_TRUE(logged("BOXSEL_FACEBOOKBT_PRESSED"));
  EXPECT_TRUE(logged("BOXSEL_TWITTERBT_PRESSED"));
}

// With the game finished and no movie player, the outro's end runs at once: the outro flag is
// used up and the game-completed popup shows the paid edition's words and counts, in order, the
// clovers, achievements, stars and medals gathered (the move to the final page is seen on the
// running game's screen).
TEST_F(PackSelectTest, AFinishedGameEndsOnTheFinalPageWithTheCompletedPopup) {
  ProgressPrefs::setShouldPlayOutro(true);
  for (int level = 0; level < 4; ++level) ProgressPrefs::setStars(2, level, 3);
  ProgressPrefs::setStars(5, 7, 1);
  for (int pack : {0, 3}) ProgressPrefs::setCloverCollected(pack, 5, true);
  ProgressPrefs::setMedal(1, 2, 0, true);
  ProgressPrefs::setMedal(1, 2, 1, true);
  ProgressPrefs::setMedal(4, 0, 2, true);
  // Twelve achievements, none done while nobody is signed in.
  const GameCenter::Registry kept = GameCenter::registry();
  GameCenter::registry().count = [] { return 12; };
  openPacks();
  packs->onActivated();
  EXPECT_FALSE(ProgressPrefs::isGameFinished());
  Krel2Popup* popup = shownPopup();
  ASSERT_NE(popup, nullptr);
  const std::string shown = lettersUnder(popup);
  EXPECT_NE(shown.find(letters(gameString(93))), std::string::npos) << shown;
  EXPECT_EQ(shown.find(letters(gameString(153))), std::string::npos) << shown;
  std::vector<std::string> counters;
  for (const std::string& text : textsUnder(popup)) {
    if (text.find('/') != std::string::npos) counters.push_back(text);
  }
  EXPECT_EQ(counters, (std::vector<std::string>{"2/27", "0/12", "13/432", "6/424"}));
  GameCenter::registry() = kept;
}

// The locked popups of the paid edition carry its pictures inline: the star of a closed pack,
// the two clovers of the special levels.
TEST_F(PackSelectTest, TheLockedPopupsCarryTheirPictures) {
  const struct {
    const char* name;
    Krel2Popup* (*create)(int32_t);
    std::vector<int32_t> images;
  } cases[] = {
      {"pack", &Krel2Popup::createPackLockedPopup, {makeImageId(202, 4)}},
      {"special levels", &Krel2Popup::createBonusLevelsLockedPopup, {makeImageId(202, 5), makeImageId(202, 6)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> found;
    std::vector<BaseElement*> pending{c.create(7)};
    while (!pending.empty()) {
      BaseElement* element = pending.back();
      pending.pop_back();
      if (auto* image = dynamic_cast<Image*>(element); image && (Image::getImageIdOf(image) >> 16) == 202) {
        found.push_back(Image::getImageIdOf(image));
      }
      for (int32_t i = element->childrenCount() - 1; i >= 0; --i) {
        if (BaseElement* child = element->getChild(i)) pending.push_back(child);
      }
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.images);
  }
}

// The paid edition's about page thanks its buyers: credits entry 13, not the free edition's 14.
TEST_F(PackSelectTest, TheAboutPageShowsThePaidCredits) {
  resources->load({178, 192, 193, 194, 198, 208, 218, 247, 65, 70, 72, 74});
  auto* about = qvAutorelease(AboutController::create());
  about->initWithParent(view);
  const std::string shown = lettersUnder(about);
  const std::string paid = letters(AboutController::creditsText(13, U"en"_qs));
  ASSERT_FALSE(paid.empty());
  EXPECT_NE(shown.find(paid.substr(0, 40)), std::string::npos) << shown;
  EXPECT_EQ(shown.find(letters(AboutController::creditsText(14, U"en"_qs)).substr(0, 60)), std::string::npos) << shown;
}

}  // namespace
