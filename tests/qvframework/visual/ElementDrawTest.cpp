/*
 * Draws small element trees and checks the transforms, colours and blend calls in force while
 * their content is drawn. Snapshot is the probe: its draw() copies the render state between
 * preDraw() and postDraw(), and the tests compare that copy with values worked out by hand. Many
 * tests end by checking that the matrix and colour stacks are back at their base depth. The last
 * test compares computed bounding boxes with the corners as they were drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

// Keeps the render state it finds while drawing its content.
class Snapshot : public BaseElement {
 public:
  // The result is autoreleased, with or without a parent.
  static Snapshot* create(BaseElement* parent = nullptr) {
    auto* e = new Snapshot();
    e->init();
    if (parent) parent->addChild(e);
    return qvAutorelease(e);
  }
  void draw() override {
    preDraw();
    ++draws;
    // Read between preDraw() and postDraw(), because the element's own transform and colour are in
    // force only there.
    matrix = RenderStateStack::getTopMatrix();
    seenColor = RenderStateStack::getColor();
    // Only the blend test sets a recorder; without one the blend fields keep their defaults.
    if (recorder) {
      factors = recorder->factors;
      blending = recorder->blendingEnabled;
    }
    postDraw();
  }

  int draws = 0;
  Matrix3x3 matrix;
  RGBAColor seenColor;
  GLState::Recorder* recorder = nullptr;
  GLState::BlendFactors factors;
  bool blending = false;
};

class ElementDrawTest : public VisualTest {
 protected:
  // Depth 1 is the base entry of each stack; anything deeper is a push without its pop.
  void expectBalanced() {
    EXPECT_EQ(RenderStateStack::matrixDepth(), 1u);
    EXPECT_EQ(RenderStateStack::colorDepth(), 1u);
  }
};

// x and y are parameters by value because transformPoint changes them in place.
Vector mapped(const Matrix3x3& m, float x, float y) {
  m.transformPoint(x, y);
  return {x, y};
}

// The nine values are stored column by column: the translation is at indexes 6 and 7.
void expectMatrix(const Matrix3x3& m, const float (&expected)[9]) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], expected[i], 1e-4) << "m" << i;
}

TEST_F(ElementDrawTest, RotationTurnsAboutThePivot) {
  Snapshot* e = Snapshot::create();
  e->setPosition(10, 20);
  e->setSize(100, 50);
  e->rotation = 90;
  e->draw();
  // The pivot is the centre, (10 + 50, 20 + 25) = (60, 45). A quarter turn maps (x, y) to (105 -
  // y, x - 15), which leaves that point where it is.
  expectMatrix(e->matrix, {0, 1, 0, -1, 0, 0, 105, -15, 1});
  const Vector pivot = mapped(e->matrix, 60, 45);
  EXPECT_NEAR(pivot.x, 60, 1e-4);
  EXPECT_NEAR(pivot.y, 45, 1e-4);
  expectBalanced();
}

TEST_F(ElementDrawTest, TranslationIsScaledAndRotatedWithTheElement) {
  Snapshot* e = Snapshot::create();
  e->setTranslate(5, 7);
  e->setScale(2, 3);
  e->rotation = 30;
  e->draw();
  // Pivot at the origin: the point goes through translate, scale, then rotation.
  const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
  // The origin is translated to (5, 7), scaled to (10, 21), then turned by 30 degrees. Translating
  // last would leave 5 and 7 unscaled.
  const Vector p = mapped(e->matrix, 0, 0);
  EXPECT_NEAR(p.x, 10 * c - 21 * s, 1e-4);
  EXPECT_NEAR(p.y, 10 * s + 21 * c, 1e-4);

  Snapshot* plain = Snapshot::create();
  plain->setPosition(50, 60);
  plain->draw();
  // The position does not appear in the matrix: it is part of the coordinates the element draws
  // at.
  expectMatrix(plain->matrix, {1, 0, 0, 0, 1, 0, 0, 0, 1});  // untransformed: nothing pushed
  expectBalanced();
}

TEST_F(ElementDrawTest, SkewTurnsEachAxis) {
  Snapshot* e = Snapshot::create();
  e->skewX = 45;
  e->skewY = 30;
  e->draw();
  const Vector down = mapped(e->matrix, 0, 10);
  // Each axis turns and keeps its length, unlike a shear: (0, 10) becomes (-10 sin 45, 10 cos 45),
  // and (10, 0) below becomes (10 cos 30, 10 sin 30).
  EXPECT_NEAR(down.x, -7.0711f, 1e-3);
  EXPECT_NEAR(down.y, 7.0711f, 1e-3);
  const Vector right = mapped(e->matrix, 10, 0);
  EXPECT_NEAR(right.x, 8.6603f, 1e-3);
  EXPECT_NEAR(right.y, 5, 1e-3);
}

TEST_F(ElementDrawTest, NestedTransformsComposeUnlessTheParentKeepsThemToItself) {
  BaseElement* parent = element(100, 100, 200, 200);
  parent->setScale(2);  // about its centre (200, 200)
  Snapshot* child = Snapshot::create(parent);
  child->setSize(10, 10);
  child->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  child->rotation = 90;
  child->setRotationCenterByAnchor(BaseElement::LEFT | BaseElement::TOP);  // turn about its own top-left
  child->setTouchMode(BaseElement::kOwnTouchNeedsHit, true);
  parent->draw();
  // The child's corner (100, 100) is its pivot, then scaled about (200, 200) by the parent.
  Vector corner = mapped(child->worldMatrix, 100, 100);
  // The parent doubles the distance from its centre: 200 + (100 - 200) x 2 = 0.
  EXPECT_NEAR(corner.x, 0, 1e-3);
  EXPECT_NEAR(corner.y, 0, 1e-3);
  Vector far = mapped(child->worldMatrix, 110, 100);  // turned to point down, doubled
  // The child's own turn takes (110, 100) to (100, 110) first, and the parent's scaling then gives
  // (0, 20).
  EXPECT_NEAR(far.x, 0, 1e-3);
  EXPECT_NEAR(far.y, 20, 1e-3);
  expectBalanced();

  // The child loses the scaling but keeps its own turn, so the point stays at (100, 110).
  parent->passTransformationsToChildren = false;
  parent->draw();
  far = mapped(child->worldMatrix, 110, 100);
  EXPECT_NEAR(far.x, 100, 1e-3);
  EXPECT_NEAR(far.y, 110, 1e-3);
  expectBalanced();
}

TEST_F(ElementDrawTest, ColourIsMultipliedDownTheTree) {
  BaseElement* parent = element(0, 0, 10, 10);
  parent->color = {1, 0.5f, 1, 0.5f};
  Snapshot* child = Snapshot::create(parent);
  Snapshot* hidden = Snapshot::create(parent);
  hidden->visible = false;

  parent->draw();
  EXPECT_FLOAT_EQ(child->seenColor.r, 0.5f);  // premultiplied by the parent's alpha
  // Green is 0.5 x 0.5 = 0.25. With premultiplying off, the next draw gives 0.5.
  EXPECT_FLOAT_EQ(child->seenColor.g, 0.25f);
  EXPECT_FLOAT_EQ(child->seenColor.a, 0.5f);
  EXPECT_EQ(hidden->draws, 0);

  parent->premultiplyColor = false;
  parent->draw();
  EXPECT_FLOAT_EQ(child->seenColor.r, 1);
  EXPECT_FLOAT_EQ(child->seenColor.g, 0.5f);

  parent->passColorToChildren = false;
  parent->draw();
  // Now the child sees only its own colour, which is white and opaque by default.
  EXPECT_FLOAT_EQ(child->seenColor.g, 1);
  EXPECT_FLOAT_EQ(child->seenColor.a, 1);
  expectBalanced();
}

TEST_F(ElementDrawTest, BlendModesAreSetAroundTheSubtreeAndRestored) {
  using Call = GLState::Recorder::Call;
  // The premultiplied mode is the blend that the recorder is expected to start a frame with.
  const GLState::BlendFactors frame = GLState::factorsOfMode(GLState::kBlendPremultiplied);
  const GLState::BlendFactors additive = GLState::factorsOfMode(GLState::kBlendAdditive);
  BaseElement* parent = element(0, 0, 10, 10);
  Snapshot* child = Snapshot::create(parent);
  child->recorder = &gl;

  parent->draw();  // inherit: GL left alone
  EXPECT_TRUE(gl.calls.empty());

  parent->blendMode = GLState::kBlendAdditive;
  parent->draw();
  EXPECT_EQ(child->factors.source, additive.source);
  EXPECT_EQ(child->factors.destination, additive.destination);
  // One call sets the element's blend and one restores the frame's.
  ASSERT_EQ(gl.calls.size(), 2u);
  EXPECT_EQ(gl.calls[1].kind, Call::kBlendFunc);
  EXPECT_EQ(gl.calls[1].factors.source, frame.source);  // the frame's blend is back
  EXPECT_EQ(gl.calls[1].factors.destination, frame.destination);

  gl.calls.clear();
  parent->blendMode = GLState::kBlendOff;
  parent->draw();
  EXPECT_FALSE(child->blending);
  ASSERT_EQ(gl.calls.size(), 3u);
  // Blending is switched off before the subtree; afterwards it is enabled again and the factors
  // are set once more.
  EXPECT_EQ(gl.calls[0].kind, Call::kDisable);
  EXPECT_EQ(gl.calls[1].kind, Call::kEnable);
  EXPECT_EQ(gl.calls[2].kind, Call::kBlendFunc);
  EXPECT_TRUE(gl.blendingEnabled);

  // Factors that match no mode are put back all the same: the element's own never leak out.
  gl.factors = {12345, 678};
  parent->blendMode = GLState::kBlendAdditive;
  parent->draw();
  EXPECT_EQ(child->factors.source, additive.source);
  EXPECT_EQ(gl.factors.source, 12345u);
  EXPECT_EQ(gl.factors.destination, 678u);
  expectBalanced();
}

// The smallest upright box around the four drawn corners. It relies on worldMatrix, drawX and
// drawY, so the element must have been drawn with its present values.
ElementRect boxOfDrawnCorners(const BaseElement* e) {
  const Vector corners[4] = {mapped(e->worldMatrix, e->drawX, e->drawY),
                             mapped(e->worldMatrix, e->drawX + e->width, e->drawY),
                             mapped(e->worldMatrix, e->drawX + e->width, e->drawY + e->height),
                             mapped(e->worldMatrix, e->drawX, e->drawY + e->height)};
  float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const Vector& c : corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  return {left, top, right - left, bottom - top};
}

TEST_F(ElementDrawTest, BoundingRectTurnsLikeTheDrawing) {
  BaseElement* e = element(10, 20, 100, 50);
  // Nothing has been drawn yet, so the draw position has to be worked out before the box is read.
  e->calculateDrawPosition(false);
  ElementRect rect = e->getBoundingRect();
  EXPECT_FLOAT_EQ(rect.x, 10);
  EXPECT_FLOAT_EQ(rect.width, 100);

  e->rotation = 90;
  rect = e->getBoundingRect();
  // A quarter turn about the centre (60, 45) swaps the sides: 60 - 25 = 35 and 45 - 50 = -5.
  EXPECT_NEAR(rect.x, 35, 0.5);
  EXPECT_NEAR(rect.y, -5, 0.5);
  EXPECT_NEAR(rect.width, 50, 0.5);
  EXPECT_NEAR(rect.height, 100, 0.5);

  // About an off-centre pivot the sense of the turn matters.
  for (float angle : {30.0f, -50.0f, 200.0f}) {
    SCOPED_TRACE(angle);
    e->rotation = angle;
    // About its centre a rectangle has the same box for a turn either way, so a wrong sign would
    // go unnoticed there.
    e->setRotationCenter(50, 25);
    e->setTouchMode(BaseElement::kOwnTouchNeedsHit, true);
    // Must come before boxOfDrawnCorners, which reads the matrix that belongs to this angle.
    e->draw();
    const ElementRect drawn = boxOfDrawnCorners(e);
    rect = e->getBoundingRect();
    EXPECT_NEAR(rect.x, drawn.x, 1.0);
    EXPECT_NEAR(rect.y, drawn.y, 1.0);
    EXPECT_NEAR(rect.width, drawn.width, 1.0);
    EXPECT_NEAR(rect.height, drawn.height, 1.0);
  }
}

}  // namespace
