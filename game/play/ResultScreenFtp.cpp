/*
 * Runs the free-to-play result screen as a chain of timelines. initWith builds the layers once;
 * onShowWith reads the finished level from GameState and ProgressPrefs, restarts the scenes and
 * arms the sounds. From there timelineFinished leads on: the hero's layer ends and the reaction is
 * chosen, the coin banner ends and the coins are released. The hub answers through
 * onStartHubEvent, which turns its events into button ids, coin scenes or analytics. These steps
 * read the mode, stars, scores and challenge that onShowWith stored, so it has to run before them.
 */
#include "game/play/ResultScreenFtp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/MainAdSystem.h"
#include "game/effects/LevelParticles.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/play/HeroHats.h"
#include "game/play/ResultRibbonCaption.h"
#include "game/play/StartHubParts.h"
#include "game/play/StatusBar.h"
#include "game/play/StatusIndicators.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/LevelLeaderboard.h"
#include "game/social/SocialSeams.h"
#include "platform/Device.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"

const int32_t ResultScreenFtp::kResources[] = {226, 183, 236, 193, 209, 211, 124, 225, 180, 215, 166, 213, 214, 106, 110, 376,
                                               92,  48,  84,  72,  87,  104, 91,  35,  36,  32,  349, 353, 354, 355, 356, -1};

using namespace StartHubParts;

namespace {

constexpr int32_t kHintQuad = 64, kAtlas = 226;  // the hint text's place on "result_screen_ftp_2"
constexpr int32_t kHintFont = 110, kStringsFile = 376;
constexpr int32_t kHintStringClassic = 90, kHintStringChallenge = 240;
constexpr float kHintTextScale = 0.56f, kHintMaxHeight = 160;
// Seconds after the showing: three stars sound at 1.55, 2.05 and 2.55.
constexpr float kFirstStarSoundAt = 1.55f, kStarSoundStep = 0.5f;
// Seconds after the hero's reaction starts, not after the showing.
constexpr float kConfettiAfterCheer = 1.966f, kConfettiAfterChallenge = 0.3f;
constexpr int32_t kCoinsFont = 110;
constexpr int32_t kTutorialPacks = 6, kTutorialLevels = 24, kTutorialFromLevel = 5;

// The function-local static is built on first use, so a source can be installed at any point of
// start-up.
std::function<int32_t()>& levelNumberSource() {
  static std::function<int32_t()> source;
  return source;
}

Preferences* prefs() { return Preferences::sharedInstance; }
bool flag(QvString* key) { return prefs() && prefs()->getBool(key); }

// The box the hint text fits at its scale: its part's, the bubble's inside less the rounded end
// and the end under the button. Without the part, the bubble's width (read once) and the
// text's own height limit.
Vector hintTextBox(const BaseElement* holder) {
  // The text is laid out at full size and drawn at 0.56, so the box is enlarged by the same
  // factor: a part 280 wide gives a layout width of 500.
  if (holder && holder->width > 0 && holder->height > 0) {
    return {holder->width / kHintTextScale, holder->height / kHintTextScale};
  }
  static const float width = getQuadSize(makeImageId(kAtlas, kHintQuad)).x;
  // A quad 280 wide gives 500 - 15 = 485 here. The height limit is in layout units already and is
  // not divided.
  return {width / kHintTextScale - 15, kHintMaxHeight};
}

// A sound whose resource is not loaded is skipped silently.
void playLoadedSound(int32_t id) {
  if (hubSoundLoaded(id)) playHubSound(id, 0);
}

}  // namespace

void ResultScreenFtp::setLevelNumberSource(std::function<int32_t()> source) { levelNumberSource() = std::move(source); }

ResultScreenFtp* ResultScreenFtp::create() { return qvAutorelease(new ResultScreenFtp()); }

// Makes a layer from the listed scenes only and reports its timeline ends to this screen. An empty
// animation stands in when the element can't be made, so the layer pointers are never null; its
// named parts can still be missing, which is why lookups in it are tested.
FlashAnimation* ResultScreenFtp::layerOf(const std::vector<int32_t>& scenes, bool centred) {
  FlashAnimation* layer = createFilteredElement(BlueStartHub::kElementFile, true, scenes);
  if (!layer) layer = FlashAnimation::create();
  if (centred) layer->setAnchors(CENTER, CENTER);
  layer->setTimelinesDelegate(this);
  addChild(layer);
  return layer;
}

