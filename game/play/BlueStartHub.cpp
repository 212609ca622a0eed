/*
 * Builds the start hub of a level and runs it over the world map or on the result screen.
 * initWithLocation creates the parts, showWithTab loads the current level's state into them and
 * starts the opening scenes, and from then on timelineFinished starts the next step whenever a
 * scene ends. Taps on tabs pass selectTab, which tabInputState opens and closes; button ids and
 * hub events go on to the delegate. In tutorial mode filterResultEvent steers the same state to
 * lead the player to the second and third medal.
 */
#include "game/play/BlueStartHub.h"

#include <algorithm>

#include "game/ads/AdSeams.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/model/MapLoader.h"
#include "game/play/StartHubParts.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/LevelLeaderboard.h"
#include "game/social/SocialSeams.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/XmlDomLoader.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

using namespace StartHubParts;

int32_t BlueStartHub::fadeInTimeline = -1;
int32_t BlueStartHub::medalSoundTimeline = -1;
int32_t BlueStartHub::checkTimeline = -1;
// Starts at 2 so that the first counted show steps to 0, the value at which the leaderboard
// appears.
int32_t BlueStartHub::leaderboardCounter = 2;

namespace {

constexpr int32_t kRoundButtons = 193;  // "button_round"
constexpr int32_t kTutorElementFile = 104;  // "tutor.pb"
constexpr int32_t kLevelTitleString = 118;
constexpr float kBigFontId = 106;
constexpr int32_t kSmallFontId = 110;

// A round button showing the quad centred on its face.
AnimatedButtonEx* roundButton(int32_t quad, int32_t id, ButtonDelegate* delegate) {
  const Vector face = getQuadSize(makeImageId(kRoundButtons, 0));
  BaseElement* holder = BaseElement::create();
  holder->setSize(face.x, face.y);
  Image* icon = Image::createWithResIDQuad(makeImageId(kRoundButtons, quad));
  icon->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  holder->addChild(icon);
  AnimatedButtonEx* button = UIFactory::createAnimatedButton72(holder, id, delegate);
  button->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return button;
}

Timeline* twoKeyTimeline(uint8_t track, float seconds, const float from[4], const float to[4], uint8_t transition) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(0, keyFrameType(track), from[0], from[1], from[2], from[3]);
  timeline->addKeyFrame(seconds, keyFrameType(track, transition), to[0], to[1], to[2], to[3]);
  return timeline;
}

Timeline* colorFade(float seconds, const RGBAColor& from, const RGBAColor& to) {
  const float a[4] = {from.r, from.g, from.b, from.a}, b[4] = {to.r, to.g, to.b, to.a};
  return twoKeyTimeline(TRACK_COLOR, seconds, a, b, TRANSITION_LINEAR);
}

// Without a Preferences instance a flag reads as false, the same as one never set.
bool flag(QvString* key) { return Preferences::sharedInstance && Preferences::sharedInstance->getBool(key); }

// Fills the fruit and level challenges from the level file's "fruit_challenge" and "challenge"
// nodes (children of the root's children).
class ChallengesXMLDelegate : public XMLDomLoaderDelegate {
 public:
  void xmlLoaderFinished(XMLNode* root, QvString*, bool) override {
    // A file without usable nodes leaves the challenges as loadChallengesForCurrentLevel has just
    // reset them.
    if (!root || !root->getChildren()) return;
    QvArray<XMLNode>* layers = root->getChildren();
    for (int32_t i = 0; i < layers->count(); ++i) {
      XMLNode* layer = layers->objectAtIndex(i);
      if (!layer || !layer->getChildren()) continue;
      for (int32_t j = 0; j < layer->getChildren()->count(); ++j) {
        XMLNode* node = layer->getChildren()->objectAtIndex(j);
        if (!node || !node->name) continue;
        if (QvString::equal(node->name, U"challenge"_qs)) Challenge::levelChallenge.initWithNode(node);
        if (QvString::equal(node->name, U"fruit_challenge"_qs)) Challenge::fruitChallenge.initWithNode(node);
      }
    }
  }
};

}  // namespace

RGBAColor startHubTextColor() { return RGBAColor{0, 87.0f / 255, 127.0f / 255, 1}; }

BlueStartHub* BlueStartHub::create() { return qvAutorelease(new BlueStartHub()); }

