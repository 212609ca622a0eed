/*
 * Runs the main settings page and opens its three sub-pages. buildView creates all the elements
 * from the current sound, language and sign-in state, so a language change can simply clear the
 * page and call it again. Button presses arrive in onButtonPressed, which flips a sound setting,
 * opens a sub-page through showChildView or hands over to the game service, and logs most of them.
 * A chosen language comes in from LanguageController through onLanguageChanged and goes on to the
 * menu's delegate. The two game-service buttons are kept as plain pointers into the tree, so they
 * must be cleared whenever the tree is emptied.
 */
#include "game/menus/settings/SettingsController.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/media/SoundMgr.h"
#include "game/menus/settings/AboutController.h"
#include "game/menus/settings/ProgressController.h"
#include "game/play/AnimatedToggleButton.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/progress/AchievementNotifications.h"
#include "game/resources/GameStrings.h"
#include "game/social/SocialSeams.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/ui/ToggleButton.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// Same packing as the other image ids: the atlas in the upper bits, the quad in the lower 16.
constexpr int32_t shortQuad(int32_t quad) { return (SettingsPage::kButtonShort << 16) | quad; }
constexpr int32_t longQuad(int32_t quad) { return (SettingsPage::kButtonLong << 16) | quad; }

constexpr int32_t kShortFrame = shortQuad(1);
constexpr int32_t kLongFrame = longQuad(1);
constexpr int32_t kFlagPlace = longQuad(7);
constexpr int32_t kSoundsIcon = shortQuad(5);
constexpr int32_t kMusicIcon = shortQuad(4);
constexpr int32_t kLeaderboardsIcon = shortQuad(3);
constexpr int32_t kAchievementsIcon = shortQuad(7);
constexpr float kFlagScale = 0.6f;
constexpr const char* kGameCenterUrl = "gamecenter:";

// Null when no sound service is installed or when it is of another class, so callers check before
// they use it.
SoundMgr* soundManager() { return dynamic_cast<SoundMgr*>(QvF::installedSoundService()); }

// Without a sound manager every bit counts as off.
bool soundBitOn(int32_t bit) {
  SoundMgr* sounds = soundManager();
  return sounds && sounds->isOn(bit);
}

HBox* iconRow() {
  return HBox::create()->initWithOffsetAlignHeight(22, BaseElement::VCENTER, getQuadSize(kShortFrame).y);
}

AnimatedButtonEx* iconButton(int32_t icon, int32_t id, ButtonDelegate* delegate) {
  Image* image = Image::createWithResIDQuad(icon);
  image->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  // Puts the icon at the offset it has from the button frame in the atlas, so the layout follows
  // the artwork.
  setPositionRelativeToQuad(image, kShortFrame, icon);
  return UIFactory::createAnimatedButton74(image, id, delegate);
}

// The flag is logged as the number 1 or 0. The lambda copies the key's pointer and not its text,
// so callers should pass string literals.
void logWithFlag(const char* event, const char* key, bool on) {
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [key, on](QvDictionary* params) {
    params->setObjectForKey(QvNumber::numberWithUnsignedInt(on ? 1 : 0), QvString::createWithStdString(key));
  });
}

// Signed in: the service's own screen; else the system's game-service application.
void openGameService(void (*show)()) {
  // The service is asked at the moment of the press, as the sign-in may have changed since the
  // buttons were last updated.
  if (GameCenterBridge::isLoggedIn()) {
    show();
  } else {
    QvNative::ApplicationFunctionality::openUrl(QvString::createWithStdString(kGameCenterUrl));
  }
}

}  // namespace

SettingsController* SettingsController::create() { return new SettingsController(); }

View* SettingsController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  backWaitsForBusyOverlay = true;
  buildView();
  setTransition(AppertureTransition::createWithDelegate(this));
  return this;
}

