/*
 * Builds the in-level pause overlay once, in initWith, and refits it to the current level each
 * time show() runs, so initWith has to come first. Presses on the round buttons and the tooltip
 * arrive in onButtonPressed, which raises an ad event for some of them and passes the id to the
 * delegate; the mission element calls the delegate itself. hide() either switches the overlay off
 * at once or starts a fade, and timelineFinished then does the switching off. The banner's
 * callbacks slide the button column and store whether the banner stands open.
 */
#include "game/play/PauseScreen.h"

#include "game/ads/AdSeams.h"
#include "game/ads/Banner.h"
#include "game/ads/Edition.h"
#include "game/ads/MainAdSystem.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/media/SoundMgr.h"
#include "game/play/AnimatedToggleButton.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/ResourceIds.h"
#include "game/social/BlitzHelper.h"
#include "game/store/AmazonTooltip.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int8_t kLeftTop = BaseElement::LEFT | BaseElement::TOP;
constexpr int8_t kCentreTop = BaseElement::HCENTER | BaseElement::TOP;

// Places of the "promo" atlas: the column's origin, then one place per button.
enum Place : int32_t {
  // Only its height counts: addColumnTimelines measures from here to kOfferPlace, and the column
  // rests shifted by minus that distance while the banner is closed.
  kColumnOrigin = 13,
  kOfferPlace = 14,
  kSecondPlace = 15,  // restart, the Blitz finish, the mission element
  kResumePlace = 16,
  kStoreLow = 17,
  kSoundLow = 18,
  // Outside Blitz the high set goes with an enabled next-level button, which then needs a place of
  // its own. The low set serves otherwise, and in Blitz, where that button stands on kSecondPlace.
  kStoreHigh = 19,
  kSoundHigh = 20,
  kNextHigh = 21,
};
// Images of the round buttons.
enum RoundImage : int32_t { kSoundImage = 3, kResumeImage = 5, kOfferImage = 6, kRestartImage = 7, kNextImage = 8,
                            kStoreImage = 16 };
constexpr float kSmallButtonScale = 0.8f;
constexpr float kTooltipScale = 0.85f;
constexpr float kTooltipShiftX = 20, kTooltipShiftY = -5;
// The two rises add up when isPaidBuild() is false: createMissionElementFtp moves the element by
// -100 and show() by another -20, so it ends at y - 120 from the centre of kSecondPlace.
constexpr float kMissionScale = 0.8f, kMissionRise = -100, kMissionRiseFtp = -20;
constexpr float kMissionPanelTilt = -4.3f, kMissionPanelRise = -55;

int32_t promo(int32_t quad) { return makeImageId(IMAGE_PROMO, quad); }
int32_t round(int32_t quad) { return makeImageId(IMAGE_BUTTON_ROUND, quad); }
int32_t missionPause(int32_t quad) { return makeImageId(IMAGE_MISSION_PAUSE, quad); }
int32_t missionInfo(int32_t quad) { return makeImageId(IMAGE_MISSION_INFO, quad); }
// The paid edition's mission board and its places ("result_screen").
int32_t missionPaid(int32_t quad) { return makeImageId(IMAGE_RESULT_SCREEN, quad); }
enum PaidMissionQuad : int32_t { kPaidBoard = 32, kPaidSocket = 33, kPaidDone = 34, kPaidFirstOfTwo = 58,
                                 kPaidSecondOfTwo = 59, kPaidOnly = 60 };
constexpr float kPaidOnlyShift = 10, kPaidFirstShift = 15, kPaidSecondShift = 10;

// Sets the position afresh and keeps no earlier shift, so it can run again on every show(). Atlas
// coordinates serve directly as column coordinates, which relies on the column keeping its top
// left anchor and an unscaled size.
void placeAt(BaseElement* element, int32_t place) { setPositionToQuadCenter(element, promo(place)); }

Timeline* fade(const RGBAColor& from, const RGBAColor& to, TimelineDelegate* delegate) {
  return UIFactory::createColorFade(from, to, PauseScreen::kFadeSeconds, delegate);
}

// Stops what is running first, so a fade-out still under way does not work against the fade-in.
void restart(BaseElement* element, int32_t timeline) {
  element->stopAllTimelines();
  element->playTimeline(timeline);
}

// The offset that puts quad a right relative to quad b when both elements are anchored by their
// centres: centres (300, 120) and (250, 100) give (50, 20).
Vector centreDifference(int32_t a, int32_t b) {
  const Vector ca = getQuadCenter(a), cb = getQuadCenter(b);
  return {ca.x - cb.x, ca.y - cb.y};
}

