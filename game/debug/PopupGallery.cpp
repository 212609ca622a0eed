/*
 * Runs through a fixed list of popups, one at a time. showOn loads the resources and activates the
 * gallery, onActivated starts at the first entry, update hides a popup whose time is up, and
 * popupClosed brings the next. shown_ is the popup being timed, and is null between popups and
 * after the last one. The resource loading and the popup count can also be used without the
 * gallery.
 */
#include "game/debug/PopupGallery.h"

#include <cstdio>
#include <functional>

#include "game/level/model/Challenge.h"
#include "game/menus/GameController.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/ScreenFades.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/resources/GameStrings.h"
#include "game/store/ProductIds.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/PrimitiveElements.h"

namespace {

// What the popups draw and say; the popup screens of the game load the same.
constexpr int32_t kGalleryResources[] = {
    STRINGS_TABLE,       FONT_SMALL,       FONT_BIG,          IMAGE_POPUP,          IMAGE_MAP_COMMON,
    IMAGE_BUTTON_LONG,   IMAGE_BUTTON_ROUND, IMAGE_BUTTON_SHORT, IMAGE_BUTTON_SQUARE, IMAGE_CHARACTER_INTRO,
    IMAGE_GATES_UNLOCK,  IMAGE_ENDGAME_POPUP, IMAGE_POPUP_FACEBOOK_PICTURE, IMAGE_BLITZ_COMMON, IMAGE_STORE_F2P,
    IMAGE_MISSION_INFO, 171, ELEMENT_CHARACTER_INTRO, ELEMENT_BUTTON_LONG, ELEMENT_BUTTON_SHORT, ELEMENT_BUTTON_SQUARE, ELEMENT_POPUP,
    IMAGE_CHOMPEL_HATS, IMAGE_CHOMPEL_RESULT, ELEMENT_CHOMPEL_RESULT, IMAGE_CHOMPEL, ELEMENT_CHOMPEL, 356, 357,
    226,  // the Blitz text frame
    // The economy's popups: the gift boxes, the thanks (which ends with its animation, so without
    // it would close on its first frame), out of energy, the power-ups and the store's cards.
    IMAGE_MAP_ASSETS, IMAGE_THANKS, IMAGE_CHESTS_UNLOCK, IMAGE_POWER_UP, IMAGE_STORE_F2P_RIBBONS, ELEMENT_BUTTON_ROUND,
    ELEMENT_THANKS, ELEMENT_CHESTS_UNLOCK, ELEMENT_ENERGY, ELEMENT_POWER_UP, ELEMENT_STORE_ANIMATIONS_F2P,
    ELEMENT_STORE_F2P, SOUND_PURCHASE_V2, SOUND_REWARD, SOUND_NOCASH};

// One step of the gallery. The popup is made by a function, so it is built when its turn comes and
// not when the list is.
struct GalleryEntry {
  const char* name;
  std::function<Popup*()> make;
  // What the game adds once the popup shows, when anything.
  std::function<void(Popup*)> afterShown = nullptr;
};

// The replay button of the last Blitz result popup made.
BaseElement* blitzReplayButton = nullptr;

// Static, because the popup is handed a pointer to the challenge.
Challenge& sampleChallenge() {
  static Challenge challenge = [] {
    Challenge sample;
    sample.desiredStars = 3;
    sample.maxRopes = 2;
    return sample;
  }();
  return challenge;
}

// The intro takes its character from a dictionary, under the key "name".
CharacterIntroPopup* frogIntro() {
  QvDictionary* request = QvDictionary::create();
  request->setObjectForKey(QvString::createWithStdString("frog"), U"name"_qs);
  return CharacterIntroPopup::create()->initWithDictionary(request);
}

// Built on the first call and then shared; its order is the order of showing. The last entry works
// in two steps: making the popup fills blitzReplayButton through its address, and afterShown reads
// it, so the two must stay in that order.
const std::vector<GalleryEntry>& galleryEntries() {
  static const std::vector<GalleryEntry> entries = {
      {"message", [] { return Krel2Popup::createMessagePopup(gameString(42), true, false); }},
      {"question", [] { return Krel2Popup::createQuestionPopup(gameString(11)); }},
      {"gates unlock", [] { return Krel2Popup::createGatesUnlockPopup({5, 3600, 40}, nullptr); }},
      {"character intro", [] { return frogIntro(); }},
      {"message with close button", [] { return Krel2Popup::createMessagePopup(U"Hello"_qs, false, true); }},
      {"debug", [] { return Krel2Popup::createDebugPopup(); }},
      {"no video", [] { return Krel2Popup::createNoVideoPopup(nullptr); }},
      {"ad not completed", [] { return Krel2Popup::createAdNotCompletedPopup(nullptr); }},
      {"cloud choice", [] { return Krel2Popup::createCloudChoicePopup(); }},
      {"cloud result", [] { return Krel2Popup::createCloudResultPopup(true); }},
      {"force update", [] { return Krel2Popup::createForceUpdatePopup(); }},
      {"pack locked", [] { return Krel2Popup::createPackLockedPopup(3); }},
      {"bonus levels locked", [] { return Krel2Popup::createBonusLevelsLockedPopup(3); }},
      {"logout done", [] { return Krel2Popup::createLogoutDonePopup(nullptr); }},
      {"level popup 6", [] { return Krel2Popup::createLevelPopup6(nullptr); }},
      {"level popup 7", [] { return Krel2Popup::createLevelPopup7(nullptr); }},
      {"cartoon reward", [] { return Krel2Popup::createCartoonRewardPopup(0, 50, nullptr); }},
      {"video offer", [] { return Krel2Popup::createVideoOfferPopup(1, 50, nullptr); }},
      {"reward received", [] { return Krel2Popup::createRewardReceivedPopup(0, 50, nullptr); }},
      {"ads gift", [] { return Krel2Popup::createAdsGiftPopup(1, 0, nullptr); }},
      {"blitz unavailable", [] { return Krel2Popup::createBlitzUnavailablePopup(); }},
      {"facebook connect", [] { return Krel2Popup::createFacebookConnectPopup(nullptr); }},
      {"purchases warning", [] { return Krel2Popup::createPurchasesWarningPopup(); }},
      {"challenge", [] { return Krel2Popup::createChallengePopup(&sampleChallenge()); }},
      {"game completed", [] { return Krel2Popup::createGameCompletedPopup(); }},
      {"hat offer", [] { return Krel2Popup::createHatOfferPopup(100, makeProductId(QvString::createWithStdString("hat6"))); }},
      {"blitz hat", [] { return Krel2Popup::createBlitzHatPopup(9); }},
      {"pause offer", [] { return Krel2Popup::createPauseOfferPopup(); }},
      {"blitz result", [] { return Krel2Popup::createBlitzResultPopup(3, 20, nullptr); }},
      {"buy more coins", [] { return Krel2Popup::createBuyMoreCoinsPopup(nullptr); }},
      {"side gates", [] { return Krel2Popup::createSideGatesPopup({2, 0, 30}); }},
      {"blitz result, the first time", [] { return Krel2Popup::createBlitzResultPopup(3, 45, &blitzReplayButton); },
       [](Popup* popup) { GameController::explainBlitzReplay(popup, blitzReplayButton); }},
  };
  return entries;
}

}  // namespace

