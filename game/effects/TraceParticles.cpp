/*
 * Turns tables of values into ready-made spark emitters. Each factory picks one look, and
 * createWithLook builds the emitter, copies the look into its fields through initWithLook and
 * hands it back autoreleased. After that the particle base does the work, calling back into
 * updateQuadWithParticle to turn sparks along their flight and into update to keep the firefly's
 * sparks on their element. The looks are filled by position, so their values must stay in the
 * order of the TraceSparkLook fields; two swapped floats would still compile.
 */
#include "game/effects/TraceParticles.h"

#include <cmath>
#include <limits>

#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr float kYear = 31536000;
constexpr float kHour = 3600;
constexpr float kNoEndScale = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kTraces = 239, kFirefly = 156;
constexpr RGBAColor kWhite{1, 1, 1, 1}, kClearWhite{1, 1, 1, 0}, kNone{0, 0, 0, 0};
constexpr RGBAColor kRedSpark{1, 234.0f / 255.0f, 0, 0.3f};

// resource, quads, total, duration, gravity, position variance, angle ± var, spin var, speed ± var,
// radial, scale start ± var → end, life ± var, colours, blend, rate
constexpr TraceSparkLook kLightning{kTraces, 24, 26, 100, kYear, {0, 800}, {0, 0}, 0, 70, 0, 500, 20, 0,
                                    2, 0, 0.1f, 0.25f, 0.05f, kWhite, kNone, kClearWhite,
                                    GLState::kBlendAdditive, 0};
constexpr TraceSparkLook kRed{kTraces, 27, 29, 100, kYear, {0, 600}, {0, 0}, 0, 70, 0, 250, 20, 0,
                              1, 0.6f, 0, 0.45f, 0.2f, kRedSpark, kNone, kRedSpark,
                              GLState::kBlendAdditiveAlpha, 0};
constexpr TraceSparkLook kBubble{kTraces, 5, 8, 100, kYear, {0, 0}, {5, 5}, 0, 45, 180, 200, 20, -200,
                                 1, 0.3f, 0.1f, 0.6f, 0.2f, kWhite, kNone, kClearWhite,
                                 GLState::kBlendAdditiveAlpha, 0};
constexpr TraceSparkLook kWinter{kTraces, 9, 13, 100, kYear, {0, 500}, {5, 5}, 0, 90, 180, 200, 20, -200,
                                 1, 0, 0.1f, 0.6f, 0.2f, kWhite, kNone, kClearWhite,
                                 GLState::kBlendAdditiveAlpha, 0};
// At 20 sparks a second and a life of at most 0.6 + 0.2 seconds, about 16 are alive at once, so
// the total of 30 leaves room. Raise the total along with the rate or the life.
constexpr TraceSparkLook kFireflyLook{kFirefly, 1, 3, 30, kHour, {0, 100}, {10, 10}, 90, 110, 0, 40, 10, 0,
                                      0, 1, kNoEndScale, 0.6f, 0.2f, kWhite, {0, 0, 0.2f, 0.1f}, kNone,
                                      GLState::kBlendAdditiveAlpha, 20};

// T must derive from TraceSparks. The result of initWithLook is ignored because it is typed as the
// base class, while sparks keeps the exact type for the caller.
template <class T>
T* createWithLook(const TraceSparkLook& look, bool alongFlight) {
  auto* sparks = new T();
  sparks->initWithLook(look, alongFlight);
  return qvAutorelease(sparks);
}

}  // namespace

TraceSparks* TraceSparks::initWithLook(const TraceSparkLook& look, bool alongFlight) {
  // The base is set up first, so the look's values are the last ones written to the fields below.
  initWithImageQuadRange(makeImageId(look.resource, look.firstQuad), makeImageId(look.resource, look.lastQuad),
                         look.total);
  turnsAlongFlight = alongFlight;
  duration = look.duration;
  gravity = look.gravity;
  positionVariance = look.positionVariance;
  angle = look.angle;
  angleVariance = look.angleVariance;
  rotationSpeedVariance = look.rotationSpeedVariance;
  speed = look.speed;
  speedVariance = look.speedVariance;
  radialAccel = look.radialAccel;
  startScale = {look.startScale, look.startScale};
  startScaleVariance = {look.startScaleVariance, look.startScaleVariance};
  endScale = {look.endScale, look.endScale};
  life = look.life;
  lifeVariance = look.lifeVariance;
  startColor = look.startColor;
  startColorVariance = look.startColorVariance;
  endColor = look.endColor;
  // Narrowed to one byte, so a look's blend mode must fit in 0..255.
  blendMode = static_cast<uint8_t>(look.blendMode);
  emissionRate = look.emissionRate;
  return this;
}

void TraceSparks::updateQuadWithParticle(const Particle& particle, int32_t index) {
  Particles::updateQuadWithParticle(particle, index);
  // The turn shows from the next quad update on.
  if (turnsAlongFlight) {
    // The particle passed in is const, so the turn is written to the stored one, and index must be
    // the slot of that same particle. The angle is the heading plus a quarter turn, in radians:
    // velocity (0, -1) gives 0, which leaves the picture as drawn, and (1, 0) gives a quarter
    // turn.
    particles[static_cast<std::size_t>(index)].rotation =
        std::atan2(particle.velocity.y, particle.velocity.x) + 3.14159265358979f / 2;
  }
}

LightningTraceParticles* LightningTraceParticles::create() {
  return createWithLook<LightningTraceParticles>(kLightning, true);
}

RedTraceParticles* RedTraceParticles::create() { return createWithLook<RedTraceParticles>(kRed, true); }

// Not turned along the flight, here and for winter: their looks have a spin variance of 180, and a
// heading written at each quad update would override that spin.
BubbleTraceParticles* BubbleTraceParticles::create() { return createWithLook<BubbleTraceParticles>(kBubble, false); }

WinterTraceParticles* WinterTraceParticles::create() { return createWithLook<WinterTraceParticles>(kWinter, false); }

// Placed on the element at once, so the sparks need no first update to be in the right spot. A
// null element leaves them where they are. The pointer is read on each update, so the element must
// live as long as the sparks are updated.
FireflyParticles* FireflyParticles::createFollowing(BaseElement* element) {
  FireflyParticles* sparks = createWithLook<FireflyParticles>(kFireflyLook, false);
  sparks->followed = element;
  if (element) sparks->setPosition(element->x, element->y);
  return sparks;
}

// The base step works with the position copied at the end of the previous update, so the sparks
// trail the element by one step. The coordinates are copied unconverted, which fits only when both
// share the same parent space.
void FireflyParticles::update(float dt) {
  TraceSparks::update(dt);
  if (followed) setPosition(followed->x, followed->y);
}
