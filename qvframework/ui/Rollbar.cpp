/*
 * Keeps a scroll offset, more negative further down the label list, from which both the drawn rows
 * and the value are worked out. Touches move the offset directly and leave a velocity on release;
 * update wraps the offset, applies the velocity, pulls towards the nearest row and damps. The
 * labels and the glass are invisible children, so that draw can place them itself: the labels
 * clipped to the window, the glass on top.
 */
#include "qvframework/ui/Rollbar.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {
constexpr int8_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;
constexpr int8_t kTopRight = BaseElement::RIGHT | BaseElement::TOP;
}  // namespace

int32_t Rollbar::imageId(int32_t quad) { return makeImageId(kImageResource, quad); }

Rollbar* Rollbar::create() {
  auto* rollbar = new Rollbar();
  rollbar->init();
  return qvAutorelease(rollbar);
}

Rollbar* Rollbar::init() {
  BaseElement::init();

  BaseElement* frame = BaseElement::create();
  frame->setAnchors(kTopLeft, kTopLeft);
  Image* left = Image::createWithResIDQuad(imageId(0));
  left->setAnchors(kTopLeft, kTopLeft);
  Image* right = Image::createWithResIDQuad(imageId(0));
  right->setAnchors(kTopRight, kTopRight);
  right->scaleX = -1;
  frame->addChild(left);
  frame->addChild(right);
  frame->setSize(left->width * 2, left->height);
  setSize(frame->width, frame->height);
  addChild(frame);

  glass = Image::createWithResIDQuad(imageId(4));
  glass->setAnchors(kTopLeft, kTopLeft);
  const Vector glassAt = getRelativeQuadOffset(imageId(0), imageId(4));
  glass->setPosition(glassAt.x, glassAt.y);
  glass->visible = false;
  addChild(glass);

  labels.clear();
  for (int set = 0; set < 2; ++set) {
    // Label 0 shows 99, label 99 shows 0 and label 100 shows 99 again, so a move by 100 rows
    // changes nothing on screen.
    for (int32_t n = 99; n >= 0; --n) {
      Text* label = Text::createWithFont(kFont, n > 0 ? QvString::stringWithInt(n) : U"0"_qs);
      if (n == 0) label->color = RGBAColor{1, 1, 1, 0.5f};
      label->visible = false;
      label->setAnchors(CENTER, CENTER);
      labels.push_back(label);
      addChild(label);
    }
  }

  // Without its atlas the reel still works on rows one unit high rather than dividing by zero.
  rowHeight = getQuadSize(imageId(3)).y;
  if (!(rowHeight > 0)) rowHeight = 1;
  // Rows in half the glass, rounded up: a glass 200 high with rows of 40 gives 3.
  visibleRows = static_cast<int32_t>(std::ceil(glass->height * 0.5f / rowHeight));

  offset = -50.0 * rowHeight;
  noDragY_ = -static_cast<double>(ScreenSizeMgr::instance().extendedSize.y);
  lastTouchY = noDragY_;

  const Vector windowAt = getRelativeQuadOffset(imageId(12), imageId(1));
  const Vector windowSize = getQuadSize(imageId(1));
  scissorX = windowAt.x;
  scissorY = windowAt.y;
  scissorWidth = windowSize.x;
  scissorHeight = windowSize.y;

  addIntro();
  return this;
}

// One second from 49 down to 0; touches only once it has stopped.
void Rollbar::addIntro() {
  Timeline* intro = Timeline::createWithMaxKeyFrames(2);
  const KeyFrameCallback nothing = [](float) {};
  const double start = std::trunc(-50.0 * rowHeight);
  const double h = rowHeight;
  intro->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_IMMEDIATE, nothing, nothing, 0));
  // The value runs from 0 to 1 and takes the offset from about -50.25 to -99.25 rows, which
  // getValue reads as 49 and 0; the pull in update then closes the last quarter row.
  intro->addKeyFrame(KeyFrame::makeCallback(
      1.0f, TRANSITION_EASE_IN, [this, start, h](float value) { offset = start - 0.25 * h - 49 * h * value; },
      [this](float) { setTouchMode(kTouchable, true); }, 1.0f));
  setTouchMode(kTouchable, false);
  addTimelineAndPlay(intro);
}

float Rollbar::getScrollRange() const {
  return rowHeight * static_cast<float>(kLabelCount - visibleRows + 1);
}

int32_t Rollbar::getValue() const {
  if (!std::isfinite(offset)) return 0;
  // At an offset of -50 rows this gives -51, so row is 51 and the value 49: the number on label
  // 50, which draw puts at the centre.
  const float rows = static_cast<float>(offset / rowHeight) - 1.0f;
  // Taken modulo 100, so that an offset set from outside and not yet wrapped by an update
  // still names a number of the reel.
  const double k = std::fmod(-static_cast<double>(std::round(rows)), 100.0);
  const int32_t row = static_cast<int32_t>(k < 0 ? k + 100 : k);
  return row != 0 ? 100 - row : 0;
}

