// Particle systems and the rectangle and circle elements drawn on a headless GLES 2.0 context:
// pixels read back, and a particle system of 1,000 particles goes out in a single draw call.
#include <gtest/gtest.h>

#include <vector>

#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Particles.h"
#include "qvframework/visual/ParticlesBaseElement.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "tests/support/GLTestContext.h"

namespace {

using Pixel = GLTestContext::Pixel;
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// Geometry here is worked out by hand: a shape's centre and size give its edges, and the checks
// read pixels a little inside and a little outside them. Positions are used directly as pixel
// coordinates, so changing a size or position means recomputing the points below it.
class ParticlesAndPrimitivesGLTest : public GLEngineTest {
 protected:
  // An opaque white 8 x 8 texture with one quad covering it.
  static Texture2D* whiteTexture() {
    // 8 x 8 pixels of four bytes, all 255. White leaves a particle's own colour unchanged when the
    // two are multiplied, so the pixel read back is the particle colour.
    static const std::vector<uint8_t> white(8 * 8 * 4, 255);
    auto* texture = qvAutorelease((new Texture2D())->initWithPixels(white.data(), kPixelRGBA8888, 8, 8, false, true));
    texture->setQuadsCount(1);
    texture->setQuad(QuadRect{0, 0, 8, 8}, 0);
    return texture;
  }

  // Still particles of 32 x 32 units at a point, in one colour.
  static Particles* stillParticles(int32_t capacity, Vector at, RGBAColor color) {
    auto* system = qvAutorelease(new Particles());
    system->initWithTexture(whiteTexture(), capacity);
    system->sourcePosition = at;
    // Ten seconds outlasts the single short update these tests run, so no particle dies before it
    // is drawn.
    system->life = 10;
    // Scale 4 on the 8 x 8 quad gives the 32 x 32 units.
    system->startScale = {4, 4};
    // Equal start and end colours keep the colour constant whatever the particle's age.
    system->startColor = system->endColor = color;
    return system;
  }

  // Whether any pixel within one of (x, y) is near the colour (lines may fall either side).
  bool nearby(int32_t x, int32_t y, const Pixel& expected) const {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        if (pixelNear(gl.pixelAt(x + dx, y + dy), expected)) return true;
      }
    }
    return false;
  }
};

TEST_F(ParticlesAndPrimitivesGLTest, ParticlesDrawTheirQuadsInTheirColours) {
  KREL2_REQUIRE_GL(gl);
  for (bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "quad batch" : "coloured call");
    gl.beginFrame();
    // Centred on (100, 100) and 32 wide, the particle covers 84 to 116 on both axes: 86 falls
    // inside, 120 and 80 outside.
    Particles* red = stillParticles(4, {100, 100}, {1, 0, 0, 1});
    red->batched = batched;
    red->startSystemWithParticles(1);
    // A zero time step neither moves nor ages the particle, so the edges stay exactly where they
    // were computed.
    red->update(0);
    red->draw();
    EXPECT_TRUE(pixelNear(gl.pixelAt(100, 100), batched ? kWhite : kRed));  // the batch draws in the current colour
    EXPECT_TRUE(pixelNear(gl.pixelAt(86, 86), batched ? kWhite : kRed));
    EXPECT_TRUE(pixelNear(gl.pixelAt(120, 100), kBlack));
    EXPECT_TRUE(pixelNear(gl.pixelAt(100, 80), kBlack));
  }
}

TEST_F(ParticlesAndPrimitivesGLTest, ARotatedParticleTurnsAboutItsCentre) {
  KREL2_REQUIRE_GL(gl);
  Particles* green = stillParticles(1, {200, 200}, {0, 1, 0, 1});
  green->startScale = {8, 1};  // 64 x 8, turned upright
  // Upright, the quad covers x 196 to 204 and y 168 to 232. Without the turn the results would
  // swap: (230, 200) would be green, and (200, 170) and (200, 229) black.
  green->startRotation = 90;
  green->startSystemWithParticles(1);
  green->update(0);
  green->draw();
  EXPECT_TRUE(pixelNear(gl.pixelAt(200, 170), kGreen));
  EXPECT_TRUE(pixelNear(gl.pixelAt(200, 229), kGreen));
  EXPECT_TRUE(pixelNear(gl.pixelAt(230, 200), kBlack));
}