// Remembers for the next showPromoBanner() whether the banner stands open. Without a Preferences
// instance nothing is stored, and showPromoBanner() takes the banner as closed.
void setPreference(bool value) {
  if (Preferences::sharedInstance) Preferences::sharedInstance->setBool(value, PREFS_OPEN_PROMOBANNER, false);
}

}  // namespace

// A function-local static is built on first use, so a source can be installed or asked for
// whatever the order of static initialisation. Callers get a reference and replace the function by
// assigning to it.
std::function<int32_t()>& PauseScreen::playModeSource() {
  static std::function<int32_t()> source = [] { return 1; };
  return source;
}

// Autoreleased: the caller has to retain it or put it in a tree to keep it.
PauseScreen* PauseScreen::create() { return qvAutorelease(new PauseScreen()); }

// Both delegates are kept as plain pointers and may be null, as each use checks them; a delegate
// that goes away earlier than the screen has to be cleared here. An empty filter accepts every
// banner. Null comes back when the base init fails, before anything is built.
PauseScreen* PauseScreen::initWith(PauseScreenDelegate* screenDelegate, PromoBannerDelegate* bannerDelegate,
                                   std::function<bool(int32_t)> filter) {
  if (!BaseElement::init()) return nullptr;
  setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  const Vector design = ScreenSizeMgr::instance().designSize;
  setSize(design.x, design.y);
  delegate = screenDelegate;
  promoDelegate = bannerDelegate;
  bannerFilter = std::move(filter);

  dim = IgnoringRectangleElement::create();
  dim->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  dim->setSize(width, height);
  dim->addTimelineAt(fade({1, 1, 1, 0}, {0, 0, 0, 0.5f}, nullptr), kFadeIn);
  // Of the four fades only this one reports back. Dim and panel both fade for 0.2 s, so the end of
  // one is enough to switch the whole overlay off.
  dim->addTimelineAt(fade({0, 0, 0, 0.5f}, {1, 1, 1, 0}, this), kFadeOut);
  addChild(dim);
  // Only the dim is stretched with the screen. The panel keeps the design size, on which the
  // places of the buttons rest.
  ScreenSizeMgr::instance().anchorElement(dim, ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight);

  panel = BaseElement::create();
  panel->setAnchors(kCentreTop, kCentreTop);
  panel->setSize(width, height);
  panel->addTimelineAt(fade({1, 1, 1, 0}, {1, 1, 1, 1}, nullptr), kFadeIn);
  panel->addTimelineAt(fade({1, 1, 1, 1}, {1, 1, 1, 0}, nullptr), kFadeOut);
  addChild(panel);
  column = BaseElement::create();
  column->setAnchors(kLeftTop, kLeftTop);
  column->setSize(width, height);
  panel->addChild(column);

  // The kind of game is fixed here for the set of buttons, while show() asks again for their
  // places. A screen built for Blitz has no restart button and a full-size next button, so build a
  // new one when the kind of game changes.
  const bool blitz = GameState::instance().isBlitzGame();
  offerButton = addButton(kOfferImage, kOffer, kOfferPlace, 1);
  if (blitz) nextButton = addButton(kNextImage, kNext, -1, 1);
  if (!blitz) restartButton = addButton(kRestartImage, kRestart, kSecondPlace, 1);
  resumeButton = addButton(kResumeImage, kResume, kResumePlace, 1);
  storeButton = addButton(kStoreImage, kStore, -1, kSmallButtonScale);
  if (!blitz) nextButton = addButton(kNextImage, kNext, -1, kSmallButtonScale);
  soundToggle = UIFactory::createToggleButton72(round(kSoundImage), kSound, this);
  soundToggle->setAnchors(BaseElement::CENTER, kLeftTop);
  soundToggle->setScale(kSmallButtonScale);
  auto* sounds = dynamic_cast<SoundMgr*>(QvF::installedSoundService());
  // Brings the button's face in line with the master switch at creation. When the installed
  // service is not a SoundMgr, or there is none, the button keeps its first face.
  if (sounds && !sounds->isOn(SoundMgr::kMaster)) soundToggle->toggle();
  column->addChild(soundToggle);

  addColumnTimelines();
  buildMerchTooltip();
  missionElement = nullptr;
  // Counts as shown from the start: a first show() without a hide() before it lays the column out
  // but plays no fade.
  shown = true;
  return this;
}

