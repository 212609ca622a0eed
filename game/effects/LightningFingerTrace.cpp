/*
 * Draws a swipe as a jagged bolt of textured pieces, with a glow and sparks. addSegment records
 * points whose life depends on their length; update ages them, steers glow and sparks by the mean
 * direction, and swaps the bolt's frames at intervals. At draw time pieces() regroups the
 * remaining points into longer stretches, and each stretch becomes two textured triangles in a
 * single draw call.
 */
#include "game/effects/LightningFingerTrace.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "game/effects/TraceParticles.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int32_t kTraceAtlas = 239, kGlowAtlas = 240;

float lengthOf(const TracePoint& s) { return std::hypot(s.endX - s.startX, s.endY - s.startY); }

// A quad of first..last chosen uniformly, never previous.
int32_t freshQuad(int32_t first, int32_t last, int32_t previous) {
  // With no valid previous, such as the initial -1, the whole range is open. Otherwise one value
  // fewer is drawn and picks from previous upwards move up by one: for 5 to 8 with previous 6,
  // draws of 5, 6 and 7 become 5, 7 and 8. This needs a range of at least two quads.
  if (previous < first || previous > last) {
    return first + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(last - first + 1)));
  }
  int32_t pick = first + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(last - first)));
  if (pick >= previous) ++pick;
  return pick;
}

}  // namespace

LightningFingerTrace* LightningFingerTrace::create() {
  auto* trace = new LightningFingerTrace();
  trace->init();
  return qvAutorelease(trace);
}

LightningFingerTrace* LightningFingerTrace::init() {
  FingerTrace::init();
  particles = LightningTraceParticles::create();
  particles->setPosition(300, 300);
  addChild(particles);
  glow = Image::createWithResIDQuad(makeImageId(kGlowAtlas, 0));
  glow->setAnchor(CENTER);
  glow->setTranslate(0, 50);
  addChild(glow);
  // -1 means no frame chosen yet: update then shuffles as soon as there is a point, whatever the
  // timer says, and draw shows nothing until it has.
  headQuad = -1;
  boltQuads.fill(-1);
  return this;
}

float LightningFingerTrace::segmentLife(float length) { return std::min(kMaxLife, kMinLife + kLifePerUnit * length); }

void LightningFingerTrace::addSegment(float x0, float y0, float x1, float y1) {
  // A temporary with life 0, used just to measure the length that decides the real life.
  const TracePoint segment{x0, y0, x1, y1, 0};
  points.push_back({x0, y0, x1, y1, segmentLife(lengthOf(segment))});
  flashTimer = kFlashSeconds;
  directions.add(x1 - x0, y1 - y0);
  particles->active = true;
  particles->setPosition(x1, y1);
  glow->setPosition(x0, y0);
}

void LightningFingerTrace::update(float dt) {
  FingerTrace::update(dt);
  flashTimer -= dt;
  particles->emissionRate = flashTimer > 0 ? 50 : 0;
  directions.trim();
  // Before the first segment the glow keeps what it had: nothing is drawn then anyway.
  if (directions.size() > 0) {
    const float angle = directions.meanDegrees();
    particles->angle = angle + 180;
    glow->rotation = angle + 90;
    const Vector a = directions.mean();
    // The weaker of speed and trace length decides: a mean 7 units long with two points gives
    // min(0.7, 0.4) = 0.4.
    glow->color.a = std::min(std::hypot(a.x, a.y) / 10.0f, static_cast<float>(points.size()) / 5.0f);
  }
  shuffleTimer -= dt;
  // The frames only show under a trace: no frames are drawn (nor random numbers used) without one.
  if (!points.empty() && (shuffleTimer <= 0 || headQuad == -1)) shuffleFrames();
}

void LightningFingerTrace::shuffleFrames() {
  headQuad = freshQuad(kFirstHeadQuad, kLastHeadQuad, headQuad);
  for (int32_t& quad : boltQuads) quad = freshQuad(kFirstBoltQuad, kLastBoltQuad, quad);
  // Restarts from the full interval, so time overrun by a long frame is not carried over.
  shuffleTimer = kShuffleSeconds;
}

