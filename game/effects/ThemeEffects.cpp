/*
 * Assembles the scenery elements of the level themes and keeps the moving ones in motion. Each
 * factory fills a new element with images placed by their atlas offsets and returns it
 * autoreleased. The forest moves by ping-pong timelines with random spans, so its pieces drift out
 * of step, while a glow worm carries a phase along a closed spline on every update. The draw
 * overrides wrap the images that can share one quad batch.
 */
#include "game/effects/ThemeEffects.h"

#include <cmath>
#include <vector>

#include "qvframework/core/QvRandom.h"
#include "qvframework/core/Splines.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint32_t kEase = TRANSITION_EASE_IN_OUT;

// Uniform in [low, high] seconds, in whole milliseconds.
float randomSeconds(float low, float high) {
  const auto lowMs = static_cast<uint32_t>(low * 1000);
  // The + 1 makes the upper end reachable, as uniform(n) yields 0 to n - 1: for 2 and 3 seconds
  // the span is 1001 and the result runs from 2.000 to 3.000.
  const auto span = static_cast<uint32_t>((high - low) * 1000) + 1;
  return static_cast<float>(lowMs + QvF::Random::uniform(span)) / 1000;
}

// Maps a signed unit from -1 ... 1 onto low ... high; a unit of 0 gives the middle, 2.5 for 2 and
// 3.
float randomIn(float low, float high) {
  return low + (high - low) * (QvF::Random::signedUnit() + 1) / 2;
}

// Both ends are included: 6 and 8 draw from uniform(3) and give 6, 7 or 8. high must not be below
// low, or the unsigned count becomes zero or huge.
int32_t randomWhole(int32_t low, int32_t high) {
  return low + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(high - low + 1)));
}

// A timeline that runs from a to b and back again for ever, on one track.
Timeline* pingPong(uint8_t track, float seconds, std::initializer_list<float> from, std::initializer_list<float> to) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  // Components left out become 0, so one-value rotations and four-value colours share this helper.
  // p[0] is read unchecked, so a list needs at least one value.
  const auto key = [&](float t, std::initializer_list<float> v) {
    const float* p = v.begin();
    timeline->addKeyFrame(t, keyFrameType(track, kEase), p[0], v.size() > 1 ? p[1] : 0, v.size() > 2 ? p[2] : 0,
                          v.size() > 3 ? p[3] : 0);
  };
  key(0, from);
  key(seconds, to);
  timeline->setLoopType(LOOP_PING_PONG);
  return timeline;
}

BaseElement* sizedContainer(float width, float height) {
  BaseElement* container = BaseElement::create();
  container->width = width;
  container->height = height;
  return container;
}


void drawBatched(BaseElement* element) {
  beginQuadBatch();
  // The qualified call bypasses the virtual draw. The overlays pass themselves in from their own
  // draw, so a virtual call would recurse without end.
  element->BaseElement::draw();
  endQuadBatch();
}

}  // namespace

Image* quadAtItsPlace(int32_t resource, int32_t quad, bool centred) {
  Image* image = Image::createWithResIDQuad(makeImageId(resource, quad));
  Vector offset;
  const Texture2D* atlas = image->texture;
  // An image without an atlas, or a quad without a recorded offset, keeps the default offset.
  if (atlas && static_cast<std::size_t>(quad) < atlas->quadOffsets.size()) offset = atlas->quadOffsets[quad];
  if (centred) {
    image->setAnchors(BaseElement::CENTER, BaseElement::kNoParentAnchor);
    // A centred image is positioned by its middle, so half its size is added to cover the same
    // area as the top-left variant: offset 100 and width 40 give x = 120.
    image->setPosition(offset.x + image->width / 2, offset.y + image->height / 2);
  } else {
    image->setAnchors(BaseElement::TOP | BaseElement::LEFT, BaseElement::kNoParentAnchor);
    image->setPosition(offset.x, offset.y);
  }
  return image;
}

