/*
 * Drives the world map: it makes itself the delegate of the map nodes, status bar and buttons and
 * takes a visit through its stages. Activation starts the processing queue; its end leads to the
 * out-of-energy popup, another popup or the hero's resumed walk. The walk stops at cartoons and
 * chests on the way and ends at a level, where the start hub opens and startLevel leaves for the
 * game. canInteract guards level choice, the store and the map objects. The hero's chosen place
 * and the current level are kept in preferences.
 */
#include "game/menus/store/StoreViewController.h"
#include "game/menus/MapSelectController.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/ads/AdSeams.h"
#include "game/ads/BannerLinks.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/map/LevelElement.h"
#include "game/map/MapChompel.h"
#include "game/map/MapElement.h"
#include "game/map/MapSeams.h"
#include "game/map/MapStructure.h"
#include "game/ads/VideoPlayer.h"
#include "game/media/SeamLog.h"
#include "game/media/VideoSeams.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/RootScreens.h"
#include "game/menus/StartupController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/play/StatusIndicators.h"
#include "game/play/StoreButton.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/progress/Missions.h"
#include "game/progress/AchievementsConfig.h"
#include "game/progress/LocalAchievements.h"
#include "game/progress/Rewards.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"
#include "game/social/BlitzHelper.h"
#include "game/store/AmazonTooltip.h"
#include "game/store/EnergyHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ElementTouchStates.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TouchElement.h"

namespace {

constexpr int32_t kRoundButtons = 193;
constexpr int32_t kBackQuad = 9;
constexpr int32_t kAchievementsUpQuad = 23, kAchievementsDownQuad = 24;
// The badge of new or unrewarded achievements: a plate at quad 25's spot holding a mark.
constexpr int32_t kBadgeQuad = 19, kBadgeSpotQuad = 25, kBadgeMarkQuad = 26;
// The message when a cartoon node's video is not among the playlists held.
constexpr int32_t kNoVideoText = 105;

// The map's resource lists.
const std::vector<int32_t>* const kResourceLists[] = {&ScreenResourceLists::mapCommon(), &ScreenResourceLists::map(),
                                                      &ScreenResourceLists::menuMusic(),
                                                      &ScreenResourceLists::endgamePopup()};

void logEvent(const char* event) { AnalyticsSupervisor::instance()->logEventF2p(event); }

void logEventWith(const char* event, const char* key, QvObject* value) {
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [key, value](QvDictionary* parameters) {
    parameters->setObjectForKey(value, QvString::createWithStdString(key));
  });
}

// The map's number of a node: its index + 1, 10000 more on a side branch.
int32_t mapNumberOf(const GraphNode* node) { return node->index + 1 + (node->side == 1 ? 10000 : 0); }

Preferences* prefs() { return Preferences::sharedInstance; }

// The flag may be stored as a number or as a boolean object, so both types are tried;
// onEnergyPopupCartoon, for one, stores the number 1. A null dictionary or a value of another type
// reads as false.
bool paramIsTrue(QvDictionary* params, const char* key) {
  if (!params) return false;
  QvObject* value = params->objectForKey(QvString::createWithStdString(key));
  if (auto* number = dynamic_cast<QvNumber*>(value)) return number->boolValue();
  if (auto* flag = dynamic_cast<QvBool*>(value)) return flag->boolValue();
  return false;
}

}  // namespace

MapSelectController* MapSelectController::create() { return new MapSelectController(); }

View* MapSelectController::initWithParent(View* parent) {
  // The base call comes first because it takes over screenParams, which onActivated reads later.
  Krel2View::initWithParent(parent);
  setTransition(AppertureTransition::createWithDelegate(this));

  mapElement = MapElement::create();
  mapElement->setSoloObjectsDelegate(this);
  mapElement->setCartoonNodesDelegate(this);
  mapElement->setLevelNodesDelegate(this);
  mapElement->setGatesNodesDelegate(this);
  mapElement->setChestNodesDelegate(this);
  ScreenSizeMgr::instance().anchorElement(mapElement, BaseElement::LEFT);
  addChild(mapElement);

  statusBar = StatusBar::create()->initWith(StatusBar::kMap, this);
  addChild(statusBar);
  addButtons();

  FacebookNetworkManager::instance()->addDelegate(this);
  // Made after the map element, since it takes the hero from it. Held by a plain pointer and
  // deleted in dealloc.
  chompelController = new MapChompelController(mapElement->getHero());
  return this;
}

