/*
 * Builds one pack's level grid out of ProgressPrefs and turns presses on it into screens, popups
 * and purchases. initWithPack stores the pack and calls build, which makes the level cells, then
 * the chain, then the cartoon cell; pictures, stars and numbers are fixed at that moment, so new
 * progress needs a new build. The buttons report to onButtonPressed with their ButtonId, where
 * level n has the id kFirstLevel + n. The chain's popup leads to a purchase, whose results come
 * back through the purchase methods, and update builds the grid again when the cloud accessor
 * raises levelsProgressApplied.
 */
#include "game/menus/packs/LevelSelectController.h"

#include <algorithm>
#include <string>

#include "game/ads/VideoPlayer.h"
#include "game/map/GraphElement.h"
#include "game/media/EpisodeList.h"
#include "game/media/VideoSeams.h"
#include "game/menus/Krel2CloudAccessor.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/menus/RootScreens.h"
#include "game/menus/packs/PaidSelect.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/play/StoreButton.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/AchievementNotifications.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/store/InAppHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

using namespace PaidSelect;

namespace {

enum Quad : int32_t {
  kOpenCell = 0, kLockedCell = 1, kMedal = 9, kFirstCell = 10, kRightCell = 11, kLowerCell = 12, kChain = 13,
  kBubble = 14, kBubbleText = 15, kCartoonCell = 16,
};
// Indexed by the star count: 0 stars takes quad 2, 1 takes 3, 2 takes 17 and 3 takes 18, so the
// count must stay within 0..3.
constexpr int32_t kStarsQuads[] = {2, 3, 17, 18};
constexpr int32_t kRoundButtons = 193, kBackQuad = 9;

Image* centred(int32_t quad) {
  Image* image = Image::createWithResIDQuad(makeImageId(kGridAtlas, quad));
  image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return image;
}

Krel2CloudAccessor* cloudAccessor() { return dynamic_cast<Krel2CloudAccessor*>(CloudAccessor::current()); }

Button* cellButton(int32_t quad, int32_t id, ButtonDelegate* delegate) {
  return createPictureButton(makeImageId(kGridAtlas, quad), id, delegate, 0.92f);
}

}  // namespace

LevelSelectController* LevelSelectController::create() { return new LevelSelectController(); }

LevelSelectController* LevelSelectController::initWithPack(View* parent, int32_t packIndex) {
  Krel2View::initWithParent(parent);
  pack = packIndex;
  build();
  return this;
}

void LevelSelectController::dealloc() {
  // A purchase may still be under way when the grid goes; the helper has to drop this delegate
  // first, or its answer would reach a destroyed object.
  InAppHelper::instance()->forgetDelegate(this);
  Krel2View::dealloc();
}

// Runs at the start and again after a cloud merge. The children are all made anew, so pointers to
// the old ones must not be kept across a call.
void LevelSelectController::build() {
  removeAllChildren();
  // Taken down before the progress is read; left up, update would build the grid again on each
  // frame.
  if (Krel2CloudAccessor* accessor = cloudAccessor()) accessor->levelsProgressApplied = false;
  addChild(UIFactory::createOverlayImage());
  addChild(UIFactory::createTintedImage());
  grid = BaseElement::create();
  grid->setName(QvString::createWithUtf8(kGridName, -1));
  grid->width = ScreenSizeMgr::instance().designSize.x;
  grid->height = ScreenSizeMgr::instance().designSize.y;
  addChild(grid);
  for (int32_t level = 0; level < kLevels; ++level) addLevel(level);
  lock = nullptr;
  lockButton = nullptr;
  const int32_t secret = ProgressPrefs::getSecretLevelsStatus(pack);
  // Status 2 means the opening has been shown: no chain. Status 1 means opened but not yet shown:
  // the chain is made so that it can play its opening once. With another status the chain stays
  // shut over the special levels.
  if (secret != 2) {
    lock = createElementFromResource(kGridLockFile, 1);
    if (lock) {
      const QuadPlace place = quadPlace(kGridAtlas, kChain);
      lock->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
      lock->setPosition(place.x + place.width / 2, place.y + place.height / 2);
      grid->addChild(lock);
    }
    if (secret == 1) {
      if (lock) lock->playTimelineRecursively(0);
      // Stored at once, so the next build finds 2 and neither plays nor logs the opening again.
      ProgressPrefs::setSecretLevelsStatus(pack, 2);
      logEvent("LEVSEL_LOCKEDLEVELS_OPENED");
    } else if (lock) {
      // A press zone over the chain.
      const QuadPlace place = quadPlace(kGridAtlas, kChain);
      lockButton = Button::createWithElements(BaseElement::create(), BaseElement::create(), kSpecialLock);
      lockButton->width = place.width;
      lockButton->height = place.height;
      lockButton->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
      lockButton->setPosition(place.x, place.y);
      lockButton->delegate = this;
      grid->addChild(lockButton);
      // Levels 20 to 23 take no presses while the chain is shut. The loop above has already added
      // their buttons, so levelButton finds each of them.
      for (int32_t level = kSpecialFirst; level < kLevels; ++level) levelButton(level)->setEnabled(false);
    }
  }
  addCartoon();
  BaseElement* storeButton = UIFactory::createStoreButton(kStore, this);
  addChild(storeButton);
  tooltip = createMerchandiseTooltip(storeButton, this, kStore);
  addChild(tooltip);
  addChild(UIFactory::createProgressCounterLabel());
  addChild(UIFactory::createCounterLabel());
  addChild(UIFactory::createAnimatedButton72WithImageAtBottomLeft(kBack, this, makeImageId(kRoundButtons, kBackQuad), true));
}