// Picks the tab of the first medal still missing, or tab 0 when none is. Levels 0 to 3 of pack 0
// stay on tab 0 whatever is owned: with only the first medal won, level 3 gives 0 and level 4
// gives 1.
int32_t BlueStartHub::chooseMapTab(int32_t pack, int32_t level) {
  if (!ProgressPrefs::hasMedal(pack, level, 0) || (pack == 0 && level <= 3)) return 0;
  if (!ProgressPrefs::hasMedal(pack, level, 1)) return 1;
  if (!ProgressPrefs::hasMedal(pack, level, 2)) return 2;
  return 0;
}

void BlueStartHub::addFadeIn(BaseElement* element) {
  // The slot is taken once, from the timeline count of the first element that comes here, and is
  // shared by later elements and later hubs. One index can therefore play the fade and recognise
  // its end.
  if (fadeInTimeline < 0) fadeInTimeline = element->timelinesCount();
  element->addTimelineAt(colorFade(0.3f, {1, 1, 1, 0}, {1, 1, 1, 1}), fadeInTimeline);
  // Needed although the owner's delegate was set already: setTimelinesDelegate ran before this
  // timeline was added.
  if (Timeline* fade = element->getTimeline(fadeInTimeline)) fade->delegate = this;
}

// The order of the addChild calls matters, since later children lie over earlier ones: the
// background comes first and the overlay with the tutorial's finger last. Boards and checks hang
// on the hub itself, so the scaling of container does not touch them.
BlueStartHub* BlueStartHub::initWithLocation(int32_t newLocation) {
  init();
  const Vector screen = ScreenSizeMgr::instance().extendedSize;
  setSize(ScreenSizeMgr::instance().designSize.x, ScreenSizeMgr::instance().designSize.y);
  location = newLocation;

  background = RectangleElement::create();
  background->setSize(screen.x, screen.y);
  background->setAnchors(CENTER, CENTER);
  background->color = RGBAColor{1, 1, 1, 0};
  // Slot 0 opens and slot 1 closes, as on container; showWithTab and playHideButtons start the
  // matching pair.
  background->addTimelineAt(colorFade(0.2f, {1, 1, 1, 0}, {0, 0, 0, 0.6f}), 0);
  background->addTimelineAt(colorFade(0.2f, {0, 0, 0, 0.6f}, {1, 1, 1, 0}), 1);
  background->setTouchHandler(kTouchDown, [](float, float, int32_t) { return true; });  // modal
  addChild(background);

  container = BaseElement::create();
  container->setSize(width, height);
  container->setRotationCenter(0, 100);
  // Key times count from the previous key, so this pop takes 0.6 s: it overshoots to 1.1 in width,
  // dips to 0.9 and settles at 1.
  Timeline* show = Timeline::createWithMaxKeyFrames(4);
  show->addKeyFrame(0, keyFrameType(TRACK_SCALE), 0, 0);
  show->addKeyFrame(0.3f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1.1f, 1.0f);
  show->addKeyFrame(0.1f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 0.9f, 0.9f);
  show->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1, 1);
  container->addTimelineAt(show, 0);
  const float one[4] = {1, 1, 0, 0}, zero[4] = {0, 0, 0, 0};
  container->addTimelineAt(twoKeyTimeline(TRACK_SCALE, 0.3f, one, zero, TRANSITION_EASE_OUT), 1);
  // The end of slot 0 may introduce the second and third medal, and the end of slot 1 removes the
  // hub.
  container->getTimeline(0)->delegate = this;
  container->getTimeline(1)->delegate = this;
  if (location == kWorldMap) container->setPosition(0, -115);
  // The leaderboard lies under the hub's buttons: its row scrolls by touches along the screen's
  // bottom, which must not take their lower edges. On the result screen the panel reaches down
  // into the strip and lies under it; the boards and buttons come later.
  leaderboard = FBLevelLeaderboard::create()->initWithLocation(location);
  leaderboard->setEnabled(ProgressPrefs::isUnrestrictedUser() && isNotIOS5());
  if (location == kResultScreen) addChild(container);
  addChild(leaderboard);
  if (location != kResultScreen) addChild(container);

  panel = scenePart({location == kResultScreen ? kPanelInResult : kPanelInMap});
  panel->setTimelinesDelegate(this);
  container->addChild(panel);
  if (location == kWorldMap) {
    titlePlank = scenePart({kTitlePlank});
    container->addChild(titlePlank);
  }
  for (int32_t i = 0; i < kTabCount; ++i) {
    if (BaseElement* area = panel->getChildWithName(tabAreaName(i))) {
      area->setTouchMode(kOwnTouchNeedsHit, true);
      // The tap is used up even when selectTab turns it down.
      area->setTouchHandler(kTouchDown, [this, i](float, float, int32_t) {
        selectTab(i);
        return true;
      });
    }
  }
  buildLockedTabs();
  for (int32_t i = 0; i < kTabCount; ++i) {
    std::vector<int32_t> scenes = {kMedalWon + i, kMedalMissing + i, kMedalOwned + i};
    // Tab 0 has no introduction scene, hence the shift by one: tab 1 gets kMedalIntroduced and tab
    // 2 the scene after it.
    if (i > 0) scenes.push_back(kMedalIntroduced - 1 + i);
    tabs[i] = scenePart(scenes);
    tabs[i]->setTimelinesDelegate(this);
    addFadeIn(tabs[i]);
    container->addChild(tabs[i]);
    if (i > 0) {
      if (BaseElement* light = tabs[i]->getChildWithName(medalLightName(i))) light->blendMode = 3;
    }
  }
  // buildLockedTabs made the note but left it without a parent; added here, it lies over the tabs.
  container->addChild(lockedNote);
  paper = scenePart({kPaperIn, kPaperBack, kPaperAway});
  paper->setTimelinesDelegate(this);
  if (BaseElement* edge = paper->getChildWithName(U"edge_2"_qs)) {
    edge->setTouchMode(kOwnTouchNeedsHit, true);
    edge->setTouchHandler(kTouchDown, [this, edge](float, float, int32_t) {
      if (edge->visible) turnPaper();
      return true;
    });
  }
  container->addChild(paper);

  medalBoard = scenePart({27, 28, 29, 30, 31, 32, 33});
  medalBoard->setTimelinesDelegate(this);
  addFadeIn(medalBoard);
  addChild(medalBoard);
  scoreBoard = scenePart({kScoreBoard, kScoreBoard + 1, kScoreBoard + 2});
  addChild(scoreBoard);
  for (int32_t i = 0; i < kTabCount; ++i) {
    checks[i] = scenePart({kCheckShown + i, kCheckFinal + i});
    checks[i]->setTimelinesDelegate(this);
    addChild(checks[i]);
  }

  if (location == kResultScreen) {
    buttonPlank = scenePart({kPlankInResult});
    addChild(buttonPlank);
    backButton = roundButton(6, kBack, this);
    putInto(buttonPlank, U"_button_back"_qs, backButton);
    nextButton = roundButton(8, kNext, this);
    // The factory's timelines go first, so that slot 0 holds the bounce that showWithTab looks
    // for.
    nextButton->removeAllTimelines(false);
    nextButton->addTimelineAt(UIFactory::createSquashBounceTimeline(nextButton), 0);
    putInto(buttonPlank, U"_button_next"_qs, nextButton);
  } else {
    buttonPlank = scenePart({kPlankInMap});
    container->addChild(buttonPlank);
    AnimatedButtonEx* close = UIFactory::createAnimatedButton87(kClose, this);
    close->setPosition(0, 0);
    putInto(buttonPlank, U"_close_button"_qs, close);
  }

  overlay = BaseElement::create();
  overlay->setSize(width, height);
  addChild(overlay);
  return this;
}