// A place of -1 leaves the position open. The next and store buttons move with the state of the
// game, so layOutColumn places them on each show().
AnimatedButtonEx* PauseScreen::addButton(int32_t image, int32_t id, int32_t place, float scale) {
  AnimatedButtonEx* button = UIFactory::createAnimatedButton72WithImage(round(image), id, this);
  button->setAnchors(BaseElement::CENTER, kLeftTop);
  button->setScale(scale);
  if (place >= 0) placeAt(button, place);
  column->addChild(button);
  return button;
}

// The column rests at y = -12 with the banner open and at -y0 with it closed. Each key's time
// counts from the key before. With y0 = 200, opening waits 0.1 s at -200, runs to 0, swings back
// to -18 and settles at -12, 0.4 s in all.
void PauseScreen::addColumnTimelines() {
  const float y0 = getRelativeQuadOffset(promo(kColumnOrigin), promo(kOfferPlace)).y;
  auto key = [](Timeline* t, float after, float y, uint8_t easing) {
    t->addKeyFrame(after, keyFrameType(TRACK_POSITION, easing), 0, y);
  };
  Timeline* opened = Timeline::createWithMaxKeyFrames(5);
  opened->loopCount = 0;
  key(opened, 0, -y0, TRANSITION_IMMEDIATE);
  key(opened, 0.1f, -y0, TRANSITION_LINEAR);
  key(opened, 0.15f, 0, TRANSITION_EASE_OUT);
  key(opened, 0.1f, -18, TRANSITION_EASE_OUT);
  key(opened, 0.05f, -12, TRANSITION_LINEAR);
  column->addTimelineAt(opened, kColumnBannerOpened);
  Timeline* closed = Timeline::createWithMaxKeyFrames(4);
  closed->loopCount = 0;
  // Starts where the opened timeline ends, so closing does not jump. With y0 = 200 the column goes
  // from -12 to -210, then to -192, and rests at -200 after 0.45 s. Change the resting values in
  // both timelines together.
  key(closed, 0, -12, TRANSITION_IMMEDIATE);
  key(closed, 0.3f, -10 - y0, TRANSITION_LINEAR);
  key(closed, 0.1f, 8 - y0, TRANSITION_EASE_OUT);
  key(closed, 0.05f, -y0, TRANSITION_LINEAR);
  column->addTimelineAt(closed, kColumnBannerClosed);
}

// The image gets a touch area of its own size that carries the store's id, so a touch on the
// tooltip ends in onButtonPressed just like the store button. Its position is left to
// layOutColumn.
void PauseScreen::buildMerchTooltip() {
  Image* tooltip = AmazonTooltip::create(makeImageId(IMAGE_HUD, kMerchTooltipQuad));
  tooltip->setAnchors(BaseElement::CENTER, kLeftTop);
  tooltip->setScale(kTooltipScale);
  TouchElement* area = TouchElement::create();
  area->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  area->setSize(tooltip->width, tooltip->height);
  area->id = kStore;
  area->delegate = this;
  tooltip->addChild(area);
  column->addChild(tooltip);
  merchTooltip = tooltip;
}

// May be called while the overlay is already up: the fade-in runs only after a hide(), but the
// layout, the mission element and the ad events are redone on each call. A null challenge is
// allowed and shows no mission.
void PauseScreen::show(Challenge* challenge) {
  if (!shown) {
    shown = true;
    setEnabled(true);
    restart(dim, kFadeIn);
    restart(panel, kFadeIn);
  }
  const bool blitz = GameState::instance().isBlitzGame();
  layOutColumn(blitz);
  // Rebuilt rather than updated, since the challenge may be another one or completed by now. The
  // pointer is cleared with the removal because a new element does not always follow.
  if (missionElement) {
    column->removeChild(missionElement);
    missionElement = nullptr;
  }
  // In play mode 1 the mission waits until the tutorial levels are past; in other modes it does
  // not. The null test has to stay ahead of hasConditions().
  const bool missionShown = !blitz && (ProgressPrefs::isPastTutorialLevels() || playModeSource()() != 1) &&
                            challenge && challenge->hasConditions();
  if (missionShown) {
    if (isPaidBuild()) {
      missionElement = createMissionElement(challenge);
    } else {
      missionElement = createMissionElementFtp(challenge);
      missionElement->y += kMissionRiseFtp;
    }
    column->addChild(missionElement);
  }
  if (blitz && BlitzHelper::isTutorialPending()) offerButton->setEnabled(false);
  ExtInterstitial::AdSystem::processEvent(kAdShown);
  MainAdSystem::processEvent(MainAdSystem::kEventPauseOpened);
}

