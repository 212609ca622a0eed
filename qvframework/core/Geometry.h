#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"

// Small geometry helpers on 2-D points: table rotation, interpolation, rectangle clipping,
// angle and fraction wrapping, the segment crossing test (rope cutting) and ear-clipping
// triangulation of simple polygons. Single-precision throughout, as the callers expect.

// An axis-aligned rectangle given by its origin and size.
struct Rectangle {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// An implicitly closed outline: the last point connects back to the first.
using Polygon = std::vector<Vector>;

// The vector turned by the angle through the 1024-entry tables (steps of 2π/1024, no
// interpolation).
Vector rotateVector(Vector v, double angleRadians);

// a + (b − a)·t per component; t is not clamped.
Vector lerpVector(Vector a, Vector b, float t);

// r clipped to the bounds and expressed relative to the bounds' origin. A rectangle wholly
// outside comes out with a zero or negative width or height: callers treat that as empty.
Rectangle clipRect(Rectangle bounds, Rectangle r);

// The angle brought into [0, 360] by whole turns (360 stays 360, −360 gives 0). Infinite or
// NaN input gives 0.
float normalizeAngleDegrees(float degrees);

// Whole units added or taken away until the value lies in [0, 1] (1 stays 1, 2 gives 1).
// Infinite or NaN input gives 0.
float wrapUnit(float value);

// 0 below 0, 1 above 1, else the value.
float clampUnit(float value);

// Whether the closed segments p1–p2 and p3–p4 meet. Collinear segments count as meeting.
bool segmentsIntersect(Vector p1, Vector p2, Vector p3, Vector p4);

// Signed area (positive for a clockwise outline on the screen, y pointing down); 0 when empty.
float polygonArea(const Polygon& polygon);

// Whether P lies inside or on the border of the positively oriented triangle ABC.
bool insideTriangle(float ax, float ay, float bx, float by, float cx, float cy, float px, float py);

// Whether the corner at position v of the index list (n live entries, neighbours u and w) is an
// ear that can be cut off: convex and holding no other point of the list.
bool snipEar(const Polygon& polygon, int32_t u, int32_t v, int32_t w, int32_t n, const int32_t* indices);

// Ear-clipping triangulation: appends three points per triangle to out. False, with nothing
// appended, for fewer than three points; false when the outline is not simple, in which case
// the triangles found before the clipping got stuck stay in out.
bool triangulatePolygon(const Polygon& polygon, std::vector<Vector>& out);
