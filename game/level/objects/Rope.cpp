/*
 * Simulates a level's rope as a chain of Box2D bodies joined by maximum-length joints, from
 * building it to cutting it and fading it out. Level nodes are first kept, then turned into ropes:
 * whole bones plus a last link, tied between two given bodies. While the rope is whole, its frame
 * step damps it, picks its sounds and switches between slack (a rope joint as last link) and taut
 * (springs in the last link and across both ends). A cut clears one link, puts two new points
 * there and ends that frame work. The two lists stay in step: link i joins bodies i and i + 1, and
 * is null where the rope is broken.
 */
#include "game/level/objects/Rope.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Bungee.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/MaterialPoint.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/Geometry.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;
// Reaction forces are read for the level's fixed step.
constexpr float kInverseStep = 59.880239f;
// update uses only the sign of the force read at this rate, so its small difference from
// kInverseStep changes nothing there.
constexpr float kStretchInverseStep = 60.0f;
// The cut is placed in the middle of the step that crosses the swipe, so twenty steps put it
// within a fortieth of the link's length.
constexpr int32_t kCutSteps = 20;
// Pixels each piece of a swipe reaches past its ends: the pieces meet at the finger's samples,
// and a sample right on a link must not slip between the two pieces by rounding.
constexpr float kSwipeOverlap = 0.01f;
constexpr float kSwipeImpulse = 0.001f;

// The push a swipe gives the ends it cuts, along its direction: made from the angle alone, the
// one number a journal keeps, so that a replayed cut pushes exactly as the play's did.
b2Vec2 swipeImpulse(float angle) { return kSwipeImpulse * b2Vec2(std::cos(angle), std::sin(angle)); }

// The ids are two apart because playOneOf adds 0 or 1: a short cut plays 308 or 309.
constexpr int32_t kSoundCutLong = 306, kSoundCutShort = 308, kSoundPull = 310, kSoundStretch = 312,
                  kSoundSwing = 314;

// Each rope sound has two takes; the draw happens whether or not sound is on, so seeded runs
// draw the same numbers either way.
void playOneOf(int32_t firstId, bool enabled) {
  const int32_t id = firstId + static_cast<int32_t>(QvF::Random::uniform(2));
  if (!enabled) return;
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(id, 0, 1.0f);
}

// The cast is unchecked: a body tied to a rope must carry a SingleBodyObject, or nothing, as its
// user data.
SingleBodyObject* ownerOf(b2Body* body) {
  return body ? static_cast<SingleBodyObject*>(Box2DCompat::getUserData(body)) : nullptr;
}

// The flash where a rope is cut: rays in two fans around the swipe, copies of "obj_rope.pb".
constexpr int32_t kFlashElement = 93;
constexpr int32_t kFlashMinCount = 3, kFlashMaxCount = 4;
constexpr float kFlashDistance = 40.0f, kFlashDistanceVariance = 20.0f;
constexpr float kFlashScaleX = 0.8f, kFlashScaleXVariance = 0.3f;
constexpr float kFlashScaleY = 0.6f, kFlashScaleYVariance = 0.2f;
constexpr float kFlashJitter = 15.0f;
// A variance of zero still costs a draw in vary, so the number of draws does not depend on these
// values.
constexpr float kFlashSpread = 110.0f, kFlashSpreadVariance = 0.0f;

// a ± b with a fresh draw.
float vary(float a, float b) { return a + b * QvF::Random::signedUnit(); }