ForestEffects* ForestEffects::createFor(float w, float h) {
  auto* forest = new ForestEffects();
  forest->init();
  forest->width = w;
  forest->height = h;

  forest->glow = Image::createWithResIDQuad(makeImageId(kResource, 0));
  forest->glow->setAnchors(TOP | LEFT, kNoParentAnchor);
  // The pivot is an offset from the image's middle, so minus half of each size puts it on the
  // top-left corner, and the breathing scale leaves that corner in place.
  forest->glow->rotationCenterX = -forest->glow->width / 2;
  forest->glow->rotationCenterY = -forest->glow->height / 2;
  forest->glow->blendMode = GLState::kBlendAdditiveAlpha;
  Timeline* breathe = Timeline::createWithMaxKeyFrames(2);
  breathe->addKeyFrame(0, keyFrameType(TRACK_SCALE, kEase), 1.6f, 1.6f);
  breathe->addKeyFrame(3, keyFrameType(TRACK_SCALE, kEase), 1.8f, 1.8f);
  // The colour keys use the same times as the scale keys, so the glow is brightest when it is
  // largest.
  breathe->addKeyFrame(0, keyFrameType(TRACK_COLOR, kEase), 0.4f, 0.4f, 0.4f, 0.4f);
  breathe->addKeyFrame(3, keyFrameType(TRACK_COLOR, kEase), 0.65f, 0.65f, 0.65f, 0.65f);
  breathe->setLoopType(LOOP_PING_PONG);
  forest->glow->addTimelineAndPlay(breathe);
  forest->addChild(forest->glow);

  forest->rays = sizedContainer(w, h);
  for (int32_t quad = 1; quad <= 5; ++quad) {
    Image* ray = quadAtItsPlace(kResource, quad, true);
    // Each ray swings about a point far out along the line from the screen's centre.
    Vector out{ray->x - w / 2, ray->y - h / 2};
    // Stretches the direction to a length of 500: (30, 40) has length 50 and becomes (300, 400). A
    // ray exactly in the centre has no direction and would divide by zero, so it takes a point 500
    // below.
    const float length = std::sqrt(out.x * out.x + out.y * out.y);
    out = length > 0 ? out * (500 / length) : Vector{0, 500};
    ray->rotationCenterX = out.x;
    ray->rotationCenterY = out.y;
    // A random side, angle and span for each ray keep the rays from swaying in unison.
    const float sign = QvF::Random::uniform(2) == 0 ? -1.0f : 1.0f;
    ray->addTimelineAndPlay(pingPong(TRACK_ROTATION, randomSeconds(2, 3), {sign * randomIn(2, 3)}, {0}));
    forest->rays->addChild(ray);
  }
  forest->addChild(forest->rays);

  forest->leaves = sizedContainer(w, h);
  forest->leaves->blendMode = GLState::kBlendAdditiveAlpha;
  for (int32_t i = 0; i < kLeafCount; ++i) {
    // A position track sets both coordinates at once, so the vertical and the horizontal drift sit
    // on two nested elements. Each then has its own span, and the leaf's path is the sum of the
    // two.
    BaseElement* outer = BaseElement::create();
    outer->addTimelineAndPlay(
        pingPong(TRACK_POSITION, randomSeconds(5, 8), {0, randomIn(0, h)}, {0, randomIn(0, h)}));
    BaseElement* inner = BaseElement::create();
    inner->addTimelineAndPlay(
        pingPong(TRACK_POSITION, randomSeconds(4, 7), {randomIn(0, w), 0}, {randomIn(0, w), 0}));
    Image* leaf = Image::createWithResIDQuad(makeImageId(kResource, randomWhole(6, 8)));
    leaf->setAnchors(CENTER, kNoParentAnchor);
    // About half the leaves are mirrored, which adds variety to the three leaf quads.
    if (QvF::Random::uniform(2) == 0) leaf->scaleX = -1;
    leaf->addTimelineAndPlay(pingPong(TRACK_COLOR, randomSeconds(2, 6), {1, 1, 1, 0}, {1, 1, 1, 1}));
    inner->addChild(leaf);
    outer->addChild(inner);
    forest->leaves->addChild(outer);
  }
  forest->addChild(forest->leaves);
  return qvAutorelease(forest);
}

// Draws by hand in the order glow, leaves, rays, which differs from the order the children were
// added in. Of the three, only the rays are wrapped in a quad batch here.
void ForestEffects::draw() {
  preDraw();
  glow->draw();
  leaves->draw();
  drawBatched(rays);
  postDraw();
}

CanyonEffects* CanyonEffects::createFor(float w, float h, int32_t resource, int32_t firstQuad, int32_t lastQuad,
                                        bool centred) {
  auto* overlay = new CanyonEffects();
  overlay->init();
  overlay->width = w;
  overlay->height = h;
  // lastQuad is included; a range with firstQuad above lastQuad gives an empty overlay.
  for (int32_t quad = firstQuad; quad <= lastQuad; ++quad) overlay->addChild(quadAtItsPlace(resource, quad, centred));
  return qvAutorelease(overlay);
}

void CanyonEffects::draw() { drawBatched(this); }

CandyshopEffects* CandyshopEffects::createFor(float w, float h) {
  auto* shop = new CandyshopEffects();
  shop->init();
  shop->width = w;
  shop->height = h;
  for (int32_t quad = 0; quad <= 1; ++quad) {
    Image* overlay = quadAtItsPlace(kResource, quad, false);
    overlay->setScale(2, 2);
    // Scaled about the side that hangs at the screen's edge.
    overlay->rotationCenterX = (quad == 0 ? 0.5f : -0.5f) * overlay->width;
    shop->addChild(overlay);
  }
  return qvAutorelease(shop);
}

void CandyshopEffects::draw() { drawBatched(this); }

