/*
 * Shows the in-app store as an overlay that holds a blue, a green and, if offers are available, a
 * merchandise page, one of them enabled at a time. The pages report numbered events; the store
 * turns them into tab switches, closing or a purchase through InAppHelper, whose results come back
 * to the callbacks at the end. These refresh the pages, fade the busy overlay and leave a flag
 * that makes the next update show the thanks. During a tutorial, touches go to the hint first.
 * Closing plays a shrink, and the saving, callback and removal follow when it ends.
 */
#include "game/menus/store/InAppStore.h"

#include <string>

#include "game/ads/Edition.h"
#include "game/effects/TouchableHint.h"
#include "game/media/SeamLog.h"
#include "qvframework/visual/View.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/ThanksPopup.h"
#include "game/menus/store/MerchCards.h"
#include "game/menus/store/OverlayItems.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/GreenLayoutDataProvider.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kCentre = BaseElement::CENTER;
constexpr int32_t kOfflineString = 105;
constexpr int32_t kRewardSound = 366;
// What the overlay draws with: its atlas, chrome and parts, and the thanks burst.
constexpr int32_t kOverlayResources[] = {OverlayItems::kAtlas, OverlayItems::kChrome, OverlayItems::kParts,
                                         ThanksPopup::kAtlas, ThanksPopup::kAnimation};
// The stages of a touch, so that the three touch handlers can share routeToHint.
enum Phase { kDown, kMove, kUp };

std::string joined(int32_t a, int32_t b, int32_t c) {
  return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
}

Preferences* prefs() { return Preferences::sharedInstance; }

int32_t prefInt(QvString* key) { return prefs() ? prefs()->getInt(key) : 0; }

// Each short key is turned into a full product id before comparing, so callers list short names. A
// null product matches none.
bool isOneOf(QvString* productId, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (productId && productId->isEqualToString(makeProductId(QvString::createWithUtf8(key, -1)))) return true;
  }
  return false;
}

void loadOverlayResources() {
  ResourceMgr* manager = Krel2ResourceMgr::running();
  if (!manager) return;
  for (int32_t id : kOverlayResources) {
    manager->loadNowUnlessLoaded(id);
  }
}

// Yields 0 when the root view isn't a Krel2RootController, so callers need no check of their own.
int32_t playMode() {
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  return root ? root->getPlayMode() : 0;
}

}  // namespace

InAppStore* InAppStore::create() { return qvAutorelease(new InAppStore()); }

// In any other build the store stays an empty shell: initWith creates no content or pages, so code
// that uses them has to check this or test for null.
bool InAppStore::isBuilt() { return isPaidBuild(); }

// Reopens the tab used last. The saved row depends on that tab; for others -1 is passed, which the
// pages replace with their first row.
InAppStore* InAppStore::init() {
  const int32_t lastTab = prefInt(PREFS_STORE_LAST_TAB);
  const int32_t row = lastTab == kBlueTab    ? prefInt(PREFS_STORE_LAST_POWERUP_PRODUCT)
                      : lastTab == kGreenTab ? prefInt(PREFS_STORE_LAST_CUSTOMIZATION_PRODUCT)
                                             : -1;
  return initWith(lastTab, row, kNoTutorial);
}

