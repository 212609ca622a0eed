/*
 * Draws the tiles of the player's lists and fetches their pictures. The base class builds the
 * frame, the title plate and the touch bounce, and takes the picture through its states: spinner,
 * loader at work, button with the picture, and back to the spinner after unload. The loader
 * answers on a worker thread, so addButtonWithImage posts the result to the main thread, where
 * showPicture changes the tree. The episode and collection tiles supply the address, the cache
 * name and the reaction to a press, and add their own badges. A tile has to be laid out by init
 * before initWith fills it.
 */
#include "game/menus/player/VideoTiles.h"

#include "game/ads/VideoPlayer.h"
#include "game/media/BusySpinner.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kTitleFont = 110;
constexpr int32_t kCountFont = 106;
constexpr const char* kEllipsis = "...";

enum TileQuad {
  kCard = 7, kTile = 8, kFrame = 9, kPicture = 10, kPlatePlace = 11, kPlate = 12, kTitlePlace = 13,
  kCountBadge = 14, kCountGloss = 15, kCountPlace = 16, kUnwatched = 40
};

// The element's top-left corner at quad's place against the reference quad.
template <typename Element>
Element* placedAt(Element* element, int32_t quad, int32_t reference) {
  element->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  const Vector at = getRelativeQuadOffset(playerQuad(reference), playerQuad(quad));
  element->setPosition(at.x, at.y);
  return element;
}

// The element's centre at quad's centre, both against the reference quad's top-left corner.
template <typename Element>
Element* centredAt(Element* element, int32_t quad, int32_t reference) {
  element->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  const Vector at = getQuadCenter(playerQuad(quad)) - getQuadOffset(playerQuad(reference));
  element->setPosition(at.x, at.y);
  return element;
}

std::string language() {
  Preferences* prefs = Preferences::sharedInstance;
  // The language chosen in the preferences wins over the device's, and English is left when
  // neither is known.
  if (QvString* chosen = prefs ? prefs->getString(PREFS_LOCALE) : nullptr) return chosen->toStdString();
  QvString* device = QvNative::getPreferredLanguage();
  return device ? device->toStdString() : std::string("en");
}

float widthOf(Text* text, const std::string& utf8) {
  // Measuring replaces the text's string and leaves the measured one in place. setTitle relies on
  // this to set its final text.
  text->setString(QvString::createWithStdString(utf8));
  return text->getTextWidth();
}

}  // namespace

std::string getLocalizedField(std::map<std::string, std::string>& titles, const std::string& prefix) {
  const auto found = titles.find(prefix + language());
  if (found != titles.end()) return found->second;
  // With the language "de" the lookup tries "title_de", then "title_en". If that is missing too,
  // operator[] inserts an empty entry and the title is empty, which is why the map is not const.
  return titles[prefix + "en"];
}

// ---- VideoElement ---------------------------------------------------------------------------

VideoElement* VideoElement::init() {
  BaseElement::init();
  // Virtual, and called from init rather than from a constructor, so that the collection tile's
  // own layout runs.
  initLayout();
  return this;
}

