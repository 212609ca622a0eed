#pragma once

#include <cstdint>
#include <string>

#include "game/level/SingleBodyObject.h"

class QvDictionary;
class SmoothCyclePath;
class TexturedPolygon;

// The level's scenery: a circle, a rectangle or a free polygon with a body built from its
// node. Static ones are walls and ledges filled with the theme's texture; dynamic circles and
// rectangles are wooden discs and planks; a dynamic free polygon is invisible.
class GeneralPolygon : public SingleBodyObject, public HelicopterDelegate {
 public:
  enum ShapeType : uint8_t { kCircle = 0, kRectangle = 1, kPolygon = 2 };
  // The planks and discs of the dynamic pieces.
  static constexpr int32_t kWoodResource = 249;
  // Sizes beyond this many level units are no level's (the design screen is 320 × 480).
  static constexpr float kMaxLevelSize = 10000.0f;

  // Why the dictionary cannot make a polygon (an unknown shape word, a size that is zero,
  // negative, not finite or huge, an outline of fewer than three distinct points), or empty.
  static std::string problemWith(const QvDictionary* dictionary);

  // Keeps a copy of the dictionary; null (and released) when it names no shape or the builder
  // made no body.
  virtual GeneralPolygon* initWithScene(GameScene* scene, const QvDictionary* dictionary);
  void dealloc() override;

  bool isStatic() const { return staticBody; }
  uint8_t getShapeType() const { return shapeType; }
  const SmoothCyclePath* getOutline() const { return outline; }
  TexturedPolygon* getTexturedPolygon() const { return texturedPolygon; }
  QvDictionary* getDesignDictionary() override;
  b2Vec2 getHelicopterAnchor() override;

  // Set on fire by a fireball (GeneralPolygonBurning.cpp): flames over a disc or a plank, the
  // piece fades out and leaves the level, and every polygon jointed to it burns too. Once.
  void burnByFireball();
  bool isBurning() const { return burning; }
  static constexpr int32_t kFlameResource = 27;  // "flame.pb"

  bool onTouchDown(float, float, int32_t) override { return false; }
  bool onTouchUp(float, float, int32_t) override { return false; }
  bool onTouchMove(float, float, int32_t) override { return false; }

 private:
  void makeStaticView();
  void makeCircleView();
  void makeRectangleView();
  // The flames over a burning disc or plank, in the back effect layer; how many.
  int32_t addFlames();

  SmoothCyclePath* outline = nullptr;
  TexturedPolygon* texturedPolygon = nullptr;
  QvDictionary* design = nullptr;
  bool staticBody = false;
  uint8_t shapeType = kCircle;
  bool burning = false;
};
