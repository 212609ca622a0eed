/*
 * Shows how a Blitz turn or a whole match ended, and fills the popup in timed steps. init lays out
 * the still parts, pays the reward after a match and schedules the rest; reveal then starts the
 * animations and adds heroes, name plates and the match score, and landCoins lets the coins arrive
 * at the counter. The coin amounts have to be set in init because reveal prints them later. Coins
 * held back at the counter are released by landCoins, or by dealloc if the popup closes first.
 */
#include "game/menus/blitz/BlitzRewardPopup.h"

#include <algorithm>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/effects/LevelParticles.h"
#include "game/menus/AnalyticsParams.h"
#include "game/menus/blitz/PlayerNameElement.h"
#include "game/play/PreviewChompel.h"
#include "game/play/StatusIndicators.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "platform/Device.h"
#include "qvframework/core/NumberedFormat.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/ElementTouchStates.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

using namespace AnalyticsParams;

namespace {

constexpr int32_t kCommon = 124;  // "blitz_common"
constexpr int32_t kContentQuad = 5, kShareQuad = 61;
constexpr int32_t kFont = 110;
constexpr float kFit = 0.875f;
// The parts of the element file.
constexpr int32_t kTitlePart = 0, kBackgroundPart = 1, kPlayersPart = 2, kBadgePart = 4, kMatchScorePart = 5,
                  kTurnScorePart = 6, kCoinsBurstPart = 7, kTurnMarkerPart = 8;
constexpr float kScoreShift = 10;
constexpr float kConfettiAboveHero = 100;
constexpr float kShareDelay = 0.5f;
// Strings.
constexpr int32_t kTurnScoreTitle = 142, kMatchTitle = 508, kTurnTitle = 288, kNewGameText = 259,
                  kRematchText = 260, kTutorialText = 307, kShareText = 47, kSharedWon = 261, kSharedLost = 262,
                  kShareLink = 321, kHintText = 509;
const RGBAColor kScoreColour{0.0f, 0.4157f, 0.6118f, 1.0f};
const RGBAColor kTitleColour{1.0f, 0.9608f, 0.6745f, 1.0f};
const RGBAColor kShareColour{0.0f, 0.5804f, 0.8941f, 1.0f};

// A label in the popup's font, within 0.875 of the place's width and within its height; given a
// scale, it takes that scale unless it would not fit.
Text* createFittedLabel(const QvString* text, const RGBAColor& colour, BaseElement* place, float scale = 1) {
  Text* label = Text::createWithFont(kFont, text);
  label->color = colour;
  label->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // Without a place there is nothing to fit into, and the label keeps its natural size.
  if (!place) return label;
  // In a place 200 by 40, a label 250 by 40 fits at 200 * 0.875 / 250 = 0.7, so a wished scale of
  // 0.8 becomes 0.7. The lower bound of 1 prevents a division by zero for a label without size.
  const float fits = std::min(place->width * kFit / std::max(1.0f, label->width),
                              place->height / std::max(1.0f, label->height));
  label->setScale(std::min(scale, fits));
  return label;
}

Text* numberLabel(int32_t value, BaseElement* place) {
  return createFittedLabel(QvString::stringWithInt(value), kScoreColour, place, 0.8f);
}

Preferences* prefs() { return Preferences::sharedInstance; }

// The share picture's place inside the content is the difference of two quad offsets: (120, 500)
// less (20, 100) gives (100, 400).
Vector shareOffset() {
  return getQuadOffset(makeImageId(kCommon, kShareQuad)) - getQuadOffset(makeImageId(kCommon, kContentQuad));
}

}  // namespace

BlitzRewardPopup* BlitzRewardPopup::create() { return qvAutorelease(new BlitzRewardPopup()); }

// A counter that is no CoinsIndicator becomes null, and the coins then land without a show. A kind
// other than MatchResult counts as TurnDone.
BlitzRewardPopup* BlitzRewardPopup::initWith(const Blitz::Game& match, BaseElement* counter, int32_t kind) {
  return init(match, dynamic_cast<CoinsIndicator*>(counter), kind == MatchResult ? MatchResult : TurnDone);
}