float distance(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The sign tells on which side of the line the point lies, and the size grows with its distance
// from the line. cutBySegment relies on both.
float lineValue(float a, float b, float c, Vector p) { return a * p.x + b * p.y + c; }

std::string formatNumber(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// Splits a length into whole bones and a last link. With 0.5 m bones and no clamping, 2.2 m gives
// n = 4 and a remainder of 0.2: five links, six bodies, a last link of 0.2 m. Exactly 2.0 m gives
// four links, five bodies and a last link of a full bone. False means no rope can be built; true
// may still come with a problem text, when the length had to be adjusted.
bool Rope::layoutChain(float lengthPixels, float boneLengthUnits, RopeLayout& out, std::string* problem) {
  const float bone = 2.0f * boneLengthUnits / PhysicsUnits::kPixelsPerMeter;
  // Negating the comparison refuses NaN along with zero and negative values. A missing design
  // arrives here as 0.
  if (!(bone > 0.0f) || !std::isfinite(bone)) {
    *problem = "\"bone_length\" of \"rope_design\" is " + formatNumber(boneLengthUnits) + ", must be positive: no rope";
    return false;
  }
  problem->clear();
  float length = lengthPixels / PhysicsUnits::kPixelsPerMeter;
  if (!(length >= b2_linearSlop)) {
    // A rope needs at least its one link, and Box2D holds no link shorter than the slop.
    *problem = "rope length " + formatNumber(lengthPixels) + " px is too short, made " + formatNumber(b2_linearSlop) +
               " m";
    length = b2_linearSlop;
  }
  // kMaxBodies bodies have one link fewer between them, hence the - 1.
  const float longest = bone * static_cast<float>(kMaxBodies - 1);
  if (length > longest) {
    *problem = "rope length " + formatNumber(lengthPixels) + " px needs more than " + std::to_string(kMaxBodies) +
               " bodies, clamped to " + formatNumber(longest) + " m";
    length = longest;
  }
  const int32_t n = static_cast<int32_t>(length / bone);
  const float remainder = length - static_cast<float>(n) * bone;
  out.ropeLength = length;
  out.boneLength = bone;
  // A rope shorter than one bone has n = 0 and must skip this branch and the next: the last branch
  // makes it a single link of its own length between the two ends.
  if (std::fabs(remainder) < kFloatEpsilon && n >= 1) {
    out.lastLink = bone;
    out.bodyCount = n + 1;
    out.divisor = n - 1;
  } else if (remainder < b2_linearSlop && n >= 1) {
    // A sliver Box2D would stretch to the slop anyway: the last whole bone takes it.
    out.lastLink = bone + remainder;
    out.bodyCount = n + 1;
    out.divisor = n - 1;
  } else {
    out.lastLink = remainder;
    out.bodyCount = n + 2;
    out.divisor = n;
  }
  return true;
}

bool Rope::layoutFromDesign(float lengthPixels, RopeLayout& out, std::string* problem) {
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"rope_design"_qs);
  return layoutChain(lengthPixels, design ? Attributes::number(design, U"bone_length") : 0.0f, out, problem);
}

// Ropes find their ends by id among the world's objects, so the node is only kept here, with its
// index for later messages. Both references are retained until the ropes are made.
void Rope::keepFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  load.ropeNodes.push_back({load.nodeIndex, qvRetain(node), qvRetain(attributes)});
}

void Rope::makeLevelRopes(LevelLoad& load) {
  for (const LevelLoad::KeptNode& kept : load.ropeNodes) {
    std::string problem;
    RopeLayout layout;
    // The layout is worked out ahead of the rope so that the link budget is asked before any body
    // exists. If the layout itself fails, initFromLevel meets the same failure and its text is the
    // one reported.
    if (layoutFromDesign(levelLength(kept.attributes), layout, &problem) && !load.takeRopeLinks(layout.bodyCount - 1)) {
      load.refuseAt(kept.index, kept.node, LevelLoad::tooManyRopeLinks());
      continue;
    }
    Rope* rope = create()->initFromLevel(&load.world, kept.attributes, &problem);
    if (!rope) {
      load.refuseAt(kept.index, kept.node, problem);
      continue;
    }
    // The rope was built, but with an adjusted length: that is told as a mend, not a refusal.
    if (!problem.empty()) load.mendAt(kept.index, kept.node, problem);
    load.world.addRope(rope);
  }
}

float Rope::levelLength(const QvDictionary* attributes) {
  // "length" counts steps of two level units: four pixels each.
  return 2.0f * PhysicsUnits::kPixelsPerLevelUnit * Attributes::number(attributes, U"length");
}

// Both ends must exist and have bodies before anything is built, and they must differ. On each
// refusal the reason is left in problem and null is returned; the ends hear of the rope only once
// it is complete.
Rope* Rope::initFromLevel(LevelWorld* owner, const QvDictionary* attributes, std::string* problem) {
  SingleBodyObject* ends[2] = {nullptr, nullptr};
  const char32_t* keys[2] = {U"body1_id", U"body2_id"};
  for (int32_t i = 0; i < 2; ++i) {
    const QvString* id = Attributes::text(attributes, keys[i]);
    ends[i] = dynamic_cast<SingleBodyObject*>(owner->getObjectById(id));
    if (!ends[i] || !ends[i]->getBody()) {
      *problem = std::string(i == 0 ? "\"body1_id\" " : "\"body2_id\" ") +
                 (id ? "\"" + id->toStdString() + "\"" : std::string("(none)")) + " names no object to tie";
      return nullptr;
    }
  }
  if (ends[0] == ends[1]) {
    *problem = "both ends name the same object";
    return nullptr;
  }
  const float unit = PhysicsUnits::kPixelsPerLevelUnit;
  const Vector s1{Attributes::number(attributes, U"x_shift_1") * unit, Attributes::number(attributes, U"y_shift_1") * unit};
  const Vector s2{Attributes::number(attributes, U"x_shift_2") * unit, Attributes::number(attributes, U"y_shift_2") * unit};
  if (!initWithScene(owner, ends[0]->getBody(), ends[1]->getBody(), levelLength(attributes), s1, s2, problem)) {
    return nullptr;
  }
  for (SingleBodyObject* end : ends) end->onRopeAttached(this);
  return this;
}

