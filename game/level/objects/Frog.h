#pragma once

#include <cstdint>
#include <vector>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/core/Vector.h"

class LevelLoad;
class QvDictionary;
class XMLNode;

// A frog at a fixed place that shoots its tongue to a fixed end point when tapped. The
// travelling tongue is a thin sensor that snaps back when it meets a solid object; a tongue that
// arrives becomes a hinged bridge of small planks fixed at both ends, drawn as a red band. A
// second tap pulls it back. The frog has no body of its own: its body is the tongue's.
class Frog : public SingleBodyObject, public ContactPreSolveDelegate {
 public:
  static constexpr int32_t kElement = 28;        // "frog.pb"
  static constexpr int32_t kTipElement = 29;     // "frog_tongue.pb"
  enum State : int32_t {
    kClosed = 1,
    kJustClosed = 2,
    kExtending = 3,
    kExtended = 4,
    kJustExtended = 5,
    kRetracting = 6,
  };
  enum AnimationType : int32_t { kClose = 0, kOpen = 1, kTipGrab = 2 };
  static constexpr float kRootOffset = 40.0f;     // pixels from the frog to the tongue's root
  static constexpr float kWidth = 9.0f;           // pixels
  static constexpr float kExtendSpeed = 3400.0f;  // pixels per second
  static constexpr float kRetractSpeed = 3000.0f;
  static constexpr float kPlankLength = 80.0f;    // pixels a bridge plank spans at most
  static constexpr int32_t kMinPlanks = 3;
  static constexpr float kBridgeDustScale = 1.5f;  // the theme's impact dust where a bridge lands
  static constexpr float kTouchRadius = 78.0f;
  static constexpr uint32_t kChallengeBit = 8;
  // The planks' collisions: category 1 (0x0002), touching neither category 1 nor category 14
  // (0x4000). The level README's collision plan keeps these two for them.
  static constexpr uint16_t kPlankCategory = 0x0002;
  static constexpr uint16_t kPlankMask = 0xBFFD;
  static constexpr int32_t kBandPieces = 10;

  // How many planks a full tongue of that length makes.
  static int32_t plankCount(float maxLength);
  // The band's soft edges, a share of its width: thinner on the largest screens.
  static float softEdgeRatio();

  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  static Frog* create();
  // An inert frog (no view, no tongue, no kind) without a usable "path".
  Frog* initWithAttributes(LevelWorld* scene, const QvDictionary* attributes);
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  virtual void setAnimation(int32_t type);

  // Every tongue body goes: the frog's body is only the last of them.
  void destroyBody() override { destroyTongue(); }
  void update(float dt) override;
  void draw() override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  void dealloc() override;

  int32_t getState() const { return state; }
  float getLength() const { return length; }
  float getMaxLength() const { return maxLength; }
  bool isInert() const { return inert; }
  bool isMirrored() const { return mirrored; }
  Vector getBase() const { return base; }
  Vector getTip() const { return tip; }
  const std::vector<b2Body*>& getTongueBodies() const { return tongueBodies; }
  BaseElement* getAnimationView() const { return animation; }

 private:
  void destroyTongue();
  // A tongue body with one fixture, owned by the frog.
  b2Body* addTongueBody(const b2BodyDef& def, const b2FixtureDef& fixture);
  // A box along the tongue: that many pixels long, the tongue's width across, turned with it.
  b2PolygonShape tongueBox(float along) const;
  void buildSensor();
  void buildBridge();
  void raiseBridgeDust();
  void drawBand();
  void say(const std::string& what) const;

  Vector base, tip, direction;
  float angle = 0;
  float maxLength = 0;
  float width = kWidth;
  float previousLength = 0, length = 0;
  bool tipShown = false;
  bool inert = true;
  bool mirrored = false;
  BaseElement* tongue = nullptr;
  BaseElement* tongueImage = nullptr;
  BaseElement* tongueTip = nullptr;
  BaseElement* animation = nullptr;
  std::vector<b2Body*> tongueBodies;
  int32_t previousState = 0;
  int32_t state = kClosed;
};