void PauseScreen::layOutColumn(bool blitz) {
  if (blitz) {
    nextButton->setEnabled(true);
    // Takes the place the restart button has in other games.
    placeAt(nextButton, kSecondPlace);
    placeAt(soundToggle, kSoundLow);
    placeAt(storeButton, kStoreLow);
    return;
  }
  // Play mode 2 counts the next level as open without asking the progress.
  const bool nextOpen = playModeSource()() == 2 || ProgressPrefs::isNextLevelUnlocked();
  nextButton->setEnabled(nextOpen);
  const int32_t storePlace = nextOpen ? kStoreHigh : kStoreLow;
  if (nextOpen) placeAt(nextButton, kNextHigh);
  placeAt(soundToggle, nextOpen ? kSoundHigh : kSoundLow);
  placeAt(storeButton, storePlace);
  if (merchTooltip) {
    placeAt(merchTooltip, storePlace);
    // Shifted from the place just set, so repeated calls do not add up. With a store button 100
    // wide the tooltip goes 100 - 20 = 80 to the left, and 5 up.
    merchTooltip->x -= storeButton->width - kTooltipShiftX;
    merchTooltip->y += kTooltipShiftY;
  }
}

BaseElement* PauseScreen::createMissionElement(Challenge* challenge) {
  if (challenge->wasAlreadyCompleted()) {
    Image* done = Image::createWithResIDQuad(missionPaid(kPaidDone));
    done->setAnchors(kLeftTop, kLeftTop);
    setPositionToQuadOffset(done, missionPaid(kPaidDone));
    return done;
  }
  BaseElement* container = BaseElement::create();
  container->setAnchors(kLeftTop, kLeftTop);
  const Vector size = getQuadSize(missionPaid(kPaidBoard));
  container->setSize(size.x, size.y);
  setPositionToQuadOffset(container, missionPaid(kPaidBoard));
  Image* board = Image::createWithResIDQuad(missionPaid(kPaidBoard));
  board->setAnchors(kLeftTop, kLeftTop);
  container->addChild(board);
  Image* socket = Image::createWithResIDQuad(missionPaid(kPaidSocket));
  socket->setAnchors(kLeftTop, kLeftTop);
  const Vector socketAt = getRelativeQuadOffset(missionPaid(kPaidBoard), missionPaid(kPaidSocket));
  socket->setPosition(socketAt.x, socketAt.y);
  container->addChild(socket);

  // Each item centred on its place, measured from the board's corner.
  auto put = [container](BaseElement* item, int32_t place, float shift) {
    // The container stands on the board's corner, so that corner is taken off the atlas position:
    // corner (100, 50), centre (180, 90) and shift 10 give (90, 40). An item without an icon is
    // skipped.
    if (!item) return;
    item->setAnchors(BaseElement::CENTER, kLeftTop);
    const Vector corner = getQuadOffset(missionPaid(kPaidBoard));
    const Vector centre = getQuadCenter(missionPaid(place));
    item->setPosition(centre.x - corner.x + shift, centre.y - corner.y);
    container->addChild(item);
  };
  const ChallengeDescription items = Challenge::createDescription(challenge);
  // Without items the board stays bare but can still be touched; items after the second are not
  // drawn.
  if (items.size() == 1) {
    put(items[0].icon, kPaidOnly, kPaidOnlyShift);
  } else if (items.size() >= 2) {
    put(items[0].icon, kPaidFirstOfTwo, kPaidFirstShift);
    put(items[1].icon, kPaidSecondOfTwo, kPaidSecondShift);
  }
  container->setTouchMode(BaseElement::kOwnTouchNeedsHit, true);
  // Goes straight to the delegate, read at the moment of the touch. The handler holds a bare
  // pointer to the screen, so the element must not take touches after the screen is gone.
  container->setTouchHandler(kTouchDown, [this](float, float, int32_t) {
    if (delegate) delegate->onPauseScreenEvent(kMission);
    return true;
  });
  return container;
}

