/*
 * Runs the paid edition's result screen: stars that land one by one, a score counter, the hint
 * panel and the medal panel. initWith builds the layers once; onShowWith resets the state of the
 * last showing, restarts the scenes and sets time to zero. Two things then move it on.
 * timelineFinished chains scenes, from the hero's place to the reaction and from the second star
 * to its effects, while update compares time with the star landings and the confetti's moment and
 * watches the score box for its final step. Presses go to the base class.
 */
#include "game/play/ResultScreenPaid.h"

#include <algorithm>
#include <string>

#include "game/ads/AdSeams.h"
#include "game/effects/LevelParticles.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/play/PauseScreen.h"
#include "game/play/ScoreBox.h"
#include "game/play/StartHubParts.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/TouchElement.h"

const int32_t ResultScreenPaid::kResources[] = {167, 193, 166, 213, 214, 110, 376, 72, 31, 37, 36, 35, 349, 353, 354, 355, -1};

using namespace StartHubParts;

namespace {

constexpr int32_t kButtons = 193;  // "button_round"
constexpr int32_t kMapImage = 6, kReplayImage = 7, kNextImage = 8;
constexpr int32_t kHintFont = 110, kStringsFile = 376, kHintString = 90;
constexpr int32_t kTextWidthQuad = 18, kBoardQuad = 32, kShineQuad = 35;
constexpr int32_t kFirstBurstQuad = 3, kLastBurstQuad = 4;
constexpr float kHintTouchX = 10, kHintTouchY = 5;
constexpr float kShineTurnSeconds = 3;
constexpr float kConfettiAbove = 100;
constexpr float kRibbonOneStar = 0.8f;
constexpr float kCentreShift = 10, kLeftShift = 15, kRightShift = 10;
constexpr float kScreenFadeIn = 0.2f;
constexpr int32_t kAdditive = 2, kPremultiplied = 1, kBackdropSettled = 6;

int32_t art(int32_t quad) { return makeImageId(ResultScreenPaid::kArt, quad); }

// Does nothing without an installed sound service or when the sound is not loaded.
void playLoadedSound(int32_t id) {
  QvF::SoundService* sounds = QvF::installedSoundService();
  if (sounds && hubSoundLoaded(id)) sounds->playSound(id, 0, 1.0f);
}

// A part the layer does not have is skipped.
void setBlend(BaseElement* layer, QvString* name, int32_t mode) {
  if (BaseElement* part = layer->getChildWithName(name)) part->blendMode = mode;
}

// The stop has to come before the play, so that a scene still running from the last showing begins
// anew. Enabling is included because several layers are switched off between showings.
void restart(BaseElement* layer, int32_t scene) {
  layer->setEnabled(true);
  layer->stopAllTimelines();
  layer->playTimeline(scene);
}

// An element of the challenge's description in its container, moved right.
void putShifted(BaseElement* layer, QvString* container, BaseElement* item, float shift) {
  // A description entry may come without an icon.
  if (!item) return;
  item->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // Added to the icon's own x, so an offset it already has is kept.
  item->x += shift;
  putInto(layer, container, item);
}

}  // namespace

ResultScreenPaid* ResultScreenPaid::create() { return qvAutorelease(new ResultScreenPaid()); }

// Every layer here is centred and reports its timeline ends to this screen. An empty animation
// replaces an element that can't be made, so the pointers can be used without a test.
FlashAnimation* ResultScreenPaid::layerOf(std::initializer_list<int32_t> scenes) {
  FlashAnimation* layer = createFilteredElement(kElementFile, true, scenes);
  if (!layer) layer = FlashAnimation::create();
  layer->setAnchors(CENTER, CENTER);
  layer->setTimelinesDelegate(this);
  addChild(layer);
  return layer;
}

