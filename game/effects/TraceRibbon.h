#pragma once

#include <vector>

#include "game/effects/FingerTrace.h"
#include "qvframework/core/Vector.h"
#include "qvframework/gfx/RenderStateStack.h"

// The geometry of the ribbon traces: a Bezier curve through the trace's points, sampled twice per
// point and widening towards the finger, as a triangle strip. Pairs of samples that coincide
// (a finger moved to where it was) have no direction and add no vertices.
namespace TraceRibbon {

// The colour at f, 0 at the oldest end of the ribbon and near 1 at the finger.
using Gradient = RGBAColor (*)(float f);

struct ColoredStrip {
  std::vector<Vector> vertices;
  std::vector<RGBAColor> colors;
};

// The white ribbon: its curve starts at the first point's start and runs by every point's end;
// four vertices per pair of samples.
std::vector<Vector> classicStrip(const std::vector<TracePoint>& points, float width);
// The coloured ribbon: its curve runs by every point's start; two vertices at the later sample of
// every pair, coloured by the gradient and kept within 0..1.
ColoredStrip gradientStrip(const std::vector<TracePoint>& points, float width, Gradient gradient);

RGBAColor starGradient(float f);
RGBAColor winterGradient(float f);
// Its factor is 2 in both ranges: past f = 0.5 the colour overshoots (clamped) and falls back at 0.7.
RGBAColor redGradient(float f);

}  // namespace TraceRibbon
