#pragma once

#include <cstdint>

#include "game/ads/VideoLibrary.h"
#include "game/menus/player/VideoTiles.h"
#include "qvframework/visual/BaseElement.h"

class EpisodeContainer;
class ScrollableContainer;
class VBox;

class EpisodeContainerDelegate {
 public:
  virtual ~EpisodeContainerDelegate() = default;
  virtual void onEpisodeSelected(EpisodeContainer* container, int64_t videoId) = 0;
  virtual void onCollectionSelected(EpisodeContainer* container, int64_t playlistId) = 0;
};

// The height of the lists between the player atlas's header and footer on the current screen,
// and where they start below the screen's top.
float getContainerHeight();
float getContainerOffset();

// A vertically scrolling list of video or playlist tiles between two shades and two wooden
// rails. Tiles load their pictures only while near the visible part and drop them when far
// away; they pop in one after another half a second after the list was made.
class EpisodeContainer : public BaseElement, public VideoEpisodeElementDelegate, public VideoCollectionElementDelegate {
 public:
  static constexpr float kRevealDelay = 0.5f;
  static constexpr float kTileDelay = 0.1f;
  // The first tile's distance from the top, and the running length each tile adds beyond its
  // height (less the list's spacing of -5).
  static constexpr float kLeadingSpace = 40;
  static constexpr float kTileSpace = 40;

  static EpisodeContainer* create();
  EpisodeContainer* initWith(const Vector& size, EpisodeContainerDelegate* delegate);
  // One episode tile per video, in order, in place of the tiles shown.
  void setPlaylist(const VideoLibrary::Playlist& playlist);
  // One collection tile (a playlist already listed is not listed again).
  void addCollection(const VideoLibrary::Playlist& playlist);
  void refreshTiles();

  void update(float dt) override;
  // Enabling a hidden list shows every tile at once, from the start of the list.
  void setEnabled(bool enabled) override;
  void onEpisodeTapped(VideoEpisodeElement* tile) override;
  void onCollectionTapped(VideoCollectionElement* tile) override;

  int32_t tileCount() const;
  VideoElement* tileAt(int32_t index) const;
  ScrollableContainer* scroller() const { return scroll; }
  VBox* column() const { return list; }

  int64_t playlistId = -1;

 private:
  void addTile(VideoElement* tile);

  VBox* list = nullptr;
  ScrollableContainer* scroll = nullptr;
  EpisodeContainerDelegate* delegate = nullptr;  // not retained
  float revealTimer = kRevealDelay;
};