void VideoElement::initLayout() {
  // The frame at the top: the title's plate hangs below it.
  BaseElement* picture = createFourQuadrantImage(playerQuad(kFrame));
  picture->setAnchors(TOP | HCENTER, TOP | HCENTER);
  addChild(picture);
  // An invisible holder of the picture's place and size. The spinner and later the picture button
  // are its children, so they can be swapped without touching the rest of the tile.
  frame = placedAt(BaseElement::create(), kPicture, kTile);
  const Vector pictureSize = getQuadSize(playerQuad(kPicture));
  frame->setSize(pictureSize.x, pictureSize.y);
  picture->addChild(frame);

  BaseElement* plate = placedAt(createSymmetricImage(playerQuad(kPlate)), kPlatePlace, kTile);
  // The letters as high as the title's place at most.
  title = Text::createWithFont(kTitleFont, QvString::createWithStdString("Hg"));
  const float lineHeight = title->getTextHeight();
  const float room = getQuadSize(playerQuad(kTitlePlace)).y;
  if (lineHeight > room) title->setScale(room / lineHeight);
  title->setString(QvString::createWithStdString(""));
  title->setAlign(Text::kCenter);
  title->color = RGBAColor{0.2f, 0.2f, 0.2f, 1.0f};
  centredAt(title, kTitlePlace, kPlatePlace);
  plate->addChild(title);
  addChild(plate);
  addSpinner();

  // The bounce of a touch: each time is the delay after the key frame before it.
  Timeline* tap = Timeline::createWithMaxKeyFrames(5);
  // The four steps take 3, 4, 5 and 7 parts of 42, together 19/42 or about 0.45 seconds. The last
  // frame returns to scale 1, so repeated touches do not leave the tile smaller.
  tap->addKeyFrame(0, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 1.0f, 1.0f);
  tap->addKeyFrame(1.0f / 14, keyFrameType(TRACK_SCALE), 0.9f, 0.9f);
  tap->addKeyFrame(2.0f / 21, keyFrameType(TRACK_SCALE), 1.05f, 1.05f);
  tap->addKeyFrame(5.0f / 42, keyFrameType(TRACK_SCALE), 0.97f, 0.97f);
  tap->addKeyFrame(1.0f / 6, keyFrameType(TRACK_SCALE), 1.0f, 1.0f);
  tapTimeline = addTimeline(tap);
  // The 30 points below the frame make room for the title plate and count as part of the tile for
  // layout and touches.
  setSize(picture->width, picture->height + 30);
}

void VideoElement::addSpinner() {
  spinner = BusySpinner::create();
  spinner->setAnchors(CENTER, CENTER);
  frame->addChild(spinner);
}

void VideoElement::dealloc() {
  *self_ = nullptr;
  // The shared slot is cleared by now, so a showPicture task still waiting in the queue finds no
  // tile and does nothing.
  dropLoader();
  BaseElement::dealloc();
}

void VideoElement::dropLoader() {
  // Once setDelegate returns, the worker calls this tile no more.
  if (loader) loader->setDelegate(nullptr);
  // Detaching comes first, while the pointer is still there. The cleared pointer then lets
  // loadIfNeeded start a new loader.
  qvClear(loader);
}

void VideoElement::setAppearDelay(float delay) {
  Timeline* appear = Timeline::createWithMaxKeyFrames(5);
  const RGBAColor clear{1, 1, 1, 0};
  // Both tracks start hidden and repeat that value after the delay, which holds the tile invisible
  // until its turn. The fade then takes 1/6 second and the scale 2/15 + 2/15 + 1/10, about 0.37. A
  // tile with a delay of 0.2 has settled about 0.57 seconds after reveal.
  appear->addKeyFrame(0, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), clear.r, clear.g, clear.b, clear.a);
  appear->addKeyFrame(0, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 0.1f, 0.1f);
  appear->addKeyFrame(delay, keyFrameType(TRACK_COLOR), clear.r, clear.g, clear.b, clear.a);
  appear->addKeyFrame(1.0f / 6, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
  appear->addKeyFrame(delay, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), 0.1f, 0.1f);
  appear->addKeyFrame(2.0f / 15, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), 1.03f, 1.03f);
  appear->addKeyFrame(2.0f / 15, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), 0.97f, 0.97f);
  appear->addKeyFrame(0.1f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1.0f, 1.0f);
  appearTimeline = addTimeline(appear);
}

void VideoElement::reveal() {
  visible = true;
  // A tile without an appear timeline just becomes visible.
  if (appearTimeline >= 0) playTimeline(appearTimeline);
}

void VideoElement::loadIfNeeded(float dt) {
  if (loaded || loader) {
    waitTime = 0;
    return;
  }
  const std::string name = getPictureName();
  QvString* path = cachesPathForName(QvString::createWithStdString(name));
  // A picture already in the cache skips the wait below. For others the time adds up over the
  // calls that the container makes each frame while the tile is near.
  if (!path || !fileExists(path)) {
    // A tile that scrolls past quickly downloads nothing.
    waitTime += dt;
    if (waitTime <= kLoadDelay) return;
  }
  const std::string url = getPictureUrl();
  // Without an address or a name no loader is made, and the spinner stays.
  if (url.empty() || name.empty()) return;
  // The tile owns this reference until dropLoader. While it is held, further calls start no second
  // load.
  loader = new ImageBatchLoader();
  loader->initWithUrl(QvString::createWithStdString(url), QvString::createWithStdString(name), this);
  loader->provideImage();
}