ResultScreenPaid* ResultScreenPaid::initWith(ResultScreenDelegate* screenDelegate) {
  initBase(screenDelegate);

  background = layerOf({kBackgroundIn, kBackgroundFlash});
  ribbon = layerOf({kRibbonIn, kRibbonLoop});
  ribbon->setTimelineLoopTypeRecursively(kRibbonLoop, LOOP_REPLAY);

  starBurst = ParticlesResultScreenStars::createWithQuads(art(kFirstBurstQuad), art(kLastBurstQuad));
  starBurst->setEnabled(false);
  addChild(starBurst);

  light = layerOf({kLightScene});
  tree = layerOf({kHeroPlaceScene});
  addHero(tree, U"chompel"_qs);
  // The hero's layer goes by both names: tree is used here, heroLayer is the base class's field.
  heroLayer = tree;

  scoreLayer = layerOf({kScoreScene});
  scoreBox = ScoreBox::create(this);
  putInto(scoreLayer, U"score_transform"_qs, scoreBox);

  firstFx = layerOf({kFirstFxIn, kFirstFxLoop});
  // Repeats by itself once timelineFinished has started it after the entry scene; the second
  // effect below works the same way.
  firstFx->setTimelineLoopTypeRecursively(kFirstFxLoop, LOOP_REPLAY);
  setBlend(firstFx, U"fx_1"_qs, kAdditive);
  setBlend(firstFx, U"fx_2"_qs, kAdditive);

  buildButtons();
  buildHintPanel();
  slots = layerOf({kSlotsScene});
  // Layer i holds the single scene kFirstStarScene + i. onShowWith, update and timelineFinished
  // compute the index the same way, so the order must not change.
  for (int32_t i = 0; i < kStarLayers; ++i) starLayers[i] = layerOf({kFirstStarScene + i});

  secondFx = layerOf({kSecondFxIn, kSecondFxLoop});
  secondFx->setTimelineLoopTypeRecursively(kSecondFxLoop, LOOP_REPLAY);
  setBlend(secondFx, U"fx_3"_qs, kAdditive);
  setBlend(secondFx, U"fx"_qs, kAdditive);
  clover = layerOf({kCloverScene});
  medalFlash = layerOf({kMedalFlash});
  medalFlash->blendMode = kAdditive;
  buildMedalPanel();

  confetti = ParticlesResultScreenConfetti::create();
  confetti->setEnabled(false);
  addChild(confetti);

  soundTimeline = createDefferedSoundTimeline(kShowSoundDelay, kShowSound, soundTimeline);
  // Fades the whole screen from transparent to full colour in 0.2 seconds. It belongs to this
  // element and is played anew by onShowWith.
  screenTimeline = addTimeline(UIFactory::createColorFade({1, 1, 1, 0}, {1, 1, 1, 1}, kScreenFadeIn, nullptr));
  startListening();
  return this;
}

void ResultScreenPaid::buildButtons() {
  buttonLayer = layerOf({kButtonsScene});
  mapButton = UIFactory::createAnimatedButton72WithImage(makeImageId(kButtons, kMapImage), kMap, this);
  replayButton = UIFactory::createAnimatedButton72WithImage(makeImageId(kButtons, kReplayImage), kReplayClassic, this);
  nextButton = UIFactory::createBouncingButton72(makeImageId(kButtons, kNextImage), kNext, this);
  const std::pair<AnimatedButtonEx*, QvString*> places[] = {
      {mapButton, U"_button1_transform"_qs}, {replayButton, U"_button2_transform"_qs}, {nextButton, U"_button3_transform"_qs}};
  for (const auto& [button, place] : places) {
    button->setAnchors(CENTER, CENTER);
    putInto(buttonLayer, place, button);
  }
}

