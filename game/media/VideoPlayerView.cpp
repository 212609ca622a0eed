/*
 * Plays video addresses over the game, one movie at a time, and reports the steps to a delegate.
 * Addresses pass from the queue to a session list; advanceToNewSession takes the next one,
 * announces it, and opens either the pre-roll ad or the video. When a movie ends, onMovieOver
 * follows an ad with its video, or moves on to the next session. lifecycleEvent keeps the ad flag
 * and the close button in step. Closing sets closed_, which ends the advancing and makes a second
 * close do nothing.
 */
#include "game/media/VideoPlayerView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "game/media/MovieMgr.h"
#include "game/media/SoundMgr.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/View.h"

namespace {

// The close button's picture, scaled to the asked size; a plain button when the file is missing.
Button* makeCloseButton(const Vector& size) {
  const std::string path = Platform::joinPath(Platform::bundleDirectory(), VideoPlayerView::kCloseButtonFile);
  Texture2D* texture = createExternalTextureFromFile(path);
  BaseElement* up = nullptr;
  BaseElement* down = nullptr;
  if (texture) {
    Image* upImage = Image::createWithTexture(texture);
    Image* downImage = Image::createWithTexture(texture);
    upImage->setScale(size.x / upImage->width, size.y / upImage->height);
    // The pressed face is a tenth smaller: for an asked width of 100 and a texture 50 wide, the
    // two scales are 2 and 1.8.
    downImage->setScale(0.9f * size.x / downImage->width, 0.9f * size.y / downImage->height);
    up = upImage;
    down = downImage;
  } else {
    std::fprintf(stderr, "krel2: the player's %s cannot be read\n", VideoPlayerView::kCloseButtonFile);
    up = BaseElement::create();
    down = BaseElement::create();
  }
  for (BaseElement* face : {up, down}) {
    face->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
    face->setPosition(size.x / 2, size.y / 2);
  }
  Button* button = Button::createWithElements(up, down, 0);
  button->setSize(size.x, size.y);
  // Keeps its distance to the right edge at the top.
  button->setAnchors(BaseElement::RIGHT | BaseElement::TOP, BaseElement::RIGHT | BaseElement::TOP);
  return button;
}

}  // namespace

// The version is cut to a whole number first, so 890 fails and 891 is the lowest that passes.
bool VideoPlayerView::isSupported() { return static_cast<int>(Platform::foundationVersionNumber()) > 890.1; }

VideoPlayerView* VideoPlayerView::createWithPlaybackDelegate(PlaybackDelegate* delegate, const Vector& closeButtonSize,
                                                             std::function<void()> closeBlock) {
  auto* view = qvAutorelease(new VideoPlayerView());
  view->delegate_ = delegate;
  view->closeBlock_ = std::move(closeBlock);
  view->setup(closeButtonSize);
  return view;
}

void VideoPlayerView::setup(const Vector& closeButtonSize) {
  BaseElement::init();
  View* root = View::rootView();
  const Vector size = movieScreenSize(root ? static_cast<BaseElement*>(root) : this);
  setSize(size.x, size.y);
  setAnchors(CENTER, CENTER);
  adIsPlaying_ = false;
  // The movies' place, under the close button.
  screen_ = BaseElement::create();
  screen_->setSize(size.x, size.y);
  screen_->setAnchors(CENTER, CENTER);
  addChild(screen_);
  closeButton_ = makeCloseButton(closeButtonSize);
  closeButton_->addClickHandler(std::make_shared<Button::ClickHandler>([this](Button*) { closeButtonClicked(); }));
  addChild(closeButton_);
}

void VideoPlayerView::playWithUrls(const std::vector<std::string>& urls) {
  videoQueue_ = urls;
  playVideoFromQueue();
}

// The first of the queue plays and goes to its end, so a queue of two or more goes round.
void VideoPlayerView::playVideoFromQueue() {
  if (videoQueue_.empty()) return;
  // Turned before it plays: a video that cannot play closes the view at once, which empties the
  // queue (erasing from it afterwards freed what was already gone).
  std::rotate(videoQueue_.begin(), videoQueue_.begin() + 1, videoQueue_.end());
  // After the turn the video due now stands last: A, B, C becomes B, C, A and A plays. The session
  // list gets its own copy of the address.
  playVideos({videoQueue_.back()});
}