// The padlocked tabs answer a tap while they are locked (as a locked pack's box does: a squash,
// the tap sound and a word on when it opens); the note sits under them, clear of the first medal.
void BlueStartHub::buildLockedTabs() {
  for (int32_t i = 1; i < kTabCount; ++i) {
    BaseElement* lock = panel->getChildWithName(tabLockName(i));
    if (!lock) continue;
    Timeline* squash = Timeline::createWithMaxKeyFrames(4);
    squash->addKeyFrame(0, keyFrameType(TRACK_SCALE), 1, 1);
    squash->addKeyFrame(0.12f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), 1.09f, 0.9f);
    squash->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), 0.95f, 1.05f);
    squash->addKeyFrame(0.25f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), 1, 1);
    // The slot is remembered per tab because the lock may bring timelines of its own from the
    // scene.
    lockSquashTimeline[i] = lock->addTimeline(squash);
    lock->setTouchMode(kOwnTouchNeedsHit, true);
    lock->setTouchHandler(kTouchDown, [this, i](float, float, int32_t) {
      // Once the tabs are open the padlock refuses the tap, which leaves it for what lies below.
      if (!singleTab) return false;
      pressLockedTab(i);
      return true;
    });
  }
  constexpr float kNoteX = 80, kNoteY = -62, kNoteWidth = 320, kNoteHeight = 40;
  lockedNote = Text::createWithFont(kSmallFontId, hubString(kLockedTabNote));
  lockedNote->setAlign(Text::kCenter);
  // One line, as large as the band under the tabs takes.
  const float fit = std::min({0.8f, kNoteWidth / std::max(1.0f, lockedNote->width), kNoteHeight / std::max(1.0f, lockedNote->height)});
  // A text 500 wide and 40 high gets min(0.8, 320/500, 40/40) = 0.64. The lower bound of 1 on the
  // measured size keeps an empty text from dividing by zero.
  lockedNote->setScale(fit);
  lockedNote->setAnchors(CENTER, CENTER);
  lockedNote->setPosition(kNoteX, kNoteY);
  lockedNote->color = RGBAColor{1, 1, 1, 0};
  lockedNote->visible = false;
  // Fades in for 0.15 s, stays for 1.8 s and fades out for 0.3 s; timelineFinished then hides the
  // note.
  Timeline* note = Timeline::createWithMaxKeyFrames(4);
  note->addKeyFrame(0, keyFrameType(TRACK_COLOR), 1, 1, 1, 0);
  note->addKeyFrame(0.15f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 1);
  note->addKeyFrame(1.8f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 1);
  note->addKeyFrame(0.3f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 0);
  note->delegate = this;
  lockedNote->addTimelineAt(note, 0);
}

