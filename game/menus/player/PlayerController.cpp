/*
 * Drives the cartoon screen between the video client, two tile lists and the root controller.
 * Activation registers the screen as the client's delegate and asks for the playlists, whose
 * arrival fills the lists. Taps on tiles come back through the list delegate and start a video or
 * open a PlaylistView; the client then reports the view shown, videos started and the view closed,
 * and these reports keep the counters and the landscape permission. leave and onDeactivated close
 * the player view, and deactivation does so before the delegate is cleared.
 */
#include "game/menus/player/PlayerController.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/cartoons/CartoonReturn.h"
#include "game/play/UIFactory.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/app/InputManager.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/ui/SwitchButton.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// Queued in loadResources and unloaded in onDeactivated from this one list, so a resource added
// here is covered at both ends.
constexpr int32_t kResources[] = {kPlayerAtlas, PlayerController::kAnimationResource, -1};
constexpr int32_t kBackImage = makeImageId(193, 9);
constexpr int32_t kBackToMenuImage = makeImageId(193, 6);
constexpr int32_t kTapSounds[] = {356, 357};
enum HeaderQuad { kScreen = 0, kTabTrack = 18 };

QvString* key(const char* text) { return QvString::createWithUtf8(text, -1); }

Preferences* prefs() { return Preferences::sharedInstance; }

void log(const char* event, const std::function<void(QvDictionary*)>& fill) {
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, fill);
}

void setNumber(QvDictionary* params, const char* name, int64_t value) {
  // Boxed as a 64-bit number, because video and playlist ids arrive as int64_t.
  params->setObjectForKey(QvNumber::numberWithLongLong(value), key(name));
}

}  // namespace

// The caller gets the reference from new: unlike PlaylistView::create, this does not autorelease.
PlayerController* PlayerController::create() { return new PlayerController(); }

void PlayerController::loadResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  // The atlas stands for the whole list: while it is loaded, nothing is queued again.
  if (resources && !resources->hasResource(kPlayerAtlas)) resources->queueResources(kResources);
}

void PlayerController::dealloc() {
  // Gone without being deactivated (the application ends): the client must not call it.
  if (VideoPlayer::instance()->delegate() == this) VideoPlayer::instance()->setDelegate(nullptr);
  Krel2View::dealloc();
}

View* PlayerController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  createMainView();
  setTransition(AppertureTransition::createWithDelegate(this));
  return this;
}

void PlayerController::createMainView() {
  addChild(PlayerScreenParts::createBackdrop(playerQuad(2)));
  featuredContainer_ = PlayerScreenParts::createList(this);
  addChild(featuredContainer_);
  collectionsContainer_ = PlayerScreenParts::createList(this);
  collectionsContainer_->setEnabled(false);
  addChild(collectionsContainer_);
  createBackButton(kBackImage);

  tabs_ = SwitchButton::createWithStrings(gameString(kFeaturedCaption), gameString(kCollectionsCaption));
  tabs_->setAnchors(LEFT | TOP, LEFT | TOP);
  const Vector at = getRelativeQuadOffset(playerQuad(kScreen), playerQuad(kTabTrack));
  tabs_->setPosition(at.x, at.y);
  ScreenSizeMgr::instance().anchorElement(tabs_, ScreenSizeMgr::kTop);
  // One list goes off as the other goes on. Enabling a hidden list also replays its reveal and
  // scrolls it to the start, see EpisodeContainer::setEnabled.
  tabs_->onStateChanged = [this](SwitchButtonState state) {
    featuredContainer_->setEnabled(state == SWITCH_OFF);
    collectionsContainer_->setEnabled(state == SWITCH_ON);
  };
  addChild(tabs_);
}

void PlayerController::createBackButton(int32_t imageId) {
  // onActivated changes the picture by building a second button, so the first has to leave the
  // tree. On the first call there is none.
  if (backButton_) backButton_->markForRemoval();
  backButton_ = PlayerScreenParts::createBackButton(imageId, this);
  addChild(backButton_);
}

void PlayerController::onActivated() {
  Krel2View::onActivated();
  leaving_ = false;
  // The delegate comes before the request, so that playlists delivered at once already reach
  // onPlaylistsUpdated.
  VideoPlayer::instance()->setDelegate(this);
  VideoPlayer::instance()->requestAllPlaylists();
  const bool featured = featuredContainer_->isEnabled();
  const std::string tab = featured ? "featured" : "collections";
  // The event carries -1 for the collections tab, and also for a featured list whose playlist has
  // not arrived yet.
  const int64_t playlist = featured ? featuredContainer_->playlistId : -1;
  if (screenParams) {
    // Both entries are optional: a missing one, or one that is not a number, casts to null and is
    // skipped.
    auto* backToMenu = dynamic_cast<QvNumber*>(screenParams->objectForKey(key("backToMenu")));
    if (backToMenu && backToMenu->boolValue()) createBackButton(kBackToMenuImage);
    if (auto* video = dynamic_cast<QvNumber*>(screenParams->objectForKey(key("videoId")))) {
      VideoPlayer::instance()->playVideo(video->longLongValue());
    }
  }
  ProgressPrefs::incrementInt(CARTOON_SCREEN_SHOWN);
  log("CARTOONSEL_SCREEN_SHOWN", [&](QvDictionary* params) {
    params->setObjectForKey(QvString::createWithStdString(tab), key("screen"));
    setNumber(params, "playlist", playlist);
  });
}