void Rollbar::update(float dt) {
  BaseElement::update(dt);
  lastFrameTime = dt;
  const double h = rowHeight;
  const double total = h * static_cast<double>(labels.size());
  // Holds the offset between -150 and -50 rows, away from both ends of the list, by jumping half
  // the list; one update makes at most one jump.
  if (offset > -0.25 * total) {
    offset -= 0.5 * total;
  } else if (offset < -0.75 * total) {
    offset += 0.5 * total;
  }
  previousOffset = offset;

  offset += dt * velocity;
  // The signed distance to the nearest row boundary pulls the reel onto a row.
  double f = offset - h * std::floor(offset / h);
  // With rows of 30 and an offset of -50.3 rows, the remainder 21 becomes -9 and adds 3 to the
  // velocity, back towards -50.
  if (f > h * 0.5) f -= h;
  if (!dragging) velocity += f / -3;
  // A frame of 0.02 seconds keeps 0.9 of the velocity; from 0.06 seconds on the floor of 0.7
  // holds, so a long frame cannot reverse the spin.
  velocity *= std::max(1.0 - 5.0 * dt, static_cast<double>(0.7f));

  const double top = offset + visibleRows * h;
  if (top > 0 && !dragging) offset += dt * (top * -20);
  const double bottom = h * (visibleRows - static_cast<double>(labels.size()) - 1) - offset;
  if (bottom > 0 && !dragging) offset += dt * (bottom * 20);
}

std::vector<DeclaredSwipe> Rollbar::declaredSwipes() const {
  if (!hasTouchMode(kTouchable) || !visible) return {};
  const float middle = drawX + width / 2;
  return {{Vector{middle, drawY + height * 0.75f}, Vector{middle, drawY + height * 0.25f}, "turn the reel"}};
}

bool Rollbar::onTouchDown(float touchX, float touchY, int32_t touchIndex) {
  if (refusesTouch(touchIndex)) return false;
  if (!(x <= touchX && touchX <= x + width && y <= touchY && touchY <= y + height)) return false;
  lastTouchY = touchY;
  dragVelocity = 0;
  velocity = 0;
  dragging = true;
  return true;
}

bool Rollbar::onTouchMove(float, float touchY, int32_t touchIndex) {
  if (refusesTouch(touchIndex) || !dragInProgress()) return false;
  previousTouchY = lastTouchY;
  lastTouchY = touchY;
  const float step = static_cast<float>(touchY - previousTouchY);
  previousOffset = offset;
  offset += step;
  // A move before the first update has no frame time to divide by.
  dragVelocity = lastFrameTime > 0 ? step / lastFrameTime : 0;
  velocity = 0;
  return true;
}

bool Rollbar::onTouchUp(float, float, int32_t touchIndex) {
  if (refusesTouch(touchIndex)) return false;
  dragging = false;
  if (!dragInProgress()) return false;
  // Equal positions mean the finger rested before lifting, so nothing spins on. A tap without a
  // move may find an older previousTouchY here, but its dragVelocity is 0 and so is the result.
  if (previousTouchY == lastTouchY) {
    velocity = 0;
    dragVelocity = 0;
  } else {
    velocity = 2 * dragVelocity;
  }
  lastTouchY = noDragY_;
  return true;
}

void Rollbar::draw() {
  BaseElement::draw();
  // Quads batched so far must go out before the scissor is set, and the labels before it is
  // switched off, or the clip would apply to the wrong ones.
  flushQuadBatch();
  glEnable(GL_SCISSOR_TEST);
  setScissorRect(scissorX, scissorY, scissorWidth, scissorHeight);
  const double h = rowHeight;
  // An offset set from outside may be anything; only a finite one names rows.
  const double rows = std::isfinite(offset) ? std::trunc(offset / h) : 0;
  // The clamp keeps the cast to int32_t in range; that far out no label index fits and no number
  // is drawn.
  const int32_t c = static_cast<int32_t>(std::max(-1e6, std::min(rows, 1e6)));
  const int32_t count = static_cast<int32_t>(labels.size());
  for (int32_t i = -(visibleRows + 1); i <= visibleRows; ++i) {
    const int32_t j = i - c;
    if (j < 0 || j >= count) continue;
    Text* label = labels[static_cast<std::size_t>(j)];
    label->y = static_cast<float>(h * i + (offset - h * c));
    label->draw();
  }
  flushQuadBatch();
  glDisable(GL_SCISSOR_TEST);
  if (glass) glass->draw();
}