void MapSelectController::addButtons() {
  // Finds the lowest edge among the status bar's children so that the achievements button can sit
  // right beneath: children ending at 60 and 85 put it at y 85. The status bar must therefore be
  // built before the buttons.
  float statusBottom = 0;
  for (int32_t i = 0; i < statusBar->childrenCount(); ++i) {
    const BaseElement* child = statusBar->getChild(i);
    statusBottom = std::max(statusBottom, child->y + child->height);
  }
  BaseElement* back =
      UIFactory::createAnimatedButton72WithImageAtBottomLeft(kBack, this, makeImageId(kRoundButtons, kBackQuad), true);
  addChild(back);
  storeButton = UIFactory::createStoreButton(kStore, this);
  addChild(storeButton);
  addMerchandiseTooltip();
  createBlitzButton(back);
  if (!Krel2AchievementsConfig::instance().entries().empty()) {
    Krel2LocalAchievements* local = Krel2LocalAchievements::instance();
    // Worked out once, when the buttons are made. Both images get the badge, so it does not vanish
    // while the button is held down.
    const bool badge = local->getUnseenCompletedCount() > 0 || local->getUnseenNewCount() > 0;
    Image* up = achievementsButtonImage(kAchievementsUpQuad, badge);
    Image* down = achievementsButtonImage(kAchievementsDownQuad, badge);
    Button* achievements = Button::createWithElements(up, down, kAchievements);
    achievements->delegate = this;
    achievements->setAnchor(BaseElement::LEFT | BaseElement::TOP);
    achievements->x = 0;
    achievements->y = statusBottom;
    ScreenSizeMgr::instance().anchorElement(achievements, BaseElement::LEFT);
    addChild(achievements);
  }
}

Image* MapSelectController::achievementsButtonImage(int32_t quad, bool badge) {
  Image* image = Image::createWithResIDQuad(makeImageId(kRoundButtons, quad));
  if (!badge) return image;
  Image* plate = Image::createWithResIDQuad(makeImageId(kRoundButtons, kBadgeQuad));
  plate->setAnchor(BaseElement::LEFT | BaseElement::TOP);
  // The offset is measured against the released button's quad for the pressed image too, so the
  // badge keeps the same place in both.
  setPositionRelativeToQuad(plate, makeImageId(kRoundButtons, kBadgeSpotQuad), makeImageId(kRoundButtons, kAchievementsUpQuad));
  Image* mark = Image::createWithResIDQuad(makeImageId(kRoundButtons, kBadgeMarkQuad));
  mark->setAnchor(BaseElement::CENTER);
  mark->parentAnchor = BaseElement::CENTER;
  plate->addChild(mark);
  image->addChild(plate);
  return image;
}

void MapSelectController::addMerchandiseTooltip() {
  const int8_t rightBottom = BaseElement::RIGHT | BaseElement::BOTTOM;
  // kStore is the id that onButtonPressed answers by opening the store. The offsets below are
  // subtracted from whatever position the tooltip arrives with, so they are corrections and not
  // coordinates.
  Image* tooltip = AmazonTooltip::createTappable(this, kStore);
  tooltip->x -= 13;
  tooltip->y -= 205;
  tooltip->rotation = 25;
  tooltip->setScale(0.75f, 0.75f);
  tooltip->anchor = BaseElement::RIGHT | BaseElement::VCENTER;
  tooltip->parentAnchor = rightBottom;
  ScreenSizeMgr::instance().anchorElement(tooltip, rightBottom);
  merchTooltip = tooltip;
  addChild(tooltip);
}