void BlueStartHub::pressLockedTab(int32_t tab) {
  if (BaseElement* lock = panel->getChildWithName(tabLockName(tab))) lock->playTimeline(lockSquashTimeline[tab]);
  lockedNote->visible = true;
  lockedNote->playTimeline(0);
  playHubSound(QvF::Random::uniform(2) == 0 ? kTapSound : kTapSound2, 0);
  RoadTrace::hubTabLocked(tab);
}

void BlueStartHub::dealloc() {
  if (location == kResultScreen) stopCounterSound();
  BaseElement::dealloc();
}

// The challenge is kept as a plain pointer and read again when the medals start, so it must live
// until then. Null means no medal was won in this round.
void BlueStartHub::setResultValues(int32_t newStarPoints, int32_t newPlayPoints, int32_t newKind1Score,
                                   int32_t newChallengeBonus, Challenge* played) {
  starPoints = newStarPoints;
  // Whole thousands only: 2999 points make 2 stars, 3000 make 3.
  starCount = starPoints / 1000;
  playPoints = newPlayPoints;
  kind1Score = newKind1Score;
  challengeBonus = newChallengeBonus;
  playedChallenge = played;
}

// The order of the steps counts. The scores must be read before makeMissionButton, which picks its
// icon by them, and the challenges loaded before buildDescriptions turns them into texts. Tabs
// refuse taps from here until the first tab has faded in.
void BlueStartHub::showWithTab(int32_t tab, BlueStartHubDelegate* newDelegate, bool newTutorialMode) {
  tutorialMode = newTutorialMode;
  initialTab = currentTab = tab;
  tabInputState = kNoTab;
  scoresShown = 0;
  revealPending = true;
  delegate = newDelegate;
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  // Before the tutorial levels are passed, the map always shows a single open tab; the result
  // screen does so only in game mode 1.
  singleTab = !ProgressPrefs::isPastTutorialLevels() &&
              (location == kWorldMap || GameState::instance().getMode() == 1);
  if (nextButton) {
    Timeline* bounce = nextButton->getTimeline(0);
    if (pack == 0 && level == 0) {
      nextButton->playTimeline(0);
    } else if (bounce) {
      bounce->setLoopType(LOOP_NONE);
    }
  }
  for (int32_t k = 0; k < kTabCount; ++k) scores[k] = ProgressPrefs::getScore(pack, level, k);
  if (location == kWorldMap) loadChallengesForCurrentLevel();
  buildDescriptions();
  for (int32_t k = 0; k < kTabCount; ++k) medalOwned[k] = ProgressPrefs::hasMedal(pack, level, k);
  makeMissionButton(tab);

  panel->stopAllTimelines();
  buttonPlank->stopAllTimelines();
  paper->stopAllTimelines();
  // On the map the end of this scene starts the medals and shows the description; on the result
  // screen the end of the panel's scene starts them.
  paper->playTimeline(kPaperIn);
  for (int32_t i = 0; i < kTabCount; ++i) {
    tabs[i]->setEnabled(false);
    checks[i]->setEnabled(false);
  }
  scoreBoard->setEnabled(false);
  medalBoard->setEnabled(false);

  if (location == kResultScreen) {
    background->visible = false;
    buttonPlank->playTimeline(kPlankInResult);
    panel->playTimeline(kPanelInResult);
  } else {
    background->visible = true;
    buttonPlank->playTimeline(kPlankInMap);
    panel->playTimeline(kPanelInMap);
    // Moves the scenes started so far 0.9 s ahead. The background fade, the container's pop and
    // the title start after it and so play from their beginning.
    update(0.9f);
    background->playTimeline(0);
    container->playTimeline(0);
    titlePlank->playTimeline(kTitlePlank);
    QvString* title = QvString::format(U"%1 %2", hubString(kLevelTitleString), currentLevelLabel());
    Text* text = Text::createWithFont(static_cast<int32_t>(kBigFontId), title);
    text->setScale(0.8f);
    text->setAnchors(CENTER, CENTER);
    putInto(titlePlank, U"_level_title"_qs, text);
  }
  showLeaderboard();
}