void ResultScreenPaid::buildHintPanel() {
  hintPanel = layerOf({kHintScene});
  QvString* text = getResourceString((kStringsFile << 16) | kHintString);
  hintText = Text::createWithFont(kHintFont, text ? text : U""_qs);
  hintText->setAnchors(CENTER, CENTER);
  const float room = getQuadSize(art(kTextWidthQuad)).x;
  // Only shrinks, never enlarges: a text 400 wide in a room of 300 is scaled to 0.75. A missing
  // quad size leaves the text as it is.
  if (room > 0 && hintText->width > room) hintText->setScale(room / hintText->width);
  putInto(hintPanel, U"_container_text_hint"_qs, hintText);

  BaseElement* look = createElementFromResource(kHintFile, 1);
  if (!look) look = FlashAnimation::create();
  // Holds the look at the start of timeline 1, the first of the two indices the button is given
  // below.
  if (auto* animation = dynamic_cast<FlashAnimation*>(look)) animation->showTimelineStart(1);
  hintButton = AnimatedButtonEx::createWithAnimation(look, nullptr, 1, 2, kHint);
  hintButton->setAnchors(CENTER, CENTER);
  // Touches count up to 10 beyond the sides and 5 beyond the top and bottom.
  hintButton->setTouchIncrease(kHintTouchX, kHintTouchX, kHintTouchY, kHintTouchY);
  hintButton->delegate = this;
  putInto(hintPanel, U"_container_btn_hint"_qs, hintButton);
}

// One layer holds all three medal scenes, missed, owned and won; showChallenge picks one of them
// for each showing.
void ResultScreenPaid::buildMedalPanel() {
  medalPanel = layerOf({kMedalMissed, kMedalOwned, kMedalWon});
  Image* shineImage = Image::createWithResIDQuad(art(kShineQuad));
  shineImage->setAnchors(CENTER, CENTER);
  Timeline* turn = Timeline::createWithMaxKeyFrames(2);
  turn->addKeyFrame(0, keyFrameType(TRACK_ROTATION, TRANSITION_IMMEDIATE), 0);
  // A full turn in three seconds at even speed. 360 degrees looks like 0, so the repeat shows no
  // jump.
  turn->addKeyFrame(kShineTurnSeconds, keyFrameType(TRACK_ROTATION, TRANSITION_LINEAR), 360);
  turn->setLoopType(LOOP_REPLAY);
  shineImage->playTimeline(shineImage->addTimeline(turn));
  shine = shineImage;
  putInto(medalPanel, U"_container_medal_won_loop"_qs, shine);

  // A touch on the shine or on the board asks for the challenge's description.
  const auto info = [this](float, float, int32_t) {
    onButtonPressed(kChallengeInfo);
    return true;
  };
  // The touch must hit the element itself; otherwise a press elsewhere on the screen would ask for
  // the description.
  shine->setTouchMode(kOwnTouchNeedsHit, true);
  shine->setTouchHandler(kTouchDown, info);
  // An empty element that draws nothing and only gives the board's picture an area to touch.
  BaseElement* board = BaseElement::create();
  const Vector size = getQuadSize(art(kBoardQuad));
  board->setSize(size.x, size.y);
  board->setAnchors(CENTER, CENTER);
  board->setTouchMode(kOwnTouchNeedsHit, true);
  board->setTouchHandler(kTouchDown, info);
  if (BaseElement* panel = medalPanel->getChildWithName(U"medal_panel"_qs)) panel->addChild(board);
}

int32_t ResultScreenPaid::createDefferedSoundTimeline(float delay, int32_t soundId, int32_t slot) {
  // The slot is the index of the earlier timeline, or of none, and the result takes its place.
  return BaseElementHelper::setDeferredTimlineCommand(this, delay, slot, [soundId](float) { playLoadedSound(soundId); });
}

