/*
 * Builds a dialog around a centred content element and drives it through two scale timelines that
 * report back to it. An initialiser must run first, since it creates the content and both
 * timelines. The end of the show timeline opens the children to touches; button 0 starts the hide
 * timeline, whose end tells the delegate, drops it and marks the popup for removal. The flag
 * inTransition ties these steps to the touch handlers.
 */
#include "qvframework/ui/Popup.h"

#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/TiledImages.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/View.h"

Popup* Popup::create() { return qvAutorelease(new Popup()); }

// ---- Initialisers -----------------------------------------------------------------------

void Popup::initCommon(Vector size) {
  setSize(size.x, size.y);
  setAnchor(CENTER);
  BaseElement* content = BaseElement::create();
  content->setSize(size.x, size.y);
  content->setAnchor(CENTER);
  // Has to be the first child added, because getContent returns child 0; the frame pieces
  // therefore go in after initCommon.
  addChild(content);
  createShowTimeline();
  createHideTimeline();
  modal = true;
  inTransition = true;
}

Popup* Popup::initWithSize(Vector size) {
  BaseElement::init();
  initCommon(size);
  return this;
}

Popup* Popup::initWithQuadSize(int32_t imageId) {
  BaseElement::init();
  Vector size{0, 0};
  const Texture2D* texture = textureOfResource(imageResourceId(imageId));
  const int32_t quad = imageQuadIndex(imageId);
  if (texture && quad < texture->quadsCount) {
    const QuadRect& rect = texture->quadRects[static_cast<std::size_t>(quad)];
    size = {rect.width, rect.height};
  }
  initCommon(size);
  return this;
}

Popup* Popup::initWithFrameImages(int32_t topImageId, int32_t middleImageId, int32_t bottomImageId, float frameHeight) {
  BaseElement::init();
  Image* top = Image::createWithResIDQuad(topImageId);
  TiledImage* middle = TiledImage::createWithResIDQuad(middleImageId, false);
  Image* bottom = Image::createWithResIDQuad(bottomImageId);
  initCommon({middle->width, frameHeight});
  top->setAnchor(TOP | HCENTER);
  addChild(top);
  bottom->setAnchor(BOTTOM | HCENTER);
  addChild(bottom);
  middle->y = top->height;
  // The middle piece takes what the ends leave: with a frame height of 300, a top of 40 and a
  // bottom of 60 it starts at y 40 and is 200 high.
  middle->height = height - (top->height + bottom->height);
  middle->setAnchor(TOP | HCENTER);
  addChild(middle);
  return this;
}

// ---- Timelines --------------------------------------------------------------------------

void Popup::createShowTimeline() {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(4);
  timeline->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE, TRANSITION_LINEAR), 0, 0);
  // Each time counts from the key frame before: 0.3 + 0.1 + 0.2 = 0.6 seconds, which kShowDuration
  // repeats and has to match. The box overshoots to 1.1 in width, shrinks to 0.9 and settles at
  // full size.
  timeline->addKeyFrame(0.3f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1.1f, 1.0f);
  timeline->addKeyFrame(0.1f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 0.9f, 0.9f);
  timeline->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1.0f, 1.0f);
  timeline->delegate = this;
  addTimelineAt(timeline, showTimelineIndex);
}

void Popup::createHideTimeline() {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1.0f, 1.0f);
  timeline->addKeyFrame(0.3f, keyFrameType(TRACK_SCALE, TRANSITION_LINEAR), 0, 0);
  timeline->delegate = this;
  addTimelineAt(timeline, hideTimelineIndex);
}

void Popup::playShowTimeline() {
  if (showTimelineIndex < timelinesCount()) playTimeline(showTimelineIndex);
}

void Popup::playHideTimeline() {
  if (hideTimelineIndex < timelinesCount()) playTimeline(hideTimelineIndex);
}

bool Popup::timelineExistsAndPlays(int32_t index) const {
  const Timeline* timeline = index < timelinesCount() ? getTimeline(index) : nullptr;
  return timeline && timeline->state == TIMELINE_PLAYING;
}

void Popup::timelineFinished(Timeline* timeline) {
  BaseElement* owner = timeline ? timeline->owner : nullptr;
  // The finished timeline is told apart by pointer: only the one at hideTimelineIndex closes the
  // popup, and any other, a null one included, merely ends the transition.
  const bool hidden = owner && hideTimelineIndex < owner->timelinesCount() && owner->getTimeline(hideTimelineIndex) == timeline;
  if (!hidden) {
    inTransition = false;
    return;
  }
  // The delegate may release the popup; it stays whole until the flag is set.
  QvRef<Popup> keepAlive(this);
  traceClosed();
  if (delegate) {
    delegate->popupClosed(this);
    delegate = nullptr;
  }
  markForRemoval();
}

// ---- Opening and closing ----------------------------------------------------------------

void Popup::show() {
  if (timelineExistsAndPlays(showTimelineIndex)) return;
  RoadTrace::popupShown(roadName());
  inTransition = true;
  playShowTimeline();
}

void Popup::hide() {
  // Closing again during the hide animation must not restart it.
  if (timelineExistsAndPlays(hideTimelineIndex)) return;
  inTransition = true;
  playHideTimeline();
}

void Popup::closeAtOnce() {
  // The delegate is not told on this path, unlike at the end of the hide animation.
  setEnabled(false);
  traceClosed();
}

void Popup::traceClosed() {
  if (closeTraced) return;
  closeTraced = true;
  RoadTrace::popupClosed(roadName(), lastButtonId);
}

void Popup::showInCurrentView() {
  View* root = View::rootView();
  if (!root) return;
  root->getTopmostView()->addChild(this);
  RoadTrace::popupShown(roadName());
  // inTransition is not set here: it still holds from the initialiser, so the children stay closed
  // to touches until the show animation ends.
  playShowTimeline();
}

void Popup::onButtonPressed(int32_t buttonId) {
  if (timelineExistsAndPlays(showTimelineIndex)) return;
  QvRef<Popup> keepAlive(this);
  // Stored before hide, so that traceClosed can name the button when the animation ends.
  lastButtonId = buttonId;
  if (buttonId != 0) {
    if (delegate) delegate->popupCustomButtonPressed(this, buttonId);
    return;
  }
  if (delegate) delegate->popupClosePressed(this);
  hide();
}

std::string Popup::roadName() const { return name ? name->toStdString() : "Popup"; }

// ---- Input ------------------------------------------------------------------------------

bool Popup::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event != QV_BASE_BUTTON_BACK) return false;
  if (backKeyMode == kBackKeyCloses) {
    // The key counts as handled even when onButtonPressed drops the press during the show
    // animation.
    onButtonPressed(0);
    return true;
  }
  return backKeyMode == kBackKeySwallowed;
}

bool Popup::onTouchDown(float x, float y, int32_t touchIndex) {
  // During a transition the short circuit keeps the touch from the children; a modal popup still
  // reports it as handled, while a non-modal one returns false.
  const bool handled = !inTransition && BaseElement::onTouchDown(x, y, touchIndex);
  return handled || modal;
}

bool Popup::onTouchUp(float x, float y, int32_t touchIndex) {
  const bool handled = !inTransition && BaseElement::onTouchUp(x, y, touchIndex);
  return handled || modal;
}

bool Popup::onTouchMove(float x, float y, int32_t touchIndex) {
  const bool handled = !inTransition && BaseElement::onTouchMove(x, y, touchIndex);
  return handled || modal;
}