ResultScreenFtp* ResultScreenFtp::initWith(ResultScreenDelegate* screenDelegate) {
  initBase(screenDelegate);

  background = layerOf({kBackgroundScene}, true);
  ribbon = layerOf({kRibbonIn, kRibbonLoop}, true);
  // The loop repeats by itself; timelineFinished has only to start it once, after the entry scene.
  ribbon->setTimelineLoopTypeRecursively(kRibbonLoop, LOOP_REPLAY);
  layer3 = layerOf({kLayer3Scene}, false);
  layer4 = layerOf({kLayer4Scene}, false);

  statusBar = StatusBar::create()->initWith(StatusBar::kResult, nullptr);
  addChild(statusBar);

  heroLayer = layerOf({kHeroScene}, false);
  addHero(heroLayer, U"_chompel"_qs);

  hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kResultScreen);
  addChild(hub);

  coinsLayer = layerOf({kCoinsScene}, false);
  coinsBanner = layerOf({kCoinsBannerScene}, false);
  ScreenSizeMgr::instance().anchorElement(coinsBanner, ScreenSizeMgr::kTop);

  hintLayer = layerOf({kHintScene}, false);
  // Found before the button goes in: the button's file has a part of the same name.
  hintTextHolder = hintLayer->getChildWithName(U"_hint_text"_qs);
  BaseElement* look = createElementFromResource(kHintFile, 1);
  if (!look) look = FlashAnimation::create();
  // Holds the button's look at the start of timeline 1, the same index the button is given first
  // below.
  if (auto* animation = dynamic_cast<FlashAnimation*>(look)) animation->showTimelineStart(1);
  AnimatedButtonEx* hintButton = AnimatedButtonEx::createWithAnimation(look, nullptr, 1, 2, kHint);
  hintButton->setAnchors(CENTER, CENTER);
  hintButton->delegate = this;
  putInto(hintLayer, U"_btn_hint"_qs, hintButton);

  confetti = ParticlesResultScreenConfetti::create();
  // Stays off until startConfetti; onShowWith switches it off again for each new showing.
  confetti->setEnabled(false);
  addChild(confetti);

  // Only prepared here. onShowWith plays it, so that every showing gets the sound.
  soundTimeline = BaseElementHelper::setDeferredTimlineCommand(this, kShowSoundDelay, soundTimeline,
                                                               [](float) { playLoadedSound(kShowSound); });
  startListening();
  return this;
}

// True from level index 5 on, when a pack is current, the second medal's flag is not set and no
// level in the first six packs has a medal of kind 1. When both flags are set the scan is skipped;
// kind1 then stays false, but the second flag alone already makes the answer false.
bool ResultScreenFtp::missionsTutorialDue() const {
  const bool second = flag(PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED);
  const bool third = flag(PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED);
  bool kind1 = false, kind2 = false;
  if (!(second && third)) {
    for (int32_t p = 0; p < kTutorialPacks && !(kind1 && kind2); ++p) {
      for (int32_t l = 0; l < kTutorialLevels && !(kind1 && kind2); ++l) {
        kind1 = kind1 || ProgressPrefs::hasMedal(p, l, 1);
        kind2 = kind2 || ProgressPrefs::hasMedal(p, l, 2);
      }
    }
  }
  return pack >= 0 && level >= kTutorialFromLevel && !second && !kind1;
}