Rope* Rope::create() { return qvAutorelease(new Rope()); }

Rope* Rope::initWithScene(LevelWorld* owner, b2Body* first, b2Body* second, float length, Vector s1, Vector s2,
                          std::string* problem) {
  if (!initWithBodies(owner->getWorld(), first, second, length, s1, s2, problem)) return nullptr;
  // Set only after success, so a refused rope has no scene and its dealloc does not search the
  // scene's list. The chain points are therefore always built through the world, not the scene.
  scene = owner;
  return this;
}

// Builds the chain from the first body to the second: the layout, then the points between, then
// the links, and last the bungee that is added as a child. The shifts are in pixels, relative to
// each end body.
Rope* Rope::initWithBodies(b2World* physics, b2Body* first, b2Body* second, float length, Vector s1, Vector s2,
                           std::string* problem) {
  if (!BaseElement::init()) return nullptr;
  setTouchMode(kTouchable, false);
  std::string said;
  // Without a caller to hear it, the problem goes to standard error.
  struct Teller {
    std::string& text;
    std::string* caller;
    ~Teller() {
      if (caller) *caller = text;
      else if (!text.empty()) std::fprintf(stderr, "krel2: rope: %s\n", text.c_str());
    }
  } teller{said, problem};
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"rope_design"_qs);
  RopeLayout layout;
  // Returning here still reports: the Teller's destructor hands the text over on each way out from
  // its declaration on.
  if (!layoutFromDesign(length, layout, &said)) return nullptr;
  world = physics;
  body1 = first;
  body2 = second;
  shift1 = s1;
  shift2 = s2;
  pieces = 1;
  boneLength = layout.boneLength;
  ropeLength = layout.ropeLength;
  cutFlag = taut = false;
  stretchHertz = design ? Attributes::number(design, U"stretch_hertz") : 0.0f;
  soundsEnabled = true;

  bodyCount = layout.bodyCount;
  bodies.assign(1, body1);
  const b2Vec2 start = body1->GetPosition();
  const b2Vec2 span = body2->GetPosition() - start;
  for (int32_t i = 1; i <= bodyCount - 2; ++i) {
    // The points start evenly along the straight line between the ends, however long the rope is.
    // At i = divisor the fraction is 1, so the last point starts at the second body's position.
    // When divisor is 0 there are no points between and the loop does not run.
    const b2Vec2 at = start + (static_cast<float>(i) / static_cast<float>(layout.divisor)) * span;
    MaterialPoint* point = MaterialPoint::create()->initWithWorld(world, U"ropeMaterialPoint_menu", at.x, at.y);
    if (!point) {
      said = "no usable \"ropeMaterialPoint_menu\" design to build rope points: no rope";
      // The refused rope may outlive the world: its points go now.
      leaveLevel();
      return nullptr;
    }
    keepPoint(point);
    bodies.push_back(point->getBody());
  }
  bodies.push_back(body2);
  // Ends that are rope points are kept too (after the chain, so that a refused rope lets go of
  // its own points only).
  for (b2Body* end : {body1, body2}) {
    // A rope can hang from another rope's point. Retaining that point keeps it alive as long as
    // this rope refers to it.
    if (auto* owner = ownerOf(end); owner && owner->kind == SingleBodyObject::kMaterialPoint) {
      keepPoint(static_cast<MaterialPoint*>(owner));
    }
  }

  const int32_t linkCount = static_cast<int32_t>(bodies.size()) - 1;
  links.clear();
  for (int32_t i = 0; i < linkCount; ++i) {
    b2Body* a = bodies[i];
    b2Body* b = bodies[i + 1];
    // Links are full bones except the last, which takes what the layout left over. The final
    // argument is true only for a rope of one link, which ties the two ends directly.
    links.push_back(Box2DCompat::createRopeJoint(world, a, b, localAnchorOf(a, true), localAnchorOf(b, false),
                                                 i == linkCount - 1 ? layout.lastLink : boneLength, a == body1 && b == body2));
  }

  bungee = Bungee::create()->initWithRope(this);
  addChild(bungee);
  DestructionListener::instance().addDelegate(this);
  return this;
}

void Rope::keepPoint(MaterialPoint* point) {
  // One retain per point, matched by the one release in dealloc or leaveLevel; a second entry
  // would release and destroy it twice.
  if (std::find(points.begin(), points.end(), point) != points.end()) return;
  point->retain();
  points.push_back(point);
}

