/*
 * Runs the Blitz screen, whose content is thrown away and built again when the matches, the
 * sign-in or a closing child view may have changed it. initWithParent() makes the holder,
 * createMainView() fills it through rebuildContent() and then adds the lasting buttons, and the
 * delegate callbacks call rebuildContent() again later. A pressed row goes through
 * onGameSelected() to an invitation, a reward request or a notice. While the tutorial is pending,
 * touches are locked except on the way to its row, and the saved touch modes must be restored
 * before that row is destroyed.
 */
#include "game/menus/blitz/BlitzController.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/media/SoundMgr.h"
#include "game/menus/AnalyticsParams.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/menus/RootScreens.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/play/StatusBar.h"
#include "game/play/StatusIndicators.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Missions.h"
#include "game/progress/AchievementNotifications.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/menus/blitz/BlitzHatsExplanation.h"
#include "game/menus/blitz/BlitzHistoryController.h"
#include "game/menus/blitz/BlitzRewardPopup.h"
#include "game/menus/blitz/NewBlitzController.h"
#include "game/social/SocialSeams.h"
#include "game/store/EnergyHelper.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/ElementTouchStates.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

using namespace AnalyticsParams;

namespace {

constexpr int32_t kCommon = 124, kHistoryQuad = 38;
constexpr int32_t kRoundButtons = 193, kRoundFaceQuad = 1;
constexpr int32_t kChestsElements = 46, kRibbonChild = 7, kRibbonTimeline = 7;
constexpr int32_t kFingerElements = 104;  // "tutor.pb"
constexpr int32_t kMenuMusic = 361;
// The tutorial hint has its own entry: 294 is the ad label's "Ad".
constexpr int32_t kEmptyText = 493, kTutorialText = 513;
constexpr int32_t kNoConnection = 105, kAlertTitle = 104, kAlertText = 302;
constexpr int32_t kPlayBlitzMission = 38;
// The list starts at 290 and is 440 shorter than the screen, which leaves 150 free below it: on a
// height of 1000 it is 560 high and ends at 850.
constexpr float kListTop = 290, kListMargin = 440;
// The new-match button: below the centre under the empty layout's text, above the list.
constexpr float kEmptyButtonY = 105, kListButtonTop = 110;

Preferences* prefs() { return Preferences::sharedInstance; }
// Without preferences every flag reads as false, so a hint counts as not shown yet.
bool prefBool(QvString* key) { return prefs() && prefs()->getBool(key); }

void logEvent(const char* event) { AnalyticsSupervisor::instance()->logEventF2p(event); }

// The four lists: what the map shares with the result screen, the Blitz art, the menu music, the
// reward popup's confetti.
const std::vector<int32_t>* const kResourceLists[] = {&ScreenResourceLists::mapCommon(), &ScreenResourceLists::blitz(),
                                                      &ScreenResourceLists::menuMusic(),
                                                      &ScreenResourceLists::blitzReward()};

// The pointing finger of the tutorials, looping.
BaseElement* createFinger() {
  FlashAnimation* hand = createFilteredElement(kFingerElements, true, {0});
  // An empty element stands in when the resource gives none, so callers can place the finger
  // without a null check.
  if (!hand) return BaseElement::create();
  hand->setTimelineLoopTypeRecursively(0, LOOP_REPLAY);
  hand->playTimeline(0);
  return hand;
}

// Makes the element and its ancestors up to the top touchable again.
void touchableUpTo(BaseElement* element, const BaseElement* top) {
  // Stops before top, whose own mode is left alone; with a null top it would run to the root of
  // the tree.
  for (BaseElement* e = element; e && e != top; e = e->parent) e->setTouchMode(BaseElement::kTouchable, true);
}

}  // namespace

BlitzController* BlitzController::create() { return new BlitzController(); }

View* BlitzController::initWithParent(View* parent) {
  // The map queues the tutorial match when it shows the Blitz tutorial; a screen reached any
  // other way while the tutorial is due queues it here, or its list would have no row to play.
  BlitzDataProvider* provider = BlitzDataProvider::instance();
  if (BlitzHelper::isTutorialPending() && !provider->hasTutorialGame()) provider->addTutorialGame();
  BaseBlitzController::initWithParent(parent);
  // Kept in a member because the first onViewShown() reports it and then clears it.
  launchedFromPush = prefBool(PREFS_LAUNCH_TO_BLITZ);
  // The holder has to exist before createMainView(), since rebuildContent() empties and fills it
  // without a check.
  content = addContent();
  createMainView();
  return this;
}

