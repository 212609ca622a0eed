#pragma once

// The engine's two-float vector: positions, sizes and offsets in pixels, y pointing down.
// Arithmetic is plain single precision, component by component.
struct Vector {
  float x = 0.0f;
  float y = 0.0f;
};

inline Vector operator+(Vector a, Vector b) { return Vector{a.x + b.x, a.y + b.y}; }
inline Vector operator-(Vector a, Vector b) { return Vector{a.x - b.x, a.y - b.y}; }
inline Vector operator*(Vector v, float s) { return Vector{v.x * s, v.y * s}; }
inline Vector operator/(Vector v, float s) { return Vector{v.x / s, v.y / s}; }
inline bool operator==(Vector a, Vector b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(Vector a, Vector b) { return !(a == b); }
