/*
 * Gives each finger-trace look its setup, its sparks and its ribbon, and picks a look by store
 * index. In the spark looks addSegment records a point, moves the emitters and restarts emitTimer;
 * update then runs the base first, so spent points are gone before rates, angles and glow are set
 * from what remains. Drawing reads the same points list, so a ribbon vanishes with its last point
 * while sparks already in the air carry on.
 */
#include "game/effects/FingerTraceLooks.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "game/effects/InPlayParticles.h"
#include "game/effects/LightningFingerTrace.h"
#include "game/effects/TraceParticles.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int32_t kGlowAtlas = 240;
constexpr float kStarRate = 50, kBubbleRate = 80, kRedRate = 35;
constexpr Vector kParked{300, 300};

// init is virtual, so the look's own setup runs, and its return value is not needed because trace
// already has the concrete type. The result is autoreleased: a caller that wants to keep it must
// take its own hold on it.
template <class T>
T* createTrace() {
  auto* trace = new T();
  trace->init();
  return qvAutorelease(trace);
}

// Gives an emitter a fixed place until the first addSegment moves it to the finger.
void park(BaseElement* element) { element->setPosition(kParked.x, kParked.y); }

void drawIfLive(Particles* particles) {
  if (particles->particleCount > 0) particles->draw();
}

// An empty strip returns before any GL state is touched. The ribbon's colours need plain alpha
// blending, and premultiplied blending is put back afterwards for whatever draws next.
void drawGradientRibbon(const std::vector<TracePoint>& points, float width, TraceRibbon::Gradient gradient) {
  const TraceRibbon::ColoredStrip strip = TraceRibbon::gradientStrip(points, width, gradient);
  if (strip.vertices.empty()) return;
  GLState::setBlendMode(GLState::kBlendAlpha);
  drawColoredPolygon(strip.vertices.data(), strip.colors.data(), static_cast<int32_t>(strip.vertices.size()),
                     GL_TRIANGLE_STRIP);
  GLState::setBlendMode(GLState::kBlendPremultiplied);
}

}  // namespace

// --- Classic ---

ClassicFingerTrace* ClassicFingerTrace::create() { return createTrace<ClassicFingerTrace>(); }

ClassicFingerTrace* ClassicFingerTrace::init() {
  FingerTrace::init();
  width = 6.0f;
  return this;
}

void ClassicFingerTrace::draw() {
  const std::vector<Vector> strip = TraceRibbon::classicStrip(points, width);
  if (strip.empty()) return;
  drawPolygon(strip.data(), static_cast<int32_t>(strip.size()), RGBAColor{1, 1, 1, 1}, GL_TRIANGLE_STRIP);
}

// --- Star and winter ---

StarFingerTrace* StarFingerTrace::create() { return createTrace<StarFingerTrace>(); }

StarFingerTrace* StarFingerTrace::init() { return initWithSparks(StarTraceParticles::create(), 0); }

// Shared by the star and winter looks, which differ here in their sparks and glow quad. It calls
// FingerTrace::init by name, not the virtual init, which would lead back here.
StarFingerTrace* StarFingerTrace::initWithSparks(Particles* sparks, int32_t glowQuad) {
  FingerTrace::init();
  particles = sparks;
  park(particles);
  addChild(particles);
  head = Image::createWithResIDQuad(makeImageId(kGlowAtlas, glowQuad));
  head->setAnchor(CENTER);
  head->setTranslate(0, 50);
  addChild(head);
  width = 8.0f;
  return this;
}

void StarFingerTrace::addSegment(float x0, float y0, float x1, float y1) {
  emitTimer = kEmitSeconds;
  // Inside this class kPointLife means the star's 0.15 seconds, which hides the base's 0.1. The
  // base addSegment would use its own value, so the point is pushed here instead.
  points.push_back({x0, y0, x1, y1, kPointLife});
  directions.add(x1 - x0, y1 - y0);
  particles->active = true;
  particles->setPosition(x1, y1);
  // The glow sits at the segment's start, while the sparks leave from its end.
  head->setPosition(x0, y0);
}

// Emission goes on until emitTimer, refilled by each segment, runs down; a finger held still
// therefore stops throwing sparks after 0.1 seconds. The directions are trimmed before they are
// averaged, so that older segments no longer steer.
void StarFingerTrace::update(float dt) {
  FingerTrace::update(dt);
  emitTimer -= dt;
  particles->emissionRate = emitTimer > 0 ? kStarRate : 0;
  directions.trim();
  const float c = directions.meanDegrees();
  // For a swipe along +x the mean is 0 degrees: the sparks fly at 180, back along the swipe, and
  // the glow is turned to 90.
  particles->angle = c + 180;
  head->rotation = c + 90;
  const Vector avg = directions.mean();
  const double length = std::sqrt(static_cast<double>(avg.x) * avg.x + static_cast<double>(avg.y) * avg.y);
  // The glow needs both a long enough trace and a fast enough finger. Three points with a mean
  // direction 4 units long give min(0.6, 0.4) = 0.4, and with no points left it is 0.
  head->color.a = static_cast<float>(std::min(static_cast<double>(points.size()) / 5.0, length / 10.0));
}