void BlitzController::dealloc() {
  BlitzDataProvider::instance()->saveCache();
  // The installed service may be missing or of another type; the cast then gives null and nothing
  // is stopped.
  if (SoundMgr* sounds = dynamic_cast<SoundMgr*>(QvF::installedSoundService())) sounds->stopAll();
  // Both were retained by qvAssign(). They are only released here, and no touch modes are put back
  // on a screen that is going away.
  qvClear(popupTouchStates);
  qvClear(tutorialTouchStates);
  BaseBlitzController::dealloc();
}

// ---- Resources ----------------------------------------------------------------------------

void BlitzController::queueResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  // Each list whole: another screen may hold some of a list's resources and have freed the rest.
  for (const std::vector<int32_t>* ids : kResourceLists) resources->queueResources(ids->data());
}

void BlitzController::unloadResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  for (const std::vector<int32_t>* ids : kResourceLists) resources->unloadResources(ids->data());
}

void BlitzController::onDeactivated() {
  unloadResources();
  BaseBlitzController::onDeactivated();
}

// ---- Layout -------------------------------------------------------------------------------

void BlitzController::createMainView() {
  // Runs while backButton is still null, so it does not place the tutorial pointer itself. Placed
  // that early, the touch lock would miss the history and back buttons added below.
  rebuildContent();
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();

  // The clock sits in the middle of the round button's face.
  Image* clock = Image::createWithResIDQuad(makeImageId(kCommon, kHistoryQuad));
  const Vector face = getQuadSize(makeImageId(kRoundButtons, kRoundFaceQuad));
  clock->setAnchor(LEFT | TOP);
  // Half of the spare room on each side: a clock 60 wide on a face 100 wide gets x = 20.
  clock->setPosition((face.x - clock->width) / 2, (face.y - clock->height) / 2);
  historyButton = UIFactory::createAnimatedButton72(clock, kHistory, this);
  historyButton->setAnchor(RIGHT | BOTTOM);
  screen.anchorElement(historyButton, RIGHT | BOTTOM);
  shrinkAtBottom(historyButton);
  addChild(historyButton);

  backButton = addBackButton(kBack, this);

  if (BlitzHelper::isTutorialPending()) {
    addTutorialPointer();
  } else if (!prefBool(PREFS_BLITZ_NEWGAME_TUTOR_SHOWN)) {
    // Started once, as this button outlives the rebuilds. rebuildContent() stops it when it finds
    // the flag set.
    backButton->playTimeline(backButton->addBounceAnimation(2.0f));
  }
}

// Only the tutorial match's row answers touches, and the finger points at it. Without the row
// nothing is locked: a screen that answers no touch would hold the player for good.
void BlitzController::addTutorialPointer() {
  // An earlier lock is undone first; saving the modes of a locked screen would record the locked
  // state as the one to return to.
  releaseTutorialPointer();
  tutorialRow = list ? list->getItemForGame(Blitz::Game::kTutorialId) : nullptr;
  // The parent is needed as well, because the finger is added to it below.
  if (!tutorialRow || !tutorialRow->parent) return;
  qvAssign(tutorialTouchStates, ElementTouchStates::create(true));
  // Beside the row, on the holder the list made for it: a child of the button would become its
  // whole size and touch area.
  BaseElement* finger = createFinger();
  finger->setAnchors(CENTER, CENTER);
  // A quarter of the height below the middle: 50 on a row 200 high.
  finger->y = tutorialRow->height * 0.25f;
  tutorialRow->parent->addChild(finger);
  // The index is kept so that onGameSelected() can stop this bounce alone and leave the row's
  // other timelines running.
  tutorialRowBounce = tutorialRow->addBounceAnimation(2.0f);
  tutorialRow->playTimeline(tutorialRowBounce);
  BaseElement* hint = BlitzHelper::createFramedText(gameString(kTutorialText), 2.0f, 1.2f);
  hint->setAnchors(BOTTOM | HCENTER, BOTTOM | HCENTER);
  list->addChild(hint);
  // Lock first, then open the way to the row. The other way round, the lock would shut the row
  // again.
  tutorialTouchStates->saveAndSetTouchMode(this, BaseElement::kTouchable, false);
  touchableUpTo(tutorialRow, this);
}

void BlitzController::releaseTutorialPointer() {
  // Does nothing on a second call, as the states are cleared right after. The row is not owned, so
  // its pointer is dropped here before a rebuild can destroy it; -1 means that no bounce is
  // running.
  if (tutorialTouchStates) tutorialTouchStates->restoreTouchModes(this);
  qvClear(tutorialTouchStates);
  tutorialRow = nullptr;
  tutorialRowBounce = -1;
}