InAppStore* InAppStore::initWith(int32_t shownTab, int32_t row, int32_t tutorialType) {
  BaseElement::init();
  setName(QvString::createWithUtf8(kName, -1));
  SeamLog::record(kName, "initWith " + joined(shownTab, row, tutorialType));
  // Set before the pages are built, because replaceLayout enables the page whose tab matches.
  tab = shownTab;
  if (!isBuilt()) return this;
  loadOverlayResources();
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  setSize(screen.extendedSize.x, screen.extendedSize.y);
  // The overlay takes the extended screen size and moves back by the offset, so the dimming also
  // covers the margins outside the regular area.
  setPosition(-screen.offset.x, -screen.offset.y);
  // Read before the pages are built, as each gets a copy. If it is false, they start without
  // prices and productsReceived builds them again.
  productsLoaded = InAppHelper::instance()->hasAllProducts();
  InAppHelper::instance()->setDelegate(this);

  RectangleElement* dim = RectangleElement::create();
  dim->setSize(width, height);
  dim->setAnchors(kCentre, kCentre);
  dim->ownColor = RGBAColor{0, 0, 0, 0.7f};
  addChild(dim);
  content = BaseElement::create();
  content->setSize(width, height);
  content->setAnchors(kCentre, kCentre);
  content->setPosition(0, 30);
  // Both timelines report here, but timelineFinished acts only on the hiding one. They scale
  // between 0 and 1 in 0.3 seconds.
  for (int32_t slot : {kShowContent, kHideContent}) {
    const bool showing = slot == kShowContent;
    Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
    timeline->addKeyFrame(0, keyFrameType(TRACK_SCALE), showing ? 0 : 1, showing ? 0 : 1);
    timeline->addKeyFrame(0.3f, keyFrameType(TRACK_SCALE, showing ? TRANSITION_EASE_OUT : TRANSITION_LINEAR),
                          showing ? 1 : 0, showing ? 1 : 0);
    timeline->delegate = this;
    content->addTimelineAt(timeline, slot);
  }
  addChild(content);

  // The requested row applies to the tab being opened; the other page opens on its own saved row.
  // A row that doesn't fit, such as 0 for the green page, is corrected in that page's initWith.
  const int32_t blueRow = tab == kBlueTab ? row : prefInt(PREFS_STORE_LAST_POWERUP_PRODUCT);
  const int32_t greenRow = tab == kGreenTab ? row : prefInt(PREFS_STORE_LAST_CUSTOMIZATION_PRODUCT);
  // These two states must be known before buildBlueLayout, which hands the state to the cards.
  if (tutorialType == kHintsTutorial) tutorialState = kHintsHint;
  if (tutorialType == kBalloonsTutorial) tutorialState = kBalloonsHint;
  buildBlueLayout(blueRow);
  buildGreenLayout(greenRow);
  // Without offers merchLayout stays null, and switchTab then refuses that tab.
  if (AmazonShoppingProvider::instance()->isAvailable()) {
    merchLayout = MerchLayout::create()->init();
    merchLayout->setDelegate(this);
    content->addChild(merchLayout);
    merchLayout->setEnabled(tab == kMerchTab);
  }
  content->playTimeline(kShowContent);

  if (tutorialType == kBalloonsTutorial || tutorialType == kHintsTutorial) {
    addHint(70, -120, 170);
  } else if (tutorialType == kItemSetTutorial) {
    // Set after the pages are built, so the blue cards are first created without this state. The
    // hint's x depends on whether the red set is already owned.
    tutorialState = kItemSetHint;
    const bool redOwned = PurchaseHelper::getCount(makeProductId(U"itemsetred"_qs)) != 0;
    addHint(80, redOwned ? 0 : 78, 328);
  }
  return this;
}

// An unknown link gives null, which the caller has to expect. The blue link opens row 3, the
// bundles.
InAppStore* InAppStore::createForLink(const std::string& link) {
  if (link == "lk:blueshop") return create()->initWith(kBlueTab, 3, kNoTutorial);
  if (link == "lk:greenshop") return create()->initWith(kGreenTab, 7, kNoTutorial);
  return nullptr;
}

void InAppStore::dealloc() {
  // Another store may have registered itself since, so the delegate is cleared only if it is still
  // this one. forgetDelegate then drops this object before it is destroyed.
  if (InAppHelper::instance()->getDelegate() == this) InAppHelper::instance()->setDelegate(nullptr);
  InAppHelper::instance()->forgetDelegate(this);
  BaseElement::dealloc();
}

void InAppStore::buildBlueLayout(int32_t row) {
  BlueLayout* made = BlueLayout::create();
  // Has to precede initWith, which passes the value to the cards as it creates them.
  made->productsLoaded = productsLoaded;
  made->initWith(this, row, tutorialState);
  replaceLayout(blueLayout, made, kBlueTab);
  blueLayout = made;
}

void InAppStore::buildGreenLayout(int32_t row) {
  GreenLayout* made = GreenLayout::create();
  made->productsLoaded = productsLoaded;
  made->initWith(this, row);
  replaceLayout(greenLayout, made, kGreenTab);
  greenLayout = made;
}

void InAppStore::replaceLayout(StoreLayout* old, StoreLayout* made, int32_t layoutTab) {
  // The old page is disabled first, so it takes no touches while it waits for removal. The new one
  // is enabled only if its tab is showing, which lets a hidden page be rebuilt too.
  if (old) {
    old->setEnabled(false);
    old->markForRemoval();
  }
  content->addChild(made);
  made->setEnabled(tab == layoutTab);
}

void InAppStore::addHint(float radius, float x, float y) {
  // There is one hint at a time: the next step of a tutorial replaces the last one.
  if (hint) hint->markForRemoval();
  hint = FingerTouchableHint::create();
  hint->initWith(radius, x, y, TouchableHint::kTap);
  hint->setAnchors(kCentre, kCentre);
  addChild(hint);
}