// A part that cannot be created is replaced by an empty animation, so callers can place it and add
// to it without a check.
FlashAnimation* BlitzRewardPopup::createPart(int32_t id) {
  FlashAnimation* part = createElementKeepingChildren(kElementFile, {id});
  if (!part) part = FlashAnimation::create();
  part->setName(QvString::createWithStdString(std::to_string(kElementFile) + "/" + std::to_string(id)));
  part->setAnchors(CENTER, CENTER);
  // Played and stopped at once, the part holds still until reveal plays the same timeline. Parts
  // created after that have to be started by whoever creates them.
  part->playTimeline(id);
  part->stopTimelineRecursively(id);
  parts.emplace_back(part, id);
  return part;
}

// Gives null for a missing part as well as for a missing marker, so callers check the result once.
BaseElement* BlitzRewardPopup::marker(BaseElement* part, const char32_t* name) const {
  return part ? part->getChildWithName(QvString::createWithUtf32(name, -1)) : nullptr;
}

BlitzRewardPopup* BlitzRewardPopup::init(const Blitz::Game& match, CoinsIndicator* counter, Context kind) {
  game = match;
  context = kind;
  const bool afterMatch = context == MatchResult;
  content = BaseElement::create();
  const Vector size = getQuadSize(makeImageId(kCommon, kContentQuad));
  content->setSize(size.x, size.y);
  content->addChild(createPart(kBackgroundPart));

  if (!afterMatch) {
    FlashAnimation* turn = createPart(kTurnScorePart);
    turn->y += kScoreShift;
    if (BaseElement* place = marker(turn, U"_fruit_score_left2")) place->addChild(numberLabel(game.me.blitzFruits, place));
    if (BaseElement* place = marker(turn, U"_title_score2")) {
      // The turn score's title and marker are remembered as hint targets: they bounce when the
      // player taps the result hint away.
      hintTargets[0] = createFittedLabel(gameString(kTurnScoreTitle), kScoreColour, place, 0.8f);
      place->addChild(hintTargets[0]);
    }
    if (BaseElement* place = marker(turn, U"_score2")) {
      hintTargets[1] = createPart(kTurnMarkerPart);
      place->addChild(hintTargets[1]);
    }
    content->addChild(turn);
  }

  FlashAnimation* title = createPart(kTitlePart);
  if (BaseElement* place = marker(title, U"_reward_title")) {
    Text* label = createFittedLabel(gameString(afterMatch ? kMatchTitle : kTurnTitle), kTitleColour, place);
    place->addChild(label);
  }
  content->addChild(title);

  const std::string system = Platform::systemVersion();
  // Searching backwards from position 0 looks at the first character alone: "5.1" counts as old,
  // "6.0.1" does not.
  const bool oldSystem = system.rfind('5', 0) == 0;
  const bool shareShown = afterMatch && ProgressPrefs::isUnrestrictedUser() && !game.isTutorial() && !oldSystem;
  // Created before the frame, whose height depends on it: a share element 90 high makes
  // frameOffset, and with it the frame, 90 larger. Null means that no share element is shown.
  FlashAnimation* share = shareShown ? createFilteredElement(kShareFile, true, {0}) : nullptr;
  frameOffset = kFrameOffset + (share ? share->height : 0);

  initWithFrameImages(makeImageId(kFrameResource, kTopPiece), makeImageId(kFrameResource, kMiddlePiece),
                      makeImageId(kFrameResource, kBottomPiece), content->height + frameOffset);
  setName(U"BlitzRewardPopup"_qs);
  content->setAnchors(LEFT | TOP, LEFT | TOP);
  addChild(content);
  // A tutorial match gets no close button, which leaves the one button from addButtons as the way
  // on.
  if (!game.isTutorial()) addChild(UIFactory::createAnimatedButton87(kClose, this));
  addButtons();
  if (share) {
    shareElement = share;
    addShareElement();
  }

  playersPanel = createPart(kPlayersPart);
  const int32_t mine = game.me.blitzScore, theirs = game.opponent.blitzScore;
  // The badge goes to the winner's side; a draw shows none.
  if (afterMatch && mine != theirs) {
    if (BaseElement* place = marker(playersPanel, mine > theirs ? U"_character" : U"_character2")) {
      place->addChild(createPart(kBadgePart));
    }
  }
  content->addChild(playersPanel);
  addDimBackground(this);
  qvAssign(coinsIndicator, counter);

  playTimeline(BaseElementHelper::setDeferredTimlineCommand(this, kRevealDelay, -1, [this](float) { reveal(); }));

  if (afterMatch) {
    // Paid through the ledger: a match reopened pays nothing more.
    BlitzDataProvider::instance()->payReward(game.id, game);
    // Both amounts are needed before reveal runs, since addMatchScore prints them.
    Blitz::Game::getRewardCoins(game, &myCoins, &opponentCoins);
    if (coinsIndicator) {
      // Pairs with flushPendingCoins in landCoins, or in dealloc when the popup goes before the
      // coins have landed.
      coinsIndicator->setPendingCoins(myCoins);
      playTimeline(BaseElementHelper::setDeferredTimlineCommand(this, kCoinsLandDelay, -1, [this](float) { landCoins(); }));
    }
  }

  if (resultHintDue()) {
    resultHintPending = true;
    // The touch modes are saved and the popup made deaf to touches until showResultHint restores
    // them, so that no button can be pressed before the hint has appeared.
    qvAssign(touchStates, ElementTouchStates::create(true));
    touchStates->saveAndSetTouchMode(this, kTouchable, false);
  }
  if (afterMatch) log("BLITZREWARDSCR_SCREEN_SHOWN");
  return this;
}