void VideoElement::addButtonWithImage(Texture2D* image) {
  // The worker thread: nothing of the tree, nor a reference count, is touched here. The loader
  // drops its reference to the picture in a task posted after this one.
  std::shared_ptr<VideoElement*> self = self_;
  // The task captures the shared slot and not the tile itself, so a tile deleted in the meantime
  // is noticed through the null that dealloc leaves there.
  QvF::MainThread::post([self, image] {
    if (*self) (*self)->showPicture(image);
  });
}

void VideoElement::showPicture(Texture2D* texture) {
  // A second delivery is ignored, or the frame would get two buttons.
  if (loaded) return;
  Image* up = Image::createWithTexture(texture);
  Image* down = Image::createWithTexture(texture);
  down->color = RGBAColor{0.8f, 0.8f, 0.8f, 1};
  button = Button::createWithElements(up, down, 0);
  // The button has the texture's size and is scaled to the frame, each axis by itself: a 600 by
  // 300 picture in a 300 by 200 frame gets 0.5 and about 0.67. An empty picture is left unscaled,
  // which avoids dividing by zero.
  button->setSize(up->width, up->height);
  // The picture fills its place whatever size the loader made it.
  if (up->width > 0 && up->height > 0) button->setScale(frame->width / up->width, frame->height / up->height);
  button->setAnchors(CENTER, CENTER);
  button->delegate = this;
  frame->addChild(button);
  if (spinner) spinner->markForRemoval();
  spinner = nullptr;
  loaded = true;
  // Comes last, after both images have been made from the texture that the loader delivered.
  dropLoader();
}

void VideoElement::unload() {
  // A load still running is left to finish; just a shown picture is taken down. The spinner
  // returns, and a later loadIfNeeded brings the picture back, without the wait if its file is in
  // the cache.
  if (!loaded) return;
  button->markForRemoval();
  button = nullptr;
  loaded = false;
  addSpinner();
}

void VideoElement::onButtonPressed(int32_t) { onPressed(); }

bool VideoElement::onTouchDown(float x, float y, int32_t touchIndex) {
  // The bounce plays for a touch anywhere on the tile, title plate included, even while the
  // spinner turns. onPressed comes from the picture button alone, so a tile without its picture
  // does not open. The base call still passes the touch on.
  if (x >= drawX && x < drawX + width && y >= drawY && y < drawY + height) playTimeline(tapTimeline);
  return BaseElement::onTouchDown(x, y, touchIndex);
}

void VideoElement::setTitle(const std::string& text) {
  const float room = getQuadSize(playerQuad(kTitlePlace)).x;
  const float scale = title->scaleX;
  // Widths are measured unscaled, so the scale is applied here and divided out in the loop below.
  // A title that fits is already set by the measuring and needs nothing more.
  if (widthOf(title, text) * scale <= room) return;
  // The longest prefix that leaves twice the ellipsis's width free.
  const float ellipsis = widthOf(title, kEllipsis);
  const QvString* whole = QvString::createWithStdString(text);
  // With room for 200, scale 1, an ellipsis of 20 and letters 30 wide, the prefix must stay under
  // 160: five letters make 150 and pass, six make 180 and stop. The result is 170 wide. If not
  // even one letter fits, the ellipsis stands alone.
  int32_t keep = 0;
  while (keep < whole->length() &&
         ellipsis + widthOf(title, whole->substringToIndex(keep + 1)->toStdString()) < (room - ellipsis) / scale) {
    ++keep;
  }
  // Called for its side effect: it sets the shortened title, and the width is not used.
  widthOf(title, whole->substringToIndex(keep)->toStdString() + kEllipsis);
}

// ---- VideoEpisodeElement --------------------------------------------------------------------

VideoEpisodeElement* VideoEpisodeElement::create() {
  auto* tile = qvAutorelease(new VideoEpisodeElement());
  // The layout has to exist before initWith, which writes the title and may add a badge.
  tile->init();
  return tile;
}

