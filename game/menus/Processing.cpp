/*
 * Shows a dark overlay that blocks touches while the game is busy, with a spinner and a waiting
 * text. Requests go through the supervisor, which counts them and creates an overlay for the
 * first; Processing::show attaches it, lists it and starts the fade-in. The last release starts
 * the fade-out, whose end marks the overlay for removal, and dealloc then takes it off the list.
 * The list, not the counter, decides which overlay is current.
 */
#include "game/menus/Processing.h"

#include <vector>

#include "game/media/BusySpinner.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/View.h"

namespace {

// Every overlay alive, oldest first: the newest is the current one. A show during the fade-out
// of an older overlay makes a second one, and the older one's end must not lose the newer.
std::vector<Processing*>& overlays() {
  static std::vector<Processing*> alive;
  return alive;
}

constexpr int32_t kBigFont = 106;
constexpr int32_t kWaitingText = 19;

}  // namespace

Processing* Processing::current() { return overlays().empty() ? nullptr : overlays().back(); }

bool Processing::isShown() { return current() != nullptr; }

void Processing::show(Processing* overlay) {
  if (!overlay) return;
  overlay->parentAnchor = LEFT | TOP;
  if (View* root = View::rootView()) root->getTopmostView()->addChild(overlay);
  overlay->playTimeline(0);
  // Listed before the reference is dropped. With no root view to hold the overlay, release can
  // destroy it at once, and dealloc then finds its entry to erase; in the opposite order a dead
  // pointer would stay in the list.
  overlays().push_back(overlay);
  overlay->release();
}

void Processing::hide() {
  // Only starts the fade-out and leaves the list alone, so isShown() remains true while the
  // overlay fades. With no overlay it does nothing.
  if (Processing* overlay = current()) overlay->playTimeline(1);
}

Processing* Processing::initWithDelegate(ProcessingDelegate* newDelegate) {
  RectangleElement::init();
  setName(U"processing"_qs);
  delegate = newDelegate;
  ownColor = RGBAColor{0, 0, 0, 0};
  setTouchMode(kTouchable, true);
  const Vector screen = ScreenSizeMgr::instance().designSize;
  setSize(screen.x, screen.y);
  ScreenSizeMgr::instance().anchorElement(this, ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight |
                                                    ScreenSizeMgr::kLeft | ScreenSizeMgr::kTop);
  const uint32_t eased = keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE);
  Timeline* showing = Timeline::createWithMaxKeyFrames(3);
  showing->addKeyFrame(0, eased, 0, 0, 0, 0);
  showing->addKeyFrame(0.1f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 0, 0, 0, kShownAlpha);
  // Repeats the colour of the frame before it, so the shade holds at kShownAlpha.
  showing->addKeyFrame(0.1f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 0, 0, 0, kShownAlpha);
  addTimelineAt(showing, 0);
  Timeline* hiding = Timeline::createWithMaxKeyFrames(2);
  hiding->addKeyFrame(0, eased, 0, 0, 0, kShownAlpha);
  hiding->addKeyFrame(0.2f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 0, 0, 0, 0);
  // Only the fade-out reports its end. If the fade-in did too, Krel2Processing::timelineFinished,
  // which does not look at its argument, would remove the overlay as soon as it had appeared.
  hiding->delegate = this;
  addTimelineAt(hiding, 1);
  return this;
}

void Processing::dealloc() {
  std::vector<Processing*>& alive = overlays();
  // Erases this overlay's entry wherever it stands, so an older overlay that ends leaves a newer
  // one current. One that was never shown has no entry, and the loop finds nothing.
  for (auto it = alive.begin(); it != alive.end(); ++it) {
    if (*it == this) {
      alive.erase(it);
      break;
    }
  }
  // Undoes the anchorElement call from initWithDelegate, so the screen manager does not keep a
  // destroyed element.
  ScreenSizeMgr::instance().removeElement(this);
  RectangleElement::dealloc();
}

bool Processing::onTouchDown(float x, float y, int32_t touchIndex) {
  RectangleElement::onTouchDown(x, y, touchIndex);
  // The base class's answer is dropped: returning true claims the touch even where nothing on the
  // overlay wanted it.
  return true;
}

bool Processing::onTouchMove(float x, float y, int32_t touchIndex) {
  RectangleElement::onTouchMove(x, y, touchIndex);
  return true;
}

bool Processing::onTouchUp(float x, float y, int32_t touchIndex) {
  RectangleElement::onTouchUp(x, y, touchIndex);
  // Reported for every touch released on the overlay, including one that the base class has
  // handled.
  if (delegate) delegate->onProcessingTapped();
  return true;
}

// ---- The game's overlay -------------------------------------------------------------------

Processing* Krel2Processing::initWithDelegate(ProcessingDelegate* newDelegate) {
  // Must come first, because it sets the width and height that the container copies.
  Processing::initWithDelegate(newDelegate);
  BaseElement* container = BaseElement::create();
  container->setSize(width, height);
  container->setAnchor(CENTER);
  addChild(container);
  BaseElement* spinner = BusySpinner::create();
  spinner->parentAnchor = LEFT | TOP;
  setPositionToQuadOffset(spinner, makeImageId(kAssets, 1));
  container->addChild(spinner);
  Text* text = Text::createWithFont(kBigFont, gameString(kWaitingText));
  text->setAnchors(CENTER, LEFT | TOP);
  // The text is a child of the spinner, so the centre of quad 0 is measured from the top left
  // corner of quad 1, where the spinner stands.
  const Vector centre = getRelativeQuadPosition(makeImageId(kAssets, 1), LEFT | TOP, makeImageId(kAssets, 0), CENTER);
  text->setPosition(centre.x, centre.y);
  spinner->addChild(text);
  return this;
}

void Krel2Processing::timelineFinished(Timeline*) { markForRemoval(); }

// ---- Supervisor ---------------------------------------------------------------------------

Krel2ProcessingSupervisor& Krel2ProcessingSupervisor::instance() {
  static Krel2ProcessingSupervisor supervisor;
  return supervisor;
}

// Calls must be paired with hide(). After two shows and one hide the counter is 1 and the overlay
// stays; the second hide brings it to 0 and fades it out. A show during that fade finds 0 again
// and creates a new overlay.
void Krel2ProcessingSupervisor::show() {
  if (counter_ == 0) {
    auto* overlay = new Krel2Processing();
    overlay->initWithDelegate(this);
    Processing::show(overlay);
    RoadTrace::line("processing shown");
  }
  ++counter_;
}

void Krel2ProcessingSupervisor::hide() {
  --counter_;
  if (counter_ > 0) return;
  if (counter_ == 0) RoadTrace::line("processing hidden");
  Processing::hide();
  // A hide without a matching show takes the counter to -1; resetting it to 0 lets the next show
  // count as the first again.
  counter_ = 0;
}

// Asks the list of overlays rather than the counter, so it can still be true during the fade-out,
// when the counter is already 0.
bool Krel2ProcessingSupervisor::isShown() const { return Processing::isShown(); }
