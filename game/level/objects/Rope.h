#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/core/SampleRing.h"
#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class Bungee;
class LevelWorld;
class LevelLoad;
class MaterialPoint;
class QvDictionary;
class XMLNode;

// How a rope of a given length is cut into links of at most one bone.
struct RopeLayout {
  float ropeLength = 0;  // metres, after any clamping
  float boneLength = 0;  // metres
  float lastLink = 0;    // metres, the link that ends at body2
  int32_t bodyCount = 0; // body1, the rope points, body2
  int32_t divisor = 1;   // spacing of the rope points along the ends' line
};

// A rope: two bodies joined by a chain of rope points held by rope links, which allow slack but
// no stretch. Pulled taut, its last link turns into a stiff spring and a spring joins the two
// ends directly, which is where its give comes from. A swipe cuts it once; its pieces then fade
// and the rope removes itself.
class Rope : public BaseElement, public RecordableObject, public TimelineDelegate, public DestructionDelegate {
 public:
  // More bodies than this would only come from a broken level: the length is clamped.
  static constexpr int32_t kMaxBodies = 256;
  static constexpr float kTautSpringHz = 10.0f;
  static constexpr float kTautSpringDamping = 0.3f;
  static constexpr float kStrainForce = 2.0f;

  // The chain for a length in pixels and a "bone_length" in level units. False, with the
  // problem said, when the bone is not positive; a length that would leave less than one link
  // or more than kMaxBodies bodies is clamped, true with the problem said; a last link shorter
  // than the slop joins the link before it.
  static bool layoutChain(float lengthPixels, float boneLengthUnits, RopeLayout& out, std::string* problem);
  // The layout "rope_design" gives a rope of that length.
  static bool layoutFromDesign(float lengthPixels, RopeLayout& out, std::string* problem);

  // Level loading: a "rope_instance" node is kept until every other object exists; then
  // makeLevelRopes joins the ends its "body1_id" and "body2_id" name.
  static void keepFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  static void makeLevelRopes(LevelLoad& load);

  static Rope* create();
  // Length and shifts in pixels; null when "rope_design" is unusable or a rope point cannot be
  // built. What went wrong (or was mended) goes to problem, else to standard error.
  Rope* initWithBodies(b2World* world, b2Body* body1, b2Body* body2, float length, Vector shift1, Vector shift2,
                       std::string* problem = nullptr);
  Rope* initWithScene(LevelWorld* scene, b2Body* body1, b2Body* body2, float length, Vector shift1, Vector shift2,
                      std::string* problem = nullptr);
  // From a "rope_instance" node: the objects its ids name, "length" and the shifts in level
  // units. Null, with the problem, when an id names no object with a body.
  Rope* initFromLevel(LevelWorld* scene, const QvDictionary* attributes, std::string* problem);
  // A level rope node's length in pixels.
  static float levelLength(const QvDictionary* attributes);
  void dealloc() override;

  void update(float dt) override;

  // The player's swipe in scene pixels: cuts the first link it crosses. True when it cut.
  bool cutBySegment(float x1, float y1, float x2, float y2);
  // A recorded cut, replayed at its point (scene pixels) without flashes, with the push of the
  // swipe's direction (radians) when the journal kept it, so that the replay moves as the play did.
  void cut(float x, float y, int32_t link, std::optional<float> swipeAngle = std::nullopt);
  // The end body is going away: the rope lets go of it and keeps hanging from the other end.
  void detachBody(b2Body* body);
  // Leaves the scene's rope list and marks the element for removal; false without a scene.
  bool remove();
  // The level is cleared: the rope's points and spring go with its world now, and the rope
  // forgets the world and the scene, whatever still holds it.
  void leaveLevel();
  void setSoundsEnabled(bool enabled) { soundsEnabled = enabled; }
  // Registers the drawing with the level's rope batch.
  void addToBatchDrawer();

  b2Body* getBody1() const { return body1; }
  b2Body* getBody2() const { return body2; }
  float getLength() const { return ropeLength; }
  // Straight distance between the end anchors in metres; 0 without both ends.
  float getCurrentLength() const;
  int32_t getPieceCount() const { return pieces; }
  int32_t getBodyCount() const { return static_cast<int32_t>(bodies.size()); }
  // The anchors of one piece's bodies in pixels, in chain order.
  std::vector<Vector> getPiecePoints(int32_t piece) const;
  // The same into out, which is emptied first.
  void getPiecePoints(int32_t piece, std::vector<Vector>& out) const;
  // bodies[index]'s anchor in pixels.
  Vector getAnchor(int32_t index) const;
  b2Joint* getLink(int32_t index) const;
  bool isCut() const { return cutFlag; }
  bool isTaut() const { return taut; }
  bool isStrained() const { return strained; }
  float getBoneLength() const { return boneLength; }
  Bungee* getBungee() const { return bungee; }
  const std::vector<b2Body*>& getBodies() const { return bodies; }

  // RecordableObject: only the cut is recorded, as an event.
  Role recordedRole() const override { return Role::kRope; }
  bool needsSnapshot(int32_t) override { return false; }
  void writeState(ObjectState&, int32_t) override {}
  void applyState(const ObjectState&) override {}
  // The cut flashes remove themselves when their timeline ends.
  void timelineFinished(Timeline* timeline) override;
  // The end-to-end spring and the links go with a body that is destroyed without the rope
  // being told.
  bool onJointDestroyed(b2Joint* joint) override;

 private:
  bool cutAt(int32_t link);
  void addFlashes(Vector at, float directionRadians);
  void splitAt(int32_t link, Vector cutPoint, b2Vec2 impulse);
  void notifyEndsCut();
  // Keeps the ends' relative speed of this frame in the window; the window's mean.
  float recordSpeed(float speed);
  void dampPoints(float meanSpeed);
  void dampEnds(float meanSpeed);
  void playSounds(float dt, float ratio, float pull);
  void becomeTaut();
  void becomeSlack();
  b2Vec2 localAnchorOf(b2Body* body, bool start) const;
  MaterialPoint* makeCutPoint(Vector pixels);
  void keepPoint(MaterialPoint* point);
  void forgetInScene();
  // Says what happened in the scene's trace ("frame N: rope K what").
  void traceEvent(const std::string& what) const;

  Vector shift1, shift2;
  bool cutFlag = false;
  bool taut = false;
  float stretchHertz = 0;
  bool strained = false, wasStrained = false;
  b2Body* body1 = nullptr;
  b2Body* body2 = nullptr;
  int32_t pieces = 1;
  std::vector<b2Body*> bodies;
  // links[i] joins bodies[i] and bodies[i + 1]; null where the rope is cut. Only these joints
  // are the rope's: other objects may join two of its bodies too (a pin).
  std::vector<b2Joint*> links;
  std::vector<MaterialPoint*> points;  // retained
  LevelWorld* scene = nullptr;
  b2World* world = nullptr;
  int32_t bodyCount = 0;
  float boneLength = 0;
  float ropeLength = 0;
  Bungee* bungee = nullptr;
  b2DistanceJoint* stretchJoint = nullptr;
  // The ends' relative speeds of the last frames.
  SampleRing<float, 60> speedWindow;
  bool soundsEnabled = true;
  float swingTimer = 0, calmTimer = 0, tightenTimer = 0;
};