void MapSelectController::dealloc() {
  // The nodes live on in the map structure.
  if (mapElement) {
    mapElement->setSoloObjectsDelegate(nullptr);
    mapElement->setCartoonNodesDelegate(nullptr);
    mapElement->setLevelNodesDelegate(nullptr);
    mapElement->setGatesNodesDelegate(nullptr);
    mapElement->setChestNodesDelegate(nullptr);
  }
  FacebookNetworkManager::instance()->removeDelegate(this);
  // Another screen may have made itself the queue's delegate by now, and clearing it blindly would
  // cut that screen off.
  if (ProcessingQueue::instance()->delegate == this) ProcessingQueue::instance()->setDelegate(nullptr);
  delete chompelController;
  chompelController = nullptr;
  qvClear(savedTouchStates);
  Krel2View::dealloc();
}

// ---- Resources ----

void MapSelectController::addMapResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  // Every missing id, not only lists whose first is missing: the achievements screen keeps the
  // leaderboard atlas that opens the common list, and the map came back without its status icons.
  for (const std::vector<int32_t>* list : kResourceLists) resources->queueResources(list->data());
}

// Unloads the same lists that addMapResources queues, so a list added to kResourceLists is covered
// on both sides. onDeactivated calls it; the loading screen queues them again before the map's
// next showing.
void MapSelectController::removeMapResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  for (const std::vector<int32_t>* list : kResourceLists) resources->unloadResources(list->data());
}

// ---- Life cycle ----

void MapSelectController::update(float dt) {
  // A frame of 200 ms advances the map by just 32 ms, so after a hitch the hero goes on from where
  // he was instead of leaping ahead.
  Krel2View::update(std::min(dt, 0.032f));
  if (missionRewardsPending) {
    // Cleared before the call, so a request raised inside it is kept for the next frame.
    missionRewardsPending = false;
    showNextMissionReward();
  }
}

void MapSelectController::onViewShown() {
  logEvent("MAP_SCREEN_SHOWN");
  Krel2View::onViewShown();
}

bool MapSelectController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // The base sees the event first. Back leaves the map if nothing consumed it and no Blitz
  // tutorial is pending; the method returns true in either case, so to the caller the event counts
  // as handled.
  const bool consumed = Krel2View::processButtonDown(event);
  if (event == QV_BASE_BUTTON_BACK && !consumed && !BlitzHelper::isTutorialPending()) onButtonPressed(kBack);
  return true;
}

void MapSelectController::onActivated() {
  Krel2View::onActivated();
  // Attached before the queue starts, because the end of the queue may resume the walk, and the
  // walk's callbacks come here.
  chompelController->setDelegate(this);
  MenuSounds::play(kMenuMusic);
  ProcessingQueue* queue = ProcessingQueue::instance();
  // Set before start, so that a queue which finishes at once can still report to onQueueFinished.
  queue->setDelegate(this);
  queue->start();
  // (The older analytics table's final-screen event logs nothing in this product.)
  if (ProgressPrefs::isGameFinished()) playOutro();
  if (paramIsTrue(screenParams, "isVideoWatched")) receiveCartoonRewards();
  if (paramIsTrue(screenParams, "openMissions")) showMissionsList();
}

// Handles two independent rewards: a cartoon node's, by the number onCartoonWatchPressed stored,
// and the energy promised by the out-of-energy popup. screenParams must not be null; onActivated
// makes sure of it, as paramIsTrue is false without a dictionary.
void MapSelectController::receiveCartoonRewards() {
  auto* nodeNumber = dynamic_cast<QvNumber*>(screenParams->objectForKey(U"pendingRewardCartoonNodeId"_qs));
  if (nodeNumber) {
    // A number the map does not hold marks nothing; the pass still pays what was pending.
    if (CartoonNode* node = MapStructure::instance().getCartoonNode(nodeNumber->longLongValue())) {
      node->setRewardPending(true);
    }
    checkCartoonRewards();
  }
  if (paramIsTrue(screenParams, "pendingRewardEnergyCartoon")) {
    const int32_t amount = EnergyHelper::getCartoonFromPopupReward();
    EnergyHelper::add(amount);
    logEvent("MAP_ENERGYCARTOON_ADDED");
    standin::Krel2Popup::createRewardReceivedPopup(amount, 0, nullptr);
  }
}