// Chooses the layout and builds all its elements anew. Outside the tutorial a player without a
// valid identity gets no rebuild: the method returns before it touches anything, and the content
// stays as it was until onAuthenticationFinished() calls again.
void BlitzController::rebuildContent() {
  if (!BlitzHelper::isTutorialPending() && !BlitzPlayerAuthenticator::instance()->isAuthenticated()) return;
  // The pointer lives on the rows about to go; a rebuilt list gets it again below.
  releaseTutorialPointer();
  // Cleared before the children are removed, and set again only in the list layout, so a null list
  // tells the other methods that there are no rows.
  list = nullptr;
  BlitzDataProvider* provider = BlitzDataProvider::instance();
  const bool offline = QvNative::getReachabilityStatus() == 0;
  // The condition reads as (has matches or offline) ? kList : kEmpty. With no matches the player
  // online gets the empty layout and the player offline still gets the list.
  layout = !provider->getActiveGames().empty() || offline ? kList : kEmpty;
  content->removeAllChildren();
  newMatchButton = BlitzHelper::createNewBlitzButton();
  // The button is new on each rebuild, so delegate and id are set each time; without them a press
  // would not reach onButtonPressed() as kNewMatch.
  newMatchButton->delegate = this;
  newMatchButton->buttonID = kNewMatch;
  if (layout == kEmpty) {
    FlashAnimation* ribbonElement = createElementKeepingChildren(kChestsElements, {kRibbonChild});
    ribbon = ribbonElement ? static_cast<BaseElement*>(ribbonElement) : BaseElement::create();
    ribbon->setAnchors(CENTER, CENTER);
    ribbon->y = 100;
    if (ribbonElement) {
      ribbonElement->blendMode = GLState::kBlendAdditiveAlpha;
      ribbonElement->setTimelineLoopTypeRecursively(kRibbonTimeline, LOOP_REPLAY);
      ribbonElement->playTimeline(kRibbonTimeline);
    }
    content->addChild(ribbon);
    newMatchButton->setAnchors(CENTER, CENTER);
    newMatchButton->y = kEmptyButtonY;
    // The wrap width is divided by the scale to make up for the later shrinking: a button 700 wide
    // allows 630 on screen, 630 / 0.875 = 720 is passed, and 720 * 0.875 is 630 again.
    RichText* text = RichText::createWithScale(gameString(kEmptyText), UIFactory::kCaptionFont, 110, 0.875f,
                                               newMatchButton->width * 0.9f / 0.875f, {});
    text->setAnchors(TOP | HCENTER, TOP | HCENTER);
    text->y = 200;
    content->addChild(text);
  } else {
    ribbon = nullptr;
    newMatchButton->setAnchors(TOP | HCENTER, TOP | HCENTER);
    newMatchButton->y = kListButtonTop;
  }
  content->addChild(newMatchButton);
  if (layout == kList) {
    list = ActiveGamesList::create()->init();
    list->setAnchors(TOP | HCENTER, TOP | HCENTER);
    list->setDelegate(this);
    list->y = kListTop;
    list->setHeight(ScreenSizeMgr::instance().extendedSize.y - kListMargin);
    list->startIdleAnimations();
    content->addChild(list);
  }
  if (!BlitzHelper::isTutorialPending() && !prefBool(PREFS_BLITZ_NEWGAME_TUTOR_SHOWN)) {
    // The fresh button needs its bounce again after each rebuild until the flag is set. The rows
    // are held still meanwhile, so they do not compete with it.
    newMatchButton->playTimeline(newMatchButton->addBounceAnimation(2.0f));
    if (list) list->stopIdleAnimations();
  } else if (backButton) {
    backButton->stopAllTimelines();
  }
  // Before the screen's own buttons exist, createMainView places the pointer once they do.
  if (backButton && BlitzHelper::isTutorialPending()) addTutorialPointer();
}

// ---- Life cycle ---------------------------------------------------------------------------