void Rope::dealloc() {
  // Done first, so that joints going away during the rest of the teardown are no longer reported
  // to a half-dismantled rope.
  DestructionListener::instance().removeDelegate(this);
  if (recorder) recorder->unregisterObject(this);
  // A rope released without its fade (the level cleared) leaves no dangling entry behind.
  if (scene) forgetInScene();
  // This spring ties the two end bodies to each other, so letting go of the rope's points would
  // not take it away. After leaveLevel the world is null and nothing is touched.
  if (stretchJoint && world) world->DestroyJoint(stretchJoint);
  stretchJoint = nullptr;
  for (MaterialPoint* point : points) point->release();
  points.clear();
  BaseElement::dealloc();
}

// Gives the joint anchor in metres, local to the body. The flag says whether the body begins or
// closes the link: the first end uses its shift only as a beginning, the second only as a close,
// and points in between are held at their origin.
b2Vec2 Rope::localAnchorOf(b2Body* body, bool start) const {
  if (start && body == body1) return PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(shift1));
  if (!start && body == body2) return PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(shift2));
  return b2Vec2(0.0f, 0.0f);
}

b2Joint* Rope::getLink(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(links.size()) ? links[static_cast<std::size_t>(index)] : nullptr;
}

// Answers in pixels, with an end's shift turned by its body's angle. The index is not checked and
// must lie within bodies.
Vector Rope::getAnchor(int32_t index) const {
  b2Body* body = bodies[index];
  Vector anchor = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(body->GetWorldCenter()));
  const Vector* shift = body == body1 ? &shift1 : body == body2 ? &shift2 : nullptr;
  if (shift) anchor = anchor + rotateVector(*shift, body->GetAngle());
  return anchor;
}

// The straight distance in metres between the two anchors, not the length along the chain, so a
// sagging rope reads shorter than ropeLength.
float Rope::getCurrentLength() const {
  if (!body1 || !body2) return 0.0f;
  auto anchorOf = [](b2Body* body, Vector shift) {
    const float angle = body->GetAngle();
    // An end tied at its centre (most are) turns by no offset: at any finite angle the rotation
    // gives signed zeros, which leave the centre, and so the length, exactly as they are.
    if (shift.x == 0.0f && shift.y == 0.0f && std::isfinite(angle)) return body->GetWorldCenter();
    const Vector turned = PhysicsUnits::rotatePoint(shift.x / PhysicsUnits::kPixelsPerMeter,
                                                    shift.y / PhysicsUnits::kPixelsPerMeter, angle);
    return body->GetWorldCenter() + PhysicsUnits::toB2(turned);
  };
  return (anchorOf(body1, shift1) - anchorOf(body2, shift2)).Length();
}

std::vector<Vector> Rope::getPiecePoints(int32_t piece) const {
  std::vector<Vector> out;
  getPiecePoints(piece, out);
  return out;
}

// Walks the chain and moves to the next piece at each null link. Cutting link 1 of a four-body
// rope makes the bodies b0 b1 L R b2 b3 with null between L and R, so piece 0 is b0 b1 L and piece
// 1 is R b2 b3. A piece that does not exist gives an empty list.
void Rope::getPiecePoints(int32_t piece, std::vector<Vector>& out) const {
  out.clear();
  int32_t current = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(bodies.size()); ++i) {
    if (current == piece) out.push_back(getAnchor(i));
    if (i + 1 < static_cast<int32_t>(bodies.size()) && !getLink(i)) ++current;
    if (current > piece) break;
  }
}

void Rope::update(float dt) {
  BaseElement::update(dt);
  // A cut rope gets no more damping, sounds or tension changes, and after detachBody or leaveLevel
  // the ends may be null.
  if (cutFlag || !body1 || !body2) return;

  const float mean = recordSpeed((body1->GetLinearVelocity() - body2->GetLinearVelocity()).Length());
  dampPoints(mean);
  dampEnds(mean);

  const float current = getCurrentLength();
  b2Joint* last = getLink(static_cast<int32_t>(bodies.size()) - 2);
  const float pull = last ? last->GetReactionForce(kInverseStep).Length() : 0.0f;
  playSounds(dt, ropeLength > 0.0f ? current / ropeLength : 0.0f, pull);

  if (!taut) {
    // A 2 m rope goes taut at 2.1 m if its last link is pulling, and beyond 3 m even when that
    // link reports no force.
    if ((pull > 0.001f && current > ropeLength) || current > 1.5f * ropeLength) becomeTaut();
  } else if (stretchJoint) {
    const b2Vec2 force = stretchJoint->GetReactionForce(kStretchInverseStep);
    // The reaction force is the one on the second body. A stretched spring pulls it towards the
    // first, which makes the product positive; a negative product means the ends have come closer
    // than the rope's length and the spring pushes them apart, which a rope cannot do.
    if (b2Dot(body1->GetPosition() - body2->GetPosition(), force) < 0.0f) becomeSlack();
  }
  // The springs follow the masses they move, ready for the next step.
  if (taut) {
    // The link is read again because becomeTaut may have just replaced it, and its type is checked
    // before the cast.
    if (b2Joint* spring = getLink(static_cast<int32_t>(bodies.size()) - 2); spring && spring->GetType() == e_distanceJoint) {
      Box2DCompat::updateSpring(static_cast<b2DistanceJoint*>(spring), kTautSpringHz, kTautSpringDamping);
    }
    if (stretchJoint) Box2DCompat::updateSpring(stretchJoint, stretchHertz, 0.0f);
  }
}

