/*
 * Builds a tappable billboard whose screen shows a sliding strip cut to a mask. The board
 * animation becomes the look of a button, and a window put into the animation's "_mask" slot takes
 * the mask, strip and bezel pictures. A timeline moves the strip, while the window's draw decides
 * where it shows: mark the mask, draw the strip, wipe the mark, draw the bezel. Each step relies
 * on the GL state left by the one before.
 */
#include "game/map/SoloAdsElement.h"

#include <GLES2/gl2.h>

#include "game/map/GraphElement.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace {

// The billboard's screen: its three pictures stay hidden from the plain children pass and are
// drawn here, the strip only where the mask marked the stencil buffer. The stencil is left as
// found around the mask: the mask's marks are wiped again after the strip.
class ScreenWindow : public BaseElement {
 public:
  static ScreenWindow* create(Image* mask, Image* strip, Image* bezel) {
    auto* window = new ScreenWindow();
    window->init();
    window->setAnchors(CENTER, CENTER);
    for (Image* picture : {mask, strip, bezel}) {
      picture->setAnchors(CENTER, CENTER);
      picture->visible = false;
      window->addChild(picture);
    }
    window->mask_ = mask, window->strip_ = strip, window->bezel_ = bezel;
    return qvAutorelease(window);
  }

  void draw() override {
    preDraw();
    markStencil(1);
    flushQuadBatch();
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // The mask left its alpha in the frame, so the strip is mixed by it: where that alpha is 0.25,
    // a quarter is strip and three quarters what was there before.
    glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA);
    strip_->draw();
    markStencil(0);
    flushQuadBatch();
    glDisable(GL_STENCIL_TEST);
    GLState::setBlendMode(GLState::kBlendPremultiplied);
    bezel_->draw();
    popOwnTransform();
    popOwnColor();
  }

 private:
  // The mask's shape into the stencil (and the frame's alpha when marking), nothing else drawn.
  void markStencil(GLint value) {
    // Quads queued earlier must be drawn under the old state, or they would go into the stencil
    // too; on the second call this sends out the strip before its stencil test is replaced.
    flushQuadBatch();
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, value, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, value ? GL_TRUE : GL_FALSE);
    GLState::setBlendMode(GLState::kBlendOff);
    mask_->draw();
    // The mask has to leave the batch while colour writes are still off, else it would show on
    // screen.
    flushQuadBatch();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLState::enableBlending();
  }

  Image* mask_ = nullptr;
  Image* strip_ = nullptr;
  Image* bezel_ = nullptr;
};

}  // namespace

SoloAdsElement* SoloAdsElement::create(Vector position, SoloObject* owner) {
  auto* element = new SoloAdsElement();
  element->initWithPos(position, owner);
  return qvAutorelease(element);
}

SoloElement* SoloAdsElement::initWithPos(Vector position, SoloObject* owner) {
  SoloElement::initWithPos(position, owner);
  setName(U"soloAds"_qs);
  const QuadPlace size = quadPlace(kAtlas, kBoardQuad);
  setSize(size.width, size.height);
  FlashAnimation* board = createFilteredElement(kElementFile, false, {kPress, kIdle, kBounce});
  // An empty animation stands in when the element file gives none, so the button still exists;
  // without a "_mask" slot strip_ stays null.
  if (!board) board = FlashAnimation::create();
  board->setTimelineLoopTypeRecursively(kIdle, LOOP_REPLAY);
  button_ = AnimatedButtonEx::createWithAnimationAndExtraTimeline(board, nullptr, kPress, kBounce, kIdle, 0);
  button_->delegate = this;
  button_->setSize(width, height);
  button_->setAnchors(CENTER, CENTER);
  addChild(button_);

  if (BaseElement* slot = board->getChildWithName(U"_mask"_qs)) {
    strip_ = Image::createWithResIDQuad(makeImageId(kAtlas, kStripQuad));
    // The slide runs from 0.2 to -0.3 of the width, half the strip per round: a strip 500 wide
    // goes from 100 to -150. The jump back goes unseen only if both halves of the picture look
    // alike.
    strip_->x = 0.2f * strip_->width;
    Timeline* slide = Timeline::create();
    slide->addKeyFrame(0, keyFrameType(TRACK_POSITION), strip_->x, 0);
    slide->addKeyFrame(kStripSeconds, keyFrameType(TRACK_POSITION), strip_->x - strip_->width / 2, 0);
    slide->loopType = LOOP_REPLAY;
    slide->loopCount = -1;
    strip_->addTimelineAndPlay(slide);
    slot->addChild(ScreenWindow::create(Image::createWithResIDQuad(makeImageId(kAtlas, kMaskQuad)), strip_,
                                        Image::createWithResIDQuad(makeImageId(kAtlas, kBezelQuad))));
  }
  board->setAnchors(CENTER, CENTER);
  board->playTimeline(kIdle);
  return this;
}
