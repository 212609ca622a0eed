/*
 * Shows a decoded movie as a scene element and feeds its sound to the mixer. Each update advances
 * the movie's clock, takes the picture due, queues sound slightly ahead and reports the end to the
 * owner. The owner may detach the view from inside those callbacks; from then on it ignores
 * updates and touches until its parent drops it. The mixer source is made only when there is sound
 * to play.
 */
#include "game/media/MovieView.h"

#include "game/media/AudioBackend.h"
#include "game/media/MovieMgr.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/gfx/ScreenMapping.h"
#include "qvframework/gfx/Texture2D.h"

namespace {

// Sound is queued this far ahead of the picture, so the mixer never runs dry between frames.
constexpr double kSoundLead = 0.5;

}  // namespace

// Uses the extended screen size once it is known, otherwise the host's, with 640 by 960 standing
// in for any side that is not positive.
Vector movieScreenSize(const BaseElement* host) {
  const ScreenMapping& screen = ScreenMapping::current();
  if (screen.extendedSize.x > 0) return screen.extendedSize;
  return Vector{host->width > 0 ? host->width : 640, host->height > 0 ? host->height : 960};
}

MovieView* MovieView::initWith(MovieViewOwner* owner, const Vector& size) {
  BaseElement::init();
  owner_ = owner;
  setSize(size.x, size.y);
  setAnchors(CENTER, CENTER);
  return this;
}

bool MovieView::open(const std::string& path, std::string* error) {
  time_ = 0;
  opacity_ = 1;
  fading_ = false;
  return decoder_.open(path, error);
}

// Update does nothing unless the state is playing, so the clock and picture halt together with the
// source. Before the first sound there is no source and only the state changes.
void MovieView::setPlayback(MoviePlayback playback) {
  playback_ = playback;
  if (!source_) return;
  AudioBackend* mixer = AudioBackend::shared();
  if (playback == MoviePlayback::kPlaying) {
    mixer->playSource(source_);
  } else {
    mixer->pauseSource(source_);
  }
}

void MovieView::update(float dt) {
  BaseElement::update(dt);
  if (!owner_ || playback_ != MoviePlayback::kPlaying) return;
  if (fading_) {
    opacity_ -= dt / MovieMgr::kFadeSeconds;
    if (opacity_ <= 0) {
      opacity_ = 0;
      // The manager detaches this view during the call and clears owner_, so the rest of the
      // update must not run.
      owner_->onMovieFadedOut();
      return;
    }
  }
  time_ += dt;
  MovieDecoder::Picture picture;
  // This may wait for the worker. After a long step only the latest picture due is shown and
  // earlier ones are dropped.
  if (decoder_.takePicture(time_, &picture)) showPicture(picture);
  queueSound();
  if (decoder_.isOver(time_)) owner_->onMovieOver();
}

void MovieView::draw() {
  preDraw();
  RenderStateStack::pushColorMultiplied(opacity_, opacity_, opacity_, opacity_);
  drawRectWithColor(drawX, drawY, width, height, RGBAColor{0, 0, 0, 1});
  if (picture_) {
    // Landscape on the portrait screen: the picture's top runs down the right edge.
    const float l = drawX, t = drawY, r = drawX + width, b = drawY + height;
    // Corners go top left, top right, bottom left, bottom right of the picture. On a tall view its
    // top left lands at the screen's top right and its top right at the bottom right, a quarter
    // turn clockwise.
    const Quad corners = height > width ? Quad{{r, t}, {r, b}, {l, t}, {l, b}} : Quad{{l, t}, {r, t}, {l, b}, {r, b}};
    picture_->drawTexturedQuadCorners(Quad::fromRect(Rect{0, 0, picture_->contentFractionX, picture_->contentFractionY}),
                                      corners);
  }
  RenderStateStack::popColor();
  postDraw();
}

// The overlay: a touch on the movie goes to its player and no further.
bool MovieView::onTouchDown(float, float, int32_t) {
  if (owner_) owner_->onMovieTouched();
  return owner_ != nullptr;
}

bool MovieView::onTouchUp(float, float, int32_t) { return owner_ != nullptr; }

bool MovieView::onTouchMove(float, float, int32_t) { return owner_ != nullptr; }

// The parent may keep the view a little longer, so the owner is forgotten and the sound stopped
// now instead of at dealloc.
void MovieView::detach() {
  owner_ = nullptr;
  stopSound();
  markForRemoval();
}

void MovieView::dealloc() {
  stopSound();
  qvClear(picture_);
  BaseElement::dealloc();
}

void MovieView::showPicture(const MovieDecoder::Picture& picture) {
  ++picturesShown_;
  // Pictures of one size share a texture; a change of size replaces it.
  if (picture_ && picture_->width == picture.width && picture_->height == picture.height) {
    // Sent to GL at the next draw, on this (the main) thread.
    picture_->setPixels(picture.rgba.data(), picture.width, picture.height, false, true);
    picture_->needsUpload = true;
    return;
  }
  qvClear(picture_);
  picture_ = (new Texture2D())->initWithPixels(picture.rgba.data(), kPixelRGBA8888, picture.width, picture.height, false,
                                               true);
}

void MovieView::queueSound() {
  // Taken even if it will not be heard, so that a silent movie's sound does not pile up in the
  // decoder. At 2.0 s this takes what starts before 2.5 s.
  std::vector<MovieDecoder::Sound> due = decoder_.takeSound(time_ + kSoundLead);
  if (due.empty() || !wantsSound()) return;
  AudioBackend* mixer = AudioBackend::shared();
  for (uint32_t played : mixer->unqueuePlayedBuffers(source_)) mixer->deleteBuffer(played);
  for (const MovieDecoder::Sound& sound : due) {
    const uint32_t buffer = mixer->createBuffer();
    if (!buffer) continue;
    mixer->fillBuffer(buffer, sound.channels == 1 ? AudioBackend::kFormatMono16 : AudioBackend::kFormatStereo16,
                      sound.samples.data(), static_cast<uint32_t>(sound.samples.size() * sizeof(int16_t)), sound.rate);
    mixer->queueBuffer(source_, buffer);
  }
  // Starts the source the first time, and again if it has stopped after running out of buffers.
  if (mixer->sourceState(source_) != AudioBackend::SourceState::kPlaying) mixer->playSource(source_);
}

// A source is made at the first sound, unless the effects are off or there is no mixer.
bool MovieView::wantsSound() {
  if (source_) return true;
  if (soundless_) return false;
  // The answer is remembered, so a refusal holds for the rest of this view's life. When refused,
  // source_ is still 0 and the check below keeps soundless_ true; a source that could not be
  // created ends the same way.
  soundless_ = !owner_->movieSoundAllowed();
  if (!soundless_) source_ = AudioBackend::shared()->createSource(0, 0, 0, 1);
  soundless_ = source_ == 0;
  return !soundless_;
}

void MovieView::stopSound() {
  if (!source_) return;
  AudioBackend* mixer = AudioBackend::shared();
  mixer->stopSource(source_);
  for (uint32_t played : mixer->unqueuePlayedBuffers(source_)) mixer->deleteBuffer(played);
  mixer->deleteSource(source_);
  // Zero marks the source as gone, so the second call, from dealloc after detach, does nothing.
  source_ = 0;
}