float Rope::recordSpeed(float speed) {
  speedWindow.push(speed);
  // The new speed is pushed before the division, so the window holds at least one value.
  return speedWindow.sumOfNewest(speedWindow.size()) / static_cast<float>(speedWindow.size());
}

void Rope::dampPoints(float mean) {
  // The calmer the rope, the stronger the damping, so that it settles: 5 at rest, about 2.7 at a
  // mean of 0.2, about 1.1 at 0.5 and none above that, leaving a real swing free.
  const float damping = mean > 0.5f ? 0.0f : 5.0f * std::exp(-3.0f * mean);
  for (size_t i = 1; i + 1 < bodies.size(); ++i) bodies[i]->SetLinearDamping(damping);
}

void Rope::dampEnds(float mean) {
  SingleBodyObject* first = ownerOf(body1);
  SingleBodyObject* second = ownerOf(body2);
  if (!first || !second) return;
  // A slack rope writes 0, which also clears what it set while taut. The ends are damped only if
  // both have an owner and the one in question accepts it.
  const float damping = !taut ? 0.0f : mean > 2.0f ? 0.3f : 0.1f;
  for (SingleBodyObject* end : {first, second}) {
    if (end->takesRopeDamping() && end->getBody()) end->getBody()->SetLinearDamping(damping);
  }
}

void Rope::playSounds(float dt, float ratio, float pull) {
  swingTimer -= dt;
  // The rope must stay between 0.8 and 1.2 of its length for half a second before a swing is
  // heard, and the swing timer leaves at least two seconds between swings.
  if (ratio > 1.2f || ratio < 0.8f) calmTimer = 0.5f;
  else calmTimer -= dt;
  if (body2->GetLinearVelocity().Length() >= 2.0f && swingTimer <= 0.0f && calmTimer <= 0.0f) {
    playOneOf(kSoundSwing, soundsEnabled);
    swingTimer = 2.0f;
  }
  tightenTimer -= dt;
  // Below half its length the rope keeps the timer at 0.4 s. If it then reaches 0.97 of its length
  // before that runs out, the pull sounds once, and zeroing the timer disarms it until the rope is
  // loose again.
  if (ratio < 0.5f) {
    tightenTimer = 0.4f;
  } else if (ratio >= 0.97f && tightenTimer > 0.0f) {
    playOneOf(kSoundPull, soundsEnabled);
    tightenTimer = 0.0f;
  }
  wasStrained = strained;
  strained = pull > kStrainForce;
  // Plays on the frame the strain begins, not while it lasts. The flag also chooses the cut sound
  // in splitAt.
  if (strained && !wasStrained) playOneOf(kSoundStretch, soundsEnabled);
}

// Swaps the last link for a spring and adds a second spring across both ends, so the whole rope
// gives a little instead of stopping dead.
void Rope::becomeTaut() {
  const int32_t lastIndex = static_cast<int32_t>(bodies.size()) - 2;
  b2Joint* link = getLink(lastIndex);
  if (!link) return;
  b2Body* a = bodies[lastIndex];
  Box2DCompat::DistanceJointDef spring;
  spring.bodyA = a;
  spring.bodyB = body2;
  spring.localAnchorA = localAnchorOf(a, true);
  spring.localAnchorB = localAnchorOf(body2, false);
  // What remains after the full bones: 2.2 m with six bodies and 0.5 m bones leaves 2.2 - 4 * 0.5
  // = 0.2 m, the layout's last link again. becomeSlack uses the same sum to restore the rope
  // joint.
  spring.length = ropeLength - boneLength * static_cast<float>(bodyCount - 2);
  spring.frequencyHz = kTautSpringHz;
  spring.dampingRatio = kTautSpringDamping;
  world->DestroyJoint(link);
  links[static_cast<std::size_t>(lastIndex)] = Box2DCompat::createDistanceJoint(world, spring);

  Box2DCompat::DistanceJointDef stretch;
  stretch.bodyA = body1;
  stretch.bodyB = body2;
  stretch.localAnchorA = localAnchorOf(body1, true);
  stretch.localAnchorB = localAnchorOf(body2, false);
  stretch.length = ropeLength;
  stretch.frequencyHz = stretchHertz;
  stretch.collideConnected = true;
  stretchJoint = Box2DCompat::createDistanceJoint(world, stretch);
  taut = true;
  traceEvent("taut");
}