TEST_F(ParticlesAndPrimitivesGLTest, AThousandParticlesAreOneDrawCall) {
  KREL2_REQUIRE_GL(gl);
  QvF::Random::seed(3);
  for (bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "quad batch" : "coloured call");
    Particles* system = stillParticles(1000, {320, 480}, {1, 1, 1, 1});
    // Spreads the particles widely around the middle, so the single call is not owed to quads
    // sharing one place.
    system->positionVariance = {300, 400};
    system->startScale = {0.5f, 0.5f};
    system->batched = batched;
    system->startSystemWithParticles(1000);
    system->update(1.0f / 60);
    // The draw figures below mean something only if all 1,000 particles are still alive.
    ASSERT_EQ(system->particleCount, 1000);
    gl.beginFrame();
    // Reset after beginFrame and just before draw, so that the counters hold the system's own
    // drawing alone.
    DrawStats::reset();
    system->draw();
    EXPECT_EQ(DrawStats::current().drawCalls, 1);
    // Two triangles for each quad: 1,000 x 6 vertices.
    EXPECT_EQ(DrawStats::current().verticesDrawn, 6000);
  }
}

TEST_F(ParticlesAndPrimitivesGLTest, ElementParticlesDrawTheirCopies) {
  KREL2_REQUIRE_GL(gl);
  RectangleElement* square = RectangleElement::create();
  square->setSize(20, 20);
  // The centre anchor puts the 20 x 20 square around the particle's position, covering 290 to 310,
  // so y 315 is outside.
  square->setAnchor(BaseElement::CENTER);
  auto* system = qvAutorelease(new ParticlesBaseElement());
  system->initWithElement(square, 4);
  system->sourcePosition = {300, 300};
  system->life = 10;
  // The prototype gets no colour of its own here; the green read back comes from the system.
  system->startColor = system->endColor = {0, 1, 0, 1};
  system->startSystemWithParticles(1);
  system->update(0);
  system->draw();
  EXPECT_TRUE(pixelNear(gl.pixelAt(300, 300), kGreen));
  EXPECT_TRUE(pixelNear(gl.pixelAt(300, 315), kBlack));
}

TEST_F(ParticlesAndPrimitivesGLTest, RectanglesFillOrOutlineTheirArea) {
  KREL2_REQUIRE_GL(gl);
  RectangleElement* filled = RectangleElement::create();
  filled->setPosition(100, 100);
  filled->setSize(50, 40);
  filled->ownColor = {0, 1, 0, 1};
  filled->draw();
  EXPECT_TRUE(pixelNear(gl.pixelAt(125, 120), kGreen));
  // The area spans x 100 to 150 and y 100 to 140, so this is one unit inside the bottom-left
  // corner, while x 152 below is just past the right side.
  EXPECT_TRUE(pixelNear(gl.pixelAt(101, 139), kGreen));
  EXPECT_TRUE(pixelNear(gl.pixelAt(152, 120), kBlack));

  RectangleElement* outline = RectangleElement::create();
  outline->setPosition(300, 100);
  outline->setSize(50, 40);
  // Only the border is drawn: the middle stays black, and the left side at x 300 and the bottom at
  // y 140 are looked for with a pixel of tolerance.
  outline->filled = false;
  outline->color = {1, 0, 0, 1};
  outline->draw();
  EXPECT_TRUE(pixelNear(gl.pixelAt(325, 120), kBlack));
  EXPECT_TRUE(nearby(300, 120, kRed));
  EXPECT_TRUE(nearby(325, 140, kRed));
}

TEST_F(ParticlesAndPrimitivesGLTest, CirclesFillTheirEllipseOrOutlineTheSmallerSide) {
  KREL2_REQUIRE_GL(gl);
  CircleElement* ellipse = CircleElement::create();
  ellipse->setPosition(100, 300);
  // Centre (200, 350), radii 100 and 50. A circle of the smaller radius would end at x 150 and
  // miss (110, 350). For (105, 305), 0.95² + 0.9² is about 1.71, above 1 and so outside.
  ellipse->setSize(200, 100);
  ellipse->color = {1, 0, 0, 1};
  ellipse->draw();
  EXPECT_TRUE(pixelNear(gl.pixelAt(200, 350), kRed));
  EXPECT_TRUE(pixelNear(gl.pixelAt(110, 350), kRed));   // wide along x
  EXPECT_TRUE(pixelNear(gl.pixelAt(200, 305), kRed));
  EXPECT_TRUE(pixelNear(gl.pixelAt(105, 305), kBlack));  // outside the corner of the curve

  CircleElement* ring = CircleElement::create();
  ring->setPosition(100, 500);
  ring->setSize(200, 100);  // a circle of radius 50 at the top-left
  ring->filled = false;
  ring->color = {0, 1, 0, 1};
  ring->draw();
  EXPECT_TRUE(pixelNear(gl.pixelAt(150, 550), kBlack));
  EXPECT_TRUE(nearby(100, 550, kGreen));
  // The top of the circle. An ellipse fitted to the 200 x 100 box would cross x 150 at about y
  // 507, out of reach of this check.
  EXPECT_TRUE(nearby(150, 500, kGreen));
  EXPECT_TRUE(pixelNear(gl.pixelAt(250, 550), kBlack));
}

}  // namespace