// Called at creation and again after a language change, so it must not rely on anything left from
// an earlier build. The transition is set in initWithParent and not repeated here.
void SettingsController::buildView() {
  addBackdrop();

  VBox* column = VBox::create()->initWithOffsetAlignWidth(16, HCENTER, ScreenSizeMgr::instance().designSize.x);
  column->setAnchors(CENTER, CENTER);
  column->y -= 40;

  HBox* toggles = iconRow();
  AnimatedToggleButton* sounds = UIFactory::createToggleButton74(kSoundsIcon, kSoundsId, this);
  // The toggle buttons start in their "on" look, so one whose setting is off is flipped once to
  // match.
  if (!soundBitOn(kSoundsBit)) sounds->toggle();
  AnimatedToggleButton* music = UIFactory::createToggleButton74(kMusicIcon, kMusicId, this);
  if (!soundBitOn(kMusicBit)) music->toggle();
  toggles->addChild(sounds);
  toggles->addChild(music);
  toggles->layout();
  column->addChild(toggles);

  // Holds the language button and the flag side by side as one entry of the column.
  BaseElement* placeholder = BaseElement::create();
  placeholder->setName(U"langButtonPlaceholder"_qs);
  const Vector longSize = getQuadSize(kLongFrame);
  // A plain element has no size of its own, so it takes the long button's frame to get the right
  // room in the column.
  placeholder->setSize(longSize.x, longSize.y);
  AnimatedButtonEx* language = UIFactory::createAnimatedButton70WithText(gameString(0), kLanguageId, this);
  language->setAnchors(LEFT | TOP, LEFT | TOP);
  placeholder->addChild(language);
  // Added after the button, so that the flag is drawn on top of it.
  setFlagImage(placeholder);
  column->addChild(placeholder);

  column->addChild(UIFactory::createAnimatedButton70WithText(gameString(1), kProgressId, this));
  column->addChild(UIFactory::createAnimatedButton70WithText(gameString(2), kAboutId, this));

  HBox* services = iconRow();
  leaderboardsButton = iconButton(kLeaderboardsIcon, kLeaderboardsId, this);
  achievementsButton = iconButton(kAchievementsIcon, kAchievementsId, this);
  services->addChild(leaderboardsButton);
  services->addChild(achievementsButton);
  services->layout();
  column->addChild(services);
  column->layout();
  addChild(column);

  addBackButton(kBackId);
  // Needs both service buttons to exist, so it follows their creation.
  updateGameCenterButtons();
}

void SettingsController::setFlagImage(BaseElement* placeholder) {
  // A stored code the list does not offer shows English's flag, as the list has no place for it.
  Preferences* prefs = Preferences::sharedInstance;
  QvString* code = prefs ? prefs->getString(PREFS_LOCALE) : nullptr;
  // "ko", for instance, has a flag at quad 10 but index -1. The code is set to null here, and
  // flagImageId then answers with English's quad 8.
  if (LanguageController::indexOf(code) < 0) code = nullptr;
  Image* flag = Image::createWithResIDQuad(LanguageController::flagImageId(code));
  flag->setName(U"flag"_qs);
  // The flag's centre is tied to the placeholder's top left corner. The position set below is the
  // way from the long frame's corner to the centre of its flag place.
  flag->setAnchors(CENTER, LEFT | TOP);
  flag->setScale(kFlagScale);
  const Vector place = getRelativeQuadPosition(kLongFrame, LEFT | TOP, kFlagPlace, CENTER);
  flag->setPosition(place.x, place.y);
  placeholder->addChild(flag);
}