void Rope::becomeSlack() {
  world->DestroyJoint(stretchJoint);
  stretchJoint = nullptr;
  const int32_t lastIndex = static_cast<int32_t>(bodies.size()) - 2;
  // The last link may have gone with a destroyed body; then there is nothing to swap back.
  if (b2Joint* spring = getLink(lastIndex)) {
    world->DestroyJoint(spring);
    b2Body* a = bodies[lastIndex];
    links[static_cast<std::size_t>(lastIndex)] =
        Box2DCompat::createRopeJoint(world, a, body2, localAnchorOf(a, true), localAnchorOf(body2, false),
                                     ropeLength - boneLength * static_cast<float>(bodyCount - 2));
  }
  taut = false;
  traceEvent("slack");
}

// Cuts the first link, counted from the first body, that the swipe crosses, and answers whether it
// did. A rope is cut by a swipe only once, and not at all while hints are replayed.
bool Rope::cutBySegment(float x1, float y1, float x2, float y2) {
  if (pieces > 1 || bodies.size() < 2) return false;
  if (scene && scene->isReplayingHints()) return false;
  const Vector from{x1, y1}, to{x2, y2};
  const float length = std::hypot(x2 - x1, y2 - y1);
  // A swipe without length has no direction to extend along, and dividing by it must be avoided.
  const Vector reach = length > 0.0f ? (to - from) * (kSwipeOverlap / length) : Vector{0.0f, 0.0f};
  for (int32_t i = 0; i + 1 < static_cast<int32_t>(bodies.size()); ++i) {
    const Vector a = getAnchor(i), b = getAnchor(i + 1);
    if (!segmentsIntersect(a, b, from - reach, to + reach) || !getLink(i)) continue;
    float la, lb, lc;
    PhysicsUnits::lineEquation(x1, y1, x2, y2, la, lb, lc);
    // Walk the link in twentieths until the swipe's line is crossed or no longer approached.
    Vector previous = a, point = a;
    float previousValue = lineValue(la, lb, lc, a);
    for (int32_t step = 1; step <= kCutSteps; ++step) {
      const Vector next = lerpVector(a, b, static_cast<float>(step) / kCutSteps);
      const float value = lineValue(la, lb, lc, next);
      // On a 100 px link crossed at 42 px the steps are 5 px: the side changes between 40 and 45,
      // so the cut lands at 42.5.
      if (value == 0.0f || (value < 0.0f) != (previousValue < 0.0f)) {
        point = lerpVector(previous, next, 0.5f);
        break;
      }
      // Moving away without having crossed happens when only the overlap touched the link: the
      // nearest step so far is taken.
      if (std::fabs(value) > std::fabs(previousValue)) {
        point = previous;
        break;
      }
      previous = point = next;
      previousValue = value;
    }
    const float angle = std::atan2(y2 - y1, x2 - x1);
    addFlashes(point, angle);
    cutAt(i);
    char where[64];
    std::snprintf(where, sizeof where, "cut at (%.1f, %.1f), link %d", point.x, point.y, i);
    traceEvent(where);
    // The journal gets the point, the link and the angle, which are the arguments cut needs to
    // repeat this.
    if (recorder) recorder->recordRopeCut(this, point.x, point.y, i, angle);
    splitAt(i, point, swipeImpulse(angle));
    notifyEndsCut();
    return true;
  }
  return false;
}

void Rope::addFlashes(Vector at, float directionRadians) {
  QvF::Application* app = QvF::Application::existingInstance();
  // Outside a level (no element files loaded) a cut has no flash.
  if (!app || !app->resourceMgr || !app->resourceMgr->hasResource(kFlashElement)) return;
  const int32_t count =
      kFlashMinCount + static_cast<int32_t>(QvF::Random::uniform(kFlashMaxCount - kFlashMinCount + 1));
  if (count <= 0) return;
  // Reach and spread are drawn once and shared by all the rays of this flash; angle jitter and
  // scales are drawn for each ray.
  const float reach = vary(kFlashDistance, kFlashDistanceVariance);
  const float spread = vary(kFlashSpread, kFlashSpreadVariance);
  const float centre = PhysicsUnits::radiansToDegrees(directionRadians);
  for (float side : {0.0f, 180.0f}) {
    for (int32_t k = 0; k < count; ++k) {
      // Spaces the rays evenly around the fan's centre: four rays over 110 degrees stand at
      // -41.25, -13.75, 13.75 and 41.25 before the jitter. The second fan is turned by 180
      // degrees.
      const float angle = centre + side - spread / 2.0f + spread * k / count + spread / (2.0f * count) +
                          vary(0.0f, kFlashJitter);
      BaseElement* ray = createElementFromResource(kFlashElement, 0);
      if (!ray) return;
      const float radians = PhysicsUnits::degreesToRadians(angle);
      ray->setAnchors(CENTER, CENTER);
      ray->setPosition(at.x + reach * std::cos(radians), at.y + reach * std::sin(radians));
      ray->rotation = angle + 90.0f;
      // Drawn in its own statement because C++ does not fix the order in which arguments are
      // evaluated, and the two draws must keep theirs.
      const float scaleX = vary(kFlashScaleX, kFlashScaleXVariance);
      ray->setScale(scaleX, vary(kFlashScaleY, kFlashScaleYVariance));
      // The rope hears the end of the ray's timeline and removes the ray in timelineFinished.
      if (Timeline* own = ray->getTimeline(0)) own->delegate = this;
      ray->playTimeline(0);
      addChild(ray);
    }
  }
}

