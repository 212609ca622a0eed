#pragma once

#include <cstdint>

#include "game/ads/VideoPlayer.h"
#include "game/menus/Krel2View.h"
#include "game/menus/player/EpisodeContainer.h"
#include "qvframework/ui/ButtonDelegate.h"

class AnimatedButtonEx;
class SwitchButton;
class Text;

// The cartoon player screen (screen 8): the platform's videos on two tabs, the featured
// playlist's episodes and one tile per other playlist (which opens a PlaylistView). An episode
// plays with the rest of its playlist in the full-screen player view. Leaving hands the map's
// pending cartoon reward back to the screen it came from, with whether a video started.
class PlayerController : public Krel2View, public EpisodeContainerDelegate, public VideoPlayerDelegate, public ButtonDelegate {
 public:
  static constexpr int32_t kAnimationResource = 86;
  static constexpr int32_t kBackButtonId = 0;
  // The tabs' captions in the string table.
  static constexpr int32_t kFeaturedCaption = 510;
  static constexpr int32_t kCollectionsCaption = 511;

  static PlayerController* create();
  // Queues the player atlas and the backdrop's animation.
  static void loadResources();

  void dealloc() override;
  View* initWithParent(View* parent) override;
  void onActivated() override;
  void onDeactivated() override;
  void onChildViewHidden(int32_t index) override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  void onButtonPressed(int32_t id) override;
  void leave();

  void onEpisodeSelected(EpisodeContainer* container, int64_t videoId) override;
  void onCollectionSelected(EpisodeContainer* container, int64_t playlistId) override;

  void onVideoViewShown() override;
  void onViewClosed() override;
  void onPlaylistsUpdated(const VideoLibrary::Playlist* playlist) override;
  void onVideoStarted(int64_t videoId) override;
  void onVideoViewHidden(int64_t videoId, float fraction) override;
  void onAdShown() override;
  void onButtonSound() override;

  bool isVideoPlaying() const { return videoPlaying_; }
  EpisodeContainer* featuredList() const { return featuredContainer_; }
  EpisodeContainer* collectionsList() const { return collectionsContainer_; }
  SwitchButton* tabSwitch() const { return tabs_; }

 private:
  void createMainView();
  void createBackButton(int32_t imageId);
  void takeLandscape(bool take);

  int64_t currentVideoId_ = 0;
  bool videoPlaying_ = false;
  int32_t videosInView_ = 0;
  bool videoWatched_ = false;
  bool leaving_ = false;
  bool landscapeTaken_ = false;
  EpisodeContainer* featuredContainer_ = nullptr;     // in the tree
  EpisodeContainer* collectionsContainer_ = nullptr;  // in the tree
  AnimatedButtonEx* backButton_ = nullptr;            // in the tree
  SwitchButton* tabs_ = nullptr;                      // in the tree
};

// One playlist's episodes over the player screen; back returns to it.
class PlaylistView : public Krel2View, public ButtonDelegate {
 public:
  static PlaylistView* create();
  PlaylistView* initWith(View* parent, EpisodeContainerDelegate* delegate, const VideoLibrary::Playlist& playlist);
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  void onButtonPressed(int32_t id) override;

  EpisodeContainer* episodes() const { return container_; }
  Text* title() const { return title_; }

 private:
  VideoLibrary::Playlist playlist_;
  Text* title_ = nullptr;                 // in the tree
  EpisodeContainer* container_ = nullptr;  // in the tree
};

// The player screen's pieces that the playlist view shares.
namespace PlayerScreenParts {
// The backdrop's animation over the atlas's picture quad, looping.
BaseElement* createBackdrop(int32_t pictureQuad);
AnimatedButtonEx* createBackButton(int32_t imageId, ButtonDelegate* delegate);
// A list under the header, 600 wide.
EpisodeContainer* createList(EpisodeContainerDelegate* delegate);
}  // namespace PlayerScreenParts