// Can run again on the same screen, since kShowAgain calls it with the stored scores. Everything a
// former showing left behind therefore has to be reset here: scenes, confetti, coin layers and the
// hint.
void ResultScreenFtp::onShowWith(bool, bool second, float, int32_t a, int32_t b, bool) {
  GameState& state = GameState::instance();
  stars = state.getStarsCollected();
  scoreA = a;
  scoreB = b;
  coinsEarned = state.getResultStars();
  mode = state.getMode();
  // Points at the challenge inside GameState and is not owned. Later steps, such as the hero's
  // reaction, read its state at their own time.
  challenge = &state.getCurrentChallenge();
  pack = ProgressPrefs::getCurrentPack();
  level = ProgressPrefs::getCurrentLevel();

  // These scenes start at once, each stopped first so that a repeated showing begins from its
  // start. The coin and hint layers are left out because they start on their own events.
  const std::pair<FlashAnimation*, int32_t> scenes[] = {
      {background, kBackgroundScene}, {ribbon, kRibbonIn}, {layer4, kLayer4Scene}, {layer3, kLayer3Scene},
      {static_cast<FlashAnimation*>(heroLayer), kHeroScene}};
  for (const auto& [layer, scene] : scenes) {
    layer->stopAllTimelines();
    layer->playTimeline(scene);
  }
  // The hero waits in this pose until its layer's scene ends and startHeroReaction picks the
  // reaction.
  hero->showTimelineStart(kNoStar);
  confetti->resetSystem();
  confetti->setEnabled(false);
  coinsLayer->setEnabled(false);
  coinsBanner->setEnabled(false);

  // Worked out before the hub and the hint, which both depend on it.
  tutorialMode = missionsTutorialDue();
  const bool completed = challenge->isCompleted();
  ResultRibbonCaption::caption(ribbon, mode, completed);
  hub->setResult(scoreB, scoreA, ProgressPrefs::getScore(pack, level, 1), completed ? kChallengeBonus : 0, challenge,
                 second);
  hub->showWithTab(mode, this, tutorialMode);

  // The hint needs an open mission: one completed now or earlier, or a running tutorial, hides the
  // layer, including one left from the showing before.
  if (!tutorialMode && !completed && !challenge->wasAlreadyCompleted()) {
    offerHint();
  } else {
    hintLayer->setEnabled(false);
  }

  // Star sounds belong to mode 0 alone; the other modes are judged by the challenge.
  if (mode == 0) {
    // Three sound slots: a fourth star would play the sound after them (a button tap).
    for (int32_t i = 0; i < std::min(stars, kStarSounds); ++i) {
      // Two stars play sound 353 at 1.55 seconds and 354 at 2.05. The timeline's index is kept in
      // its slot and handed back at the next showing.
      const int32_t sound = kFirstStarSound + i;
      starSoundTimelines[i] = BaseElementHelper::setDeferredTimlineCommand(
          this, kFirstStarSoundAt + kStarSoundStep * static_cast<float>(i), starSoundTimelines[i],
          [sound](float) { playLoadedSound(sound); });
      playTimeline(starSoundTimelines[i]);
    }
  }
  // Counts a mission towards the achievement only the first time it is completed, and only if it
  // has conditions at all.
  if (challenge->hasConditions() && completed && !challenge->wasAlreadyCompleted()) {
    acMissions100.addSteps(1);
  }
  playTimeline(soundTimeline);
  // The coins are held back as pending until the banner's scene ends; timelineFinished releases
  // them.
  statusBar->getCoinsIndicator()->setPendingCoins(coinsEarned);
  logEvent("LEVWONSCR_SCREEN_SHOWN");
  sendNativeAdEvent();
}

void ResultScreenFtp::offerHint() {
  // The offer takes the band under the hub's buttons that the leaderboard's invitation uses.
  hub->leaderboard->setEnabled(false);
  hintLayer->setEnabled(true);
  hintLayer->stopAllTimelines();
  hintLayer->playTimeline(kHintScene);
  if (delegate) delegate->onResultScreenEvent(kHintOffered);
  // Counts the offers across sessions; without preferences the event reports 1.
  const int32_t times = prefs() ? prefs()->addToInt(PREFS_COUNTER_HINTS_RESULT) : 1;
  if (prefs()) prefs()->save();
  // A string id carries the file in the upper 16 bits and the entry in the lower: 376 and 90 give
  // 24641626.
  QvString* text = getResourceString((kStringsFile << 16) | (mode == 0 ? kHintStringClassic : kHintStringChallenge));
  const Vector box = hintTextBox(hintTextHolder);
  hintText = RichText::createFittingWithImages(text ? text : U""_qs, kHintFont, kHintFont, box.x, box.y, 0.5f, 1.0f, {});
  hintText->color = RGBAColor{0.027451f, 0.521569f, 0.678431f, 1.0f};
  hintText->setAnchors(CENTER, CENTER);
  // Set after the fitting. hintTextBox has already divided by this scale, so the drawn text comes
  // back to the size of its part.
  hintText->setScale(kHintTextScale, kHintTextScale);
  if (hintTextHolder) {
    // Removes the text of an earlier offer, which would otherwise show through the new one.
    hintTextHolder->removeAllChildren();
    hintTextHolder->addChild(hintText);
  }
  AnalyticsSupervisor::instance()->logEventF2pWithParams("CUSTOM_HINTRESULTPROMO_SHOWN", [this, times](QvDictionary* params) {
    fillAnalyticsParamsF2p(params, "CUSTOM_HINTRESULTPROMO_SHOWN");
    params->setObjectForKey(QvNumber::numberWithLongLong(times), U"times"_qs);
  });
}