// ---- Tabs and closing -----------------------------------------------------------------------

void InAppStore::switchTab(int32_t newTab) {
  // Asking for the current tab does nothing, so its page isn't shown anew.
  if (!isBuilt() || newTab == tab) return;
  // The merchandise tab opens only with offers, and never during a tutorial.
  if (newTab == kMerchTab && (!merchLayout || tutorialState != kNone)) return;
  SeamLog::record(kName, "tab " + std::to_string(newTab));
  tab = newTab;
  // The page left has already played its hide; it only stops taking touches.
  if (tab == kMerchTab) {
    blueLayout->setEnabled(false);
    greenLayout->setEnabled(false);
    merchLayout->show();
    return;
  }
  if (merchLayout) merchLayout->setEnabled(false);
  if (tab == kBlueTab) {
    greenLayout->setEnabled(false);
    blueLayout->show();
  } else if (tab == kGreenTab) {
    blueLayout->setEnabled(false);
    greenLayout->show();
  }
}

void InAppStore::close() {
  // The guard makes repeated presses during the shrink harmless: the steps below run once.
  if (closing) return;
  closing = true;
  SeamLog::record(kName, "close");
  // Cut off at the start, so that the helper has no delegate to call while the pages are
  // shrinking.
  InAppHelper::instance()->setDelegate(nullptr);
  // An empty shell has no timeline to wait for, so it is removed and reported at once.
  if (!isBuilt()) {
    markForRemoval();
    if (closedDelegate) closedDelegate->onInAppStoreClosed(this);
    return;
  }
  for (int32_t i = 0; i < childrenCount(); ++i) {
    // A popup that has gone (the thanks) leaves its slot empty.
    if (BaseElement* child = getChild(i)) child->setTouchMode(kTouchable, false);
  }
  // The rest of the closing happens in timelineFinished, once this timeline has run out.
  content->playTimeline(kHideContent);
}

void InAppStore::timelineFinished(Timeline* timeline) {
  // The opening timeline also ends up here and must not close the store.
  if (!content || timeline != content->getTimeline(kHideContent)) return;
  // The choices made on the green page are stored before the callback, so whoever is told of the
  // closing can already read them, along with the last tab.
  if (greenLayout && greenLayout->model) greenLayout->model->save();
  if (prefs()) {
    prefs()->setInt(tab, PREFS_STORE_LAST_TAB, false);
    prefs()->save();
  }
  InAppHelper::instance()->setDelegate(nullptr);
  if (closedDelegate) closedDelegate->onInAppStoreClosed(this);
  markForRemoval();
}

bool InAppStore::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // The key is consumed even while the store is closing, since close returns early then. Once the
  // store is marked for removal, the base class decides.
  if (event != QV_BASE_BUTTON_BACK || isMarkedForRemoval()) return BaseElement::processButtonDown(event);
  close();
  return true;
}

// ---- Layout events --------------------------------------------------------------------------

void InAppStore::onBlueLayoutEvent(int32_t event) {
  // Event 0 closes, 1 and 2 switch tabs, and 3 to 6 are the four cards of the current row.
  if (event == 0) return close();
  if (event == 1 || event == 2) return switchTab(event == 1 ? kGreenTab : kMerchTab);
  if (event < 3 || event > 6) return;
  // In these tutorials the first card is a gift and no purchase is started. routeToHint moves the
  // state on only after replaying the tap, so the gift is given once and a later press on this
  // card buys.
  if (event == 3 && tutorialState == kBalloonsHint) return giveTutorialGift("balloons", 10, "TUTORIAL_1CANDY_BALLOONS_SHOWN");
  if (event == 3 && tutorialState == kHintsHint) return giveTutorialGift("hints", 3, "PREFS_HINTS_GIFT_PASSED");
  // Event 5 while row 1 is open asks for column 2 of row 1.
  buy(StoreHelper::getStoreProduct(blueLayout->row, event - 3));
}

void InAppStore::giveTutorialGift(const char* item, int32_t count, const char* passedKey) {
  PurchaseHelper::increment(makeProductId(QvString::createWithUtf8(item, -1)), count, false);
  blueLayout->rebuildRowTabs();
  // The popup is left to update, which keeps it out of the button press being handled.
  thanksPending = true;
  SeamLog::record(kName, std::string("gift ") + item + " " + std::to_string(count));
  // The tutorial is recorded as passed only in play mode 1; in other modes the gift leaves no mark
  // in the preferences.
  if (playMode() == 1 && prefs()) prefs()->setBool(true, QvString::createWithUtf8(passedKey, -1), true);
}