void BlitzController::onActivated() {
  MenuSounds::play(kMenuMusic);
  // Asks onViewShown() to log the screen; the branch that goes straight to a child view takes it
  // back.
  shown = true;
  QvString* subView = screenParams ? dynamic_cast<QvString*>(screenParams->objectForKey(U"subView"_qs)) : nullptr;
  if (QvString::equal(subView, U"blitzOpponent"_qs)) {
    showChildViewImmediately(kNewMatchView);
    // Skips one screen event, as the player sees the new-match view first. onViewShown() sets the
    // flag again, so the next showing is logged.
    shown = false;
  } else if (!BlitzHelper::isTutorialPending() && !prefBool(PREFS_BLITZ_TUTORIAL_HATS_SHOWN)) {
    // Authentication is not started in this branch. popupClosed() does it once the explanation is
    // gone, so the two do not overlap.
    showHatsExplanation();
  } else if (!ensureAuthenticated() && BlitzHelper::isBlitzReady()) {
    // Reached only if ensureAuthenticated() started nothing, so no popup here gets in the way of a
    // running sign-in. Pending achievements are shown only when there is no hat to present.
    if (Popup* hat = BlitzHelper::createHatPopup()) {
      hat->delegate = this;
      hat->showInCurrentView();
    } else {
      AchievementNotifications::showPending();
    }
  }
  Krel2View::onActivated();
}

void BlitzController::onViewShown() {
  if (shown) {
    const bool online = QvNative::getReachabilityStatus() != 0;
    // Offline the counts are unknown and go out as -1. Online without a list, which is the empty
    // layout, they are a true 0.
    const int32_t challenges = !online ? -1 : list ? list->getMyTurnCount() : 0;
    const int32_t waiting = !online ? -1 : list ? list->getWaitingCount() : 0;
    const bool fromPush = launchedFromPush;
    AnalyticsSupervisor::instance()->logEventF2pWithParams("BLITZMENU_SCREEN_SHOWN", [&](QvDictionary* params) {
      putInt(params, "challenges", challenges);
      putInt(params, "waiting", waiting);
      putBool(params, "from_push", fromPush);
    });
  }
  // Cleared whether or not the event was logged, so only the first showing can count as coming
  // from a push.
  launchedFromPush = false;
  shown = true;
  BaseBlitzController::onViewShown();
}

bool BlitzController::ensureAuthenticated() {
  // The tutorial match needs no identity, so nothing is started for it. The result of
  // authenticate() arrives in onAuthenticationFinished().
  if (BlitzHelper::isTutorialPending() || BlitzPlayerAuthenticator::instance()->isAuthenticated()) return false;
  BlitzPlayerAuthenticator::instance()->authenticate(this);
  return true;
}

void BlitzController::onAuthenticationFinished(BlitzPlayerAuthenticator*, const BlitzAuthentication& result) {
  if (result.status == BlitzAuthentication::kOk) {
    rebuildContent();
  } else if (result.status == BlitzAuthentication::kNoConnection) {
    Krel2Popup* popup = Krel2Popup::createMessagePopup(gameString(kNoConnection), true, false);
    // popupClosed() knows the popup by this name and leaves for the map when it closes.
    popup->setName(U"connectionProblem"_qs);
    popup->delegate = this;
    popup->showInCurrentView();
  } else {
    // The alert gets no reference to this screen, so closing it does not lead to the map as the
    // popup above does.
    AlertPresenter::create()->showPopupWithTitle(gameString(kAlertTitle), gameString(kAlertText), nullptr);
  }
}

void BlitzController::onBeforeChildViewShow(int32_t index) {
  if (index != kHistoryView && index != kNewMatchView) return;
  // While a child view covers the screen, changes of the matches do not rebuild the content behind
  // it. onChildViewHidden() registers again.
  BlitzDataProvider::instance()->removeDelegate(this);
  // Made on demand and removed when hidden, so each opening starts with a fresh view.
  View* child = index == kHistoryView ? BlitzHistoryController::create()->initWithParent(this)
                                      : NewBlitzController::create()->initWithParent(this);
  setChildViewAt(child, index);
}

void BlitzController::onChildViewHidden(int32_t index) {
  if (index != kHistoryView && index != kNewMatchView) return;
  removeChildViewAt(index);
  // Catches up on the changes missed while unregistered; from the next line on the provider
  // reports them again.
  rebuildContent();
  BlitzDataProvider::instance()->addDelegate(this);
  AchievementNotifications::showPending();
}

// ---- Buttons ------------------------------------------------------------------------------

void BlitzController::onButtonPressed(int32_t buttonId) {
  switch (buttonId) {
    case kHistory:
      showChildView(kHistoryView);
      logEvent("BLITZMENU_HISTORY_PRESSED");
      break;
    case kNewMatch:
      showChildView(kNewMatchView);
      takeBlitzTutorFirstAction("new_blitz");
      logEvent("BLITZMENU_NEWBLITZ_PRESSED");
      break;
    case kBack:
      onBackPressed();
      takeBlitzTutorFirstAction("menu");
      logEvent("BLITZMENU_BACK_PRESSED");
      break;
    default: break;
  }
}

