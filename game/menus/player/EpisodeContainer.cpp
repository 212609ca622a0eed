/*
 * Runs a scrolling column of video tiles, from their layout and staggered appearance to the
 * loading of their pictures. initWith builds the fixed frame, then setPlaylist or addCollection
 * puts tiles into the column through addTile. From then on update decides which tiles load or drop
 * their picture and counts down revealTimer, where zero means that the list has been revealed.
 * Taps come back from the tiles and go on to the delegate together with the container. A
 * screen-size listener keeps the height and the top in step with the display.
 */
#include "game/menus/player/EpisodeContainer.h"

#include "qvframework/core/DeviceInfo.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

enum ListQuad { kScreen = 0, kShade = 3, kEdge = 4, kHeaderEnd = 6 };

float headerHeight() {
  return getRelativeQuadPosition(playerQuad(kScreen), BaseElement::TOP | BaseElement::HCENTER, playerQuad(kHeaderEnd),
                                 BaseElement::TOP | BaseElement::HCENTER).y;
}

float footerHeight() {
  return getRelativeQuadPosition(playerQuad(kEdge), BaseElement::BOTTOM | BaseElement::HCENTER, playerQuad(kScreen),
                                 BaseElement::BOTTOM | BaseElement::HCENTER).y;
}

// Keeps the list as much shorter than the screen as it was made, and its top under the header.
class ScrollableSizeListener : public ScreenSizeMgr::Listener {
 public:
  // The margin is fixed when the listener is made: a list 800 high on a screen 1000 high keeps
  // 200, so on a screen 1100 high it becomes 900.
  ScrollableSizeListener(EpisodeContainer* container, float margin) : container_(container), margin_(margin) {}
  void onScreenSizeChanged(BaseElement*) override {
    const float height = ScreenSizeMgr::instance().extendedSize.y - margin_;
    container_->height = height;
    // The scroller has a height of its own, and update uses it to tell which tiles are near, so
    // both must change together.
    container_->scroller()->height = height;
    container_->y = getContainerOffset();
  }

 private:
  EpisodeContainer* container_;
  float margin_;
};

// The picture at the container's top or bottom edge; flipped pictures face the other way.
Image* edgePicture(int32_t quad, bool top, float y) {
  Image* picture = Image::createWithResIDQuad(playerQuad(quad));
  const int8_t side = top ? BaseElement::TOP : BaseElement::BOTTOM;
  picture->setAnchors(side | BaseElement::HCENTER, side | BaseElement::HCENTER);
  picture->y = y;
  if (top) picture->scaleY = -1;
  return picture;
}

}  // namespace

float getContainerHeight() { return ScreenSizeMgr::instance().extendedSize.y - headerHeight() - footerHeight(); }

float getContainerOffset() { return headerHeight() - ScreenSizeMgr::instance().offset.y; }

EpisodeContainer* EpisodeContainer::create() { return qvAutorelease(new EpisodeContainer()); }

EpisodeContainer* EpisodeContainer::initWith(const Vector& size, EpisodeContainerDelegate* listener) {
  BaseElement::init();
  setSize(size.x, size.y);
  // Children added first lie behind later ones: the shades go under the list, the rails below go
  // over it.
  addChild(edgePicture(kShade, false, 0));
  addChild(edgePicture(kShade, true, 0));

  list = VBox::create()->initWithOffsetAlignWidth(-5, HCENTER, width);
  list->nextY = kLeadingSpace;
  scroll = ScrollableContainer::create()->initWithWidthHeightContainer(width, height, list);
  scroll->setAnchors(CENTER, CENTER);
  scroll->elasticY = true;
  scroll->overscrollDivisor = 3.2f;
  scroll->cancelDistance = Vector{0.07f * QvNative::getScreenUnitPixels(), 0};
  scroll->touchDelay = 0.075f;
  scroll->resetOnShow = false;
  addChild(scroll);
  ScreenSizeMgr::instance().addListener(scroll, new ScrollableSizeListener(this, ScreenSizeMgr::instance().extendedSize.y - height));

  // The rails overlap the list's edges by two pixels.
  addChild(edgePicture(kEdge, true, -2));
  addChild(edgePicture(kEdge, false, 2));
  delegate = listener;
  playlistId = -1;
  setAnchors(TOP | HCENTER, TOP | HCENTER);
  return this;
}

int32_t EpisodeContainer::tileCount() const { return list->childrenCount(); }