void BlueStartHub::showLeaderboard() {
  const bool adsOn = !flag(PREFS_AD_DISABLED);
  if (location == kResultScreen && BannerSystemManager::instance()->getShowAdNative() == 1 &&
      !FacebookNetworkManager::instance()->isLoggedIn() && adsOn) {
    // While the native ad setting is 1, ads are on and nobody is logged in, the leaderboard takes
    // one result screen in three: the counter runs 0, 1, 2 and only 0 lets it through. Other shows
    // do not move the counter.
    leaderboardCounter = (leaderboardCounter + 1) % 3;
    if (leaderboardCounter != 0) {
      leaderboard->setEnabled(false);
      return;
    }
  }
  if (ProgressPrefs::isUnrestrictedUser() && isNotIOS5()) {
    leaderboard->setEnabled(true);
    leaderboard->setLevel(ProgressPrefs::getCurrentPack(), ProgressPrefs::getCurrentLevel());
  }
}

void BlueStartHub::buildDescriptions() {
  // The order is that of the tabs: stars, fruit, level challenge. These are shared static objects,
  // so the texts reflect whatever they hold at this moment.
  Challenge* const challenges[kTabCount] = {&Challenge::starsChallenge, &Challenge::fruitChallenge,
                                            &Challenge::levelChallenge};
  // On the sheet itself, so the texts sit on it and turn with it.
  BaseElement* sheet = paper->getChildWithName(U"paper"_qs);
  if (!sheet) sheet = paper;
  for (int32_t i = 0; i < kTabCount; ++i) {
    // Texts of an earlier show are taken off first, or they would pile up on the sheet.
    if (descriptions[i] && descriptions[i]->parent) descriptions[i]->parent->removeChild(descriptions[i]);
    descriptions[i] = createMissionDescription(challenges[i]);
    descriptions[i]->visible = false;
    sheet->addChild(descriptions[i]);
  }
}

void BlueStartHub::makeMissionButton(int32_t tab) {
  BaseElement* slot = buttonPlank->getChildWithName(U"_button_mission"_qs);
  if (!slot) return;
  // The old button leaves with the slot's children, so missionButton has to be set anew right
  // away. Its id carries the tab, which is how onButtonPressed tells the missions apart.
  slot->removeAllChildren();
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  const bool replay = location == kResultScreen && scores[tab] > 0;
  missionButton = roundButton(replay ? 7 : 5, kPlayClassic + tab, this);
  slot->addChild(missionButton);
  if (location == kWorldMap && pack == 0 && level == 1 && !ProgressPrefs::isLevelWon(pack, level)) {
    missionButton->addTimelineAndPlay(UIFactory::createSquashBounceTimeline(missionButton));
  }
}

void BlueStartHub::loadChallengesForCurrentLevel() {
  // Reset before the load: a level file that cannot be read must not leave the previous level's
  // missions behind (the loaded callback alone would not run).
  Challenge::starsChallenge.resetToThreeStars();
  Challenge::fruitChallenge.reset();
  Challenge::levelChallenge.reset();
  ChallengesXMLDelegate loaded;
  QvMapLoader* loader = QvMapLoader::create(U"krel2"_qs, &loaded);
  // The pack is counted from 0 here and from 1 by the loader, while the level is passed unchanged.
  loader->loadMap(ProgressPrefs::getCurrentPack() + 1, ProgressPrefs::getCurrentLevel());
  // The delegate is a local object, so the link is cut before it goes out of scope; the challenges
  // must have been filled during loadMap.
  loader->delegate = nullptr;
}