void BlitzController::takeBlitzTutorFirstAction(const char* action) {
  // Without preferences the flag could not be stored and the event would repeat on each press, so
  // nothing is logged at all.
  if (!prefs() || prefBool(PREFS_BLITZ_FIRSTACTION_TAKEN)) return;
  AnalyticsSupervisor::instance()->logEventF2pWithParams("BLITZTUTOR_FIRSTACTION_PRESSED", [action](QvDictionary* params) {
    putText(params, "action", action);
  });
  prefs()->setBool(true, PREFS_BLITZ_FIRSTACTION_TAKEN, false);
}

void BlitzController::onBackPressed() {
  // Leaving is blocked while the tutorial match is due, and while the overlay waits for an answer
  // such as the one onRewardReceived() handles.
  if (BlitzHelper::isTutorialPending() || Krel2ProcessingSupervisor::instance().isShown()) return;
  Krel2View::showScreen(kMapScreen, nullptr);
}

// ---- Matches ------------------------------------------------------------------------------

void BlitzController::onActiveGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>&) { rebuildContent(); }

void BlitzController::onGameSelected(const Blitz::Game& game) {
  const bool tutorial = BlitzHelper::isTutorialPending();
  logEvent(tutorial ? "BLITZTUTOR_CHALLENGE_PRESSED" : "BLITZMENU_CHALLENGE_PRESSED");
  // The states are tried in this order and the first that fits wins; a match that fits none of
  // them is only logged.
  if (BlitzHelper::isWaitingForOpponent(game)) {
    Krel2Popup::createBlitzUnavailablePopup()->showInCurrentView();
  } else if (BlitzHelper::isRewardPending(game)) {
    // Shown before the request, because onRewardReceived() hides it: an answer given at once would
    // otherwise come first and leave the overlay standing.
    Krel2ProcessingSupervisor::instance().show();
    BlitzDataProvider::instance()->requestReward(game);
    logEvent("BLITZMENU_RESULT_PRESSED");
  } else if (BlitzHelper::isMyTurn(game)) {
    BlitzInvitationPopup* popup = BlitzInvitationPopup::create();
    Button* accept = nullptr;
    // Fills accept with the popup's button, which pointAtAccept() needs to find the way through
    // its lock.
    popup->setGame(game, &accept);
    popup->setDelegate(this);
    if (tutorial) {
      if (tutorialRow && tutorialRowBounce >= 0) tutorialRow->stopTimelineAt(tutorialRowBounce);
      tutorialRowBounce = -1;
      // Done before the popup appears, so it is never on screen with its other controls open
      // during the tutorial.
      pointAtAccept(popup, accept);
    }
    popup->showInCurrentView();
  }
}

void BlitzController::pointAtAccept(BlitzInvitationPopup* popup, Button* accept) {
  // Kept apart from tutorialTouchStates, as the screen below stays locked under its own saved
  // modes. qvAssign() also replaces the states of a popup opened earlier.
  qvAssign(popupTouchStates, ElementTouchStates::create(true));
  popupTouchStates->saveAndSetTouchMode(popup, BaseElement::kTouchable, false);
  if (!accept) return;
  touchableUpTo(accept, popup);
  // The count is the next free index: with timelines 0 and 1 present the new one becomes 2 and
  // overwrites neither.
  const int32_t squash = accept->timelinesCount();
  accept->addTimelineAt(UIFactory::createSquashBounceTimeline(accept), squash);
  accept->playTimeline(squash);
  BaseElement* finger = createFinger();
  finger->setAnchors(CENTER, CENTER);
  finger->y = accept->height * 0.25f;
  // Starts fully transparent, and the colour timeline added below fades it in.
  finger->color = RGBAColor{1, 1, 1, 0};
  const int32_t fade = finger->timelinesCount();
  finger->addTimelineAt(BlitzHelper::createColorTimeline(1, 1, 1, 1, 0.5f), fade);
  finger->playTimeline(fade);
  if (accept->parent) accept->parent->addChild(finger);
}