// Cuts the path into at most n + 1 pieces, where pieceLength is the total shared out evenly. Each
// piece runs from the start of segment s to the end of segment j, and the next begins after j. Six
// segments of 50 with a pieceLength of 60 give segments 0 to 2, then 3 to 5; the remaining rounds
// find nothing left and add none.
std::vector<LightningPiece> LightningFingerTrace::pieces(const std::vector<TracePoint>& segments) {
  std::vector<LightningPiece> result;
  const auto count = static_cast<int32_t>(segments.size());
  if (count < 2) return result;
  float total = 0;
  for (const TracePoint& s : segments) total += lengthOf(s);
  const auto n = static_cast<int32_t>(total / kPieceLength);
  const float pieceLength = total / static_cast<float>(n + 1);
  int32_t s = 0;
  for (int32_t k = 0; k <= n; ++k) {
    int32_t j = s;
    float run = 0;
    do {
      ++j;
    } while (j < count && (run += lengthOf(segments[static_cast<std::size_t>(j - 1)])) < pieceLength);
    j = std::min(j, count - 1);
    // A single leftover segment makes no piece of its own.
    if (s < j) {
      const TracePoint& first = segments[static_cast<std::size_t>(s)];
      const TracePoint& last = segments[static_cast<std::size_t>(j)];
      const Vector p0{first.startX, first.startY}, p1{last.endX, last.endY};
      const Vector mid = (p0 + p1) * 0.5f;
      const Vector reach = (p1 - p0) * 0.625f;
      // The piece overlaps its neighbours by a quarter of its chord; it widens towards the finger.
      result.push_back({mid - reach, mid + reach, 15.0f * static_cast<float>(k + 1), k});
    }
    s = j + 1;
  }
  return result;
}

void LightningFingerTrace::draw() {
  // pieces() needs two points to give anything, and the frames must have been chosen by an update.
  if (points.size() < 2 || headQuad < 0) return;
  glow->draw();
  particles->draw();
  Texture2D* atlas = textureOfResource(kTraceAtlas);
  const std::vector<LightningPiece> bolt = pieces(points);
  // Without the atlas the glow and sparks above have still been drawn; just the bolt is left out.
  if (!atlas || bolt.empty()) return;
  std::vector<Vector> positions, texCoords;
  std::vector<RGBAColor> colors;
  const auto m = static_cast<float>(bolt.size());
  for (std::size_t i = 0; i < bolt.size(); ++i) {
    const LightningPiece& piece = bolt[i];
    // Index 0 is the oldest stretch and takes the head frame. The others go round the bolt slots
    // by index, so a piece keeps its frame between shuffles as long as its index stays the same.
    const int32_t frame = piece.index == 0 ? headQuad : boltQuads[static_cast<std::size_t>(piece.index) % kBoltSlots];
    if (frame < 0 || frame >= atlas->quadsCount) continue;
    const Vector d = piece.b - piece.a;
    const float length = std::hypot(d.x, d.y);
    // Segments that end where they began can give a piece of no length, which has no direction to
    // divide out. Written this way the test also rejects NaN.
    if (!(length > 0.0f)) continue;
    // A unit vector at right angles to the piece, times half its width: a piece along +x with
    // half-width 15 gives (0, -15).
    const Vector across = Vector{d.y / length, -d.x / length} * piece.halfWidth;
    const Quad& tex = atlas->quadTexCoords[static_cast<std::size_t>(frame)];
    const Vector corners[] = {piece.b - across, piece.b + across, piece.a - across, piece.a + across};
    const Vector cornerTex[] = {tex.topLeft, tex.topRight, tex.bottomLeft, tex.bottomRight};
    // Two triangles sharing corners 1 and 2, hence six vertices for a piece.
    for (int32_t c : {0, 1, 2, 1, 2, 3}) {
      positions.push_back(corners[c]);
      texCoords.push_back(cornerTex[c]);
    }
    // Yellow at the old end to white at the finger.
    const float f = (6.0f * static_cast<float>(i) + 3.0f) / (6.0f * m);
    // f is the middle of the piece's share of the bolt, (i + 0.5) / m: two pieces get 0.25 and
    // 0.75. Six equal colours match the six vertices just added, keeping the three arrays the same
    // length.
    colors.insert(colors.end(), 6, RGBAColor{1, 1, f, 1});
  }
  if (positions.empty()) return;
  // The texture must have a current upload before its name is passed to the draw call.
  if (atlas->name == kNoTexture || atlas->needsUpload) atlas->upload(false);
  drawColoredTexturedTriangles(positions.data(), colors.data(), texCoords.data(), static_cast<int32_t>(positions.size()),
                               atlas->name, GL_TRIANGLES);
}