void LevelSelectController::addLevel(int32_t level) {
  const QuadPlace first = quadPlace(kGridAtlas, kFirstCell);
  // The steps are the distances between neighbouring cells in the atlas. With the first cell at x
  // 100 and the right one at 220 the step is 120, so level 7 (7 % 5 = 2, 7 / 5 = 1) lands at x 340
  // in the second row. Level 23 takes the fourth column of the fifth row, which leaves the last
  // place free.
  const float stepX = quadPlace(kGridAtlas, kRightCell).x - first.x, stepY = quadPlace(kGridAtlas, kLowerCell).y - first.y;
  const bool unlocked = ProgressPrefs::isLevelUnlocked(pack, level);
  Button* button = cellButton(unlocked ? kOpenCell : kLockedCell, kFirstLevel + level, this);
  button->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  button->setPosition(first.x + stepX * (level % kColumns), first.y + stepY * (level / kColumns));
  if (!unlocked) {
    button->setTouchMode(BaseElement::kTouchable, false);
  } else {
    // Keeps the index inside kStarsQuads whatever is stored.
    const int32_t stars = std::clamp(ProgressPrefs::getStars(pack, level), 0, 3);
    // The button's parts are placed from its top-left corner.
    Image* plate = centred(kStarsQuads[stars]);
    plate->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
    plate->setPosition(button->width / 2, button->height * 0.78f);
    button->addChild(plate);
    Text* number = Text::createWithFont(kBigFont, QvString::createWithStdString(std::to_string(level + 1)));
    number->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
    number->setScale(0.8f);
    number->setPosition(button->width / 2, button->height * 0.4f);
    button->addChild(number);
    if (ProgressPrefs::hasMedal(pack, level, 2)) {
      Image* medal = centred(kMedal);
      medal->setAnchors(BaseElement::CENTER, BaseElement::TOP | BaseElement::LEFT);
      medal->setPosition(button->width / 2 + 62 - medal->width / 2, -5);
      medal->scaleX = -1;
      button->addChild(medal);
    }
  }
  grid->addChild(button);
}

