/*
 * Carries the flow that the Blitz screens share, from inviting an opponent to entering the level.
 * startMatch tests the energy and asks BlitzDataProvider for a game; the reply arrives in
 * onInvitationResult, which spends the energy and hands the game to the subclass's playGame, and
 * enterMatch opens the level screen. Too little energy leads to a popup whose answers open the
 * store as a child view or show an ad that adds energy. The object passes itself as delegate to
 * the provider, that popup and the ads, which is how their replies return to it.
 */
#include "game/menus/blitz/BaseBlitzController.h"

#include <GLES2/gl2.h>

#include "game/level/model/GameState.h"
#include "game/menus/MapSelectController.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/menus/RootScreens.h"
#include "game/menus/store/StoreViewController.h"
#include "game/play/StatusBar.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/BlitzAchievements.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/store/EnergyHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kTiles = 128;  // "blitz_tiles": quad 0 is the ground
constexpr int32_t kVideo = 2;
constexpr int32_t kEnergyReward = 2;  // the ad context's reward type
constexpr int32_t kRoundButtons = 193, kBackQuad = 9;
constexpr float kCornerButtonScale = 0.8f;

int32_t energyRewardFor(int32_t kind) {
  return kind == kVideo ? EnergyHelper::getVideoAdReward() : EnergyHelper::getBannerAdReward();
}

}  // namespace

View* BaseBlitzController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  BlitzDataProvider::instance()->addDelegate(this);
  setTransition(AppertureTransition::createWithDelegate(this));

  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  Image* ground = Image::createWithResIDQuad(makeImageId(kTiles, 0));
  ground->setAnchors(CENTER, CENTER);
  if (ground->width > 0 && ground->height > 0) {
    // Each axis is scaled on its own to cover the extended screen: a ground 256 wide on 1024 gets
    // 4. The test above keeps an image without size from dividing by 0.
    ground->setScale(screen.extendedSize.x / ground->width, screen.extendedSize.y / ground->height);
  }
  addChild(ground);

  statusBar = StatusBar::create()->initWith(StatusBar::kBlitz, nullptr);
  addChild(statusBar);
  return this;
}

void BaseBlitzController::dealloc() {
  // Undoes the registration made in initWithParent, so the provider does not go on calling a
  // screen that is gone.
  BlitzDataProvider::instance()->removeDelegate(this);
  Krel2View::dealloc();
}

void BaseBlitzController::draw() {
  // The lists clip their rows through the stencil: every frame starts from a clear one.
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  Krel2View::draw();
}

bool BaseBlitzController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // The child gets the key and its answer is discarded by || true, so back does not also reach
  // this screen's onBackPressed.
  if (activeChildView) return QvRef<View>(activeChildView)->processButtonDown(event) || true;
  const bool handled = BaseElement::processButtonDown(event);
  if (!handled && event == QV_BASE_BUTTON_BACK) onBackPressed();
  return true;
}

AnimatedButtonEx* BaseBlitzController::addBackButton(int32_t id, ButtonDelegate* delegate) {
  AnimatedButtonEx* back =
      UIFactory::createAnimatedButton72WithImageAtBottomLeft(id, delegate, makeImageId(kRoundButtons, kBackQuad), true);
  shrinkAtBottom(back);
  addChild(back);
  return back;
}

BaseElement* BaseBlitzController::addContent() {
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  BaseElement* content = BaseElement::create();
  content->setSize(screen.designSize.x, screen.designSize.y);
  content->setAnchors(LEFT | TOP, LEFT | TOP);
  screen.anchorElement(content, LEFT | TOP);
  addChild(content);
  return content;
}

void BaseBlitzController::shrinkAtBottom(BaseElement* button) {
  button->setScale(kCornerButtonScale);
  // Scaling about the centre opens a gap below: at height 100 and scale 0.8 it is (1 - 0.8) * 100
  // / 2 = 10, and y moves down by that. The shift is added to y, so a second call would move the
  // button again.
  button->y += (1 - button->scaleY) * button->height / 2;
}