// Pays the first cartoon whose reward is pending and not yet recorded. The preference is keyed by
// the node's number, so a cartoon marked pending a second time is not paid again. Because the pass
// returns after paying, nodes further on keep their state until the next pass.
void MapSelectController::checkCartoonRewards() {
  for (GraphNode* node : MapStructure::instance().getAllNodes()) {
    auto* cartoon = dynamic_cast<CartoonNode*>(node);
    if (!cartoon) continue;
    // A hold postpones the reward by one pass: it is lifted here and the node skipped, so the
    // following pass can pay it.
    if (cartoon->isRewardHeld()) {
      cartoon->setRewardHeld(false);
      continue;
    }
    QvString* rewardedKey = QvString::format("%1_%2", PREFS_PLAYER_REWARDED, cartoon->getNumber());
    if (prefs()->getBool(rewardedKey) || !cartoon->isRewardPending()) continue;
    cartoon->grantReward();
    prefs()->setBool(true, rewardedKey, false);
    cartoon->setRewardPending(false);
    logEvent("MAP_CARTOON_WATCHED");
    return;  // one reward a pass
  }
}

void MapSelectController::onDeactivated() {
  ProcessingQueue* queue = ProcessingQueue::instance();
  // The queue and the walk are detached before the resources are unloaded, so neither calls back
  // into a screen that is on its way out.
  queue->reset();
  queue->setDelegate(nullptr);
  chompelController->setDelegate(nullptr);
  removeMapResources();
  Krel2View::onDeactivated();
}

void MapSelectController::onChildViewShown(int32_t index) {
  // While a child view is open the walk reports to nobody, so no hub or popup opens behind it.
  // onChildViewHidden attaches the walk again.
  chompelController->setDelegate(nullptr);
  Krel2View::onChildViewShown(index);
}

void MapSelectController::onChildViewHidden(int32_t index) {
  chompelController->setDelegate(this);
  Krel2View::onChildViewHidden(index);
  // The store and the sub-views 10 and 11 are made anew each time they open.
  if (index == kStoreView || index == 10 || index == 11) removeChildViewAt(index);
}

void MapSelectController::onQueueFinished(ProcessingQueue* queue) {
  // One report per activation is enough; onActivated sets the delegate anew.
  queue->setDelegate(nullptr);
  afterUnlocks();
}

// Picks one follow-up in order of weight: the energy popup, then another popup, and the walk if
// neither is shown. For a popup held in currentPopup, popupClosed resumes the walk later.
void MapSelectController::afterUnlocks() {
  if (EnergyHelper::getCurrent() == 0) {
    showOutOfEnergyPopup("no_energy");
    return;
  }
  if (!tryToShowSomePopup()) chompelController->resume();
}

// ---- Interaction and walking ----

bool MapSelectController::isHeroJumping() const {
  // A map without levels has no hero.
  const MapChompel* hero = chompelController->getChompel();
  return hero && hero->isMoving();
}

// True when the hero stands still, his walk is finished, no transition runs, no child view is open
// and neither the start hub nor the energy popup is up. Those two are found by name among the
// children, so renaming either would let taps through to the map beneath.
bool MapSelectController::canInteract() {
  return !isHeroJumping() && chompelController->isFinished() && !isTransitionInProgress() &&
         !activeChildView && !getChildWithName(QvString::createWithStdString(kStartHubName)) &&
         !getChildWithName(U"OutOfEnergyPopup"_qs);
}