void SettingsController::updateGameCenterButtons() {
  // Available when the service needs no login or the player is signed in. The buttons are blocked
  // in one case: a login is required and missing.
  const bool available = !GameCenterBridge::isLoginRequired() || GameCenterBridge::isLoggedIn();
  for (AnimatedButtonEx* button : {leaderboardsButton, achievementsButton}) {
    // The pointers are null until buildView has run, so an early call passes over them.
    if (!button) continue;
    button->setTouchMode(kTouchable, available);
    button->color = RGBAColor{1, 1, 1, available ? 1.0f : 0.5f};
  }
  // The progress page is there just while it is open. It gets a flag instead of a direct rebuild
  // and renews its rows in its next update.
  if (auto* progress = dynamic_cast<ProgressController*>(getChildView(kProgressPage))) progress->refreshPending = true;
}

void SettingsController::onActivated() {
  // The sign-in may have changed while the page was inactive, so the buttons are brought up to
  // date first.
  updateGameCenterButtons();
  AchievementNotifications::showPending();
  Krel2View::onActivated();
}

// Called by SettingsPage when a sub-page is about to show and its slot is empty. Pages are handed
// over autoreleased, so they outlive the pool only if the receiver retains them. An unknown index
// gives null and no page is set.
View* SettingsController::createSubPage(int32_t index) {
  switch (index) {
    case kLanguagePage: {
      LanguageController* language = LanguageController::create();
      language->initWithParent(this);
      // This connection is what brings a chosen language back to onLanguageChanged.
      language->languageDelegate = this;
      return qvAutorelease(language);
    }
    case kProgressPage: return qvAutorelease(ProgressController::create()->initWithParent(this));
    case kAboutPage: return qvAutorelease(AboutController::create()->initWithParent(this));
    default: return nullptr;
  }
}

void SettingsController::onButtonPressed(int32_t id) {
  SoundMgr* sounds = soundManager();
  switch (id) {
    case kSoundsId:
      // Toggled before logging, so the event carries the new state: switching sounds off logs 0.
      if (sounds) sounds->toggleState(kSoundsBit);
      logWithFlag("SETSCR_SOUNDBT_PRESSED", "sound_on", soundBitOn(kSoundsBit));
      break;
    case kMusicId:
      if (sounds) sounds->toggleState(kMusicBit);
      // Checked after the toggle, so the menu music starts right when music has just been switched
      // on.
      if (soundBitOn(kMusicBit)) playSound(kMenuMusic);
      logWithFlag("SETSCR_MUSICBT_PRESSED", "music_on", soundBitOn(kMusicBit));
      break;
    case kLanguageId: showChildView(kLanguagePage); break;
    case kProgressId:
      showChildView(kProgressPage);
      AnalyticsSupervisor::instance()->logEventF2p("SETSCR_PROGRESSBT_PRESSED");
      break;
    case kAboutId:
      showChildView(kAboutPage);
      // Opening the about page is what earns this achievement; it is requested at every press.
      acCuriosity.unlock();
      AnalyticsSupervisor::instance()->logEventF2p("SETSCR_ABOUTBT_PRESSED");
      break;
    case kAchievementsId:
      openGameService(GameCenterBridge::showAchievements);
      AnalyticsSupervisor::instance()->logEventF2p("SETSCR_ACHIEVEMENTS_PRESSED");
      break;
    case kLeaderboardsId:
      openGameService(GameCenterBridge::showLeaderboards);
      AnalyticsSupervisor::instance()->logEventF2p("SETSCR_LEADERBOARDS_PRESSED");
      break;
    case kBackId:
      // The menu is told before the page starts to close.
      if (settingsDelegate) settingsDelegate->onSettingsClosed();
      deactivate();
      break;
    default: break;
  }
}

// LanguageController calls this after it has stored the code and swapped the fonts, so buildView
// creates its texts and flag for the new language.
void SettingsController::onLanguageChanged(QvString* code) {
  // Cleared before the tree is emptied, since both buttons go with it; buildView sets them again.
  leaderboardsButton = nullptr;
  achievementsButton = nullptr;
  removeAllChildren();
  buildView();
  // Passed on last, when this page already shows the new language.
  if (settingsDelegate) settingsDelegate->onLanguageChanged(code);
}