void VideoPlayerView::playVideos(const std::vector<std::string>& list) {
  sessionList_ = list;
  nextSession_ = 0;
  advanceToNewSession();
}

void VideoPlayerView::advanceToNewSession() {
  dropMovie();
  if (closed_) return;
  if (nextSession_ >= sessionList_.size()) {
    // The session after the last video: the end of the list.
    sessionUrl_.clear();
    // A lone video is still in the queue here, so fewer than two means there is nothing to go
    // round to.
    if (videoQueue_.size() < 2) {
      close();
    } else {
      playVideoFromQueue();
    }
    return;
  }
  // Counted on before anything can fail, so the next call moves past this address whatever becomes
  // of it.
  sessionUrl_ = sessionList_[nextSession_++];
  std::fprintf(stderr, "video: %s\n", sessionUrl_.c_str());
  currentDuration_ = currentProgress_ = 0;
  if (!delegate_) return;
  currentVideoId_ = getVideoIdFromUrl(sessionUrl_);
  RoadTrace::videoStarted(currentVideoId_);
  delegate_->onVideoStarted(currentVideoId_);
  // onVideoStarted may have closed the view, and a movie opened now would start in a view already
  // on its way out.
  if (closed_) return;
  // The ad plug-in's turn: the pre-roll before the video when the client wants one.
  if (!prerollUrl.empty() && delegate_->shouldShowPreroll() && openMovie(prerollUrl)) {
    lifecycleEvent(Event::kAdStarted);
    return;
  }
  // Also reached when the pre-roll cannot be opened: the ad is skipped and the video plays.
  if (openMovie(sessionUrl_)) {
    lifecycleEvent(Event::kSessionReady);
  } else {
    lifecycleEvent(Event::kSessionTerminated);
    advanceToNewSession();
  }
}

// Replaces the movie on screen. The reference from new is kept in movie_ until dropMovie; on
// failure it is released here and movie_ stays null, because the old movie was dropped first.
bool VideoPlayerView::openMovie(const std::string& url) {
  dropMovie();
  auto* movie = (new MovieView())->initWith(this, Vector{width, height});
  std::string error;
  if (!movie->open(url, &error)) {
    std::fprintf(stderr, "krel2: the video %s cannot be played: %s\n", url.c_str(), error.c_str());
    movie->release();
    return false;
  }
  movie_ = movie;
  // A movie opened while the player is paused must wait for resumeFromBackground.
  if (paused_) movie_->setPlayback(MoviePlayback::kPaused);
  screen_->addChild(movie_);
  return true;
}

void VideoPlayerView::dropMovie() {
  if (!movie_) return;
  movie_->detach();
  qvClear(movie_);
}

// adIsPlaying_ tells which movie ended. After an ad, sessionUrl_ still names the video it
// preceded; if that cannot be opened, its session is given up and the next begins.
void VideoPlayerView::onMovieOver() {
  if (adIsPlaying_) {
    lifecycleEvent(Event::kAdCompleted);
    if (openMovie(sessionUrl_)) {
      lifecycleEvent(Event::kSessionReady);
      return;
    }
    lifecycleEvent(Event::kSessionTerminated);
  } else {
    // The last update may have stopped short of the end; this makes the final report a full 1 when
    // the duration is known.
    currentProgress_ = currentDuration_;
    lifecycleEvent(Event::kSessionEnded);
  }
  advanceToNewSession();
}

bool VideoPlayerView::movieSoundAllowed() {
  MovieMgr* movies = MovieMgr::shared();
  return movies && movies->soundAllowed();
}

void VideoPlayerView::lifecycleEvent(Event event) {
  if (event == Event::kAdCompleted) {
    adIsPlaying_ = false;
    RoadTrace::videoAd(false);
  } else if (event == Event::kAdStarted) {
    adIsPlaying_ = true;
    RoadTrace::videoAd(true);
    if (delegate_) delegate_->onAdStarted();
  }
  // Judged after the ad flag has changed. A sponsor video keeps the button off even once its ad is
  // over, but a video that cannot play turns it on in either case.
  if (event == Event::kSessionTerminated) {
    closeButton_->setEnabled(true);
  } else if (delegate_ && delegate_->isSponsorVideo(currentVideoId_)) {
    closeButton_->setEnabled(false);
  } else {
    closeButton_->setEnabled(!adIsPlaying_);
  }
  if (event == Event::kSessionEnded || event == Event::kPaused) reportProgress();
}