void PlayerController::onDeactivated() {
  Krel2View::onDeactivated();
  log("CARTOONSEL_CARTOON_EXIT", [](QvDictionary*) {});
  // A player view still up closes while this screen still hears it: the landscape goes back.
  VideoPlayer::instance()->closeView();
  VideoPlayer::instance()->setDelegate(nullptr);
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) resources->unloadResources(kResources);
}

void PlayerController::onChildViewHidden(int32_t index) {
  Krel2View::onChildViewHidden(index);
  // A hidden playlist view is dropped for good; the next tap on a collection builds a new one.
  removeChildViewAt(index);
}

bool PlayerController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // The QvRef holds the child during the call, since the back button makes it deactivate itself.
  // The result is true whatever the child answers, so the event counts as handled.
  if (activeChildView) return QvRef<View>(activeChildView)->processButtonDown(event) || true;
  if (event == QV_BASE_BUTTON_BACK && !isTransitionInProgress()) leave();
  return true;
}

void PlayerController::onButtonPressed(int32_t id) {
  if (id == kBackButtonId) leave();
}

void PlayerController::leave() {
  if (leaving_) return;
  // Set before closeView, so a second press or a report that leads back here finds the flag up and
  // returns. Taps on episodes and collections are ignored as well while it is set.
  leaving_ = true;
  VideoPlayer::instance()->closeView();
  // A refused switch (a transition running) leaves the screen usable.
  if (!returnFromCartoons(screenParams, videoWatched_)) leaving_ = false;
}

void PlayerController::onEpisodeSelected(EpisodeContainer* container, int64_t videoId) {
  if (leaving_) return;
  // The container is the featured list or the one inside a PlaylistView, which passes its taps to
  // this controller; its playlistId tells which playlist the video is played from.
  VideoPlayer::instance()->playFromPlaylist(videoId, container->playlistId);
  log("CARTOONSEL_CARTOON_PRESSED", [videoId](QvDictionary* params) { setNumber(params, "cartoon_id", videoId); });
}

void PlayerController::onCollectionSelected(EpisodeContainer*, int64_t playlistId) {
  const VideoLibrary::Playlist* found = VideoPlayer::instance()->findPlaylist(playlistId);
  if (!found || leaving_) return;
  // The view stores a copy of the playlist, so the found pointer need not stay valid after this
  // call. The first argument is the parent, the second receives the episode taps.
  PlaylistView* view = PlaylistView::create()->initWith(this, this, *found);
  addChildView(view);
  log("CARTOONSEL_SCREEN_SHOWN", [playlistId](QvDictionary* params) {
    params->setObjectForKey(QvString::createWithStdString("collections"), key("screen"));
    setNumber(params, "playlist", playlistId);
  });
  showChildViewObject(view);
}

// ---- the video client's reports ----

void PlayerController::takeLandscape(bool take) {
  // Repeated reports stop here, so the root controller is not told twice in a row to allow or to
  // disallow.
  if (take == landscapeTaken_) return;
  landscapeTaken_ = take;
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  if (!root) return;
  if (take) {
    root->allowLandscape();
  } else {
    root->disallowLandscape();
  }
}

void PlayerController::onVideoViewShown() {
  takeLandscape(true);
  videoPlaying_ = true;
}

void PlayerController::onViewClosed() {
  // Both values are read before the count is cleared below. The id is that of the last video
  // started: after videos 5, 6 and 7 in one view the event carries id 7 and a count of 3.
  const int64_t video = currentVideoId_;
  const int32_t watched = videosInView_;
  log("CARTOONSEL_CARTOON_HIDE", [video, watched](QvDictionary* params) {
    setNumber(params, "cartoon_id", video);
    setNumber(params, "cartoons_watched", watched);
  });
  videoPlaying_ = false;
  videosInView_ = 0;
  // Every close gives the landscape back, also a single video's end without the button.
  takeLandscape(false);
}

void PlayerController::onPlaylistsUpdated(const VideoLibrary::Playlist* playlist) {
  if (!playlist) return;
  if (playlist->id == VideoLibrary::kFeaturedPlaylistId) {
    featuredContainer_->setPlaylist(*playlist);
  } else {
    collectionsContainer_->addCollection(*playlist);
  }
}

void PlayerController::onVideoStarted(int64_t videoId) {
  if (prefs()) prefs()->addToInt(PREFS_PLAYER_VIDEOS_WATCHED);
  videoWatched_ = true;
  // The test for 0 comes before the increment, so a view that plays three videos logs
  // CARTOONSEL_CARTOON_SHOWN once and counts 3. A start reported with no view up is not counted,
  // yet it still sets videoWatched_, which leave passes on.
  if (videoPlaying_ && videosInView_ == 0) {
    log("CARTOONSEL_CARTOON_SHOWN", [videoId](QvDictionary* params) { setNumber(params, "cartoon_id", videoId); });
  }
  if (videoPlaying_) ++videosInView_;
  currentVideoId_ = videoId;
  featuredContainer_->refreshTiles();
}

void PlayerController::onVideoViewHidden(int64_t, float) {
  if (QvF::InputManager::platformManager) QvF::InputManager::platformManager->cancelAllTouches();
}

void PlayerController::onAdShown() {
  // Without preferences the event still goes out, with 0.
  const int32_t shown = prefs() ? prefs()->addToInt(PREFS_PLAYER_ADS_WATCHED) : 0;
  log("CARTOONSEL_AD_SHOWN", [shown](QvDictionary* params) { setNumber(params, "times_shown", shown); });
}

void PlayerController::onButtonSound() {
  // The 2 is the length of kTapSounds, so the two change together. With no sound service installed
  // nothing plays.
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(kTapSounds[QvF::Random::uniform(2)], 0, 1.0f);
}
