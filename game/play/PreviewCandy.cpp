/*
 * Builds candy pictures that live without a physics world. PreviewCandy sets up one skin on a
 * worldless candy; PreviewCandyElement hangs such a candy in the "_sweets" part of a looping frame
 * animation. A new number keeps the frame and swaps the candy alone, through rebuild() and
 * addCandy().
 */
#include "game/play/PreviewCandy.h"

#include <GLES2/gl2.h>

#include "game/level/objects/CandyElement.h"
#include "game/ads/Edition.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {
constexpr int32_t kFirstSkinNumber = 4;
}  // namespace

// ---- PreviewCandy -----------------------------------------------------------------------------

PreviewCandy* PreviewCandy::create() { return qvAutorelease(new PreviewCandy()); }

PreviewCandy* PreviewCandy::initWithSkin(int32_t skinNumber) {
  // Number 4 gives index 0 and 9 gives 5; a number outside the skin range ends here, before the
  // candy is set up.
  const int32_t index = skinNumber - kFirstSkinNumber;
  if (index < 0 || index >= CandyElement::kSkinCount) return nullptr;
  if (!initWithWorld(nullptr, 0, 0)) return nullptr;
  kind = kCandy;
  skinIndex = index;
  skin = CandyElement::create(index, this);
  skin->setAnchors(CENTER, CENTER);
  setAnchors(CENTER, CENTER);
  setView(skin);
  return this;
}

void PreviewCandy::update(float dt) { BaseElement::update(dt); }

void PreviewCandy::draw() {
  // The classic and marmelade skins mark the stencil buffer with their parts.
  flushQuadBatch();
  // Marks left by an earlier draw would otherwise affect this one; the batch is flushed first so
  // that waiting quads still meet the old stencil.
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  drawSimplified(true);
}

Vector PreviewCandy::getReferencePoint() const {
  const Vector screen = ScreenSizeMgr::instance().designSize;
  return {screen.x / 2 - 1, screen.y / 2 - 1};
}

// ---- PreviewCandyElement ----------------------------------------------------------------------

PreviewCandyElement* PreviewCandyElement::create() { return qvAutorelease(new PreviewCandyElement()); }

PreviewCandyElement* PreviewCandyElement::initWithSkin(int32_t skinNumber) {
  initWithKind(kCandySkin, skinNumber);
  const bool paid = isPaidBuild();
  frame = paid ? createElementKeepingChildren(kPaidFrameFile, {kPaidFrameChild})
               : createElementKeepingChildren(kFrameFile, {0});
  // Without a frame there is no holder either, so no candy is made and the element stays empty.
  if (!frame) return this;
  const int32_t bob = paid ? kPaidFrameTimeline : kFrameTimeline;
  setSize(frame->width, frame->height);
  frame->showTimelineStart(bob);
  frame->setTimelineLoopTypeRecursively(bob, LOOP_REPLAY);
  frame->setAnchors(CENTER, CENTER);
  addChild(frame);
  addCandy();
  frame->playTimeline(bob);
  return this;
}

void PreviewCandyElement::addCandy() {
  BaseElement* holder = frame ? frame->getChildWithName(U"_sweets"_qs) : nullptr;
  candy = holder ? PreviewCandy::create()->initWithSkin(getNumber()) : nullptr;
  if (!candy) return;
  // The skin runs its own timelines; the frame's bob is not for them.
  candy->ignoreParentTimelineCommands = true;
  holder->addChild(candy);
}

void PreviewCandyElement::rebuild() {
  // The old candy is disabled and marked before addCandy() overwrites the pointer to it, with null
  // for an unknown skin.
  if (candy) {
    candy->setEnabled(false);
    candy->markForRemoval();
  }
  addCandy();
}