VideoEpisodeElement* VideoEpisodeElement::initWith(const VideoLibrary::Video& video, VideoEpisodeElementDelegate* delegate) {
  video_ = video;
  delegate_ = delegate;
  // Reads the tile's own copy, since the lookup may insert into the map.
  setTitle(getLocalizedField(video_.titles, "title_"));
  refresh();
  return this;
}

std::string VideoEpisodeElement::getPictureUrl() const { return VideoPlayer::serverAddress(video_.stillUrl); }

// The name is also the cache file's name, and the prefix keeps episode 7 apart from collection 7.
std::string VideoEpisodeElement::getPictureName() const { return "video_episodeimage_" + std::to_string(video_.id); }

bool VideoEpisodeElement::showsBadge() const { return badge != nullptr && badge->visible; }

void VideoEpisodeElement::onPressed() {
  if (!delegate_) return;
  // The badge goes on the tap itself, before the video is known to have started. If the video
  // still counts as unwatched, the next refresh makes a new badge.
  if (badge) {
    badge->markForRemoval();
    badge = nullptr;
  }
  delegate_->onEpisodeTapped(this);
}

void VideoEpisodeElement::refresh() {
  const bool watched = VideoPlayer::isVideoWatched(static_cast<int64_t>(video_.id));
  // The badge is made when first needed: a tile whose video was already watched gets none, and one
  // watched later has its badge hidden.
  if (!badge && !watched) {
    badge = centredAt(Image::createWithResIDQuad(playerQuad(kUnwatched)), kUnwatched, kTile);
    addChild(badge);
  }
  if (badge) badge->visible = !watched;
}

// ---- VideoCollectionElement -----------------------------------------------------------------

VideoCollectionElement* VideoCollectionElement::create() {
  auto* tile = qvAutorelease(new VideoCollectionElement());
  tile->init();
  return tile;
}

void VideoCollectionElement::initLayout() {
  // Two cards behind the frame, the right one the left one mirrored about the tile's centre.
  const Vector tileCentre = getQuadCenter(playerQuad(kTile));
  // Measured from the tile's centre. If the left card sits at x -40, the second pass puts the
  // other at 40 and flips it with scaleX -1.
  const Vector cardAt = getQuadCenter(playerQuad(kCard)) - tileCentre;
  for (const float side : {1.0f, -1.0f}) {
    Image* card = Image::createWithResIDQuad(playerQuad(kCard));
    card->setAnchors(CENTER, CENTER);
    // The frame is at the top of the tile, so its centre lies half of those 30 points, 15, above
    // the tile's centre.
    card->setPosition(side * cardAt.x, cardAt.y - 15);  // the tile is 30 higher than its frame
    card->scaleX = side;
    addChild(card);
  }
  // Runs after the cards are added, which keeps them behind the frame and the plate.
  VideoElement::initLayout();
}

VideoCollectionElement* VideoCollectionElement::initWith(const VideoLibrary::Playlist& playlist,
                                                         VideoCollectionElementDelegate* delegate) {
  playlist_ = playlist;
  delegate_ = delegate;
  setTitle(getLocalizedField(playlist_.titles, "title_"));
  Image* countBadge = placedAt(Image::createWithResIDQuad(playerQuad(kCountBadge)), kCountBadge, kTile);
  count_ = Text::createWithFont(kCountFont, QvString::stringWithInt(static_cast<int32_t>(playlist_.videos.size())));
  count_->setAlign(Text::kCenter);
  count_->setScale(0.5f);
  // The count and the gloss are children of the badge, so their places are taken against
  // kCountBadge and not the tile. The gloss is added second and lies over the number.
  countBadge->addChild(centredAt(count_, kCountPlace, kCountBadge));
  countBadge->addChild(placedAt(Image::createWithResIDQuad(playerQuad(kCountGloss)), kCountGloss, kCountBadge));
  addChild(countBadge);
  return this;
}

std::string VideoCollectionElement::getPictureUrl() const { return VideoPlayer::serverAddress(playlist_.thumbnailUrl); }

std::string VideoCollectionElement::getPictureName() const { return "video_collectionimage_" + std::to_string(playlist_.id); }

void VideoCollectionElement::onPressed() {
  if (delegate_) delegate_->onCollectionTapped(this);
}