void MapSelectController::onLevelChoose(LevelNode* node) {
  if (!canInteract()) return;
  // The chosen place is saved before the walk begins, so it is remembered even if the walk is cut
  // short. The current pack and level are different keys, written on arrival in
  // onChompelFinishMovingToNode.
  prefs()->setInt(node->getPack(), PREFS_CHOMPEL_PLACE_PACK, false);
  prefs()->setInt(node->getLevel(), PREFS_CHOMPEL_PLACE_LEVEL, false);
  chompelController->moveTo(node);
  logEventWith("MAP_LEVEL_PRESSED", "level", QvNumber::numberWithInt(mapNumberOf(node)));
}

void MapSelectController::onLevelNodeUnlocked(LevelNode* node) {
  RoadTrace::nodeUnlocked(node->getPack(), node->getLevel());
  // The idle animation is started here just for levels 0 to 3 of pack 0. A node may have no
  // element at the moment, and then there is nothing to play.
  if (node->getPack() != 0 || node->getLevel() > 3) return;
  if (auto* element = dynamic_cast<LevelElement*>(node->existingElement())) element->playIdleTimeline();
}

// Stops the walk at a cartoon without its reward or at a chest in state 2. walkInterrupted limits
// the cartoons to one stop: once it is set the hero passes the others until he arrives at a level.
// Chests ignore the flag, so several can stop the same walk. The walk goes on through resume when
// the cartoon is declined or the chest's popup closes.
void MapSelectController::onChompelPassNode(MapChompel*, GraphNode* node) {
  if (auto* cartoon = dynamic_cast<CartoonNode*>(node)) {
    if (cartoon->isRewarded() || walkInterrupted) return;
    cartoon->onReached();
    chompelController->setFinished();
    walkInterrupted = true;
  } else if (auto* chest = dynamic_cast<ChestNode*>(node)) {
    if (chest->getState() != 2) return;
    chest->open();
    chompelController->setFinished();
  }
}

void MapSelectController::onChompelFinishMovingToNode(MapChompel*, LevelNode* node) {
  // Reset even when no node is given, so that the next walk can stop at a cartoon again.
  walkInterrupted = false;
  if (!node) return;
  prefs()->setInt(node->getPack(), PREFS_CURRENT_PACK, false);
  prefs()->setInt(node->getLevel(), PREFS_CURRENT_LEVEL, false);
  // Without energy the level cannot be started, so the popup takes the place of the hub. The
  // current level is already saved at this point.
  if (EnergyHelper::getCurrent() != 0) {
    showStartHub(node->getPack(), node->getLevel());
  } else {
    showOutOfEnergyPopup("no_energy");
  }
}

// Searches packs 0 to 5 with levels 0 to 23 in order and sends the hero to the first incomplete
// level that the map holds. If there is none, he stays where he is.
void MapSelectController::walkToFirstLevelWithoutAllMedals() {
  using ProgressPrefs::hasMedal;
  for (int32_t pack = 0; pack <= 5; ++pack) {
    for (int32_t level = 0; level <= 23; ++level) {
      // Levels 0 to 3 of pack 0 count as complete with medal 0 alone; the others need medals 0, 1
      // and 2. With just medal 0, level 3 of pack 0 is passed over while level 4 becomes the goal.
      const bool complete = hasMedal(pack, level, 0) && ((pack == 0 && level <= 3) || (hasMedal(pack, level, 1) &&
                                                                                     hasMedal(pack, level, 2)));
      if (complete) continue;
      // A level the map does not hold (after its last pack) is no place to walk to.
      LevelNode* node = MapStructure::instance().getLevelNode(pack, level);
      if (!node) continue;
      prefs()->setInt(pack, PREFS_CHOMPEL_PLACE_PACK, false);
      prefs()->setInt(level, PREFS_CHOMPEL_PLACE_LEVEL, false);
      // Set in advance so that cartoons on the way do not stop this walk; the arrival clears it.
      walkInterrupted = true;
      chompelController->moveTo(node);
      return;
    }
  }
}