// The first two arguments are not used here. The last one, third, goes to offerHint and blocks the
// hint button.
void ResultScreenPaid::onShowWith(bool, bool, float seconds, int32_t scoreA, int32_t scoreB, bool third) {
  Preferences* prefs = Preferences::sharedInstance;
  if (prefs && prefs->getBool(ANLTCS_TUTORIAL_PENDING_RS)) {
    prefs->setBool(false, ANLTCS_TUTORIAL_PENDING_RS, false);
    prefs->save();
  }
  GameState& state = GameState::instance();
  const Challenge& challenge = state.getCurrentChallenge();
  // A challenge without conditions never counts as completed on this screen.
  const bool completed = challenge.hasConditions() && challenge.isCompleted();
  // The counting up of time and score is shown only for a win without power-ups; with any used,
  // the box runs its other counter.
  if (state.getPowerUpsUsed() == 0) {
    scoreBox->startStarTimeCounter(seconds, scoreA, scoreB, completed);
  } else {
    scoreBox->startCompletedWithPowerupCounter();
  }

  stars = state.getStarsCollected();
  // One landing and one chime per star, three at most: a fourth would play the hint panel's scene
  // and a sound of another family.
  const int32_t shown = std::clamp(stars, 0, kStarLayers);
  // The star sounds and the confetti are timed against this field, so it goes back to zero in the
  // same call that restarts the scenes.
  time = 0;
  threeStars = shown == kStarLayers;
  confettiPending = false;
  medalStepShown = false;
  // Together these two form the queue that update works off: the next star to sound and the number
  // of stars due.
  starSoundIndex = 0;
  starSoundsPending = shown;
  confetti->resetSystem();
  confetti->setEnabled(false);
  starBurst->resetSystem();
  starBurst->setEnabled(false);
  // These two wait for their cue, the landing of the second star and the final step of the score
  // box.
  secondFx->setEnabled(false);
  medalFlash->setEnabled(false);

  const std::pair<FlashAnimation*, int32_t> scenes[] = {
      {background, kBackgroundIn}, {ribbon, kRibbonIn},     {light, kLightScene},         {tree, kHeroPlaceScene},
      {scoreLayer, kScoreScene},   {firstFx, kFirstFxIn},  {buttonLayer, kButtonsScene}, {slots, kSlotsScene}};
  for (const auto& [layer, scene] : scenes) restart(layer, scene);
  // Takes back the blend mode that timelineFinished sets once the backdrop has come in; without
  // this a second showing would fade in with the settled mode.
  setBlend(background, U"bg_color"_qs, kPremultiplied);
  for (int32_t i = 0; i < kStarLayers; ++i) {
    if (i < shown) {
      restart(starLayers[i], kFirstStarScene + i);
    } else {
      // A layer from an earlier showing with more stars must not stay visible.
      starLayers[i]->stopAllTimelines();
      starLayers[i]->setEnabled(false);
    }
  }
  hero->stopAllTimelines();
  // The waiting pose, held until the scene of the hero's place ends.
  hero->showTimelineStart(kNoStar);

  restart(clover, kCloverScene);
  // Visibility is decided after the restart, and by the clovers collected in this level.
  clover->visible = state.getCloversCollected() > 0;

  const int32_t playMode = PauseScreen::playModeSource()();
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  // In play mode 1 the level's stored stars decide, in the others the stars of this run. With 3
  // stored and 1 collected, mode 1 offers no hint and another mode does.
  const bool hintDue = playMode == 1 ? ProgressPrefs::getStars(pack, level) < kStarLayers : stars < kStarLayers;
  if (hintDue) {
    offerHint(third);
  } else {
    hintPanel->stopAllTimelines();
    hintPanel->setEnabled(false);
  }
  // Set on both paths, since a scale of 0.8 from a one-star showing would otherwise remain.
  ribbon->setScale(stars == 1 ? kRibbonOneStar : 1.0f);

  const char* mission = "none";
  // In play mode 1 the medal panel stays away until the tutorial levels are past; other modes need
  // only a challenge with conditions.
  if ((ProgressPrefs::isPastTutorialLevels() || playMode != 1) && challenge.hasConditions()) {
    showChallenge(challenge);
    mission = challenge.wasAlreadyCompleted() ? "before" : challenge.isCompleted() ? "now" : "missed";
  } else {
    medalPanel->stopAllTimelines();
    medalPanel->setEnabled(false);
  }
  RoadTrace::line("paid result stars " + std::to_string(shown) + " mission " + mission);
  if (completed) acMissions100.addSteps(1);

  // The bouncing next button guides the player on the very first level only. It has to be stopped
  // elsewhere, because the button is built once and keeps its state.
  if (pack == 0 && level == 0) {
    nextButton->startBouncing();
  } else {
    nextButton->stopBouncing();
  }
  playTimeline(soundTimeline);
  playTimeline(screenTimeline);
  ExtInterstitial::AdSystem::processEvent(kAdShown);
  handleTambloPromo();
}