// Takes the title and cartoonAvailable from the video player where it is supported, else from the
// episode list. An unavailable cartoon leaves a dimmed button that takes no touches, with the
// title in a bubble if there is one.
void LevelSelectController::addCartoon() {
  std::string title;
  if (isVideoPlayerSupported()) {
    VideoPlayer* player = VideoPlayer::instance();
    cartoonAvailable = player->hasVideoForEpisode(pack);
    title = player->videoTitle(player->videoIdForEpisode(pack));
  } else {
    // An episode without its page is one still to come: its title shows in the bubble.
    const Episode* episode = EpisodeListManager::instance()->getEpisodeForLevel(pack);
    cartoonAvailable = episode && episode->hasPageUrl();
    title = episode ? episode->getText(Krel2ResourceMgr::currentLanguage() ? Krel2ResourceMgr::currentLanguage()->toStdString() : "en") : "";
  }
  const QuadPlace cell = quadPlace(kGridAtlas, kCartoonCell);
  cartoonButton = cellButton(kCartoonCell, kCartoon, this);
  cartoonButton->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  cartoonButton->setPosition(cell.x, cell.y);
  grid->addChild(cartoonButton);
  bubble = nullptr;
  if (cartoonAvailable) return;
  cartoonButton->setTouchMode(BaseElement::kTouchable, false);
  cartoonButton->color = RGBAColor{1, 1, 1, 0.3f};
  if (title.empty()) return;
  const QuadPlace place = quadPlace(kGridAtlas, kBubble), textPlace = quadPlace(kGridAtlas, kBubbleText);
  bubble = centred(kBubble);
  bubble->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  bubble->setPosition(place.x + place.width / 2, place.y + place.height / 2);
  Text* text = Text::createWithFont(kSmallFont, QvString::createWithStdString(title));
  text->color = RGBAColor{212 / 255.0f, 110 / 255.0f, 20 / 255.0f, 1};
  text->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  text->setPosition(textPlace.x + textPlace.width / 2 - place.x - place.width / 2, textPlace.y + textPlace.height / 2 - place.y - place.height / 2);
  // The tighter side decides: a text 300 by 40 in a place 200 by 60 gives min(0.67, 1.5), so a
  // scale of 0.67. The max with 1 guards the division against a text without size, and a short
  // text is not enlarged.
  const float fit = std::min(textPlace.width / std::max(text->width, 1.0f), textPlace.height / std::max(text->height, 1.0f));
  text->setScale(std::min(1.0f, fit));
  bubble->addChild(text);
  Timeline* pop = Timeline::createWithMaxKeyFrames(3);
  pop->addKeyFrame(0, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), 1, 1, 1, 0);
  pop->addKeyFrame(0.4f, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
  pop->addKeyFrame(0, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 0.7f, 0.7f);
  pop->addKeyFrame(0.4f, keyFrameType(TRACK_SCALE), 1.15f, 1.15f);
  pop->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE), 1, 1);
  bubble->addTimelineAndPlay(pop);
  grid->addChild(bubble);
}

Button* LevelSelectController::levelButton(int32_t level) const {
  // The range test matters because ids below kFirstLevel belong to other buttons in the grid:
  // level -1 would give id 3, the chain's press zone, and -2 the cartoon.
  if (!grid || level < 0 || level >= kLevels) return nullptr;
  for (int32_t i = 0; i < grid->childrenCount(); ++i) {
    auto* button = dynamic_cast<Button*>(grid->getChild(i));
    if (button && button->buttonID == kFirstLevel + level) return button;
  }
  return nullptr;
}

void LevelSelectController::logEvent(const char* event) {
  std::vector<std::pair<std::string, std::string>> params{{"box_id", std::to_string(pack)}};
  const std::string name = event;
  if (name == "LEVSEL_LEVEL_PRESSED") {
    // Taken from the stored current level, so onButtonPressed must set it before it logs.
    const int32_t level = ProgressPrefs::getCurrentLevel();
    params.push_back({"level", std::to_string(pack + 1) + "-" + std::to_string(level + 1)});
    params.push_back({"locked", ProgressPrefs::isLevelUnlocked(pack, level) ? "0" : "1"});
    params.push_back({"times_won", std::to_string(ProgressPrefs::getTimesWon(pack, level))});
  } else if (name == "LEVSEL_LOCKEDLEVELS_OPENED") {
    // method is set just while a purchase opens the levels; otherwise a bought key means
    // "unlockall" and the rest counts as "clover".
    params.push_back({"method", !method.empty() ? method : ProgressPrefs::isKeyBought() ? "unlockall" : "clover"});
  }
  // Qualified, since the member of the same name hides the function that the using directive
  // brings in.
  PaidSelect::logEvent(event, params);
}

