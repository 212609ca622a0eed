#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "game/level/physics/LevelClock.h"
#include "qvframework/visual/ParticleSystemDelegate.h"

class DeltaCollision;
class QvDictionary;
class SmoothCyclePath;
class TexturedPolygon;

// The level's scenery: a circle, a rectangle or a free polygon with a body built from its
// node. Static ones are walls and ledges filled with the theme's texture; dynamic circles and
// rectangles are wooden discs and planks; a dynamic free polygon is invisible. A static one raises
// the theme's dust where something strikes it, and a straight swipe across it leaves a fading
// line from where the finger entered to where it left (the scratch).
class GeneralPolygon : public SingleBodyObject,
                       public HelicopterDelegate,
                       public ContactPreSolveDelegate,
                       public ContactPostSolveDelegate,
                       public ParticleSystemDelegate,
                       public LevelClock {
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
  virtual GeneralPolygon* initWithScene(LevelWorld* scene, const QvDictionary* dictionary);
  void dealloc() override;

  bool isStatic() const { return staticBody; }
  uint8_t getShapeType() const { return shapeType; }
  const SmoothCyclePath* getOutline() const { return outline; }
  TexturedPolygon* getTexturedPolygon() const { return texturedPolygon; }
  QvDictionary* getDesignDictionary() override;
  b2Vec2 getHelicopterAnchor() override;

  // A wall's scratch follows every finger (scene pixels); no touch is ever taken.
  bool onTouchDown(float x, float y, int32_t) override;
  bool onTouchUp(float x, float y, int32_t) override;
  bool onTouchMove(float x, float y, int32_t) override;
  // The points of the scratch being drawn.
  const std::vector<Vector>& getScratchPoints() const { return scratchPoints; }

  void update(float dt) override;
  // A moving object touching a wall is noted; its impact then raises dust, once per second
  // and place for the same object.
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  bool postSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact,
                 const b2ContactImpulse* impulse) override;
  // Finished dust goes.
  void particlesFinished(ParticlesSystem* system) override;
  // The impact throttle's clock.
  double levelTime() const override;

  // Seconds after a line during which no scratch starts; how long a line fades.
  static constexpr float kScratchCooldown = 0.2f;
  static constexpr float kScratchFade = 3.0f;

  // Set on fire by a fireball (GeneralPolygonBurning.cpp): flames over a disc or a plank, the
  // piece fades out and leaves the level, and every polygon jointed to it burns too. Once.
  void burnByFireball();
  bool isBurning() const { return burning; }
  static constexpr int32_t kFlameResource = 27;  // "flame.pb"

 private:
  // Whether a point (scene pixels) lies in one of the polygon's fixtures.
  bool isInside(Vector point) const;
  void addScratchPoint(Vector point);
  // Leaves a fading line when the points make a straight one; the points stay.
  void finishScratch();

  void makeStaticView();
  void makeCircleView();
  void makeRectangleView();
  // The flames over a burning disc or plank, in the back effect layer; how many.
  int32_t addFlames();

  SmoothCyclePath* outline = nullptr;
  TexturedPolygon* texturedPolygon = nullptr;
  QvDictionary* design = nullptr;
  DeltaCollision* impacts = nullptr;  // a child
  std::vector<const SingleBodyObject*> begunContacts;  // this frame's, emptied by the update
  float scratchCooldown = 0;
  std::vector<Vector> scratchPoints;
  bool staticBody = false;
  uint8_t shapeType = kCircle;
  bool burning = false;
};