void BlitzRewardPopup::addButtons() {
  HBox* row = HBox::create()->initWithOffsetAlignHeight(10, VCENTER, 0);
  // A draw is treated like a defeat: 3 to 3 or 2 to 3 at the end of a match offers a rematch
  // beside the new game, 3 to 2 the new game alone. After a single turn the score makes no
  // difference.
  const bool lostOrDraw = game.me.blitzScore <= game.opponent.blitzScore;
  if (game.isTutorial()) {
    row->addChild(UIFactory::createCellOf(UIFactory::createAnimatedButton70WithText(gameString(kTutorialText), kNewGame, this)));
  } else if (context == TurnDone || !lostOrDraw) {
    row->addChild(UIFactory::createCellOf(UIFactory::createAnimatedButton70WithText(gameString(kNewGameText), kNewGame, this)));
  } else {
    row->addChild(UIFactory::createCellOf(UIFactory::createAnimatedButton74WithText(gameString(kRematchText), kRematch, this)));
    row->addChild(UIFactory::createCellOf(UIFactory::createAnimatedButton74WithText(gameString(kNewGameText), kNewGame, this)));
  }
  row->layout();
  row->setAnchors(CENTER, BOTTOM | HCENTER);
  row->y = buttonRowShift();
  addChild(row);
}

void BlitzRewardPopup::addShareElement() {
  const Vector offset = shareOffset();
  shareElement->setTag(kShareTag);
  shareElement->setAnchors(LEFT | TOP, LEFT | TOP);
  shareElement->setPosition(offset.x, offset.y + frameOffset);
  // Out of sight on its first pose, it flies in half a second after the popup opens.
  shareElement->playTimeline(0);
  shareElement->stopTimelineRecursively(0);
  // The end of this timeline arrives in timelineFinished, which swaps the element for a real
  // button.
  if (Timeline* appearance = shareElement->getTimeline(0)) appearance->delegate = this;
  shareElement->playTimeline(BaseElementHelper::setDeferredTimlineCommand(shareElement, kShareDelay, -1, [this](float) {
    // Checked again because timelineFinished sets the pointer to null once the element has been
    // replaced.
    if (shareElement) shareElement->playTimeline(0);
  }));
  content->addChild(shareElement);
}