GlowWorm* GlowWorm::createAround(float cx, float cy, float maxRadius, int32_t minScale, int32_t maxScale,
                                 int32_t minSpeed, int32_t maxSpeed) {
  auto* worm = new GlowWorm();
  worm->init();
  // The worm holds its own reference besides the child list's; dealloc gives it back.
  worm->picture = qvRetain(Image::createWithResIDQuad(makeImageId(kResource, kQuad)));
  worm->picture->setAnchors(CENTER, CENTER);
  const float scale = static_cast<float>(randomWhole(minScale, maxScale)) / 100;
  worm->picture->setScale(scale, scale);
  worm->width = worm->picture->width;
  worm->height = worm->picture->height;
  worm->setAnchors(CENTER, kNoParentAnchor);
  worm->addChild(worm->picture);

  // Places 4 to 8 points at even angles, each at a random whole distance up to maxRadius. Going
  // round in angular order makes the loop circle the centre instead of criss-crossing it.
  const int32_t n = 4 + randomWhole(0, 4);
  std::vector<Vector> points;
  for (int32_t i = 0; i < n; ++i) {
    const float a = static_cast<float>(i) * 2 * kPi / static_cast<float>(n);
    const auto distance = static_cast<float>(randomWhole(0, static_cast<int32_t>(maxRadius)));
    points.push_back({cx + distance * std::cos(a), cy + distance * std::sin(a)});
  }
  worm->path = new CycleAkimaSpline();
  if (!worm->path->build(points)) {
    // Too few distinct points for a loop: a small circle instead.
    points.clear();
    for (int32_t i = 0; i < 4; ++i) points.push_back({cx + std::cos(i * kPi / 2), cy + std::sin(i * kPi / 2)});
    worm->path->build(points);
  }
  worm->direction = QvF::Random::uniform(2) == 0 ? -1 : 1;
  worm->phase = static_cast<float>(QvF::Random::next32()) / 4294967296.0f;
  const float loop = worm->path->getLength();
  // Turns points per second into loops per second: 40 on a loop 200 long gives 0.2, one round in
  // five seconds. A loop without length leaves the worm standing.
  worm->speed = loop > 0 ? static_cast<float>(randomWhole(minSpeed, maxSpeed)) / loop : 0;

  Timeline* blink = Timeline::createWithMaxKeyFrames(5);
  float t = 0;
  // Holds at 0.6, fades to 0.2, holds and returns. The first and last alpha must match, or the
  // replay would jump.
  for (const float alpha : {0.6f, 0.6f, 0.2f, 0.2f, 0.6f}) {
    blink->addKeyFrame(t, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, alpha);
    t += randomSeconds(0.4f, 0.9f);
  }
  blink->setLoopType(LOOP_REPLAY);
  worm->picture->addTimelineAndPlay(blink);
  // A zero step puts the worm on its path at once, before the first update.
  worm->advance(0);
  return qvAutorelease(worm);
}

void GlowWorm::dealloc() {
  // The spline is a plain object owned by the worm alone, so it is deleted, whereas the picture is
  // reference counted and only released.
  delete path;
  path = nullptr;
  qvClear(picture);
  BaseElement::dealloc();
}

void GlowWorm::advance(float dt) {
  phase += speed * dt * static_cast<float>(direction);
  // One correction is enough while a step stays under a full loop: 0.9 plus 0.2 gives 1.1 and
  // wraps to 0.1.
  if (phase > 1) phase -= 1;
  if (phase <= 0) phase += 1;
  const Vector at = path->getPoint(phase);
  setPosition(at.x, at.y);
  // The path's angle is in radians, the rotation in degrees. The quarter turn changes sign with
  // the direction, so worms crawling opposite ways are turned 180 degrees apart.
  rotation = path->getAngle(phase) * 180 / kPi + static_cast<float>(direction) * 90;
}

void GlowWorm::update(float dt) {
  BaseElement::update(dt);
  advance(dt);
}

VentilationForegroundEffects* VentilationForegroundEffects::createFor(float w, float h,
                                                                      const BaseElement* background) {
  auto* vents = new VentilationForegroundEffects();
  vents->init();
  vents->width = w;
  vents->height = h;
  // Without a background the container keeps the scene's size and default placement.
  BaseElement* lamps = sizedContainer(w, h);
  if (background) {
    // The lamps are places of the background picture: the worms share its frame.
    lamps->width = background->width;
    lamps->height = background->height;
    lamps->setAnchors(background->anchor, background->parentAnchor);
    lamps->setPosition(background->x, background->y);
    lamps->setScale(background->scaleX, background->scaleY);
  }
  struct Lamp {
    int32_t quad;
    float lift, radius;
    int32_t minScale, maxScale, minSpeed, maxSpeed;
  };
  const Lamp kLamps[] = {{7, 10, 60, 55, 85, 20, 40}, {8, 0, 100, 80, 100, 40, 80}, {9, 0, 100, 80, 100, 40, 80}};
  for (const Lamp& lamp : kLamps) {
    // The marker is only read for the lamp's position and is not added to the tree.
    Image* marker = quadAtItsPlace(GlowWorm::kResource, lamp.quad, true);
    for (int32_t i = 0; i < kWormsPerLamp; ++i) {
      lamps->addChild(GlowWorm::createAround(marker->x, marker->y + lamp.lift, lamp.radius, lamp.minScale,
                                             lamp.maxScale, lamp.minSpeed, lamp.maxSpeed));
    }
  }
  vents->addChild(lamps);
  return qvAutorelease(vents);
}