void InAppStore::onGreenLayoutEvent(int32_t event) {
  if (event == 0) return close();
  if (event == 1 || event == 2) return switchTab(event == 1 ? kBlueTab : kMerchTab);
  // The green page also sends events 3 to 6 when an item is chosen. The store needs no action for
  // them, so they end here.
  if (event != GreenLayout::kBuyButton) return;
  // The state is asked again at the press, so an item that is owned by now isn't bought a second
  // time.
  if (greenLayout->model->getState(greenLayout->row, greenLayout->column) != PurchaseHelper::kNotOwned) return;
  buy(GreenLayoutDataProvider::soldProductAt(greenLayout->row, greenLayout->column));
}

void InAppStore::onMerchLayoutEvent(int32_t event) {
  if (event == 0) return close();
  if (event == MerchLayout::kGreenTabButton) return switchTab(kGreenTab);
  if (event == MerchLayout::kBlueTabButton) return switchTab(kBlueTab);
}

void InAppStore::onMerchProductPressed(MerchElement* card) {
  if (card) openMerchProduct(card->getProduct());
}

void InAppStore::buy(QvString* product) {
  // A cell without a product for sale gives null, and then neither the overlay nor a purchase is
  // started.
  if (!product) return;
  SeamLog::record(kName, "buy " + product->toStdString());
  // On the overlay itself: the screen under it is a still while the overlay shows.
  if (!processingOverlay) {
    Processing* busy = (new Krel2Processing())->initWithDelegate(nullptr);
    busy->parentAnchor = LEFT | TOP;
    addChild(busy);
    // addChild keeps the overlay alive, so the reference from new is given up here.
    // processingOverlay is a plain pointer to it.
    busy->release();
    busy->playTimeline(0);
    processingOverlay = busy;
  }
  InAppHelper::instance()->buy(product, this);
}

void InAppStore::stopProcessing() {
  if (!processingOverlay) return;
  // It leaves the overlay once it has faded out.
  processingOverlay->playTimeline(1);
  // Forgotten while it is still fading, so a purchase started in the meantime gets an overlay of
  // its own and a second stop does nothing.
  processingOverlay = nullptr;
}

// ---- Buttons, frames and touches ---------------------------------------------------------------

void InAppStore::onButtonPressed(int32_t id) {
  if (id == kCheatButton && isBuilt()) {
    InAppHelper::instance()->useStoreCheat(this);
    greenLayout->model->load();
    // Both pages are built again on the row they were showing, so counts, states and prices match
    // what the cheat has changed.
    buildBlueLayout(blueLayout->row);
    buildGreenLayout(greenLayout->row);
  }
  MenuSounds::playTap();
}

void InAppStore::update(float dt) {
  // The children are updated first, and the popup is added after that pass is over. The flag is
  // cleared before the popup is made, so one purchase gives one popup.
  BaseElement::update(dt);
  if (!thanksPending) return;
  thanksPending = false;
  ThanksPopup* thanks = ThanksPopup::create()->init();
  thanks->setAnchors(kCentre, kCentre);
  addChild(thanks);
  static_cast<Popup*>(thanks)->show();
  MenuSounds::play(kRewardSound);
  SeamLog::record(kName, "thanks");
}

bool InAppStore::routeToHint(float x, float y, int32_t touchIndex, int32_t phase) {
  // False means that the touch should go to the pages as usual. The replay has to pass here as
  // well, or the tap would come back to the hint.
  if (!hint || tutorialState == kNone || replayingTouch) return false;
  if (phase == kDown) {
    hint->onTouchDown(x, y);
    return true;
  }
  if (phase == kMove) {
    hint->onTouchMove(x, y);
    return true;
  }
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  // The hint sits at the centre of the extended screen, so the point is made relative to it. With
  // an offset of 40 and an extended width of 800, x = 360 becomes 0.
  const int32_t result = hint->onTouchUp(x + screen.offset.x - screen.extendedSize.x / 2,
                                         y + screen.offset.y - screen.extendedSize.y / 2);
  // A tap that misses the hint is swallowed, so a tutorial can't be left by pressing something
  // else.
  if (!TouchableHint::isSuccess(result)) return true;
  // The hint has used up the original touch, so the button underneath gets a fresh down and up at
  // the same point. Calling the base class directly skips the routing above.
  replayingTouch = true;
  BaseElement::onTouchDown(x, y, touchIndex);
  BaseElement::onTouchUp(x, y, touchIndex);
  replayingTouch = false;
  // Any of the first steps leads to the final hint. When that one is tapped too, the tap is
  // replayed but no new hint follows.
  if (tutorialState == kItemSetHint || tutorialState == kBalloonsHint || tutorialState == kHintsHint) {
    tutorialState = kFinalHint;
    addHint(70, 258, -374);
  }
  return true;
}