void ResultScreenFtp::sendNativeAdEvent() {
  if (flag(PREFS_AD_DISABLED)) return;
  // With a start position of 0, rfind looks at the first character only: "5.1" matches, "4.5" does
  // not.
  const bool oldSystem = Platform::systemVersion().rfind('5', 0) == 0;
  // One reason is enough: a restricted user, a system version that starts with 5, or a leaderboard
  // counter above zero while nobody is logged in to Facebook.
  if (!ProgressPrefs::isUnrestrictedUser() || oldSystem ||
      (BlueStartHub::leaderboardCounter > 0 && !FacebookNetworkManager::instance()->isLoggedIn())) {
    MainAdSystem::processEvent(kAdNative);
  }
}

// The level number is 0 when no source is installed. The mission number counts from 1, so mode 0
// is reported as 1, and it is added for these two events only.
void ResultScreenFtp::fillAnalyticsParamsF2p(QvDictionary* params, const char* event) const {
  const int32_t number = levelNumberSource() ? levelNumberSource()() : 0;
  params->setObjectForKey(QvNumber::numberWithLongLong(number), U"level"_qs);
  if (std::strcmp(event, "LEVWONSCR_INFO_PRESSED") == 0 || std::strcmp(event, "LEVWONSCR_RESTART_PRESSED") == 0) {
    params->setObjectForKey(QvNumber::numberWithLongLong(mode + 1), U"mission"_qs);
  }
}

// The callback keeps the bare pointer to the name; the callers here pass string literals, which
// live as long as the program.
void ResultScreenFtp::logEvent(const char* event) {
  AnalyticsSupervisor::instance()->logEventF2pWithParams(
      event, [this, event](QvDictionary* params) { fillAnalyticsParamsF2p(params, event); });
}

// Runs when the scene of the hero's layer ends. Mode 0 goes by the stars, the other modes by the
// challenge. Three stars cheer and bring confetti 1.966 seconds later; a completed challenge has
// its own cheer and confetti after 0.3. A star count outside 0 to 3 leaves the hero in its waiting
// pose.
void ResultScreenFtp::startHeroReaction() {
  int32_t reaction = -1;
  float confettiDelay = -1;
  if (mode == 0) {
    const int32_t byStars[] = {kNoStar, kOneStar, kTwoStars, kCheer};
    if (stars >= 0 && stars <= 3) reaction = byStars[stars];
    if (stars == 3) confettiDelay = kConfettiAfterCheer;
  } else if (challenge && challenge->isCompleted()) {
    reaction = kCheerChallenge;
    confettiDelay = kConfettiAfterChallenge;
  } else {
    reaction = kNoStar;
  }
  if (reaction >= 0) {
    hero->stopAllTimelines();
    hero->playTimeline(reaction);
  }
  // The initial -1 means no confetti, so zero would still be a valid delay.
  if (confettiDelay >= 0) {
    confettiTimeline = BaseElementHelper::setDeferredTimlineCommand(this, confettiDelay, confettiTimeline,
                                                                    [this](float) { startConfetti(); });
    playTimeline(confettiTimeline);
  }
}

void ResultScreenFtp::startConfetti() {
  // The place is looked up at the moment of the burst, so the particles start from where the
  // hero's part stands then. Without the part, the centre of the layer serves.
  BaseElement* place = heroLayer->getChildWithName(U"_chompel"_qs);
  confetti->sourcePosition = BaseElementHelper::getCenter(place ? place : heroLayer);
  confetti->setEnabled(true);
  confetti->startSystemWithParticles(confetti->capacity);
}

