#include "game/level/objects/StencilCandySkins.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "game/level/objects/Candy.h"
#include "game/level/objects/ElementFiles.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kFlareTimeline = 1;
constexpr uint8_t kAdditiveBlend = 3;  // one, one
constexpr float kSimplifiedScale = 0.846f;

// Which child is which.
enum ClassicPart { kBall = 0, kShine, kFlare, kWrapper, kSecondShine, kMask, kFrame, kClassicParts };
enum MarmeladePart { kJelly = 0, kSugar, kGlossMask, kGloss, kMarmeladeWrapper };

Image* centredImage(int32_t quad, float scale) {
  Image* image = Image::createWithResIDQuad(makeImageId(CandyElement::kCandiesImage, quad));
  image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  image->setScale(scale, scale);
  return image;
}

// A centred container of the given size.
BaseElement* holder(float width, float height) {
  BaseElement* container = BaseElement::create();
  container->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  container->width = width;
  container->height = height;
  return container;
}

// A container of the image's size holding it centred.
BaseElement* holding(BaseElement* image) {
  BaseElement* container = holder(image->width, image->height);
  container->addChild(image);
  return container;
}

void stencilTest(GLenum function, GLint reference, GLuint mask, GLenum pass) {
  flushQuadBatch();
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(function, reference, mask);
  glStencilOp(GL_KEEP, GL_KEEP, pass);
}

void stencilOff() {
  flushQuadBatch();
  glDisable(GL_STENCIL_TEST);
}

void colourWrites(bool rgb, bool alpha) {
  flushQuadBatch();
  glColorMask(rgb, rgb, rgb, alpha);
}

}  // namespace

void ClassicCandyElement::build() {
  ballImage = centredImage(0, kScale);
  shineImage = centredImage(1, kScale);
  secondShineImage = centredImage(15, kScale);
  BaseElement* ball = holding(ballImage);
  BaseElement* flare = holder(ball->width, ball->height);
  if (BaseElement* effects = ElementFiles::treeWithTimeline(kCandyEffects, kFlareTimeline, 1)) {
    effects->setAnchors(CENTER, CENTER);
    if (BaseElement* glint = effects->getChildWithName(U"flare_fx"_qs)) glint->blendMode = kAdditiveBlend;
    effects->playTimeline(kFlareTimeline);
    flare->addChild(effects);
  }
  Image* mask = Image::createWithResIDQuad(makeImageId(kCandiesImage, 2));
  mask->setAnchors(CENTER, CENTER);
  // Only the disc marks the stencil, not the clear corners of its quad.
  mask->masked = true;
  BaseElement* frame = holder(ball->width, ball->height);
  frame->visible = false;
  BaseElement* made[kClassicParts] = {ball,  holding(shineImage), flare, centredImage(14, 1.0f), holding(secondShineImage),
                                      mask, frame};
  for (int32_t i = 0; i < kClassicParts; ++i) {
    parts[i] = made[i];
    parts[i]->setAnchors(CENTER, CENTER);
    parts[i]->setScale(kScale, kScale);
    addChild(parts[i]);
  }
  width = ball->width;
  height = ball->height;
  simplified = centredImage(16, kSimplifiedScale);
  simplified->visible = false;
  addChild(simplified);
}

void ClassicCandyElement::applyScreenPosition() {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const Vector size = screen.designSize;
  const Vector at = owner ? owner->getReferencePoint() : Vector{size.x / 2, size.y / 2};
  // The skin turns with the candy's view.
  float turned = 0.0f;
  for (const BaseElement* e = this; e; e = e->parent) turned += e->rotation;
  const auto slide = [](float share) { return std::clamp(share * 2.0f * kShineShift - kShineShift, -kShineShift, kShineShift); };
  // The slide is in screen pixels whatever the skin's enlargement.
  const float unit = scaleX != 0.0f ? 1.0f / std::fabs(scaleX) : 1.0f;
  const float c = size.x > 0 ? unit * slide(at.x / size.x) : 0.0f;
  const float e = size.y > 0 ? unit * slide(at.y / size.y) : 0.0f;
  for (BaseElement* image : {ballImage, secondShineImage, shineImage}) image->setPosition(c, e);
  const float g = size.x > 0 ? std::clamp(at.x / size.x * 2.0f * kShineTurn - kShineTurn, -kShineTurn, kShineTurn) : 0.0f;
  secondShineImage->rotation = -g;
  shineImage->rotation = turned;
  // The frame looks at the screen's centre; the parts under it stand upright in the scene.
  const Vector centre{size.x / 2, size.y / 2};
  const Vector toCentre = centre - at;
  const float towards = std::atan2(toCentre.y, toCentre.x) * 180.0f / 3.14159265f;
  parts[kFrame]->rotation = towards - turned;
  for (int32_t i = kBall; i <= kMask; ++i) parts[i]->rotation = -turned - parts[kFrame]->rotation;
  // Narrower the farther from the centre: 0.92 in the middle down to 0.874 half a diagonal away.
  const float halfDiagonal = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
  const float k = 0.050000012f / halfDiagonal;
  const float distance = std::sqrt(toCentre.x * toCentre.x + toCentre.y * toCentre.y);
  const float t = k * (halfDiagonal - distance) + 0.95f;
  parts[kFrame]->scaleX = t <= 0.95f ? 0.874f : t < 1.0f ? kScale * t : kScale;
}

void ClassicCandyElement::draw() {
  if (drawsSimplified()) {
    drawSimplifiedPicture();
    return;
  }
  applyScreenPosition();
  preDraw();
  BaseElement* frame = parts[kFrame];
  frame->preDraw();
  // The disc writes the mask, unseen; the ball, its shine and the flare show only inside it.
  stencilTest(GL_ALWAYS, 1, 0xFF, GL_REPLACE);
  colourWrites(false, false);
  drawOnly({kMask});
  colourWrites(true, true);
  stencilTest(GL_EQUAL, 1, 0xFF, GL_KEEP);
  drawOnly({kBall, kShine, kFlare});
  stencilOff();
  drawOnly({kWrapper, kSecondShine});
  frame->postDraw();  // it has no children: this takes its transform and colour off again
  popOwnTransform();
  popOwnColor();
}

void MarmeladeCandyElement::build() {
  CandyElement::build();
  // The jelly and the soft mask mark the stencil with their shapes, not their whole quads.
  for (int32_t part : {kJelly, kGlossMask}) {
    if (auto* image = dynamic_cast<Image*>(getChild(part))) image->masked = true;
  }
}

void MarmeladeCandyElement::draw() {
  if (drawsSimplified()) {
    drawSimplifiedPicture();
    return;
  }
  preDraw();
  // The jelly marks bit 1; the sugar shows only on it.
  stencilTest(GL_ALWAYS, 1, 1, GL_REPLACE);
  drawOnly({kJelly});
  stencilTest(GL_EQUAL, 1, 1, GL_KEEP);
  drawOnly({kSugar});
  // The soft mask goes into the frame's alpha (and marks bit 2); the gloss shows through it.
  stencilTest(GL_ALWAYS, 2, 2, GL_REPLACE);
  colourWrites(false, true);
  glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
  drawOnly({kGlossMask});
  colourWrites(true, true);
  stencilTest(GL_EQUAL, 2, 2, GL_KEEP);
  glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA);
  drawOnly({kGloss});
  flushQuadBatch();
  GLState::setBlendMode(GLState::kBlendPremultiplied);
  stencilOff();
  drawOnly({kMarmeladeWrapper});
  popOwnTransform();
  popOwnColor();
}
