#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/QvObject.h"
#include "qvframework/core/Splines.h"
#include "qvframework/core/Vector.h"

class QvDictionary;
class QvString;

// A curved level shape given as a few points in an XML element's attributes: an open Akima
// curve anchored at a position. The points are offsets from the position, in pixels (the level
// units doubled). Sampled into point lists for drawing, converted to physics units and
// triangulated into filled shapes.
class SmoothPath : public QvObject {
 public:
  static constexpr float kPixelsPerMeter = 200.0f;

  // Reads "x", "y" (level units), "normalizeShape", "smoothFactor" and "path" (the text
  // "x1,y1,x2,y2,..."). A missing attribute reads as 0 or false.
  virtual SmoothPath* initWithXml(const QvDictionary* attributes);
  // The path starts at (0, 0) and runs through the doubled pairs of the text; with normalize
  // the mean of the points is moved to (0, 0) and kept as the centre offset. The open path
  // ignores the rotation. Fails (releases itself, returns null) for a missing or empty text or
  // when the points do not make a curve.
  virtual SmoothPath* initWith(float x, float y, const QvString* path, bool normalize, int32_t smoothFactor,
                               float rotationDegrees);
  virtual Vector getPosition() const { return position; }
  virtual Vector getPositionInMeters() const;
  // Samples of the curve, as offsets from the position.
  virtual std::vector<Vector> getPoints() const;
  virtual std::vector<Vector> getPointsInMeters() const;
  virtual const AkimaSpline& getSpline() const { return spline; }

  int32_t getSmoothFactor() const { return smoothFactor; }
  Vector getCentreOffset() const { return centreOffset; }
  // The samples triangulated by ear clipping, three points per triangle.
  std::vector<Vector> getTriangles() const;
  std::vector<Vector> getTrianglesInMeters() const;

 protected:
  // Stores position and smooth factor and reads the point list of the text; false when the
  // text is missing or empty.
  bool readPoints(float x, float y, const QvString* path, bool normalize, int32_t smoothFactor,
                  std::vector<Vector>& points);
  // A failed initialiser releases the object and hands back null.
  std::nullptr_t fail();

  Vector position;
  // The mean that normalisation subtracted from the points; (0, 0) otherwise.
  Vector centreOffset;
  // Samples per segment when a closed path is sampled.
  int32_t smoothFactor = 0;
  AkimaSpline spline;
};

// A closed level shape: a polygon, a rectangle or a circle, with a closed Akima curve. The
// inherited open spline stays empty.
class SmoothCyclePath : public SmoothPath {
 public:
  // By "shapeType": "polygon" (the "polygon" text, "normalizeShape", "smoothFactor"),
  // "rectangle" ("width", "height": corners (0, 0), (w, 0), (w, h), (0, h) doubled, centred,
  // one sample per corner) or "circle" ("radius"). Any other or a missing type fails.
  SmoothCyclePath* initWithXml(const QvDictionary* attributes) override;
  // As the open form, plus the points turned by the rotation through the angle tables.
  SmoothCyclePath* initWith(float x, float y, const QvString* path, bool normalize, int32_t smoothFactor,
                            float rotationDegrees) override;
  // 16 points on a circle of that radius (pixels) around the position.
  SmoothCyclePath* initCircle(float x, float y, float radius, int32_t smoothFactor);
  // smoothFactor samples per segment (at most 1000), starting at each given point; empty when
  // it is 0 or less.
  std::vector<Vector> getPoints() const override;
  const AkimaSpline& getSpline() const override { return closedSpline; }

 private:
  CycleAkimaSpline closedSpline;
};