void ResultScreenFtp::timelineFinished(Timeline* timeline) {
  // The owner is needed to tell the layers apart, since they all report here.
  if (!timeline || !timeline->owner) return;
  BaseElement* owner = timeline->owner;
  const int32_t index = owner->getTimelineIndex(timeline);
  if (owner == background && index == kBackgroundScene) {
    if (BaseElement* colour = background->getChildWithName(U"bg_color"_qs)) colour->blendMode = 6;
    if (delegate) delegate->onResultScreenEvent(kBackgroundShown);
  } else if (owner == ribbon && index == kRibbonIn) {
    // The index test above matters: without it the end of any other ribbon timeline would restart
    // the loop.
    ribbon->playTimeline(kRibbonLoop);
  } else if (owner == coinsBanner && index == kCoinsBannerScene) {
    // The hub is told only now, after the coins are released. With no coins earned the banner
    // never plays, and event 6 tells the hub directly.
    statusBar->getCoinsIndicator()->flushPendingCoins();
    hub->onCoinsShown();
  } else if (owner == heroLayer) {
    // No index test is needed, because this layer was built with a single scene.
    startHeroReaction();
  } else if (owner == hero) {
    const int32_t next = heroLoopAfter(index);
    if (next >= 0) hero->playTimeline(next);
  }
}

// A best score below 1 means the kind has not been played. For kind 1, a score of 0 sends event 1
// and a score of 1200 sends event 4.
void ResultScreenFtp::replayOrPlay(int32_t kind, int32_t play, int32_t replay) {
  onButtonPressed(ProgressPrefs::getScore(pack, level, kind) < 1 ? play : replay);
}

// Events 2 to 4 go through the same onButtonPressed as real buttons, so the tutorial filter and
// the ad step apply to them too.
void ResultScreenFtp::onStartHubEvent(int32_t type) {
  switch (type) {
    case 0:
      onButtonPressed(kMap);
      logEvent("LEVWONSCR_MAPBT_PRESSED");
      break;
    case 1:
      onButtonPressed(kNext);
      logEvent("LEVWONSCR_NEXTBT_PRESSED");
      break;
    case 2: replayOrPlay(0, kPlayClassic, kReplayClassic); break;
    case 3: replayOrPlay(1, kPlayFruit, kReplayFruit); break;
    case 4: replayOrPlay(2, kPlayChallenge, kReplayChallenge); break;
    case 6:
      // Without coins there is no scene to wait for, so the hub gets its answer at once.
      if (coinsEarned < 1) {
        hub->onCoinsShown();
        break;
      }
      {
        Text* text = Text::createWithFont(kCoinsFont, QvString::createWithStdString("+" + std::to_string(coinsEarned)));
        text->setScale(0.75f, 0.75f);
        text->color = RGBAColor{1, 1, 1, 1};
        text->setAnchors(CENTER, CENTER);
        text->y = 2;
        putInto(coinsLayer, U"_coins_score"_qs, text);
      }
      coinsLayer->stopAllTimelines();
      coinsLayer->playTimeline(kCoinsScene);
      // Both coin layers were disabled by onShowWith and become active only here, rewound to the
      // start of their scenes.
      coinsLayer->setEnabled(true);
      coinsBanner->stopAllTimelines();
      coinsBanner->playTimeline(kCoinsBannerScene);
      coinsBanner->setEnabled(true);
      break;
    case 7: logEvent("LEVWONSCR_INFO_PRESSED"); break;
    case 8: logEvent("LEVWONSCR_MISSION1_PRESSED"); break;
    case 9: logEvent("LEVWONSCR_MISSION2_PRESSED"); break;
    case 10: logEvent("LEVWONSCR_MISSION3_PRESSED"); break;
    default: break;
  }
}

// Showing again is handled before the tutorial filter and never reaches the delegate. It passes
// false for the second argument, so the hub is not given the first showing's value. The filter may
// then swallow a press while the tutorial is guiding the player.
void ResultScreenFtp::onButtonPressed(int32_t id) {
  if (id == kShowAgain) {
    onShowWith(true, false, 3.0f, scoreA, scoreB, true);
    return;
  }
  if (hub->filterTutorialButton(id)) return;
  ResultScreen::onButtonPressed(id);
}

bool ResultScreenFtp::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // While the tutorial runs the press is claimed here and not handed on to the base class.
  if (hub->tutorialRunning) return true;
  if (!isEnabled()) return false;
  return ResultScreen::processButtonDown(event);
}

void ResultScreenFtp::onViewHidden() {
  MainAdSystem::processEvent(kAdViewHidden);
  // The delayed sounds and the confetti are timelines of this element, so stopping them keeps them
  // from firing on a hidden screen.
  stopAllTimelines();
  ResultScreen::onViewHidden();
}

void ResultScreenFtp::draw() {
  // Sets the value that the following glClear writes, so it has to come first. The stencil then
  // starts at zero in each draw, without marks from anything drawn before this screen.
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  ResultScreen::draw();
}
