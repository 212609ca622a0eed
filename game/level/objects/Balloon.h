#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/core/Vector.h"
#include "qvframework/visual/ParticleSystemDelegate.h"
#include "qvframework/visual/TimelineDelegate.h"

class LevelLoad;
class QvDictionary;
class XMLNode;

// A light body tied by a rope to what it lifts. Its design's negative gravity scale makes it
// rise; near the top of the screen (the stratosphere) gravity and damping fade towards the
// design's stratosphere factors so it slows instead of leaving. A tap or a swipe pops it, a cut
// rope lets it fly away, a fast bump squashes it.
class Balloon : public SingleBodyObject,
                public ContactPreSolveDelegate,
                public TimelineDelegate,
                public ParticleSystemDelegate {
 public:
  // Timelines of "obj_balloon.pb".
  enum Animation : int32_t {
    kIdle = 0,
    kBumpVertical = 1,
    kBumpSide = 2,
    kFlyAwayFirst = 3,  // 3..6
    kPop = 7,
    kAfterPop = 8,
    kShred = 9,
    kAppear = 10,
    kGeneratorBundle = 11,
  };
  enum State : int32_t { kStateIdle = 0, kStateFlyAway = 3, kStatePop = 4 };

  static constexpr int32_t kElementResource = 7;
  static constexpr int32_t kAtlas = 120;  // "obj_balloon"
  static constexpr float kTapRadius = 70.0f;
  static constexpr float kSwipeRadius = 50.0f;
  static constexpr float kRopeShiftY = 45.0f;
  static constexpr float kBumpSpeedSquared = 1.0f;
  static constexpr uint32_t kElementBit = 1;  // "baloon"
  static constexpr int32_t kMissionPop = 18;

  static Balloon* create();
  // The design "balloon" with the dictionary over it; appear plays the inflating animation.
  // Null, with a message, when no body can be built.
  Balloon* initWithAttributes(LevelWorld* scene, const QvDictionary* attributes, bool appear, bool checkBornDead,
                              float startWordX, float startWordY);
  // A balloon at length pixels from (x, y) in the direction angle (radians from straight up),
  // tied to tiedBody (a new rope point at (x, y) when null) and added to the scene; with
  // flyAway, or when born inside a wall, it flies away at once without a rope.
  static Balloon* createAttached(LevelWorld* scene, float x, float y, float length, float angle, b2Body* tiedBody,
                                 bool localAnchor, bool flyAway);
  // count balloons in a fan above (x, y), 0.5 rad apart, tied to body.
  static void spawnBalloonsAround(LevelWorld* scene, int32_t count, float x, float y, float length, b2Body* body);
  // The level loader's row for "balloon" nodes.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  // Ties each level balloon that names a target to it with a rope of its length, once every
  // object of the level exists; then shuffles the fly-away order.
  static void tieLevelBalloons(LevelWorld& scene);
  // Refills the process-wide order of the four fly-away timelines and shuffles it.
  static void shuffleFlyAwayOrder();
  static float getDefaultLength();
  // The living balloons that an uncut rope of the scene ties to the body.
  static std::vector<Balloon*> tiedTo(LevelWorld& scene, b2Body* body);

  // Born dead when 10 or fewer of 15 sample points of its circle ("x", "y", "radius", level
  // units) lie outside static non-sensor fixtures.
  bool checkIsBornDead(const QvDictionary* attributes);
  bool pop();
  // Pops when the segment (scene pixels) passes closer than kSwipeRadius to the balloon.
  bool popIfCrossed(float x1, float y1, float x2, float y2);
  void flyAway();
  void requestFlyAway() { flyAwayRequested = true; }
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onRopeCut(Rope*) override;

  float getLength() const { return length; }
  const std::string& getTargetId() const { return targetId; }
  Vector getTarget() const { return target; }
  static Vector getRopeShift() { return {0.0f, kRopeShiftY}; }

  void update(float dt) override;
  void dealloc() override;
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  void timelineFinished(Timeline* timeline) override;
  // The pop's or the fly-away's particles are done.
  void particlesFinished(ParticlesSystem* system) override;

  bool isAlive() const { return alive; }
  bool isBornDead() const { return bornDead; }
  BaseElement* getAnimation() const { return animation; }
  float getBaseGravityScale() const { return baseGravityScale; }
  float getBaseLinearDamping() const { return baseLinearDamping; }

  bool bornDead = false;
  bool flyAwayRequested = false;
  b2Body* tiedBody = nullptr;

 private:
  void setState(int32_t state);
  void buildView(bool appear);
  void endAnimation();
  // The end particles into the back layer, the balloon their delegate.
  void startEndParticles(ParticlesSystem* system, int32_t burst);
  void scatterShreds();
  void applyStratosphere();

  BaseElement* animation = nullptr;  // the view's middle layer
  BaseElement* backLayer = nullptr;
  BaseElement* frontLayer = nullptr;
  float baseGravityScale = 0, baseLinearDamping = 0;
  float stratosphereY = 0, stratosphereFactor = 1, stratosphereDampingFactor = 1;
  bool alive = false;
  bool particlesDone = false, animationDone = false;
  float length = 0;
  std::string targetId;
  Vector target;
  int32_t lastAnimation = -1;
};