// The hint is due once, for a match created here. Without preferences it is not due at all, as
// there would be nowhere to note that it was shown.
bool BlitzRewardPopup::resultHintDue() const {
  return prefs() && !prefs()->getBool(PREFS_BLITZ_RESULT_TUTOR_SHOWN) &&
         BlitzDataProvider::instance()->isGameCreatedHere(game.id);
}

void BlitzRewardPopup::reveal() {
  if (resultHintDue()) {
    playTimeline(BaseElementHelper::setDeferredTimlineCommand(this, kHintDelay, -1, [this](float) { showResultHint(); }));
  }
  // This loop has to end before addMatchScore runs: that calls createPart, which appends to the
  // list being walked here.
  for (const auto& [part, id] : parts) part->playTimeline(id);
  const int32_t mine = game.me.blitzScore, theirs = game.opponent.blitzScore;
  const bool afterMatch = context == MatchResult;
  // A hero cheers after a match if its side has the higher score; after a turn or a draw neither
  // does.
  addPlayerPreview(marker(playersPanel, U"_character"), ProgressPrefs::getActiveHatId(), false,
                   afterMatch && mine > theirs);
  addPlayerPreview(marker(playersPanel, U"_character2"), game.opponent.customData, true, afterMatch && theirs > mine);
  addNamePlates();
  if (afterMatch) addMatchScore();
}

void BlitzRewardPopup::addPlayerPreview(BaseElement* place, int32_t hatId, bool mirrored, bool winner) {
  if (!place) return;
  PreviewChompel* hero = PreviewChompel::create()->initWith(hatId);
  hero->setAnchors(CENTER, CENTER);
  if (mirrored) hero->setScale(-1, 1);
  place->addChild(hero);
  if (!winner) return;
  ParticlesResultScreenConfetti* confetti = ParticlesResultScreenConfetti::create();
  // The confetti waits disabled until the hero cheers, because its source is worked out from the
  // hero's centre at that moment.
  confetti->setEnabled(false);
  confetti->setName(U"confetti"_qs);
  place->addChild(confetti);
  // The delayed call hangs on the hero itself and uses bare pointers to the hero and the confetti,
  // which are children of the same marker; removing one of them alone beforehand would break it.
  hero->playTimeline(BaseElementHelper::setDeferredTimlineCommand(hero, kCheerDelay, -1, [hero, confetti](float) {
    hero->playHeroTimeline();
    Vector centre = BaseElementHelper::getCenter(hero);
    centre.y -= kConfettiAboveHero;
    confetti->sourcePosition = centre;
    confetti->setEnabled(true);
    confetti->startSystemWithParticles(confetti->capacity);
    RoadTrace::line("blitz reward cheer");
  }));
}

void BlitzRewardPopup::addNamePlates() {
  auto fit = [](BaseElement* place, PlayerNameElement* plate) {
    if (!place) return;
    plate->setAnchors(CENTER, CENTER);
    // The plate is scaled to the place's height, and its width is then set in unscaled units. A
    // place 300 by 60 and a plate 40 high give a scale of 1.5 and a width of 200, which shows as
    // 300.
    const float scale = place->height / std::max(1.0f, plate->height);
    plate->setScale(scale);
    plate->setWidth(place->width / scale);
    place->addChild(plate);
  };
  fit(marker(playersPanel, U"_friend_name"), PlayerNameElement::createForLocalPlayer());
  // A name element that is no Text is replaced by a new label, so the opponent's plate is built in
  // either case.
  auto* name = dynamic_cast<Text*>(BlitzHelper::createPlayerName(game.opponent, nullptr));
  BaseElement* avatar = BlitzHelper::createPlayerAvatar(game.opponent);
  // The hat picture named "default" stands for "no picture".
  if (avatar && QvString::equal(avatar->name, U"default"_qs)) avatar = nullptr;
  fit(marker(playersPanel, U"_friend_name2"),
      PlayerNameElement::create()->initWithText(name ? name : Text::createWithFont(kFont, U""_qs), avatar));
}