std::size_t PopupGallery::popupCount() { return galleryEntries().size(); }

// Does nothing without a running resource manager. Calling it again is cheap, as resources already
// loaded are skipped.
void PopupGallery::loadPopupResources() {
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    // Fonts come in one variant per script: load the one of the player's language.
    QvString* language = Krel2ResourceMgr::currentLanguage();
    // The check and the load must both use the localized id; testing the listed id would look at a
    // different font variant than the one loaded.
    for (int32_t id : kGalleryResources) {
      const int32_t localized = Krel2ResourceMgr::localizedFontId(id, language);
      if (!resources->hasResource(localized)) resources->loadResource(localized, true);
    }
  }
}

void PopupGallery::showOn(Krel2RootController* root) {
  loadPopupResources();
  auto* gallery = new PopupGallery();
  gallery->initWithParent(root);
  RectangleElement* ground = RectangleElement::create();
  ground->setSize(gallery->width, gallery->height);
  ground->setAnchor(BaseElement::CENTER);
  ground->ownColor = RGBAColor{0.25f, 0.25f, 0.25f, 1};
  gallery->addChild(ground);
  // Beyond the game's screens, so the root's screen table leaves it alone.
  root->setChildViewAt(gallery, kRootScreenCount);
  // Gives up the reference from new; from here the root's child list has to keep the gallery
  // alive, and activate still needs it.
  gallery->release();
  root->setTransition(ScreenFades::createWhiteFade(root, ScreenFades::kScreenChange));
  gallery->activate();
}

// Each activation starts again from the first popup.
void PopupGallery::onActivated() {
  next_ = 0;
  showNext();
}

// Detaches the gallery from a popup still on show, so that a late close does not call back into a
// screen that has been left.
void PopupGallery::onDeactivated() {
  if (shown_) shown_->delegate = nullptr;
  shown_ = nullptr;
}

void PopupGallery::showNext() {
  shown_ = nullptr;
  // After the last entry shown_ stays null, so update has nothing to do and the grey ground
  // remains.
  if (next_ >= galleryEntries().size()) return;
  // The index steps on here, before the line is printed, so the first popup is reported as number
  // 1.
  const GalleryEntry& entry = galleryEntries()[next_++];
  std::printf("popup gallery %zu/%zu: %s\n", next_, galleryEntries().size(), entry.name);
  Popup* popup = entry.make();
  // The intro has a setter of its own for its wider delegate, which also hears that the intro
  // started.
  if (auto* intro = dynamic_cast<CharacterIntroPopup*>(popup)) {
    intro->setDelegate(this);
  } else {
    popup->delegate = this;
  }
  // The timer and shown_ are set before the popup shows. If it closed during that call, showNext
  // would run again inside it, and setting them afterwards would overwrite the newer popup.
  shownFor_ = 0;
  shown_ = popup;
  popup->showInCurrentView();
  if (entry.afterShown) entry.afterShown(popup);
}

void PopupGallery::update(float dt) {
  View::update(dt);
  // The intro is left out of the timing because it closes itself; its popupClosed still moves the
  // gallery on.
  if (!shown_ || dynamic_cast<CharacterIntroPopup*>(shown_)) return;
  shownFor_ += dt;
  // Both conditions must hold. The time includes the show animation, so a popup that takes 0.5
  // seconds to appear rests for about one more, and one still moving after 1.5 seconds is hidden
  // when it comes to rest.
  if (shownFor_ >= kShownSeconds && !shown_->inTransition) {
    Popup* leaving = shown_;
    // Cleared before hide, so the next update does not hide it twice, and a close reported from
    // within hide does not lose the popup that showNext has just stored.
    shown_ = nullptr;
    leaving->hide();
    // Hidden popups leave through popupClosed; keep going if this one never reports.
    shownFor_ = 0;
  }
}

// Also reached when the player closes a popup early, which simply brings the next one sooner.
void PopupGallery::popupClosed(Popup*) { showNext(); }