// Cuts at a known point and link, without flashes or a journal entry. Without an angle the new
// ends get no push.
void Rope::cut(float px, float py, int32_t link, std::optional<float> swipeAngle) {
  if (pieces >= 2 || !cutAt(link)) return;
  splitAt(link, {px, py}, swipeAngle ? swipeImpulse(*swipeAngle) : b2Vec2(0.0f, 0.0f));
  notifyEndsCut();
}

// The link is checked first: a cut naming a link the rope does not have (a damaged journal) must
// leave the rope whole, spring included.
bool Rope::cutAt(int32_t link) {
  b2Joint* joint = getLink(link);
  if (!joint) return false;
  // Left in place, the spring across the ends would hold the two pieces together.
  if (stretchJoint) {
    world->DestroyJoint(stretchJoint);
    stretchJoint = nullptr;
  }
  world->DestroyJoint(joint);
  links[static_cast<std::size_t>(link)] = nullptr;
  ++pieces;
  cutFlag = true;
  return true;
}

MaterialPoint* Rope::makeCutPoint(Vector pixels) {
  const Vector at = PhysicsUnits::pixelsToMeters(pixels);
  MaterialPoint* point = MaterialPoint::create();
  return scene ? point->initWithScene(scene, U"ropeMaterialPoint", at.x, at.y)
               : point->initWithWorld(world, U"ropeMaterialPoint_menu", at.x, at.y);
}

// Expects the link to be cleared by cutAt already. Two points are made at the same spot, one
// ending the first piece and one starting the second; if either cannot be made, the null link
// alone separates the pieces.
void Rope::splitAt(int32_t link, Vector cutPoint, b2Vec2 impulse) {
  if (link < 0 || link + 1 >= static_cast<int32_t>(bodies.size())) return;
  const bool wasStrained = strained;
  MaterialPoint* left = makeCutPoint(cutPoint);
  MaterialPoint* right = left ? makeCutPoint(cutPoint) : nullptr;
  if (left && right) {
    for (MaterialPoint* point : {left, right}) {
      b2Body* body = point->getBody();
      if (body->GetType() == b2_dynamicBody) Box2DCompat::applyLinearImpulse(body, impulse, body->GetWorldCenter());
      keepPoint(point);
    }
    b2Body* before = bodies[link];
    b2Body* after = bodies[link + 1];
    // Both distances are measured before the insertion below: afterwards link + 1 would name the
    // new left point. Together they replace the old link, so a link cut at 42.5 of 100 px becomes
    // 42.5 and 57.5 px.
    const float toCut = distance(cutPoint, getAnchor(link)) / PhysicsUnits::kPixelsPerMeter;
    const float fromCut = distance(getAnchor(link + 1), cutPoint) / PhysicsUnits::kPixelsPerMeter;
    bodies.insert(bodies.begin() + link + 1, {left->getBody(), right->getBody()});
    // The cut link becomes the piece's end, the gap between the new points, and the other piece's start.
    links[static_cast<std::size_t>(link)] =
        Box2DCompat::createRopeJoint(world, before, left->getBody(), localAnchorOf(before, true), b2Vec2(0, 0), toCut);
    links.insert(links.begin() + link + 1,
                 {nullptr, Box2DCompat::createRopeJoint(world, right->getBody(), after, b2Vec2(0, 0),
                                                        localAnchorOf(after, false), fromCut)});
  } else {
    std::fprintf(stderr, "krel2: rope cut where no rope point can be made (no rope point design, or no place): the pieces keep their ends\n");
  }
  // The pieces become ten times lighter, so what they hang from barely feels them.
  for (b2Body* body : bodies) {
    if (body == body1 || body == body2) continue;
    if (b2Fixture* fixture = body->GetFixtureList()) {
      // Box2D does not change a body's mass when a fixture's density is set; ResetMassData makes
      // the new density count.
      fixture->SetDensity(fixture->GetDensity() / 10.0f);
      body->ResetMassData();
      Box2DCompat::ensureMass(body);
    }
  }
  playOneOf(wasStrained ? kSoundCutLong : kSoundCutShort, soundsEnabled);
}