// ---- The start hub and the level ----

void MapSelectController::showStartHub(int32_t pack, int32_t level) {
  BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kWorldMap);
  hub->showWithTab(BlueStartHub::chooseMapTab(pack, level), this, false);
  // canInteract and onStartHubEvent look the hub up by this name, so it must match theirs.
  hub->setName(QvString::createWithStdString(kStartHubName));
  addChild(hub);
  RoadTrace::hubShown(pack, level);
}

void MapSelectController::onStartHubEvent(int32_t type) {
  // kPlayClassic and the two values after it are the play events. Their distance from it, 0, 1 or
  // 2, is what startLevel receives as chType.
  const bool play = type >= BlueStartHub::kPlayClassic && type <= BlueStartHub::kPlayClassic + 2;
  // Only a start from the very first level leads into the intro; looking at its hub does not.
  if (play && prefs()->getInt(PREFS_CURRENT_PACK) == 0 && prefs()->getInt(PREFS_CURRENT_LEVEL) == 0) {
    prefs()->setBool(true, PREFS_PLAY_INTRO, false);
  }
  if (play) {
    MenuSounds::stopAll();
    startLevel(type - BlueStartHub::kPlayClassic);
  } else if (type == BlueStartHub::kClose) {
    // The hub is looked up again by name and may be absent, in which case closing does nothing.
    if (auto* hub = dynamic_cast<BlueStartHub*>(getChildWithName(QvString::createWithStdString(kStartHubName)))) {
      hub->playHideButtons();
    }
  }
}

void MapSelectController::startLevel(int32_t chType) {
  QvDictionary* params = QvDictionary::create();
  params->setObjectForKey(QvNumber::numberWithInt(chType), U"chType"_qs);
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  const int32_t previousMode = root ? root->getPlayMode() : 0;
  // The mode is in place before the switch is requested, so code run by the switch already finds
  // it. If the switch is refused, the previous mode is put back.
  if (root) root->setPlayMode(1);
  // The root refuses a switch during a transition: such a start costs nothing.
  if (!Krel2View::showScreen(kGameScreen, params)) {
    if (root) root->setPlayMode(previousMode);
    return;
  }
  // The indicator stops listening before the energy is spent, so the drop is not passed on to the
  // status bar of a map that is being left.
  EnergyHelper::removeListener(statusBar->getEnergyIndicator());
  EnergyHelper::spendOne();
  RoadTrace::energySpent(EnergyHelper::getCurrent());
}

// ---- Buttons, the status bar, the store ----

void MapSelectController::onButtonPressed(int32_t id) {
  // The store needs canInteract because it opens on top of the map. Back and achievements leave it
  // without that test, and showScreen itself refuses them during a transition.
  switch (id) {
    case kBack:
      FacebookNetworkManager::instance()->refresh();
      Krel2View::showScreen(kMenuScreen, nullptr);
      break;
    case kStore:
      if (!canInteract()) return;
      logEvent("MAP_SHOP_PRESSED");
      openStore("map_button_shop", StoreHelper::kCategoryMain);
      break;
    case kBlitz:
      onBlitzPressed();
      break;
    case kAchievements:
      Krel2View::showScreen(kAchievementsScreen, nullptr);
      break;
    default:
      break;
  }
}

// The store takes the child slot kStoreView, which onChildViewHidden empties again when the store
// goes, so the next opening starts with a new view.
void MapSelectController::openStore(const char* from, int32_t category, int32_t subCategory) {
  StoreViewController::showIn(this, kStoreView, from, static_cast<StoreHelper::CategoryType>(category), subCategory);
}

void MapSelectController::onCoinsPressed(StatusBar*, CoinsIndicator*) {
  if (!canInteract()) return;
  openStore("map_coins_pressed", StoreHelper::kCategoryCoins);
  logEvent("MAP_COINS_PRESSED");
}

