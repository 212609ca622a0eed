/*
 * Runs the first screen as a small state machine driven by update. Activation fills the resource
 * queue and starts the loader; update moves the bar and, half a second after it is full, takes the
 * bars away and shows either the forced-update popup or the logo. The end of a logo timeline or a
 * tap leads to showFirstStartPopups, which goes to finish directly or through the button of the
 * purchases popup. The field state guards these paths: taps and timeline reports count only in
 * kLogo, and finish acts once.
 */
#include "game/menus/StartupController.h"

#include <sstream>
#include <vector>

#include "game/ads/AdSeams.h"
#include "game/menus/MapSelectController.h"
#include "game/media/SeamLog.h"
#include "game/menus/blitz/BlitzController.h"
#include "game/media/SoundMgr.h"
#include "game/menus/LoadingPace.h"
#include "game/menus/MenuController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/CoppaController.h"
#include "game/menus/GameController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "game/resources/ScreenResourceLists.h"
#include "platform/BundleInfo.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/gfx/Shader.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace Functionality = QvNative::ApplicationFunctionality;

namespace {

// The small start-up list the root loads before this screen; unloaded when it goes.
constexpr int32_t kStartupList[] = {231, 96, 363, 230, 232, -1};
constexpr int32_t kFonts[] = {FONT_BIG, FONT_SMALL, -1};

// The store's page of this application, by its identifier.
constexpr const char* kStorePageTemplate = "https://apps.vantorq.example/app/id%s";
constexpr const char* kStoreIdentifier = "krel2";

Preferences* prefs() { return Preferences::sharedInstance; }

// Splits at the dots: "2.10.1" becomes 2, 10, 1. A piece that does not start with a number counts
// as 0 and "7b" as 7; an empty string gives no components.
std::vector<long> versionComponents(const std::string& version) {
  std::vector<long> components;
  std::stringstream stream(version);
  std::string piece;
  while (std::getline(stream, piece, '.')) components.push_back(std::strtol(piece.c_str(), nullptr, 10));
  return components;
}

void playSound(int32_t id) {
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(id, 0, 1.0f);
}

}  // namespace

StartupController* StartupController::create() { return new StartupController(); }

bool StartupController::isVersionOlder(const std::string& version, const std::string& minimum) {
  const std::vector<long> have = versionComponents(version);
  const std::vector<long> need = versionComponents(minimum);
  for (std::size_t i = 0; i < std::max(have.size(), need.size()); ++i) {
    const long a = i < have.size() ? have[i] : 0;
    const long b = i < need.size() ? need[i] : 0;
    // The first difference decides: for "2.9" against "2.10", 9 < 10 makes the version older,
    // where comparing text would say the opposite.
    if (a != b) return a < b;
  }
  return false;
}

void StartupController::openStorePage() {
  char url[160];
  std::snprintf(url, sizeof url, kStorePageTemplate, kStoreIdentifier);
  Functionality::openUrl(QvString::createWithStdString(url));
}

View* StartupController::initWithParent(View* parent) {
  View::initWithParent(parent);
  RectangleElement* white = RectangleElement::create();
  white->color = RGBAColor{1, 1, 1, 1};
  white->setSize(width, height);
  white->setAnchors(CENTER, CENTER);
  addChild(white);
  TouchElement* tap = TouchElement::create();
  tap->setSize(width, height);
  tap->setAnchors(CENTER, CENTER);
  tap->delegate = this;
  addChild(tap);
  qvAssign(emptyBar, Image::createWithResID(kEmptyBar));
  qvAssign(fullBar, CroppedImage::createWithResID(kFullBar));
  for (BaseElement* bar : {static_cast<BaseElement*>(emptyBar), static_cast<BaseElement*>(fullBar)}) {
    bar->setAnchors(CENTER, CENTER);
    scaleToDesign(bar);
    addChild(bar);
  }
  fullBar->visibleFraction = 0;
  return this;
}

void StartupController::dealloc() {
  // The bars are already null here if removeBars ran, and the logo is null if showLogo did not
  // assign it.
  qvClear(fullBar);
  qvClear(emptyBar);
  qvClear(logo);
  View::dealloc();
}