void StarFingerTrace::draw() {
  // Comes before the test for points because sparks outlive the ribbon. The glow goes under the
  // ribbon.
  drawIfLive(particles);
  if (points.empty()) return;
  head->draw();
  drawGradientRibbon(points, width, gradient());
}

WinterFingerTrace* WinterFingerTrace::create() { return createTrace<WinterFingerTrace>(); }

WinterFingerTrace* WinterFingerTrace::init() {
  // Bypasses StarFingerTrace::init, which would create the star sparks. The ribbon colours need no
  // setup, since draw asks the virtual gradient() for them.
  initWithSparks(WinterTraceParticles::create(), 1);
  return this;
}

// --- Bubble ---

BubbleFingerTrace* BubbleFingerTrace::create() { return createTrace<BubbleFingerTrace>(); }

BubbleFingerTrace* BubbleFingerTrace::init() {
  FingerTrace::init();
  particles = BubbleTraceParticles::create();
  park(particles);
  addChild(particles);
  return this;
}

void BubbleFingerTrace::addSegment(float x0, float y0, float x1, float y1) {
  emitTimer = StarFingerTrace::kEmitSeconds;
  // The star's life is named in full because a bare kPointLife would here be the base's 0.1
  // seconds.
  points.push_back({x0, y0, x1, y1, StarFingerTrace::kPointLife});
  particles->active = true;
  particles->setPosition(x1, y1);
  // Steered by this one segment, not by a mean as in the star and red looks, so the angle changes
  // only when a segment arrives.
  particles->angle = traceDegrees(y1 - y0, x1 - x0) + 180;
}

void BubbleFingerTrace::update(float dt) {
  FingerTrace::update(dt);
  emitTimer -= dt;
  particles->emissionRate = emitTimer > 0 ? kBubbleRate : 0;
}

void BubbleFingerTrace::setParticleSize(float startScale, float startScaleVariance) {
  particles->startScale = {startScale, startScale};
  particles->startScaleVariance = {startScaleVariance, startScaleVariance};
}

// --- Red ---

RedFingerTrace* RedFingerTrace::create() { return createTrace<RedFingerTrace>(); }

RedFingerTrace* RedFingerTrace::init() {
  FingerTrace::init();
  // Start and end colour are the same, so a spark does not fade over its life; the two emitters
  // differ just in alpha and blend mode.
  const auto emitter = [this](RGBAColor colour, int32_t blend) {
    RedTraceParticles* sparks = RedTraceParticles::create();
    sparks->startColor = sparks->endColor = colour;
    sparks->blendMode = static_cast<uint8_t>(blend);
    park(sparks);
    addChild(sparks);
    return sparks;
  };
  glowParticles = emitter({1, 1, 1, 0.3f}, GLState::kBlendAdditiveAlpha);
  coreParticles = emitter({1, 1, 1, 0.75f}, GLState::kBlendInherit);
  width = 8.0f;
  return this;
}

void RedFingerTrace::addSegment(float x0, float y0, float x1, float y1) {
  emitTimer = StarFingerTrace::kEmitSeconds;
  points.push_back({x0, y0, x1, y1, StarFingerTrace::kPointLife});
  directions.add(x1 - x0, y1 - y0);
  // Both emitters share place, rate and angle, so the glow stays around the core.
  for (RedTraceParticles* sparks : {glowParticles, coreParticles}) {
    sparks->active = true;
    sparks->setPosition(x1, y1);
  }
}

void RedFingerTrace::update(float dt) {
  FingerTrace::update(dt);
  emitTimer -= dt;
  directions.trim();
  const float angle = directions.meanDegrees() + 180;
  for (RedTraceParticles* sparks : {glowParticles, coreParticles}) {
    sparks->emissionRate = emitTimer > 0 ? kRedRate : 0;
    sparks->angle = angle;
  }
}

void RedFingerTrace::draw() {
  // The glow is drawn first so that the core lies over it, and both come before the test for
  // points, as sparks may still be alive after the ribbon is gone.
  drawIfLive(glowParticles);
  drawIfLive(coreParticles);
  if (points.empty()) return;
  drawGradientRibbon(points, width, TraceRibbon::redGradient);
}

// --- By store item ---

FingerTrace* createFingerTraceOfLook(int32_t keyIndex) {
  switch (keyIndex) {
    case 1: return BubbleFingerTrace::create();
    case 2: return LightningFingerTrace::create();
    case 3: return StarFingerTrace::create();
    case 4: return WinterFingerTrace::create();
    case 5: return RedFingerTrace::create();
    default: return ClassicFingerTrace::create();
  }
}