bool InAppStore::onTouchDown(float x, float y, int32_t touchIndex) {
  // The touch is consumed whoever handles it, so the screen below gets none while the store is
  // open.
  if (!routeToHint(x, y, touchIndex, kDown)) BaseElement::onTouchDown(x, y, touchIndex);
  return true;
}

bool InAppStore::onTouchMove(float x, float y, int32_t touchIndex) {
  if (!routeToHint(x, y, touchIndex, kMove)) BaseElement::onTouchMove(x, y, touchIndex);
  return true;
}

bool InAppStore::onTouchUp(float x, float y, int32_t touchIndex) {
  if (!routeToHint(x, y, touchIndex, kUp)) BaseElement::onTouchUp(x, y, touchIndex);
  return true;
}

// ---- Purchase results ----------------------------------------------------------------------------

void InAppStore::purchaseSucceeded(QvString* productId) {
  // The id may be null. It then matches neither list below, yet the busy overlay still goes away
  // and the thanks appear.
  SeamLog::record(kName, "purchased " + (productId ? productId->toStdString() : std::string("?")));
  if (isOneOf(productId, {"cr1", "cr2", "cr3", "cr5", "bm1", "bm2", "bm3", "bm5", "hints1", "hints2", "hints3",
                          "hints5", "pubundle1", "pubundle2", "pubundle3", "pubundle5"})) {
    // These products are counted packs, so the tabs and cards of the blue page are enough to
    // refresh.
    blueLayout->rebuildRowTabs();
    blueLayout->rebuildRow();
  } else if (isOneOf(productId, {"hat1", "hat2", "hat3", "hat4", "hat5", "candyskin1", "candyskin2", "candyskin3",
                                 "candyskin4", "candyskin5", "fingertrace1", "fingertrace2", "fingertrace3",
                                 "fingertrace4", "fingertrace5", "itemset1", "itemset2", "itemset3", "itemset4",
                                 "itemset5", "itemsetred"})) {
    // The red bundle dresses the red set, the set of its column.
    int32_t row = GreenLayoutDataProvider::kItemSetRow, column = GreenLayoutDataProvider::kRedColumn;
    // Looks up the cell that sells or holds this product, so a product found at row 5, column 6 is
    // selected there. The red bundle skips the search and keeps the starting values.
    for (int32_t r = 4; r < 8 && !isOneOf(productId, {"itemsetred"}); ++r) {
      for (int32_t c = 4; c < 10; ++c) {
        if (QvString* cell = GreenLayoutDataProvider::itemAt(r, c); cell && cell->isEqualToString(productId)) row = r, column = c;
      }
    }
    // The order matters: the model first reads the new ownership, then works out the sets, and
    // only then selects and saves. The page is rebuilt last, as its tabs, preview and grid read
    // their states from the model.
    greenLayout->model->load();
    greenLayout->model->deriveItemSets();
    greenLayout->model->select(row, column);
    greenLayout->model->save();
    greenLayout->rebuildRowTabs();
    greenLayout->rebuildPreview();
    greenLayout->rebuildGrid();
  }
  stopProcessing();
  thanksPending = true;
}

void InAppStore::purchaseCancelled(QvString*) {
  // The player backed out, so no message is shown; only the busy overlay has to go.
  SeamLog::record(kName, "cancelled");
  stopProcessing();
}

void InAppStore::purchaseFailed(QvString*, QvString* message) {
  SeamLog::record(kName, "failed");
  // Being offline gets the game's own popup inside the store. Other failures use the platform's
  // popup with the message received, or an empty text if there is none.
  if (!QvNative::isInternetReachable()) {
    Krel2Popup* popup = Krel2Popup::createMessagePopup(gameString(kOfflineString), true, false);
    popup->setAnchors(kCentre, kCentre);
    addChild(popup);
    popup->show();
  } else {
    QvNative::ApplicationFunctionality::showPopup(U"Error"_qs, message ? message : U""_qs);
  }
  stopProcessing();
}

void InAppStore::productsReceived(QvArray<ProductData>*) {
  // Only the first delivery matters: the pages are then rebuilt with prices in place of the
  // shines, on the rows they were showing. Later ones would rebuild them for nothing.
  if (productsLoaded) return;
  stopProcessing();
  productsLoaded = true;
  buildBlueLayout(blueLayout->row);
  buildGreenLayout(greenLayout->row);
}