void LevelSelectController::onButtonPressed(int32_t id) {
  switch (id) {
    case kBack:
      logEvent("LEVSEL_BACKBT_PRESSED");
      if (parentView) parentView->returnFromChildView(this);
      break;
    case kStore: openStore(this, "levsel", ProgressPrefs::getCurrentPack()); break;
    case kCartoon: {
      logEvent("LEVSEL_CARTOONBT_PRESSED");
      QvDictionary* params = QvDictionary::create();
      params->setObjectForKey(U"levelSelect"_qs, U"prevSubView"_qs);
      params->setObjectForKey(U"levelSelect"_qs, U"fromView"_qs);
      if (isVideoPlayerSupported()) {
        params->setObjectForKey(QvNumber::numberWithLongLong(VideoPlayer::instance()->videoIdForEpisode(pack)), U"videoId"_qs);
        Krel2View::showScreen(kPlayerScreen, params);
      } else if (const Episode* episode = EpisodeListManager::instance()->getEpisodeForLevel(pack)) {
        params->setObjectForKey(QvNumber::numberWithInt(episode->number), U"videoId"_qs);
        Krel2View::showScreen(kCartoonsScreen, params);
      }
      break;
    }
    case kSpecialLock: {
      logEvent("LEVSEL_LOCKEDLEVELS_PRESSED");
      // The popup gets the clovers still missing: 30 needed and 12 held gives 18.
      Popup* popup = Krel2Popup::createBonusLevelsLockedPopup(ProgressPrefs::getCloversForSecretLevels(pack) -
                                                              ProgressPrefs::getCloverCount());
      popup->delegate = this;
      popup->showInCurrentView();
      logEvent("LEVSEL_LOCKEDLEVELSPOPUP_SHOWN");
      break;
    }
    default:
      if (id >= kFirstLevel && id < kFirstLevel + kLevels) {
        ProgressPrefs::setCurrentLevel(id - kFirstLevel);
        logEvent("LEVSEL_LEVEL_PRESSED");
        if (pack == 0 && id == kFirstLevel && Preferences::sharedInstance) {
          Preferences::sharedInstance->setBool(true, PREFS_PLAY_INTRO, false);
        }
        Krel2View::showScreen(kGameScreen, nullptr);
      }
      break;
  }
  // Ids 0 and 1, back and store, make no tap here.
  if (id >= kCartoon) MenuSounds::playTap();
}

void LevelSelectController::popupClosed(Popup*) { logEvent("LEVSEL_LOCKEDLEVELSPOPUP_CLOSED"); }

void LevelSelectController::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  if (buttonId != 1) return;
  // A pack without a product just closes the popup. The overlay goes up before the purchase
  // starts, so an answer that came at once could still take it down.
  if (QvString* product = ProgressPrefs::getSpecialLevelsProduct(pack)) {
    Krel2ProcessingSupervisor::instance().show();
    InAppHelper::instance()->buy(product, this);
  }
  popup->hide();
}

// Opens the levels on the grid as it stands: the four buttons are enabled, the chain plays its
// opening, and its press zone is switched off so that it no longer answers with the popup.
void LevelSelectController::openSpecialLevels() {
  for (int32_t level = kSpecialFirst; level < kLevels; ++level) {
    if (Button* button = levelButton(level)) button->setEnabled(true);
  }
  if (lock) lock->playTimelineRecursively(0);
  if (lockButton) lockButton->setTouchMode(BaseElement::kTouchable, false);
  // Set for the event alone and cleared after it, so that a later opening is not logged as a
  // purchase.
  method = "purchase";
  logEvent("LEVSEL_LOCKEDLEVELS_OPENED");
  method.clear();
}

void LevelSelectController::purchaseSucceeded(QvString* product) {
  // A product that is not one of the special levels' gives a negative index: the overlay still
  // goes, the chain stays.
  if (ProgressPrefs::getSpecialLevelsIndex(product) >= 0) openSpecialLevels();
  Krel2ProcessingSupervisor::instance().hide();
}

void LevelSelectController::purchaseCancelled(QvString*) { Krel2ProcessingSupervisor::instance().hide(); }

void LevelSelectController::purchaseFailed(QvString*, QvString* message) { showPurchaseFailure(message); }

void LevelSelectController::onActivated() {
  AchievementNotifications::showPending();
  if (Krel2CloudAccessor* accessor = cloudAccessor()) accessor->levelsProgressApplied = false;
  Krel2CloudAccessor::checkCloudConflicts();
  Krel2View::onActivated();
}

void LevelSelectController::onViewShown() {
  logEvent("LEVSEL_SCREEN_SHOWN");
  Krel2View::onViewShown();
}

void LevelSelectController::update(float dt) {
  Krel2View::update(dt);
  if (Krel2CloudAccessor* accessor = cloudAccessor(); accessor && accessor->levelsProgressApplied) build();
}