void BlueStartHub::selectTab(int32_t tab) {
  const bool accepted = tabInputState == kAnyTab || (tabInputState == kOnlyTab0 && tab == 0) ||
                        (tabInputState == kOnlyTab1 && tab == 1) || (tabInputState == kOnlyTab2 && tab == 2);
  if (!accepted) return;
  if (pointerTimeline) {
    // Ending the loop lets the medal's bounce run out instead of cutting it off.
    pointerTimeline->setLoopType(LOOP_NONE);
    pointerTimeline = nullptr;
    pointerTarget = nullptr;
  }
  currentTab = tab;
  scoresShown = 0;
  makeMissionButton(tab);
  // A tab chosen by hand already settles the paper, so a later revealPaper does nothing.
  revealPending = false;
  medalBoard->setEnabled(false);
  scoreBoard->setEnabled(false);
  // Also stops the deferred medal sound, which runs as a timeline of the hub itself.
  stopAllTimelines();
  if (location == kWorldMap) {
    buttonPlank->playTimeline(kPlankTabInMap);
  } else {
    stopCounterSound();
    buttonPlank->playTimeline(kPlankTabInResult);
    paper->playTimeline(kPaperBack);
    // Ten seconds in one step take the paper to its end at once. The score board stays away when
    // that end is reported, because scoresShown was set to 0 above.
    paper->update(10);
  }
  for (int32_t i = 0; i < kTabCount; ++i) {
    descriptions[i]->visible = false;
    checks[i]->setEnabled(false);
  }
  descriptions[currentTab]->visible = true;
  for (int32_t i = 0; i < kTabCount; ++i) {
    const int32_t scene = (medalOwned[i] ? kMedalOwned : kMedalMissing) + i;
    // Playing and stopping the scene puts a tab into its medal state without letting it run; after
    // the loop only the chosen tab is played on.
    tabs[i]->playTimeline(scene);
    tabs[i]->stopTimelineAt(scene);
    tabs[i]->setEnabled(true);
  }
  tabs[tab]->playTimeline((medalOwned[tab] ? kMedalOwned : kMedalMissing) + tab);
  playHubSound(QvF::Random::uniform(2) == 0 ? kTapSound : kTapSound2, 0);

  const bool secondPlayed = flag(PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED);
  const bool thirdPlayed = flag(PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED);
  // The lesson for a mission runs until its flag is set, which onButtonPressed does when the
  // mission is started. Tab 1 gets the finger and a bouncing button, tab 2 just the bounce.
  if (tutorialMode && ((tab == 1 && !secondPlayed) || (tab == 2 && !thirdPlayed))) {
    tutorialRunning = true;
    tabInputState = kNoTab;
    if (pointer) {
      pointer->markForRemoval();
      pointer = nullptr;
    }
    if (tab == 1) {
      pointAt(missionButton);
      // Must follow pointAt, which clears the flag. While it is set, update moves the finger along
      // with the button.
      pointerOnMissionButton = pointer != nullptr;
      // The mission button stays live: it is the way on.
      setLeavingButtonsTouchable(false);
    }
    missionButton->addTimelineAndPlay(UIFactory::createSquashBounceTimeline(missionButton));
  }
  if (delegate) delegate->onStartHubEvent(kTabSelected + tab);
  if (tab == 1 && tutorialMode && !secondPlayed) AnalyticsSupervisor::instance()->logEventF2p("MISSIONTUTOR_MISSION2_PRESSED");
  if (tab == 2 && tutorialMode && !thirdPlayed) AnalyticsSupervisor::instance()->logEventF2p("MISSIONTUTOR_MISSION3_PRESSED");
}

// The tutorial's finger ("tutor.pb" scene 0, looping) on the element's centre, in the overlay.
void BlueStartHub::pointAt(BaseElement* target) {
  pointer = createFilteredElement(kTutorElementFile, true, {0});
  if (!pointer) return;
  pointer->setTimelineLoopTypeRecursively(0, LOOP_REPLAY);
  pointer->setAnchors(CENTER, LEFT | TOP);
  pointerOnMissionButton = false;
  placePointerOn(target);
  overlay->addChild(pointer);
  pointer->playTimeline(0);
}

void BlueStartHub::placePointerOn(const BaseElement* target) {
  const Vector centre = BaseElementHelper::getCenter(target);
  pointer->setPosition(centre.x, centre.y);
}

void BlueStartHub::setButtonsTouchable(bool touchable) {
  setLeavingButtonsTouchable(touchable);
  if (missionButton) missionButton->setTouchMode(kTouchable, touchable);
}