void MapSelectController::onEnergyPressed(StatusBar*, EnergyIndicator*) {
  if (!canInteract()) return;
  logEvent("MAP_ENERGY_PRESSED");
  // The press is logged before this test, so the log also counts presses at full energy, which
  // open nothing.
  if (!EnergyHelper::isFull()) showOutOfEnergyPopup("pressed_bt");
}

void MapSelectController::showOutOfEnergyPopup(const char* from) {
  OutOfEnergyPopup* popup = OutOfEnergyPopup::create()->init();
  // The popup reports to two delegates: this one receives the choice of a cartoon or the store,
  // the general one below receives events such as the closing.
  popup->energyDelegate = this;
  popup->delegate = this;
  popup->showInCurrentView();
  logEventWith("MAP_ENERGYPOPUP_SHOWN", "from", QvString::createWithStdString(from));
}

void MapSelectController::popupCustomButtonPressed(Popup* popup, int32_t button) {
  // A video offer is recognised by its pointer and ends the call. An offer in currentPopup does
  // not: it is answered and then goes on to the name test, so one named blitz_update also opens
  // the store page.
  if (popup && popup == videoOfferPopup) {
    answerVideoOffer(button);
    return;
  }
  if (popup && popup == currentPopup) answerOffer(popup);
  if (popup && QvString::equal(popup->name, U"blitz_update"_qs)) {
    StartupController::openStorePage();
    popup->hide();
  }
}

void MapSelectController::popupClosed(Popup* popup) {
  // The branches exclude one another and the first match wins: a popup held in currentPopup
  // resumes the walk whatever its name is.
  if (popup && popup == currentPopup) {
    // Forgotten before the walk resumes, so callbacks set off by resume do not find the closed
    // popup still registered.
    currentPopup = nullptr;
    chompelController->resume();
    if (QvString::equal(popup->name, U"facebook"_qs)) logEvent("CUSTOM_FACEBOOKPOPUP_CLOSED");
  } else if (popup && QvString::equal(popup->name, U"OutOfEnergyPopup"_qs)) {
    logEvent("MAP_ENERGYPOPUP_CLOSED");
  } else if (popup && popup == missionGiftPopup) {
    afterMissionReward();
  } else if (popup && QvString::equal(popup->name, U"MissionPopup"_qs)) {
    Missions::Manager::instance().markRewardedReviewed();
  }
}


void MapSelectController::onEnergyPopupCartoon() {
  QvDictionary* params = QvDictionary::create();
  // Nothing is paid here. receiveCartoonRewards looks for this key when the map is opened with it,
  // and adds the energy then.
  params->setObjectForKey(QvNumber::numberWithUnsignedInt(1), U"pendingRewardEnergyCartoon"_qs);
  openCartoon(nullptr, params);
}

void MapSelectController::onEnergyPopupOpenStore(StoreHelper::CategoryType category, const std::string& from) {
  openStore(from.c_str(), category);
}

// ---- Gates, chests, cartoons, solo objects ----

void MapSelectController::onGatesBuyPressed(GatesNode*) {
  openStore("map_gates_buy_intent", StoreHelper::kCategoryCoins);
}

void MapSelectController::onGatesGetMedalsPressed(GatesNode*) { walkToFirstLevelWithoutAllMedals(); }

void MapSelectController::onChestRewardRecieved(ChestNode* node, const Rewards::Result& reward) {
  AnalyticsSupervisor::instance()->logEventF2pWithParams("MAP_CHEST_COLLECTED", [node, reward](QvDictionary* parameters) {
    // A chest with index 4 is logged as 5 on the main road and as 10005 on a side branch, so the
    // two cannot be confused.
    parameters->setObjectForKey(QvNumber::numberWithInt(mapNumberOf(node)), U"chest_number"_qs);
    parameters->setObjectForKey(QvNumber::numberWithInt(node->getSize()), U"type"_qs);
    parameters->setObjectForKey(QvString::createWithStdString(Rewards::typeName(reward)), U"item"_qs);
    parameters->setObjectForKey(QvNumber::numberWithInt(reward.amount), U"value"_qs);
  });
}

