#pragma once

#include <box2d/b2_draw.h>

// Lets the physics world draw its shapes with the engine's solid primitives, scaled from
// metres to design units. Box2D's colours are not used: bodies are blue with a green outline,
// circles and points green, segments red and 3 pixels wide.
class DebugDraw : public b2Draw {
 public:
  // Design units per metre; the level uses 200.
  explicit DebugDraw(float ratio);

  void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
  void DrawTransform(const b2Transform& xf) override;
  // A dot of `size` design units.
  void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

  float ratio;
};