void ResultScreenPaid::offerHint(bool noReplay) {
  restart(hintPanel, kHintScene);
  // When replaying is not possible the button turns red and takes no touches. Both settings are
  // written each time, so a later offer gets the normal button back.
  hintButton->color = noReplay ? RGBAColor{1, 0, 0, 1} : RGBAColor{1, 1, 1, 1};
  hintButton->setTouchMode(kTouchable, !noReplay);
  if (delegate) delegate->onResultScreenEvent(kHintOffered);
}

void ResultScreenPaid::showChallenge(const Challenge& challenge) {
  medalPanel->setEnabled(true);
  // The panel shows icons only, so the signs between them are hidden.
  for (QvString* mark : {U"medal_plus"_qs, U"medal_equal"_qs}) {
    if (BaseElement* part = medalPanel->getChildWithName(mark)) part->visible = false;
  }
  // Cleared before filling, because the icons of the last challenge would otherwise remain under
  // the new ones.
  for (QvString* place : {U"_container_requirement_center"_qs, U"_container_requirement_left"_qs, U"_container_requirement_right"_qs}) {
    if (BaseElement* part = medalPanel->getChildWithName(place)) part->removeAllChildren();
  }
  if (!challenge.wasAlreadyCompleted()) {
    const ChallengeDescription items = Challenge::createDescription(&challenge);
    // One requirement stands in the centre, two stand left and right. Further ones are not shown,
    // and an empty description leaves the places empty.
    if (items.size() == 1) {
      putShifted(medalPanel, U"_container_requirement_center"_qs, items[0].icon, kCentreShift);
    } else if (items.size() >= 2) {
      putShifted(medalPanel, U"_container_requirement_left"_qs, items[0].icon, kLeftShift);
      putShifted(medalPanel, U"_container_requirement_right"_qs, items[1].icon, kRightShift);
    }
  }
  // A medal won earlier is not celebrated again: the shine, which also takes touches, is enabled
  // only for a completion in this run.
  const bool completedNow = !challenge.wasAlreadyCompleted() && challenge.isCompleted();
  if (BaseElement* loop = medalPanel->getChildWithName(U"_container_medal_won_loop"_qs)) loop->setEnabled(completedNow);
  // Owned is tested first, so a challenge completed both before and now shows the owned medal.
  restart(medalPanel, challenge.wasAlreadyCompleted() ? kMedalOwned : completedNow ? kMedalWon : kMedalMissed);
  if (delegate) delegate->onResultScreenEvent(kChallengeFilled);
}

void ResultScreenPaid::handleTambloPromo() {
  // Removes promotional elements left from an earlier showing, found by their names.
  for (QvString* name : {U"promoResultElement"_qs, U"promofall"_qs, U"promoResultBox"_qs}) {
    if (BaseElement* old = getChildWithName(name)) old->markForRemoval();
  }
}

void ResultScreenPaid::update(float dt) {
  ResultScreen::update(dt);
  // The stars sound strictly in order, each shortly before its landing scene ends. If several are
  // due in one step the loop plays them all; the first one not yet due ends it until the next
  // frame.
  while (starSoundIndex < starSoundsPending) {
    Timeline* landing = starLayers[starSoundIndex]->getTimeline(kFirstStarScene + starSoundIndex);
    // All star scenes started when time was zero, so a scene's length can be compared with time
    // directly. With a landing of 2 seconds, the sound comes once time reaches 2 minus the lead.
    if (!landing || time < landing->calculateLength() - kStarSoundLead) break;
    playLoadedSound(kFirstStarSound + starSoundIndex);
    ++starSoundIndex;
  }
  if (confettiPending && time >= confettiTime) {
    // Cleared before the start, so the burst happens once per showing.
    confettiPending = false;
    startConfetti();
  }
  // The score box raises its flag at the end of its count; medalStepShown keeps the flash from
  // restarting on every later frame.
  if (!medalStepShown && scoreBox->finalFlag) {
    medalStepShown = true;
    restart(medalFlash, kMedalFlash);
  }
}