// Takes up the walk that onChompelPassNode ended when the hero reached the chest.
void MapSelectController::onChestPopupClosed(ChestNode*) { chompelController->resume(); }

void MapSelectController::onCartoonPopupShown(CartoonNode*) { logEvent("MAP_CARTOONPOPUP_SHOWN"); }

void MapSelectController::onCartoonWatchPressed(CartoonNode* node) {
  QvDictionary* params = QvDictionary::create();
  params->setObjectForKey(QvNumber::numberWithInt(node->getNumber()), U"pendingRewardCartoonNodeId"_qs);
  openCartoon(node, params);
  logEvent("MAP_CARTOONPOPUP_PRESSED");
}

void MapSelectController::onCartoonDeclined(CartoonNode*) {
  // walkInterrupted is still set from the stop at this cartoon, so the resumed walk passes further
  // cartoons until it reaches its level.
  chompelController->resume();
  logEvent("MAP_CARTOONPOPUP_EXIT");
}

void MapSelectController::openCartoon(CartoonNode* node) { openCartoon(node, nullptr); }

void MapSelectController::openCartoon(CartoonNode* node, QvDictionary* params) {
  const bool platformPlayer = isVideoPlayerSupported();
  const int64_t videoId = node ? node->getVideoId() : 0;
  // The check applies to the platform player with a known video. An id of 0, from a null node or
  // from a node that returns 0, skips it and goes straight to the player screen.
  if (platformPlayer && videoId != 0 && !VideoPlayer::instance()->containsVideo(videoId)) {
    // The playlists are not here (yet): ask again and say so; the player screen stays closed.
    VideoPlayer::instance()->setDelegate(nullptr);
    VideoPlayer::instance()->requestAllPlaylists();
    Krel2Popup::createMessagePopup(gameString(kNoVideoText), true, false)->showInCurrentView();
    return;
  }
  // The sounds stop after the check above, so they play on when just the message appears. The
  // caller's dictionary is extended rather than replaced, which keeps the reward keys set by
  // onCartoonWatchPressed and onEnergyPopupCartoon.
  MenuSounds::stopAll();
  if (!params) params = QvDictionary::create();
  params->setObjectForKey(QvNumber::numberWithLongLong(videoId), U"videoId"_qs);
  params->setObjectForKey(QvNumber::numberWithInt(kMapScreen), U"prevView"_qs);
  params->setObjectForKey(QvString::createWithStdString("mapSelect"), U"fromView"_qs);
  Krel2View::showScreen(platformPlayer ? kPlayerScreen : kCartoonsScreen, params);
}

void MapSelectController::onSoloObjectLink(SoloObject*, const std::string& link) {
  // The comparison is exact: this one text leads to the cartoons inside the game, and other links
  // go to openBannerLink. Unlike openCartoon, the parameters below name no video.
  if (link != "lk:cartoons") {
    openBannerLink(link, "more games");  // refused and traced: only web and store links open
    return;
  }
  MenuSounds::stopAll();
  QvDictionary* params = QvDictionary::create();
  params->setObjectForKey(QvNumber::numberWithInt(kMapScreen), U"prevView"_qs);
  Krel2View::showScreen(isVideoPlayerSupported() ? kPlayerScreen : kCartoonsScreen, params);
}

void MapSelectController::onSoloObjectPressed(SoloObject* object, int32_t kind) {
  if (!canInteract()) return;
  // Kind 2 opens the missions, 0 the ad spot and 1 the object's own popup, which needs a non-null
  // object and may turn out not to exist. Other kinds do nothing.
  if (kind == 2) {
    showMissionsList();
  } else if (kind == 0) {
    onAdSpotPressed();
  } else if (kind == 1 && object) {
    if (Popup* popup = object->createMoreGamesPopup()) popup->showInCurrentView();
  }
}