void BlueStartHub::setLeavingButtonsTouchable(bool touchable) {
  for (BaseElement* button : {static_cast<BaseElement*>(backButton), static_cast<BaseElement*>(nextButton)}) {
    // Back and next exist on the result screen only, so on the map both are null here.
    if (button) button->setTouchMode(kTouchable, touchable);
  }
}

void BlueStartHub::onButtonPressed(int32_t id) {
  if (id == kPlayClassic + 1 || id == kPlayClassic + 2) {
    const bool second = id == kPlayClassic + 1;
    QvString* key = second ? PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED : PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED;
    // The flag is tested before it is set below, so the start is logged once. Setting it does not
    // depend on tutorial mode: starting the mission in any way ends its lesson.
    if (tutorialMode && !flag(key)) {
      AnalyticsSupervisor::instance()->logEventF2p(second ? "MISSIONTUTOR_MISSION2_STARTED" : "MISSIONTUTOR_MISSION3_STARTED");
    }
    if (Preferences::sharedInstance) Preferences::sharedInstance->setBool(true, key, false);
  }
  if (delegate) delegate->onStartHubEvent(id);
}

void BlueStartHub::startMedalsAnimation() {
  // With a single tab only the first medal is started; the other two stay disabled.
  const int32_t count = singleTab ? 1 : kTabCount;
  for (int32_t i = 0; i < count; ++i) {
    FlashAnimation* tab = tabs[i];
    tab->setEnabled(true);
    tab->stopAllTimelines();
    // A medal counts as won just now only for the tab the result screen opened with, and only if
    // its challenge was completed in this round for the first time.
    const bool wonNow = location == kResultScreen && i == initialTab && playedChallenge &&
                        playedChallenge->isCompleted() && !playedChallenge->wasAlreadyCompleted();
    if (wonNow) {
      tab->playTimeline(kMedalWon + i);
      const Timeline* scene = tab->getTimeline(kMedalWon + i);
      // The sound comes one second before the scene ends: a scene of 2.5 s plays it at 1.5 s, and
      // one shorter than a second plays it at the start.
      const float at = scene ? const_cast<Timeline*>(scene)->calculateLength() - 1 : 0;
      if (hubSoundLoaded(kMedalSound)) {
        medalSoundTimeline = BaseElementHelper::setDeferredTimlineCommand(
            this, at > 0 ? at : 0, medalSoundTimeline, [](float) { playHubSound(kMedalSound, 0); });
        playTimeline(medalSoundTimeline);
      }
    } else if (medalOwned[i]) {
      tab->playTimeline(kMedalOwned + i);
      if (i == currentTab) {
        // A long step takes the current tab's scene past its end, so it rests in the final pose.
        // The fade starts only after this and is not skipped with it.
        tab->update(100);
      }
      tab->stopAllTimelines();
    } else if (flag(PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED) || i == 0) {
      // Until the introduction flag is set, tabs 1 and 2 get no missing-medal scene here.
      tab->playTimeline(kMedalMissing + i);
      tab->stopTimelineAt(kMedalMissing + i);
    }
    tab->playTimeline(fadeInTimeline);
  }
}

// The first tap sets scoresShown to 1: the paper goes away, comes back and its end brings the
// score board. The next tap sets it to 0, and the description is shown again between the two
// scenes. On the result screen timelineFinished carries out these later steps.
void BlueStartHub::turnPaper() {
  scoresShown = scoresShown ? 0 : 1;
  medalBoard->setEnabled(false);
  scoreBoard->setEnabled(false);
  paper->stopAllTimelines();
  paper->playTimeline(kPaperAway);
  stopCounterSound();
  stopAllTimelines();
  for (int32_t i = 0; i < kTabCount; ++i) {
    descriptions[i]->visible = false;
    checks[i]->setEnabled(false);
    checks[i]->stopAllTimelines();
  }
  playHubSound(QvF::Random::uniform(2) == 0 ? kTapSound : kTapSound2, 0);
  if (delegate) delegate->onStartHubEvent(kPaperTurned);
}

void BlueStartHub::revealPaper() {
  if (!revealPending) return;
  paper->playTimeline(kPaperBack);
  revealPending = false;
}

// Calling this gives the hub up: the end of the container's timeline marks it for removal.
void BlueStartHub::playHideButtons() {
  container->playTimeline(1);
  background->playTimeline(1);
}

