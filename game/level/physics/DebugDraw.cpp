/*
 * Scales Box2D's metres by ratio and draws at once through the engine's primitives, so nothing is
 * kept between calls. Polygons need a scaled copy of their vertices, while circles, points and
 * segments are scaled in the call itself.
 */
#include "game/level/physics/DebugDraw.h"

#include <GLES2/gl2.h>

#include <vector>

#include "qvframework/gfx/GLPrimitives.h"

namespace {

constexpr int32_t kCircleSegments = 16;
const RGBAColor kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1};

// A count of zero or less gives an empty vector, since a negative one cast to size_t would ask for
// a huge size. At ratio 200 the vertex (0.5, 1) becomes (100, 200).
std::vector<Vector> scaled(const b2Vec2* vertices, int32 count, float ratio) {
  std::vector<Vector> points(count > 0 ? static_cast<std::size_t>(count) : 0);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = Vector{vertices[i].x * ratio, vertices[i].y * ratio};
  return points;
}

}  // namespace

DebugDraw::DebugDraw(float designUnitsPerMetre) : ratio(designUnitsPerMetre) {}

void DebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color&) {
  const std::vector<Vector> points = scaled(vertices, vertexCount, ratio);
  drawPolygonOutline(points.data(), static_cast<int32_t>(points.size()), kBlue);
}

void DebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color&) {
  const std::vector<Vector> points = scaled(vertices, vertexCount, ratio);
  drawPolygonFilledOutlined(points.data(), static_cast<int32_t>(points.size()), kGreen, kBlue);
}

void DebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color&) {
  drawCircle(center.x * ratio, center.y * ratio, radius * ratio, kCircleSegments, kGreen);
}

void DebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2&, const b2Color&) {
  drawSolidCircle(center.x * ratio, center.y * ratio, radius * ratio, kCircleSegments, kGreen);
}

void DebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color&) {
  glLineWidth(3);
  drawLine(p1.x * ratio, p1.y * ratio, p2.x * ratio, p2.y * ratio, kRed);
  // The width is GL state that outlasts this call, so without the reset later lines would be 3
  // wide too.
  glLineWidth(1);
}

// Draws nothing, but b2Draw declares it pure virtual, so the class needs a body for it.
void DebugDraw::DrawTransform(const b2Transform&) {}

// Only the centre is scaled: size is already in design units and is a diameter, so 10 gives a
// radius of 5.
void DebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color&) {
  drawSolidCircle(p.x * ratio, p.y * ratio, size / 2, kCircleSegments, kGreen);
}