VideoElement* EpisodeContainer::tileAt(int32_t index) const { return dynamic_cast<VideoElement*>(list->getChild(index)); }

void EpisodeContainer::setPlaylist(const VideoLibrary::Playlist& playlist) {
  // A second delivery of the playlist replaces its tiles.
  list->removeAllChildren();
  // nextY is where the next tile goes; without this reset the new tiles would start below the
  // place of the old ones.
  list->nextY = kLeadingSpace;
  playlistId = static_cast<int64_t>(playlist.id);
  for (const VideoLibrary::Video& video : playlist.videos) addTile(VideoEpisodeElement::create()->initWith(video, this));
}

void EpisodeContainer::addCollection(const VideoLibrary::Playlist& playlist) {
  // Playlists are compared by id, and a repeat leaves the listed tile as it is, including its
  // title and count.
  for (int32_t i = 0; i < tileCount(); ++i) {
    auto* listed = dynamic_cast<VideoCollectionElement*>(tileAt(i));
    if (listed && listed->playlist().id == playlist.id) return;
  }
  addTile(VideoCollectionElement::create()->initWith(playlist, this));
}

void EpisodeContainer::addTile(VideoElement* tile) {
  // Read before addChild, so the first tile waits 0 seconds and the third 0.2.
  tile->setAppearDelay(static_cast<float>(tileCount()) * kTileDelay);
  tile->visible = false;
  list->addChild(tile);
  // The extra space goes below the tile just added, and the height then follows nextY so that the
  // scrolled length includes it.
  list->nextY += kTileSpace;
  list->height = list->nextY;
  // A tile that arrives after the list was revealed (a slow reply) pops in by itself.
  if (revealTimer == 0 && visible) tile->reveal();
}

void EpisodeContainer::refreshTiles() {
  for (int32_t i = 0; i < tileCount(); ++i) {
    if (VideoElement* tile = tileAt(i)) tile->refresh();
  }
}

void EpisodeContainer::update(float dt) {
  BaseElement::update(dt);
  // Loading starts within one tile height of the visible part and unloading beyond two, so a tile
  // near the border does not flip on each small scroll. With list->y at -1000, a scroller 800 high
  // and tiles 200 high, the visible part is 1000 to 1800: a tile whose top is at 1900 loads, one
  // at 2100 keeps its state, one at 2300 unloads.
  const float top = -list->y, bottom = top + scroll->height;
  const bool inView = list->x + list->width > 0 && list->x < scroll->width;
  for (int32_t i = 0; i < tileCount(); ++i) {
    VideoElement* tile = tileAt(i);
    if (!tile) continue;
    const float tileTop = tile->y, tileBottom = tile->y + tile->height;
    const bool near = inView && tileBottom > top - tile->height && tileTop < bottom + tile->height;
    const bool far = !inView || tileBottom < top - 2 * tile->height || tileTop > bottom + 2 * tile->height;
    if (near && !tile->isLoaded() && !tile->isLoading()) tile->loadIfNeeded(dt);
    if (far && tile->isLoaded()) tile->unload();
  }
  if (revealTimer == 0) return;
  revealTimer -= dt;
  if (revealTimer >= 0) return;
  revealTimer = 0;
  for (int32_t i = 0; i < tileCount(); ++i) tileAt(i)->reveal();
}

void EpisodeContainer::setEnabled(bool enabled) {
  // Read before the base call changes the enabled state. Enabling a list that already shows leaves
  // its tiles and scroll position alone.
  const bool wasHidden = !isEnabled() || !visible;
  BaseElement::setEnabled(enabled);
  if (!enabled || !wasHidden) return;
  // Ends the countdown, so update does not repeat the reveal and later tiles reveal themselves in
  // addTile. The delays set there still stagger the tiles.
  revealTimer = 0;
  for (int32_t i = 0; i < tileCount(); ++i) tileAt(i)->reveal();
  scroll->setScroll(0, 0);
}

void EpisodeContainer::onEpisodeTapped(VideoEpisodeElement* tile) {
  // The container goes along because one delegate can serve several lists and read playlistId from
  // the one that was tapped.
  if (delegate) delegate->onEpisodeSelected(this, static_cast<int64_t>(tile->video().id));
}

void EpisodeContainer::onCollectionTapped(VideoCollectionElement* tile) {
  if (delegate) delegate->onCollectionSelected(this, static_cast<int64_t>(tile->playlist().id));
}