void StartupController::scaleToDesign(BaseElement* element) const {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  const ScreenMapping& mapping = ScreenMapping::current();
  if (!resources || mapping.scale.x <= 0 || mapping.scale.y <= 0) return;
  // A class scale of 2 with a mapping scale of 1.6 gives 1.25. The test above keeps a mapping
  // scale of 0 out of the division.
  const float classScale = resources->scales[resources->currentClass];
  element->setScale(classScale / mapping.scale.x, classScale / mapping.scale.y);
}

void StartupController::setState(int32_t newState) {
  if (state == newState) return;
  state = newState;
  RoadTrace::startupState(state);
}

// ---- Activation -------------------------------------------------------------------------

void StartupController::queueResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  resources->clearQueue();
  resources->queueResources(kFonts);
  resources->queueResources(ScreenResourceLists::commonStartup().data());
  QvString* minimum = prefs() ? prefs()->getString(PREFS_MIN_GAME_VERSION) : nullptr;
  const std::string version = Platform::bundleInfoValue(Platform::kBundleShortVersionKey);
  if (ProgressPrefs::isCoppaGateNeeded()) CoppaController::queueResources();
  // The player gets no further than the popup, so the landing screen's resources are not queued.
  // Without a minimum no update is forced.
  if (minimum && isVersionOlder(version, minimum->toStdString())) {
    forceUpdate = true;
    return;
  }
  // The intro wins over Blitz, and both win over launchTarget. Of the targets, 1 and 9 load the
  // map, 0, 2 to 5, 7 and 8 the menu; 6 and others add nothing. The target has to be set before
  // activation, when it is read here.
  if (prefs() && prefs()->getBool(PREFS_PLAY_INTRO)) {
    GameController::addLevelResources();
  } else if (prefs() && prefs()->getBool(PREFS_LAUNCH_TO_BLITZ)) {
    BlitzController::queueResources();
  } else if (launchTarget == 1 || launchTarget == 9) {
    MapSelectController::addMapResources();
  } else if (launchTarget >= 0 && launchTarget <= 8 && launchTarget != 1 && launchTarget != 6) {
    MenuController::addMenuResources();
  }
}

void StartupController::onActivated() {
  View::onActivated();
  // The queue and the delegate are both in place before loading starts, so the loader has its work
  // and onAllResourcesLoaded reaches this screen.
  queueResources();
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    resources->delegate = this;
    LoadingPace::startLoading(resources);
  }
}

void StartupController::onDeactivated() {
  View::onDeactivated();
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) resources->unloadResources(kStartupList);
}

// ---- Frame ------------------------------------------------------------------------------

void StartupController::update(float dt) {
  View::update(dt);
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (state != kFinished) {
    // The main thread has time to spare while the loader works and the logo plays: the shaders
    // build now, one a frame, and once all is loaded the textures upload one a frame, so the
    // first menu frame does neither.
    Shader::prepareNextKind();
    if (resources) resources->uploadNextQueuedTexture();
  }
  if (fullBar) {
    // An override of 0 or more wins; without a resource manager the load counts as complete, so
    // the screen can move on.
    const float percent = progressOverride >= 0 ? progressOverride : resources ? resources->getLoadingPercent() : 100;
    // Cutting off the fraction keeps 99.9 at 99, so the delay does not start before a full 100.
    const int32_t truncated = static_cast<int32_t>(percent);
    fullBar->visibleFraction = static_cast<float>(truncated) / 100.0f;
    if (truncated > 99) timeSinceFull += dt;
    // With frames of 0.2 s the third full frame passes the 0.5 s delay. removeBars nulls fullBar,
    // which keeps this whole block from running again and opening a second popup or logo.
    if (timeSinceFull >= kLogoDelay) {
      removeBars();
      if (forceUpdate) {
        Krel2Popup* popup = Krel2Popup::createForceUpdatePopup();
        popup->delegate = this;
        popup->setName(U"force_update"_qs);
        popup->showInCurrentView();
      } else {
        showLogo();
      }
    }
  }
  if (logoSoundDelay > 0) {
    // Runs in the same update in which showLogo set the delay, so that frame's dt already counts.
    // Setting it back to 0 makes the sound play once.
    logoSoundDelay -= dt;
    if (logoSoundDelay <= 0) {
      logoSoundDelay = 0;
      playSound(kLogoSound);
    }
  }
}