void BlitzRewardPopup::addMatchScore() {
  FlashAnimation* score = createPart(kMatchScorePart);
  // Started here by hand, because reveal has already gone through the list of parts when this one
  // is created.
  score->playTimeline(kMatchScorePart);
  const std::pair<const char32_t*, int32_t> numbers[] = {{U"_fruit_score_left", game.me.blitzFruits},
                                                         {U"_fruit_score_right", game.opponent.blitzFruits},
                                                         {U"_coins_score_left", myCoins},
                                                         {U"_coins_score_right", opponentCoins}};
  for (const auto& [name, value] : numbers) {
    BaseElement* place = marker(score, name);
    if (!place) continue;
    Text* label = createFittedLabel(QvString::stringWithInt(value), kScoreColour, place);
    label->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
    place->addChild(label);
  }
  score->y += kScoreShift;
  content->addChild(score);
}

void BlitzRewardPopup::showResultHint() {
  // Noted as shown when it appears, not when it is tapped away, so closing the popup in between
  // does not bring the hint back for the next match.
  if (prefs()) prefs()->setBool(true, PREFS_BLITZ_RESULT_TUTOR_SHOWN, false);
  resultHintPending = false;
  BaseElement* text = BlitzHelper::createFramedText(gameString(kHintText), 2.0f, 2.0f);
  text->setAnchors(CENTER, CENTER);
  text->setName(U"result_hint"_qs);
  const Vector screen = ScreenSizeMgr::instance().designSize;
  RectangleElement* cover = RectangleElement::create();
  cover->setSize(screen.x, screen.y);
  cover->setAnchors(CENTER, CENTER);
  cover->ownColor = RGBAColor{0, 0, 0, 0.5f};
  cover->setName(U"result_hint_cover"_qs);
  cover->setTouchMode(kHitEverywhere | kSecondaryTouches, true);
  // Returning true claims the touch for the cover, which keeps it from the buttons below until the
  // release dismisses the hint.
  cover->setTouchHandler(kTouchDown, [](float, float, int32_t) { return true; });
  cover->setTouchHandler(kTouchUp, [this, cover, text](float, float, int32_t) {
    cover->markForRemoval();
    text->markForRemoval();
    for (BaseElement* target : hintTargets) {
      if (!target) continue;
      // The number of timelines is the next free slot: with timelines 0 to 2 present the bounce
      // goes to 3 and overwrites none of them.
      const int32_t slot = target->timelinesCount();
      target->addTimelineAt(UIFactory::createSquashBounceTimeline(target), slot);
      target->playTimeline(slot);
    }
    return true;
  });
  // The cover goes in before the text, so the text lies on top of the dimming.
  addChild(cover);
  addChild(text);
  if (touchStates) touchStates->restoreTouchModes(this);
  qvClear(touchStates);
  // Set after the restore because the cover did not exist when the modes were saved; its own touch
  // mode is settled last.
  cover->setTouchMode(kTouchable, true);
}

// The burst becomes a child of the counter or its icon, outside the popup, so it does not
// disappear with the popup by itself and dealloc has to remove it.
void BlitzRewardPopup::landCoins() {
  if (!coinsIndicator) return;
  FlashAnimation* burst = createPart(kCoinsBurstPart);
  burst->playTimeline(kCoinsBurstPart);
  coinsBurst = burst;
  (coinsIndicator->icon ? coinsIndicator->icon : coinsIndicator)->addChild(burst);
  coinsIndicator->flushPendingCoins();
}

void BlitzRewardPopup::timelineFinished(Timeline* timeline) {
  // Timelines other than the share element's timeline 0 go to the base class, and so do all of
  // them once the element has been replaced.
  if (!shareElement || !timeline || timeline->owner != shareElement || shareElement->getTimelineIndex(timeline) != 0) {
    Popup::timelineFinished(timeline);
    return;
  }
  shareElement->markForRemoval();
  shareElement = nullptr;
  // The button is made from parts 1 and 2 of the share file, the same numbers it is given as its
  // two states. If they cannot be created, the flown-in picture is gone and no button follows.
  FlashAnimation* look = createFilteredElement(kShareFile, true, {1, 2});
  if (!look) return;
  if (BaseElement* place = look->getChildWithName(U"_share_fb"_qs)) {
    place->addChild(createFittedLabel(gameString(kShareText), kShareColour, place));
  }
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(look, nullptr, 1, 2, kShareTag);
  button->setSize(look->width, look->height);
  button->setTag(kShareTag);
  button->setAnchors(LEFT | TOP, LEFT | TOP);
  const Vector offset = shareOffset();
  button->setPosition(offset.x, offset.y + frameOffset);
  button->delegate = this;
  shareButton = button;
  content->addChild(button);
}

