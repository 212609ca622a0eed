#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qvframework/core/Vector.h"

// Smooth curves through a handful of level points: Akima interpolation of x and y over the
// chord-length parameter, open (AkimaSpline) or closed (CycleAkimaSpline). Coefficients are
// doubles; inputs, parameters and results are floats, and the float roundings of the slopes,
// h², x and dx are part of the results, since positions drive physics bodies.
class AkimaSpline {
 public:
  // One cubic piece: a + b·dx + c·dx² + d·dx³ with dx = u − start.
  struct Segment {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
    double start = 0.0;
  };
  using Segments = std::vector<Segment>;

  AkimaSpline() = default;
  virtual ~AkimaSpline() = default;

  // Replaces the curve with one through the points. A point that repeats its predecessor is
  // skipped (a zero-length chord has no direction). False, leaving the curve empty, when fewer
  // than two distinct points remain or the points are not finite.
  virtual bool build(const std::vector<Vector>& points);
  // One coordinate, or its derivative with respect to the curve length, at t in [0, 1].
  virtual double value(const Segments& segments, float t) const;
  virtual double derivative(const Segments& segments, float t) const;

  Vector getPoint(float t) const;
  Vector getTangent(float t) const;
  // Direction of the tangent, radians.
  float getAngle(float t) const;
  // Change of direction between t − d and t + d, in [−π, π].
  float getTurnAngle(float t, float d) const;
  // Length of the parameter from the first to the last given point (sum of the chords).
  float getLength() const { return scale_; }
  // Start of every segment as a fraction of the length, then 1.
  std::vector<float> getKnots() const;
  int32_t segmentCount() const { return static_cast<int32_t>(xSegments_.size()); }

  const Segments& xSegments() const { return xSegments_; }
  const Segments& ySegments() const { return ySegments_; }

 protected:
  // The cubic of the segment that holds t·length; the scan never leaves the segment list, so
  // any t is safe (beyond the ends the outer segments extend).
  double evaluate(const Segments& segments, float t, bool slope) const;
  void clear();
  // Interpolates both axes over the working list and keeps the segments [first, first + count),
  // with the parameter moved to 0 at working point `first`; the length runs from there to
  // working point `end`. False when the chord parameters do not increase.
  bool interpolate(const std::vector<Vector>& working, std::size_t first, std::size_t count, std::size_t end);

  Segments xSegments_;
  Segments ySegments_;
  float scale_ = 0.0f;
};

// The closed form: the curve runs through the points and back to the first one. Points given
// in the other rotational direction are reversed (the first one stays first), so both
// directions give the same curve. Any t is valid: it is wrapped into [0, 1].
class CycleAkimaSpline : public AkimaSpline {
 public:
  // False, leaving the curve empty, when fewer than three distinct points remain.
  bool build(const std::vector<Vector>& points) override;
  double value(const Segments& segments, float t) const override;
  double derivative(const Segments& segments, float t) const override;
};

// A chain of quadratic pieces with fixed coefficients: P(d) = A·d² + 2·B·d + C for d in [0, 1]
// (from C, control point C + B, to A + 2·B + C). Used to move a preview along preset paths.
class QuadraticBezierSpline {
 public:
  struct Segment {
    Vector a;
    Vector b;
    Vector c;
  };

  explicit QuadraticBezierSpline(uint32_t count) : segments_(count) {}
  virtual ~QuadraticBezierSpline() = default;

  uint32_t count() const { return static_cast<uint32_t>(segments_.size()); }
  Segment& segment(uint32_t index) { return segments_[index]; }
  const Segment& segment(uint32_t index) const { return segments_[index]; }

  // x from 0 to count: the integer part picks the piece, the rest is d within it (x = 1.5 is
  // piece 1 at 0.5, x = count the end of the last piece). Larger x is held at the end.
  Vector evaluate(float x) const;

  // The four preset paths of the finger-trace preview.
  static std::unique_ptr<QuadraticBezierSpline> createPreset1();
  static std::unique_ptr<QuadraticBezierSpline> createPreset2();
  static std::unique_ptr<QuadraticBezierSpline> createPreset3();
  static std::unique_ptr<QuadraticBezierSpline> createPreset4();

 private:
  std::vector<Segment> segments_;
};