void BlitzController::onInvitationAccepted(BlitzInvitationPopup* popup) {
  // A copy, because the popup may be gone after the match has started while the log call below
  // still needs the match.
  const Blitz::Game game = popup->getGame();
  const bool tutorial = BlitzHelper::isTutorialPending();
  // The tutorial match is free: the || skips spend() for it. For other matches spend() both tests
  // and takes the energy, so it must be called once only.
  if (tutorial || EnergyHelper::spend(kMatchEnergy)) {
    playGameFromView(this, game);
  } else {
    showOutOfEnergyPopup();
  }
  logBlitzInvitationPopup("BLITZMENU_CHALLENGE_ACCEPTED", game);
  if (tutorial) logEvent("BLITZTUTOR_ACCEPT_PRESSED");
}

void BlitzController::onInvitationDeclined(BlitzInvitationPopup* popup) {
  // Copied before hide() for the same reason as in onInvitationAccepted().
  const Blitz::Game game = popup->getGame();
  BlitzDataProvider::instance()->rejectGame(game);
  popup->hide();
  logBlitzInvitationPopup("BLITZMENU_CHALLENGE_REJECTED", game);
}

void BlitzController::logBlitzInvitationPopup(const char* event, const Blitz::Game& game) {
  // The opponent's score is final only once their turn is done. A finished turn with 1200 points
  // logs 1200, an unfinished one logs -1.
  const int32_t score = game.opponent.blitzState == Blitz::Player::kTurnDone ? game.opponent.blitzScore : -1;
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [score](QvDictionary* params) {
    putInt(params, "opponent_score", score);
  });
}

void BlitzController::playGame(const Blitz::Game& game) { playGameFromView(this, game); }

void BlitzController::playGameFromView(View* view, const Blitz::Game& game) {
  if (!view) return;
  enterMatch(game);
  // The 64-bit id travels as two 32-bit halves, the low one first: 0x100000002 gives 2 and 1.
  Missions::report(kPlayBlitzMission, 1, static_cast<uint32_t>(game.id), static_cast<uint32_t>(game.id >> 32));
}

void BlitzController::onRewardReceived(BlitzDataProvider*, const Blitz::Game& game, bool ok) {
  // The overlay from onGameSelected() comes down on success and on failure alike, or it would go
  // on blocking the back key.
  Krel2ProcessingSupervisor::instance().hide();
  if (!ok) {
    BlitzHelper::showConnectionProblemPopup();
    return;
  }
  BlitzRewardPopup* reward = BlitzRewardPopup::create();
  // Stored because the argument belongs to the caller, while the popup's rematch button needs the
  // opponent much later.
  rewardGame = game;
  reward->init(game, statusBar ? statusBar->getCoinsIndicator() : nullptr, BlitzRewardPopup::MatchResult);
  reward->setName(U"brp"_qs);
  reward->delegate = this;
  reward->showInCurrentView();
}

// ---- Popups -------------------------------------------------------------------------------

void BlitzController::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  // The ids mean something only together with the name, as other popups report here too. Button 1
  // starts a match against the same opponent, button 2 opens the new-match view, and the base
  // class gets the press in each case.
  if (popup && QvString::equal(popup->name, U"brp"_qs) && (buttonId == 1 || buttonId == 2)) {
    popup->hide();
    if (buttonId == 2) showChildView(kNewMatchView);
    if (buttonId == 1) startMatch(rewardGame.opponent.playerId, true);
  }
  BaseBlitzController::popupCustomButtonPressed(popup, buttonId);
}

void BlitzController::popupClosed(Popup* popup) {
  if (!popup) return;
  // Popups are told apart by name alone, so a renamed one would close without its follow-up.
  if (QvString::equal(popup->name, U"connectionProblem"_qs) || QvString::equal(popup->name, U"error"_qs)) {
    Krel2View::showScreen(kMapScreen, nullptr);
  } else if (QvString::equal(popup->name, U"hats_popup"_qs)) {
    // The cover is a child of this screen and not of the popup, so it does not go with it; left in
    // place, it would go on swallowing touches.
    if (BaseElement* blackout = getChildWithName(U"hats_popup_blackout"_qs)) blackout->markForRemoval();
    // Makes up for the sign-in that onActivated() put off for the explanation.
    ensureAuthenticated();
  }
}

void BlitzController::showHatsExplanation() {
  addChild(BlitzHatsExplanation::createBlackout());
  Krel2Popup* popup = BlitzHatsExplanation::createPopup();
  popup->delegate = this;
  popup->showInCurrentView();
  // Recorded on showing and not on closing, so a player who leaves in between does not see it
  // again.
  if (prefs()) prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_HATS_SHOWN, false);
  logEvent("BLITZTUTOR_HATSPOPUP_SHOWN");
}