// Outside the tutorial this is always false. Within it, false comes back for the choice of tab 0
// and for the ids from kBack to kClose, and true for any other event, with or without a new hint.
bool BlueStartHub::filterResultEvent(int32_t event) {
  if (!tutorialMode) return false;
  const bool secondPlayed = flag(PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED);
  const bool thirdPlayed = flag(PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED);
  // Set before the event is judged, so events that return false change it too: until the second
  // mission was started, only tab 1 can be chosen.
  tabInputState = secondPlayed ? kAnyTab : kOnlyTab1;
  if (event == kTabSelected) return false;
  if (event >= kBack && event <= kClose) {
    setButtonsTouchable(true);
    tutorialRunning = false;
    return false;
  }
  if (tutorialRunning || pointer) {
    tabInputState = kAnyTab;
    return true;
  }
  // The hint goes to the second medal first and to the third once the second mission was started.
  FlashAnimation* target = !secondPlayed ? tabs[1] : !thirdPlayed ? tabs[2] : nullptr;
  if (!target) return true;
  BaseElement* medal = target->getChildWithName(U"medal_empty"_qs);
  if (!medal) medal = target;
  pointerTarget = medal;
  pointerTimeline = UIFactory::createSquashBounceTimeline(medal);
  medal->addTimelineAndPlay(pointerTimeline);
  pointAt(medal);
  // While the finger points at a medal, back, next and mission take no touch. Choosing the tab
  // makes a fresh mission button, which is live again.
  setButtonsTouchable(false);
  if (!secondPlayed && !thirdPlayed) AnalyticsSupervisor::instance()->logEventF2p("MISSIONTUTOR_DEMONSTRATION_STARTED");
  return true;
}

void BlueStartHub::update(float dt) {
  BaseElement::update(dt);
  // Done after the base update, so the finger takes the place the button has in this frame.
  if (pointer && pointerOnMissionButton && missionButton) placePointerOn(missionButton);
  for (int32_t i = 0; i < kTabCount; ++i) {
    // Derived anew in every frame, so code that changes the tab or singleTab need not keep the
    // areas and padlocks in step.
    if (BaseElement* area = panel->getChildWithName(tabAreaName(i))) area->visible = !singleTab && i != currentTab;
    // A padlock is a control only while its tab is locked.
    if (BaseElement* lock = i > 0 ? panel->getChildWithName(tabLockName(i)) : nullptr) lock->setTouchMode(kTouchable, singleTab);
  }
}

void BlueStartHub::onViewHidden() {
  stopAllTimelines();
  BaseElement::onViewHidden();
}

bool BlueStartHub::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (!isEnabled() || location == kResultScreen) return false;
  (void)event;
  // The device's back button acts as the close button on the map; on the result screen the event
  // is left to others.
  onButtonPressed(kClose);
  return true;
}

// Steps are told apart by the owner and the slot of the finished timeline, and the first branch
// that fits wins. A scene moved to another slot, or one without this delegate, would stop the
// chain at that point.
void BlueStartHub::timelineFinished(Timeline* timeline) {
  if (!timeline || !timeline->owner) return;
  BaseElement* owner = timeline->owner;
  const int32_t index = owner->getTimelineIndex(timeline);
  if (owner == lockedNote) {
    lockedNote->visible = false;
  } else if (owner == paper && index == kPaperIn && location == kWorldMap) {
    startMedalsAnimation();
    descriptions[initialTab]->visible = true;
  } else if (owner == panel && index == kPanelInResult) {
    startMedalsAnimation();
    showMedalBoard();
  } else if (owner == medalBoard && index >= kMedalBoardFirst && index <= kMedalBoardLast) {
    if (delegate) delegate->onStartHubEvent(kMedalBoardDone);
  } else if (owner == paper && index == kPaperAway && location == kResultScreen) {
    if (!scoresShown) descriptions[currentTab]->visible = true;
    paper->playTimeline(kPaperBack);
  } else if (owner == paper && index == kPaperBack && scoresShown) {
    showScoreBoard();
  } else if (owner == tabs[0] && index == fadeInTimeline) {
    // Tab 0 is faded in even when it is the only one, so this opens the input in both cases.
    tabInputState = kAnyTab;
  } else if (index >= kCheckShown && index < kCheckShown + kTabCount &&
             (owner == checks[0] || owner == checks[1] || owner == checks[2])) {
    showNextCheck();
  } else if (owner == container && index == 1) {
    markForRemoval();
  } else if (owner == container && index == 0 && !singleTab && !flag(PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED)) {
    // Stored before the scenes play, so the introduction is shown once and later shows take the
    // missing or owned scenes.
    Preferences::sharedInstance->setBool(true, PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED, true);
    tabs[1]->playTimeline(kMedalIntroduced);
    tabs[2]->playTimeline(kMedalIntroduced + 1);
  }
}