BaseElement* PauseScreen::createMissionElementFtp(Challenge* challenge) {
  BaseElement* container = BaseElement::create();
  container->setAnchors(BaseElement::CENTER, kLeftTop);
  placeAt(container, kSecondPlace);

  BaseElement* board = createFourQuadrantImage(missionPause(0));
  // The tilt carries over to all that is added to the board. The items further down go into the
  // container instead and stay level.
  board->rotation = kMissionPanelTilt;
  board->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  board->y += kMissionPanelRise;
  BaseElement* inner = createFourQuadrantImage(missionPause(1));
  inner->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  board->addChild(inner);
  for (int32_t quad : {2, 3}) {
    Image* image = Image::createWithResIDQuad(missionPause(quad));
    image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    const Vector at = centreDifference(missionPause(quad), missionPause(0));
    image->setPosition(at.x, at.y);
    board->addChild(image);
  }
  container->addChild(board);

  auto put = [container](BaseElement* element, int32_t place) {
    if (!element) return;
    element->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    // Quad 24 is the reference for the whole set: its centre falls on the container's own point,
    // and the other places are measured from it.
    const Vector at = centreDifference(missionInfo(place), missionInfo(24));
    element->setPosition(at.x, at.y);
    container->addChild(element);
  };
  const ChallengeDescription items = Challenge::createDescriptionFtp(challenge);
  if (items.size() == 1) {
    put(items[0].icon, 26);
    // For a single item image 20 is moved to place 25; with two items it stands on its own place.
    put(Image::createWithResIDQuad(missionInfo(20)), 25);
  } else if (items.size() >= 2) {
    put(items[0].icon, 22);
    put(items[1].icon, 23);
    put(Image::createWithResIDQuad(missionInfo(21)), 21);
    put(Image::createWithResIDQuad(missionInfo(20)), 20);
  }
  // The scale shrinks the contents about the container's point. The rise after it moves the
  // container itself and so stays in the column's units.
  container->setScale(kMissionScale);
  container->y += kMissionRise;
  container->setTouchMode(BaseElement::kOwnTouchNeedsHit, true);
  container->setTouchHandler(kTouchDown, [this](float, float, int32_t) {
    if (delegate) delegate->onPauseScreenEvent(kMission);
    return true;
  });
  return container;
}

// A second call does nothing, even with immediately set while the fade is still running. isShown()
// turns false at once, although a fading overlay stays enabled until timelineFinished.
void PauseScreen::hide(bool immediately) {
  if (!shown) return;
  shown = false;
  dim->stopAllTimelines();
  panel->stopAllTimelines();
  if (immediately) {
    setEnabled(false);
    return;
  }
  dim->playTimeline(kFadeOut);
  panel->playTimeline(kFadeOut);
}

void PauseScreen::timelineFinished(Timeline* timeline) {
  if (timeline == dim->getTimeline(kFadeOut)) setEnabled(false);
}

// The ad event goes out before the delegate acts, and only for the three presses that end the
// pause. Offer, store and sound reach the delegate alone.
void PauseScreen::onButtonPressed(int32_t id) {
  if (id == kResume || id == kRestart || id == kNext) ExtInterstitial::AdSystem::processEvent(kAdLeaving);
  if (delegate) delegate->onPauseScreenEvent(id);
}

// ---- Promotion banner ------------------------------------------------------------------------

void PauseScreen::showPromoBanner() {
  promoRequested = true;
  if (promoBanner) promoBanner->markForRemoval();
  // Copied, so the banner's check depends neither on this screen staying alive nor on bannerFilter
  // staying as it is.
  const std::function<bool(int32_t)> accepts = bannerFilter;
  promoBanner = PromoBanner::create(
      kPromoLocation, [accepts](BaseBanner* banner) { return !accepts || accepts(banner->id); }, this);
  // Read before the column moves: with a banner to open at once, the move is left to
  // onPromoBannerOpened. With no banner, or one that starts closed, the column goes to its closed
  // place here.
  const bool openAtOnce = Preferences::sharedInstance && Preferences::sharedInstance->getBool(PREFS_OPEN_PROMOBANNER);
  if (promoBanner) panel->addChild(promoBanner);
  // The board comes back down when the player left it open.
  if (promoBanner && openAtOnce) promoBanner->openAutomatically();
  else column->playTimeline(kColumnBannerClosed);
}

void PauseScreen::onPromoBannerLink(const std::string& link) {
  if (promoDelegate) promoDelegate->onPromoBannerLink(link);
}

std::string PauseScreen::promoLevelMission() const { return promoDelegate ? promoDelegate->promoLevelMission() : ""; }

void PauseScreen::onPromoBannerOpened() {
  // Both timelines drive the column's position, so the opposite one is stopped before this one
  // starts; onPromoBannerClosed mirrors this.
  column->stopTimelineAt(kColumnBannerClosed);
  column->playTimeline(kColumnBannerOpened);
  setPreference(true);
}

void PauseScreen::onPromoBannerClosed() {
  column->stopTimelineAt(kColumnBannerOpened);
  column->playTimeline(kColumnBannerClosed);
  setPreference(false);
}
