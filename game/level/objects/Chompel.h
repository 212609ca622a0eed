#pragma once

#include <cfloat>
#include <cstdint>
#include <deque>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/AverageSpeedCalculator.h"
#include "qvframework/visual/TimelineDelegate.h"

class Candy;
class FlashAnimation;
class LevelLoad;
class QvString;
class XMLNode;

// The hero: it eats the candy and alone decides the outcome of the level. A bite wins (at the
// end of the eating animation or 2.8 s after the latest bite, whichever comes first); a candy
// lost off screen makes it sad and the end of the sad animation loses; leaving the screen itself
// loses at once. Around that a state machine picks its animations from the candy's distance,
// landings, stars, carriers and water.
class Chompel : public SingleBodyObject,
                public HelicopterDelegate,
                public TimelineDelegate,
                public ContactPreSolveDelegate,
                public ContactPostSolveDelegate,
                public AverageSpeedCalculator::Watched,
                public PurchaseHelper::PurchaseStateChangedDelegate {
 public:
  // Behaviour states (the value of `state`).
  enum State : int32_t {
    kIdle = 0,
    kScared = 1,
    kLanded = 2,
    kLandedCandyNear = 3,
    kLandedCandyGone = 4,
    kLandedEating = 5,
    kRolling = 6,
    kEating = 7,
    kFlying = 8,
    kSquashed = 9,
    kCandyNear = 10,
    kCandyGone = 12,
    kLyingOnSide = 13,
    kLyingEating = 14,
    kHappy = 15,
    kHitOnHead = 16,
    kTurningToMirrored = 17,
    kTurningToUnmirrored = 18,
    kSad = 19,
    kHeld = 20,
    kTeleporting = 21,
    kHanging = 23,
    kHangingHappy = 24,
    kHangingCandyNear = 25,
    kHangingEating = 27,
    kHangingCandyGone = 28,
    kEnteringWater = 31,
    kSwimming = 32,
    kSwimmingCandyNear = 33,
    kSwimmingCandyGone = 34,
    kSwimmingEating = 35,
  };

  // Timeline indices of the animation ("chompel.pb").
  enum Animation : int32_t {
    kAnimIdle = 0,
    kAnimCandyNear = 1,
    kAnimCandyAway = 2,
    kAnimEat = 3,
    kAnimSettle = 4,
    kAnimHappy1 = 5,
    kAnimHappy2 = 6,
    kAnimHappy3 = 7,
    kAnimSad = 8,
    kAnimGreeting = 9,
    kAnimIdleExtra1 = 10,
    kAnimIdleExtra2 = 11,
    kAnimStanding = 12,
    kAnimLandedCandyNear = 13,
    kAnimLandedCandyAway = 14,
    kAnimLandedEat = 15,
    kAnimRolling = 16,
    kAnimGettingUp = 17,
    kAnimFly1 = 18,
    kAnimFly2 = 19,
    kAnimTurn = 20,
    kAnimHitOnHead = 21,
    kAnimLookUp = 22,
    kAnimLookLeft = 25,
    kAnimCaught = 26,
    kAnimHanging = 27,
    kAnimHangingCandyNear = 28,
    kAnimHangingCandyAway = 29,
    kAnimHangingEat = 30,
    kAnimHangingCandyGone = 31,
    kAnimHangingHappy = 32,
    kAnimHangingSad = 33,
    kAnimHeld = 34,
    kAnimScared = 35,
    kAnimBooJump = 36,
    kAnimEnterWater = 37,
    kAnimSwimming = 38,
    kAnimSwimmingCandyNear = 39,
    kAnimSwimmingCandyAway = 40,
    kAnimSwimmingEat = 41,
    kAnimSwimmingSad = 42,
    kAuthoredAnimations = 43,
  };

  // The generated timelines, in the order they are added after the authored ones.
  enum Generated : int32_t {
    kVerticalSquash = 0,
    kHorizontalSquash,
    kLeftTilt,
    kRightTilt,
    kLandingSquash,
    kUnsquash,
    kShrink,
    kGrow,
    kGeneratedCount,
  };

  static constexpr int32_t kAnimationResource = 85;    // "chompel.pb"
  // The hero's view is drawn this far from its body; the figure in the element file stands that
  // far the other way, so its feet rest on what the body rests on.
  static constexpr float kViewShiftX = -8.0f, kViewShiftY = -11.0f;
  static constexpr int32_t kParticlesResource = 16;    // "chompel_particles.pb"
  static constexpr int32_t kHeroImage = 212;           // "chompel"
  static constexpr float kEatingDelay = 2.8f;
  static constexpr float kNearDistance = 150.0f;
  static constexpr float kFarDistance = 170.0f;
  static constexpr float kLeaveMargin = 70.0f;
  static constexpr float kScareCooldown = 0.15f;
  // Mission events the hero sends.
  static constexpr int32_t kMissionFirstInWater = 6;
  static constexpr int32_t kMissionTimeInWater = 7;
  static constexpr int32_t kMissionBelowScreenInWater = 8;
  static constexpr int32_t kMissionCarriedOffByBalloon = 9;
  static constexpr int32_t kMissionBiteFree = 16;
  static constexpr int32_t kMissionBite = 17;
  static constexpr int32_t kHatCount = 8;
  static const char* const kHatKeys[kHatCount];

  static Chompel* create();
  // The loader's row for a "chompel" node.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  // Null, with a message, when the design builds no body.
  Chompel* init(LevelWorld* scene, QvDictionary* levelAttributes);
  void dealloc() override;

  void update(float dt) override;
  void draw() override;
  QvDictionary* getDesignDictionary() override;

  void timelineFinished(Timeline* timeline) override;
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  bool postSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact,
                 const b2ContactImpulse* impulse) override;

  void eatCandy(Candy* candy);
  // A candy of the level was lost.
  void becomeSad();
  // The flash and rays of a bite, at (x, y) in scene pixels, in one of the scene's layers.
  static void showEatingRays(LevelWorld& world, float x, float y, int32_t layer);
  bool isEating() const;
  // The teleport power-up: whether the hero's outline, moved to the target (metres), would
  // overlap nothing but collectables; and the jump itself (shrink, move, grow).
  bool canTeleportTo(b2Vec2 target) const;
  void teleportTo(b2Vec2 target);
  // A star was picked up by the candy.
  void onCollectiblePicked();
  // A booka touched the hero; its body's centre in metres.
  void scareByBooka(b2Vec2 bookaCentre);

  void onHelicopterAttached(BaseElement* helicopter) override;
  void onHelicopterDetached() override;
  b2Vec2 getHelicopterAnchor() override { return b2Vec2(0.0f, -0.32f); }
  void setHolder(Thrower* thrower) override;
  void clearHolder() override;
  void onEnterWater() override;
  void onLeaveWater() override;

  // Fills the hat holders for a hat product key; other keys leave them empty.
  void setHat(const QvString* productKey);
  // The hero file's four hat holders (front, back, front_2, back_2) found in a tree of it, each
  // set to keep its colour from the pieces; a missing one stays null.
  static void findHatHolders(BaseElement* tree, BaseElement* holders[4]);
  // Empties the holders and puts on the pieces of the hat of a product key (without its prefix:
  // "hat2"); any other key or null leaves them empty.
  static void dressHatHolders(BaseElement* const holders[4], const char* hatKey);
  // From the store: a hat that became active (state 2) is worn at once.
  void purchaseStateChanged(const QvString* product, int32_t state) override;
  void sayHelloIfCan();
  void playSoundWithDelay(int32_t soundId, float delay);
  void playIdleAnimation(int32_t index, bool squashFirst, float amount);
  void setLandingSquash(float amount);
  // Directions 0, 1 horizontal (left, right), 2, 3 vertical (up, down).
  void setImpactSquash(int32_t direction, float strength);

  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchUp(float touchX, float touchY, int32_t touchIndex) override;

  // AverageSpeedCalculator::Watched
  Vector getVelocity() const override;
  float getScalar() const override;

  // Stops everything on the animation and plays an authored or generated timeline.
  void playAnimation(int32_t index);
  int32_t generatedIndex(Generated which) const { return kAuthoredAnimations + which; }
  bool isPlaying(int32_t index) const;
  // The rotation of the body in whole degrees, in -180..180.
  int32_t rotationDegrees() const;

  int32_t state = kIdle;
  int32_t mirrored = 0;
  FlashAnimation* animation = nullptr;
  float eatingCountdown = 0;
  bool eating = false;
  float rainCountdown = 5.0f;
  bool rainArmed = false;
  float scareCooldown = 0;
  // Wall-clock milliseconds.
  double lastFireballSound = 0;
  BaseElement* hatHolders[4] = {};
  float lastFlightAngle = FLT_MAX;
  bool landed = false;
  AverageSpeedCalculator* speedHistory = nullptr;
  std::deque<int32_t> waterHistory;
  bool everInWater = false;
  int32_t starsSeen = 0;
  float idleTimer = 0;
  bool lost = false;
  bool won = false;
  // The animation a finished landing squash hands on to; -1 none.
  int32_t pendingAnimation = -1;
  // Metres: where the scaring booka was, where a running teleport goes.
  b2Vec2 bookaPosition{0.0f, 0.0f};
  b2Vec2 teleportTarget{0.0f, 0.0f};

 private:
  void buildAnimation();
  void addGeneratedTimelines();
  void resetIdleTimer();
  void checkCandyDistance();
  void updateByState(float dt);
  void playLandingThen(int32_t index, float amount);
  // Plays the index together with the unsquash.
  void playWithUnsquash(int32_t index);
  void playSound(int32_t id) const;

  void booJump();
  // The newest water report said "in".
  bool inWaterNow() const { return !waterHistory.empty() && waterHistory.back() == 1; }
  void reportWaterMissions(float dt);
  void reportWon();
  void reportLost();
  float nearestCandyDistance(float& candyX) const;
};