void BlitzRewardPopup::onButtonPressed(int32_t buttonId) {
  // Sharing returns before the base class sees the press, unlike the other buttons, whose presses
  // are logged where needed and then passed on.
  if (buttonId == kShareTag) {
    shareResult();
    return;
  }
  if (buttonId == kRematch) log("BLITZREWARDSCR_REMATCH_PRESSED");
  if (buttonId == kNewGame && !game.isTutorial()) log("BLITZREWARDSCR_NEWBLITZ_PRESSED");
  Krel2Popup::onButtonPressed(buttonId);
}

// The order of the two inserts depends on the outcome. After 12 to 15 fruits and a lost match they
// are the opponent's name and 15; after a win or a draw, the player's own fruits and then the
// name. The outcome itself is decided by blitzScore, not by the fruits.
std::pair<std::string, std::string> BlitzRewardPopup::shareText() const {
  auto* nameText = dynamic_cast<Text*>(BlitzHelper::createPlayerName(game.opponent, nullptr));
  // The name as displayed is preferred; the one stored in the match serves when there is no label
  // or it holds no string.
  const std::string name = nameText && nameText->string ? nameText->string->toStdString() : game.opponent.name;
  const bool lost = game.me.blitzScore < game.opponent.blitzScore;
  const std::string first = lost ? name : std::to_string(game.me.blitzFruits);
  const std::string second = lost ? std::to_string(game.opponent.blitzFruits) : name;
  const std::string text = formatNumbered(gameString(lost ? kSharedLost : kSharedWon)->toStdString(), first, second);
  return {text, gameString(kShareLink)->toStdString()};
}

void BlitzRewardPopup::shareResult() {
  const auto [text, link] = shareText();
  BlitzHelper::shareBlitzResult(text, link);
  log("BLITZREWARDSCR_SHARE_PRESSED");
}

const char* BlitzRewardPopup::status(bool shownEvent) const {
  const int32_t mine = game.me.blitzScore, theirs = game.opponent.blitzScore;
  if (mine > theirs) return "won";
  if (mine == theirs) return "draw";
  return shownEvent ? "loose" : "lose";
}

void BlitzRewardPopup::log(const char* event) const {
  // The levels won are stored under a key of their own for each match, made by putting the match
  // id into the pattern; without preferences the event reports 0.
  const std::string key = formatNumbered(PREFS_ANLTCS_BLITZ_GAME_LVLSWON->toStdString(), std::to_string(game.id));
  const int32_t levels = prefs() ? prefs()->getInt(QvString::createWithStdString(key)) : 0;
  const int32_t score = game.me.blitzScore;
  // Wrapped in a std::string so that the characters are compared; two bare pointers would compare
  // addresses.
  const std::string state = status(std::string(event) == "BLITZREWARDSCR_SCREEN_SHOWN");
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [&](QvDictionary* params) {
    putInt(params, "levels_won", levels);
    putInt(params, "score", score);
    putText(params, "status", state);
  });
}

// Closing before the coins have landed must not leave them pending, so they are released here.
// This and the removal of the burst come before the counter is let go, as both belong to it and it
// may live on after the popup.
void BlitzRewardPopup::dealloc() {
  if (coinsIndicator) {
    if (coinsBurst) coinsBurst->markForRemoval();
    coinsIndicator->flushPendingCoins();
  }
  qvClear(coinsIndicator);
  qvClear(touchStates);
  Krel2Popup::dealloc();
}