void VideoPlayerView::reportProgress() {
  RoadTrace::videoProgress(currentVideoId_, percentProgress());
  if (delegate_) delegate_->onVideoProgress(currentVideoId_, percentProgress());
}

float VideoPlayerView::percentProgress() const {
  return currentDuration_ == 0 ? 0.0f : currentProgress_ / currentDuration_;
}

// Walks the name=value parts of the query: "?lang=en&videoId=42" gives 42. An empty value is
// passed over, and a value that does not start with a number reads as 0.
int64_t VideoPlayerView::getVideoIdFromUrl(const std::string& url) {
  const std::size_t question = url.find('?');
  if (question == std::string::npos) return 0;
  std::istringstream query(url.substr(question + 1));
  for (std::string part; std::getline(query, part, '&');) {
    const std::size_t equals = part.find('=');
    if (equals == std::string::npos || part.compare(0, equals, "videoId") != 0 || equals + 1 == part.size()) continue;
    // Ids above 2^63 keep their bits, as the client reads them unsigned.
    return static_cast<int64_t>(std::strtoull(part.c_str() + equals + 1, nullptr, 10));
  }
  return 0;
}

void VideoPlayerView::update(float dt) {
  BaseElement::update(dt);
  // Ads are left out, so a report during one gives the video's own progress, 0 before it has
  // started.
  if (!movie_ || adIsPlaying_ || paused_) return;
  currentDuration_ = static_cast<float>(movie_->duration());
  currentProgress_ = static_cast<float>(movie_->movieTime());
  if (currentDuration_ > 0 && currentProgress_ > currentDuration_) currentProgress_ = currentDuration_;
}

void VideoPlayerView::draw() {
  preDraw();
  drawRectWithColor(drawX, drawY, width, height, RGBAColor{0, 0, 0, 1});
  postDraw();
}

bool VideoPlayerView::onTouchDown(float x, float y, int32_t touchIndex) {
  BaseElement::onTouchDown(x, y, touchIndex);
  return true;
}

bool VideoPlayerView::onTouchUp(float x, float y, int32_t touchIndex) {
  BaseElement::onTouchUp(x, y, touchIndex);
  return true;
}

bool VideoPlayerView::onTouchMove(float x, float y, int32_t touchIndex) {
  BaseElement::onTouchMove(x, y, touchIndex);
  return true;
}

bool VideoPlayerView::isCloseButtonShown() const { return closeButton_ && closeButton_->visible; }

void VideoPlayerView::closeButtonClicked() {
  if (closed_) return;
  // Told before close, so the delegate hears of the press ahead of the final progress; should it
  // close the view itself, the call below does nothing.
  if (delegate_) delegate_->onClosePressed();
  close();
}

void VideoPlayerView::pauseBySystem() {
  if (paused_ || closed_) return;
  paused_ = true;
  if (movie_) movie_->setPlayback(MoviePlayback::kPaused);
  lifecycleEvent(Event::kPaused);
}

void VideoPlayerView::resumeFromBackground() {
  if (!paused_) return;
  paused_ = false;
  if (movie_) movie_->setPlayback(MoviePlayback::kPlaying);
}

void VideoPlayerView::close() {
  if (closed_) return;
  reportProgress();
  closed_ = true;
  videoQueue_.clear();
  sessionList_.clear();
  dropMovie();
  adIsPlaying_ = false;
  markForRemoval();
  RoadTrace::videoClosed();
  // Cleared first: the block may present the next view.
  auto closeBlock = std::move(closeBlock_);
  // A moved-from std::function has no specified content, so it is emptied by hand.
  closeBlock_ = nullptr;
  if (closeBlock) closeBlock();
}

void VideoPlayerView::dealloc() {
  // Lets go of the movie when the view is removed without close; the close block does not run
  // then.
  dropMovie();
  BaseElement::dealloc();
}