void StartupController::removeBars() {
  for (BaseElement* bar : {static_cast<BaseElement*>(emptyBar), static_cast<BaseElement*>(fullBar)}) {
    bar->setEnabled(false);
    removeChild(bar);
  }
  qvClear(emptyBar);
  qvClear(fullBar);
}

void StartupController::showLogo() {
  BaseElement* animation = createElementFromResource(kLogoAnimation, 0);
  setState(kLogo);
  logoSoundDelay = kLogoSoundDelay;
  Timeline* timeline = animation ? animation->getTimeline(0) : nullptr;
  if (!timeline) {
    // Without an animation to watch there is nothing to wait for.
    showFirstStartPopups();
    return;
  }
  qvAssign(logo, animation);
  logo->setAnchors(CENTER, CENTER);
  timeline->setLoopType(LOOP_NONE);
  for (int32_t i = 0; i < logo->timelinesCount(); ++i) {
    // Whichever timeline finishes first moves the screen on through timelineFinished.
    if (Timeline* each = logo->getTimeline(i)) each->delegate = this;
  }
  logo->playTimeline(0);
  scaleToDesign(logo);
  addChild(logo);
}

// ---- Taps and popups --------------------------------------------------------------------

void StartupController::onTouchElementHit(int32_t) {
  if (state != kLogo) return;
  if (logo) {
    for (int32_t i = 0; i < logo->timelinesCount(); ++i) {
      // Detached before stopping, so that a finish report from stopAllTimelines cannot reach
      // timelineFinished and advance the screen a second time.
      if (Timeline* each = logo->getTimeline(i)) each->delegate = nullptr;
    }
    logo->stopAllTimelines();
  }
  showFirstStartPopups();
}

void StartupController::timelineFinished(Timeline*) {
  if (state == kLogo) showFirstStartPopups();
}

void StartupController::showFirstStartPopups() {
  Preferences* store = prefs();
  // The popup's button sets PREFS_INAPP_POPUP_SHOWN, which keeps it from being due again; the
  // state stays kLogo while it is open.
  if (isFreeToPlayBuild() && store && store->getBool(PREFS_IS_FIRST_LAUNCH) && !store->getBool(PREFS_INAPP_POPUP_SHOWN)) {
    Krel2Popup* popup = Krel2Popup::createPurchasesWarningPopup();
    popup->delegate = this;
    popup->setName(U"iap_warning"_qs);
    popup->showInCurrentView();
    return;
  }
  finish();
}

void StartupController::popupCustomButtonPressed(Popup* popup, int32_t) {
  const std::string name = popup->roadName();
  if (name == "iap_warning") {
    if (prefs()) prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    // The screen leaves at once: the popup goes with it, not after its hide animation.
    popup->closeAtOnce();
    finish();
  } else if (name == "force_update") {
    // Nothing here closes the popup or finishes the screen: the update stays required.
    openStorePage();
  }
}

void StartupController::popupClosePressed(Popup*) {}

void StartupController::popupClosed(Popup* popup) {
  // A forced update cannot be skipped: the screen stays as it is.
  if (popup->roadName() == "force_update") Functionality::menuHook(0);
}

void StartupController::finish() {
  // A tap and a finished timeline can both lead here; a second call does nothing.
  if (state == kFinished) return;
  if (QvF::SoundService* sounds = QvF::installedSoundService()) {
    if (auto* manager = dynamic_cast<SoundMgr*>(sounds)) manager->stopAll();
  }
  setState(kFinished);
  deactivate();
}

bool StartupController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // Back is swallowed, so the start-up cannot be left with it.
  if (event == QV_BASE_BUTTON_BACK) return true;
  return View::processButtonDown(event);
}