void BaseBlitzController::enterMatch(const Blitz::Game& game) {
  BlitzAchievements::storeTimestamp(game);
  // Set before the level screen is shown, so that screen finds the match in GameState.
  GameState::instance().setBlitzGame(game);
  Krel2View::showScreen(kGameScreen, nullptr);
}

void BaseBlitzController::startMatch(int64_t opponentPlayerId, bool rematch) {
  // With 1 unit the popup appears, with 2 the invitation goes out. Nothing is taken yet, so a
  // failed invitation costs no energy.
  if (!BlitzHelper::isTutorialPending() && !EnergyHelper::isUnlimited() && EnergyHelper::getCurrent() < kMatchEnergy) {
    showOutOfEnergyPopup();
    return;
  }
  Krel2ProcessingSupervisor::instance().show();
  BlitzDataProvider::instance()->startGame(opponentPlayerId, rematch);
}

void BaseBlitzController::onInvitationResult(BlitzDataProvider*, const Blitz::Game& game, bool ok) {
  // Ends the indicator that startMatch showed, on failure as well as success.
  Krel2ProcessingSupervisor::instance().hide();
  if (!ok) {
    BlitzHelper::showConnectionProblemPopup();
    return;
  }
  // The match is played whatever the spend answers: the server has made it.
  EnergyHelper::spend(kMatchEnergy);
  playGame(game);
}

void BaseBlitzController::showOutOfEnergyPopup() {
  OutOfEnergyPopup* popup = OutOfEnergyPopup::create()->init();
  popup->delegate = this;
  popup->energyDelegate = this;
  popup->showInCurrentView();
}

void BaseBlitzController::openStore(int32_t category, const std::string& from) {
  StoreViewController* store =
      StoreViewController::create()->initWithParent(this, from, static_cast<StoreHelper::CategoryType>(category), 0);
  setChildViewAt(store, kStoreView);
  showChildView(kStoreView);
}

void BaseBlitzController::popupCustomButtonPressed(Popup* popup, int32_t) {
  if (popup && QvString::equal(popup->name, U"blitzHat"_qs)) {
    popup->hide();
    openStore(kHatStoreCategory, "blitz_hat_gift");
  }
}

void BaseBlitzController::onEnergyPopupVideo() {
  ExternalAdsPresenter* presenter = ExternalAdsPresenter::instance();
  if (!presenter->isAnyAdAvailable()) return;
  const int32_t kinds = presenter->availableAdKinds();
  // A value of 3 means both kinds are on offer and the video is taken; 1 or 2 is used as it is.
  const int32_t kind = kinds == 3 ? kVideo : kinds;
  presenter->show(this, kind, MapSelectController::adContext(kEnergyReward, energyRewardFor(kind)));
}

void BaseBlitzController::onEnergyPopupOpenStore(StoreHelper::CategoryType category, const std::string&) {
  openStore(category, "blitz_energy");
}

void BaseBlitzController::onExternalAdsPreShow(const Params&) {
  MenuSounds::pauseAll();
  ProgressPrefs::incrementInt(PREFS_ADS_VIDEO_WATCHED);
}

void BaseBlitzController::onExternalAdsPostShow(const Params& params) {
  // Comes before the early returns, so sound resumes however the ad ended.
  MenuSounds::resumeAfterAd();
  if (params.kind == 0) return;  // nothing showed after all
  // A video at 94 gets the not-completed popup and no energy, one at 95 is rewarded; other kinds
  // skip this test.
  if (params.kind == kVideo && params.value < kVideoWatchedEnough) {
    Krel2Popup::createAdNotCompletedPopup(nullptr)->showInCurrentView();
    return;
  }
  const int32_t reward = energyRewardFor(params.kind);
  EnergyHelper::add(reward);
  Krel2Popup::createAdsGiftPopup(reward, 0, nullptr)->showInCurrentView();
}