void ResultScreenPaid::startConfetti() {
  BaseElement* place = tree->getChildWithName(U"chompel"_qs);
  Vector at = BaseElementHelper::getCenter(place ? place : tree);
  // y grows downwards, so this lifts the source 100 above the hero's centre.
  at.y -= kConfettiAbove;
  confetti->sourcePosition = at;
  confetti->setEnabled(true);
  confetti->startSystemWithParticles(confetti->capacity);
}

void ResultScreenPaid::startHeroReaction() {
  const int32_t byStars[] = {kNoStar, kOneStar, kTwoStars, kCheer};
  hero->stopAllTimelines();
  // Clamped because the table has four entries: a count of 5 cheers like 3, a negative one gives
  // the sad reaction.
  hero->playTimeline(byStars[std::clamp(stars, 0, kStarLayers)]);
  if (stars >= kStarLayers) {
    confettiPending = true;
    // Measured on the screen's clock from the start of the cheer; update fires it.
    confettiTime = time + kConfettiAfterCheer;
  }
}

// The chain of the show. Entry scenes lead to their loops, and the background's flash, which ends
// with another index, does not report the backdrop a second time.
void ResultScreenPaid::timelineFinished(Timeline* timeline) {
  if (!timeline || !timeline->owner) return;
  BaseElement* owner = timeline->owner;
  const int32_t index = owner->getTimelineIndex(timeline);
  if (owner == background && index == kBackgroundIn) {
    setBlend(background, U"bg_color"_qs, kBackdropSettled);
    if (delegate) delegate->onResultScreenEvent(kBackgroundShown);
  } else if (owner == ribbon && index == kRibbonIn) {
    ribbon->playTimeline(kRibbonLoop);
  } else if (owner == firstFx && index == kFirstFxIn) {
    firstFx->playTimeline(kFirstFxLoop);
  } else if (owner == secondFx && index == kSecondFxIn) {
    secondFx->playTimeline(kSecondFxLoop);
  } else if (owner == starLayers[1] && index == kFirstStarScene + 1) {
    // Tied to the second star, so with one star or none this effect stays off. With three stars
    // the flash and the burst come at this same moment, before the third star's own scene is
    // necessarily over.
    secondFx->visible = true;
    restart(secondFx, kSecondFxIn);
    if (threeStars) {
      background->playTimeline(kBackgroundFlash);
      starBurst->setEnabled(true);
      starBurst->sourcePosition = BaseElementHelper::getCenter(slots);
      starBurst->start(starBurst->capacity);
    }
  } else if (owner == tree && index == kHeroPlaceScene) {
    startHeroReaction();
  } else if (owner == hero) {
    const int32_t next = heroLoopAfter(index);
    if (next >= 0) hero->playTimeline(next);
  }
}

void ResultScreenPaid::updateLayout() {
  // The button columns move apart by half the screen's vertical margin; the edge parts by a
  // quarter of it. Only the change since the last layout is applied.
  const float margin = ScreenSizeMgr::instance().offset.y;
  // Because positions are moved and not set, the applied margin must be remembered or repeated
  // layouts would add up. A margin of 40 moves the map button 20 left, the next button 20 right
  // and the replay button 10 down; a later margin of 20 gives -20 and takes half of that back.
  const float delta = margin - appliedMargin;
  appliedMargin = margin;
  mapButton->x -= delta / 2;
  nextButton->x += delta / 2;
  replayButton->y += delta / 4;
  ribbon->y -= delta / 4;
  firstFx->y -= delta / 4;
  hintPanel->y += delta / 4;
}
