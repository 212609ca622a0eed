#pragma once

#include "qvframework/core/Vector.h"

// Sine and cosine read from two 1024-entry tables, for per-frame angle work that can live with
// steps of 2π/1024: no interpolation between entries. Negative angles and angles beyond one
// turn wrap around the table.
float fastSin(float angle);
float fastCos(float angle);

// The point turned about the pivot by the angle whose cosine and sine are given; with y growing
// downwards a positive angle turns clockwise on the screen.
Vector rotatePointAroundPivot(Vector point, Vector pivot, float cosA, float sinA);
