#pragma once

#include <cstdint>
#include <map>

#include "game/level/physics/LevelClock.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ParticleSystemDelegate.h"

class DeltaCollision;
class LevelWorld;
class LevelLoad;
class QvDictionary;
class SingleBodyObject;
class XMLNode;

// The level's body of water: everything below a horizontal surface, which may move at a
// constant speed. Every frame it gives each dynamic object with a design its wet or dry gravity
// scale and damping by the side of the surface its centre of mass is on (the wet gravity ramps
// in over the first 80 pixels of depth), splashes when something falls in fast, lets bubbles
// rise and draws waves, the surface band, the deep water and light rays in two passes around
// the level's objects. It writes nothing into replays: the recorded physics drive it.
class Water : public BaseElement, public ParticleSystemDelegate, public LevelClock {
 public:
  static constexpr int32_t kImage = 248;  // "water"
  // The wet gravity scale reaches its full value this deep (pixels).
  static constexpr float kRampDepth = 80.0f;
  // Falling in faster than this (metres per second) splashes.
  static constexpr float kSplashSpeed = 1.7f;
  // An object back in the water within this long (seconds) of leaving it does not splash.
  static constexpr float kDryCountdown = 0.06f;
  static constexpr float kSplashInterval = 0.2f;
  static constexpr float kSplashDistance = 10.0f;
  static constexpr int32_t kSoundIdle = 321;         // "water_splash_idle"
  static constexpr int32_t kSoundSplashFirst = 322;  // "water_splash01", "water_splash02"
  // The children, by index: the drawing passes address them so.
  enum Child : int32_t { kBackWave = 0, kBand = 1, kDeep = 2, kFrontWave = 3, kRays = 4, kBubbles = 5 };

  static Water* create();
  // "y" (level units) is the surface, "flowspeed" its speed in pixels per second (positive
  // lowers it).
  Water* initWithScene(LevelWorld* scene, const QvDictionary* attributes);
  // The level loader's row for "water" nodes: a later one replaces an earlier one.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  void dealloc() override;

  // y of the surface in scene pixels (y down).
  float getLevel() const { return level; }
  void update(float dt) override;
  // Bubbles where the water is touched; never takes the touch.
  bool onTouchDown(float x, float y, int32_t index) override;
  // The back wave (front false) or everything else (front true).
  void drawLayer(bool front);
  void particlesFinished(ParticlesSystem* system) override;
  double levelTime() const override;

  // One bubble system at x (pixels) and depth below the current surface.
  void addBubbles(float x, float depth, bool ambient);
  // The object's body is going away: the water forgets it, so that an object made later at
  // the same address starts dry and unknown.
  void forgetObject(const SingleBodyObject* object);
  // Whether the object counts as wet (in the water or just out of it).
  bool isWet(const SingleBodyObject* object) const { return wetObjects.count(object) != 0; }
  // Whether the water keeps anything of the object (its settings or its wetness).
  bool remembers(const SingleBodyObject* object) const {
    return isWet(object) || settings.count(object) != 0;
  }
  int32_t getSplashCount() const { return splashCount; }

 private:
  // The dry and wet body settings of one object, read once from its design.
  struct BodySettings {
    float gravityScale, linearDamping, angularDamping;
  };
  struct Settings {
    BodySettings dry, wet;
  };

  // Presentation (WaterLooks.cpp): the waves, the band, the deep water, the rays and the bubble
  // templates from the design's "gfx_" keys.
  void buildLooks(const QvDictionary* design);
  BaseElement* generateLightTrace();
  // Stretches the deep water from under the band down to the element's bottom.
  void fitDeepWater();
  void buildBubbleTemplates();

  // The settings of an object with a design, made the first time it is met; null for an
  // object the water leaves alone.
  const Settings* settingsOf(SingleBodyObject* object);
  void actOn(SingleBodyObject* object);
  void splash(SingleBodyObject* object, float x, float y);

  LevelWorld* scene = nullptr;
  float level = 0;
  float flowSpeed = 0;
  bool firstFrame = false;
  QvArray<BaseElement>* bubbleTemplates = nullptr;
  float ambientBubbleTimer = 0;
  DeltaCollision* splashThrottle = nullptr;  // a child
  BaseElement* bubblesLayer = nullptr;       // a child
  // -1 while the object is in the water; after it left, the seconds until it counts as dry.
  std::map<const SingleBodyObject*, float> wetObjects;
  std::map<const SingleBodyObject*, Settings> settings;
  int32_t splashCount = 0;
};