void Rope::notifyEndsCut() {
  // An owner that answers true has the piece on its side marked as hidden: the second flag is the
  // second body's piece, the first flag the first body's.
  if (SingleBodyObject* second = ownerOf(body2); second && second->onRopeCut(this)) bungee->setHiddenPieces(false, true);
  if (SingleBodyObject* first = ownerOf(body1); first && first->onRopeCut(this)) bungee->setHiddenPieces(true, false);
}

// Takes an end body out of the rope. A whole rope is first cut at the link next to that body, so a
// new point becomes the end; a rope already cut just loses its outermost entry. Bodies that are
// not an end are ignored.
void Rope::detachBody(b2Body* body) {
  if (!body || (body != body1 && body != body2) || bodies.size() < 2) return;
  const bool atStart = body == body1;
  if (pieces == 1) {
    const int32_t link = atStart ? 0 : static_cast<int32_t>(bodies.size()) - 2;
    if (cutAt(link)) {
      splitAt(link, getAnchor(link), b2Vec2(0.0f, 0.0f));
      notifyEndsCut();
    }
  }
  if (auto* owner = ownerOf(body); owner && owner->kind == SingleBodyObject::kMaterialPoint) {
    auto found = std::find(points.begin(), points.end(), static_cast<MaterialPoint*>(owner));
    if (found != points.end()) {
      // The point may be destroying its own body right now: let it go after that.
      (*found)->autorelease();
      points.erase(found);
    }
  }
  // The entry goes without destroying the joint: Box2D removes a body's joints together with the
  // body. Link and body are erased at the same end to keep the lists in step.
  if (!links.empty()) links.erase(atStart ? links.begin() : links.end() - 1);
  if (atStart) {
    bodies.erase(bodies.begin());
    body1 = bodies.empty() ? nullptr : bodies.front();
    // The old shift belonged to the old body; the new end is held at its centre.
    shift1 = {0.0f, 0.0f};
  } else {
    bodies.pop_back();
    body2 = bodies.empty() ? nullptr : bodies.back();
    shift2 = {0.0f, 0.0f};
  }
}

void Rope::forgetInScene() {
  std::vector<Rope*>& ropes = scene->getRopes();
  ropes.erase(std::remove(ropes.begin(), ropes.end(), this), ropes.end());
}

// dealloc takes the rope out of the scene and the recorder again, which does no harm for the
// scene's list: a rope not in it is simply not found.
bool Rope::remove() {
  if (!scene) return false;
  traceEvent("faded out");
  forgetInScene();
  if (recorder) recorder->unregisterObject(this);
  markForRemoval();
  return true;
}

void Rope::traceEvent(const std::string& what) const {
  // Ropes are numbered in load order, as the recorder numbers them.
  if (scene) {
    LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": rope " + std::to_string(recorderIndex + 1) +
                     " " + what);
  }
}

// Lets go of everything in the world while the world still exists. The null pointers left behind
// keep a later dealloc away from a world that may be gone, and the cut flag stops update.
void Rope::leaveLevel() {
  if (stretchJoint && world) world->DestroyJoint(stretchJoint);
  stretchJoint = nullptr;
  // Each point forgets the scene first: its body going must not reach the ropes, this one
  // included, while their points are let go.
  for (MaterialPoint* point : points) {
    point->scene = nullptr;
    point->destroyBody();
    point->release();
  }
  // The lists are emptied only after the points' bodies are gone, since destroying those can call
  // onJointDestroyed, which searches links.
  points.clear();
  bodies.clear();
  links.clear();
  body1 = body2 = nullptr;
  world = nullptr;
  scene = nullptr;
  cutFlag = true;
}

void Rope::addToBatchDrawer() { bungee->addToBatchDrawer(); }

void Rope::timelineFinished(Timeline* timeline) {
  if (BaseElement* element = timeline ? timeline->owner : nullptr) element->markForRemoval();
}

// Box2D destroys a body's joints along with it. Clearing the pointer here keeps the rope from
// using or destroying such a joint again, and the answer tells whether it was one of this rope's.
bool Rope::onJointDestroyed(b2Joint* joint) {
  if (joint && joint == stretchJoint) {
    stretchJoint = nullptr;
    return true;
  }
  const auto link = std::find(links.begin(), links.end(), joint);
  // A cut rope has null entries in links, so a null joint would match one of them: it is turned
  // away explicitly.
  if (!joint || link == links.end()) return false;
  *link = nullptr;
  return true;
}
