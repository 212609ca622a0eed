/*
 * Fastens level pieces at a point with Box2D revolute joints and draws the hub or plates that show
 * the fastening. initWithScene reads the node and builds the picture; createJoints has to run
 * later, when the pieces' bodies exist, because it finds them by querying the world. After that,
 * update moves the picture to the joint's anchor, while the hubs take their turning from the joint
 * or from a followed body. When the joint is destroyed, onJointDestroyed clears the shared
 * pointer, and both the hubs and the drawing test that pointer before they use it.
 */
#include "game/level/objects/Pin.h"

#include <algorithm>
#include <cmath>

#include "game/level/model/LevelWorld.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int32_t kBindingImage = 121;  // "binding_button_pump"
constexpr int32_t kPlankImage = 249;    // "wood_plank"
constexpr float kQueryHalfSize = 1.0f;  // pixels around the pin point

// One image of an atlas quad; an atlas that is not loaded gives an empty image.
Image* quadImage(int32_t resource, int32_t quad) { return Image::createWithResIDQuad(makeImageId(resource, quad)); }

// Parts stacked on the middle of a reference quad's box, which the element takes as its size
// (our atlas draws each part centred in its quad).
void placeParts(BaseElement* holder, Image** parts, const int32_t* quads, int32_t count, int32_t reference) {
  // The reference image is only measured and never becomes a child.
  Image* base = quadImage(kBindingImage, reference);
  holder->width = base->width;
  holder->height = base->height;
  for (int32_t i = 0; i < count; ++i) {
    parts[i] = quadImage(kBindingImage, quads[i]);
    parts[i]->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    holder->addChild(parts[i]);
  }
}

// The joint's angle: second body against first, less the reference angle.
float jointAngle(b2RevoluteJoint* joint) {
  return joint->GetBodyB()->GetAngle() - joint->GetBodyA()->GetAngle() - joint->GetReferenceAngle();
}

// The dynamic bodies of the fixtures reported, each once, ordered by address.
class MultipleBodiesCallback : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    if (fixture->GetBody()->GetType() == b2_dynamicBody) bodies.insert(fixture->GetBody());
    // Returning true keeps the query going after a hit, so every overlapping fixture is seen; the
    // set absorbs a body that is reported once for each of its fixtures.
    return true;
  }
  std::set<b2Body*> bodies;
};

}  // namespace

BindingRotating* BindingRotating::initWithPin(Pin* owner) {
  BaseElement::init();
  pin = owner;
  static const int32_t kQuads[3] = {0, 1, 2};
  placeParts(this, parts, kQuads, 3, 9);
  return this;
}

void BindingRotating::update(float dt) {
  BaseElement::update(dt);
  // Without a joint the part keeps its last rotation.
  if (b2RevoluteJoint* joint = pin->getJoint()) parts[1]->rotation = PhysicsUnits::radiansToDegrees(jointAngle(joint));
}

BindingLocked* BindingLocked::init() {
  BaseElement::init();
  images[0] = quadImage(kBindingImage, 4);
  images[1] = quadImage(kBindingImage, 3);
  width = images[0]->width;
  height = images[0]->height;
  // Quad 3 lies under quad 4.
  for (Image* image : {images[1], images[0]}) {
    image->setAnchors(CENTER, CENTER);
    addChild(image);
  }
  return this;
}

// The body's present angle becomes the zero of the images: a body followed from 30 degrees that
// reaches 45 turns them by 15.
void BindingLocked::follow(b2Body* body) {
  followed = body;
  startAngle = body->GetAngle();
}

void BindingLocked::update(float dt) {
  BaseElement::update(dt);
  // Nothing is followed until createJoints has joined exactly two pieces.
  if (!followed) return;
  for (Image* image : images) image->rotation = PhysicsUnits::radiansToDegrees(followed->GetAngle() - startAngle);
}

BindingMotorized* BindingMotorized::initWithPin(Pin* owner, float turn) {
  BaseElement::init();
  pin = owner;
  direction = turn;
  static const int32_t kQuads[3] = {5, 6, 7};
  // The two gears spin about their own centres, the rotation's default pivot.
  placeParts(this, parts, kQuads, 3, 8);
  return this;
}

void BindingMotorized::update(float dt) {
  BaseElement::update(dt);
  b2RevoluteJoint* joint = pin->getJoint();
  // A zero dt would divide by zero in the speed test below.
  if (!joint || dt <= 0.0f) return;
  const float angle = jointAngle(joint);
  // The joint counts as still when it turned by less than one degree per second since the last
  // frame: 0.01 degrees in 0.016 seconds is 0.625 degrees per second, so the gears slow down.
  const bool still = std::fabs(PhysicsUnits::radiansToDegrees(lastAngle - angle) / dt) < 1.0f;
  // A limited joint brakes the gears whatever its measured speed, since createJoints sets both
  // limits to zero.
  accelerationSign = joint->IsLimitEnabled() || still ? -1.0f : 1.0f;
  lastAngle = angle;
  // From rest the gears reach full speed in 360 / 500 = 0.72 seconds and need as long to stop. The
  // lower bound keeps braking from turning them backwards.
  spinSpeed = std::clamp(spinSpeed + accelerationSign * kSpinAcceleration * dt, 0.0f, kMaxSpin);
  // parts[1] holds the running angle and parts[0] copies it, so the two gears stay in step;
  // parts[2] does not turn.
  const float turned = parts[1]->rotation + dt * spinSpeed * direction;
  parts[0]->rotation = turned;
  parts[1]->rotation = turned;
}

Pin* Pin::create() { return qvAutorelease(new Pin()); }

Pin::Binding Pin::bindingFor(bool enableMotor, bool fixedRotation, bool pinToWorld) {
  // This picks only the picture. The flags reach the joint separately, so a pin with both a motor
  // and a fixed rotation shows gears although its joint is also limited.
  if (enableMotor) return kMotorized;
  if (fixedRotation) return pinToWorld ? kLockedWorld : kLocked;
  return kRotating;
}

Pin* Pin::initWithScene(LevelWorld* owner, const QvDictionary* attributes) {
  // The pin's element stays at the origin, which lets update place the view and the plates by the
  // joint's scene position.
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  touchFlags &= ~kTouchable;
  pinX = Attributes::number(attributes, U"x") * PhysicsUnits::kPixelsPerLevelUnit;
  pinY = Attributes::number(attributes, U"y") * PhysicsUnits::kPixelsPerLevelUnit;
  fixedRotation = Attributes::numericFlag(attributes, U"fixed_rotation");
  pinToWorld = Attributes::numericFlag(attributes, U"pin_to_world");
  enableMotor = Attributes::numericFlag(attributes, U"enable_motor");
  motorSpeed = Attributes::number(attributes, U"motor_speed");
  maxForce = Attributes::number(attributes, U"max_force");
  useExplicitAngle = Attributes::numericFlag(attributes, U"use_explicit_angle");
  explicitAngle = Attributes::number(attributes, U"explicit_angle");
  useExplicitScale = Attributes::numericFlag(attributes, U"use_explicit_scale");
  explicitScale = Attributes::number(attributes, U"explicit_scale");
  BaseElement* binding = nullptr;
  bindingType = bindingFor(enableMotor, fixedRotation, pinToWorld);
  switch (bindingType) {
    case kMotorized:
      binding = (new BindingMotorized())->initWithPin(this, motorSpeed >= 0.0f ? 1.0f : -1.0f);
      break;
    case kLockedWorld:
      // A pin locked to the world has two plates, quads 8 and 9, and no view, so binding stays
      // null. They are kept apart because one is drawn under the pieces and the other over them.
      for (int32_t i = 0; i < 2; ++i) {
        plates[i] = quadImage(kPlankImage, 8 + i);
        plates[i]->setAnchors(CENTER, kNoParentAnchor);
        addChild(plates[i]);
      }
      break;
    case kLocked:
      binding = (new BindingLocked())->init();
      break;
    default:
      binding = (new BindingRotating())->initWithPin(this);
      break;
  }
  if (binding) {
    qvAutorelease(binding);
    setView(binding);
    // Hidden until an update finds a joint, so a pin that fastens nothing shows no hub.
    binding->visible = false;
  }
  return this;
}

void Pin::loadFromNode(LevelLoad& load, XMLNode*, QvDictionary* attributes) {
  if (Pin* pin = create()->initWithScene(&load.world, attributes)) load.world.addPin(pin);
}

void Pin::createJoints() {
  // Leaving here also skips the registration below, so registered stays false.
  if (!world) return;
  MultipleBodiesCallback found;
  // The box is two pixels wide around the pin. The query compares bounding boxes rather than
  // outlines, so a piece can be found even where its shape does not cover the point.
  b2AABB box;
  box.lowerBound.Set((pinX - kQueryHalfSize) / PhysicsUnits::kPixelsPerMeter,
                     (pinY - kQueryHalfSize) / PhysicsUnits::kPixelsPerMeter);
  box.upperBound.Set((pinX + kQueryHalfSize) / PhysicsUnits::kPixelsPerMeter,
                     (pinY + kQueryHalfSize) / PhysicsUnits::kPixelsPerMeter);
  world->QueryAABB(&found, box);

  b2RevoluteJointDef definition;
  // Joined pieces overlap at the pin, and contacts between them would work against the joint.
  definition.collideConnected = false;
  // With both limits at zero, the limit holds the bodies at the relative angle they have at this
  // moment, which Initialize stores as the reference angle.
  definition.enableLimit = fixedRotation;
  definition.lowerAngle = 0.0f;
  definition.upperAngle = 0.0f;
  definition.enableMotor = enableMotor;
  definition.motorSpeed = motorSpeed;
  definition.maxMotorTorque = maxForce;
  const b2Vec2 anchor(pinX / PhysicsUnits::kPixelsPerMeter, pinY / PhysicsUnits::kPixelsPerMeter);
  const auto join = [&](b2Body* first, b2Body* second) {
    // Initialize sets only the bodies, the local anchors and the reference angle, so the limit and
    // motor settings above carry over to every joint made from this definition.
    definition.Initialize(first, second, anchor);
    return static_cast<b2RevoluteJoint*>(world->CreateJoint(&definition));
  };
  const std::vector<b2Body*> bodies(found.bodies.begin(), found.bodies.end());
  // One piece alone, or three and more, get no joint between pieces; only pinToWorld can still
  // fasten them.
  if (bodies.size() == 2) {
    joint = join(bodies[0], bodies[1]);
    // For kLocked, initWithScene has set a BindingLocked as the view, which is what the cast
    // relies on.
    if (bindingType == kLocked) static_cast<BindingLocked*>(view)->follow(bodies[1]);
  }
  if (pinToWorld && !bodies.empty() && scene && scene->getGroundBody()) {
    for (b2Body* body : bodies) {
      // The ground comes first, so GetAnchorA in update gives a point on the ground and jointAngle
      // measures the piece's turn against it. joint ends as the one made last, while worldJoints
      // keeps them all.
      joint = join(scene->getGroundBody(), body);
      worldJoints.push_back(joint);
      if (bindingType == kLockedWorld) {
        // The explicit angle is already in degrees, the body's is converted from radians. With
        // several pieces and no explicit angle, the plates end up at the last piece's angle.
        const float angle = useExplicitAngle ? explicitAngle : PhysicsUnits::radiansToDegrees(body->GetAngle());
        const float scale = useExplicitScale ? explicitScale : kDefaultPlateScale;
        for (Image* plate : plates) {
          plate->rotation = angle;
          plate->setScale(scale, scale);
        }
      }
    }
  }
  // Done even when no joint was made; the flag tells dealloc that there is a registration to undo.
  DestructionListener::instance().addDelegate(this);
  registered = true;
  LevelWorld::trace("level: pin at (" + std::to_string(static_cast<int>(pinX)) + ", " +
                   std::to_string(static_cast<int>(pinY)) + ") joins " + std::to_string(bodies.size()) +
                   (joint ? " bodies" : " bodies: no joint"));
}

bool Pin::isMotorOn() const {
  if (!worldJoints.empty()) {
    return std::any_of(worldJoints.begin(), worldJoints.end(), [](const b2RevoluteJoint* j) { return j->IsMotorEnabled(); });
  }
  return joint && joint->IsMotorEnabled();
}

void Pin::stopMotor() {
  bool stopped = false;
  if (pinToWorld) {
    for (b2RevoluteJoint* worldJoint : worldJoints) {
      // Joints already off are skipped, so stopped is set only by a call that really switched
      // something and repeated calls leave no trace line.
      if (!worldJoint->IsMotorEnabled()) continue;
      worldJoint->EnableMotor(false);
      stopped = true;
    }
  } else if (joint && joint->IsMotorEnabled()) {
    joint->EnableMotor(false);
    stopped = true;
  }
  if (stopped && scene) LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": pin motor off");
}

bool Pin::onJointDestroyed(b2Joint* destroyed) {
  // A world joint of a piece that went is forgotten even when it is not the pin's own joint:
  // stopping the motor walks the list.
  worldJoints.erase(std::remove(worldJoints.begin(), worldJoints.end(), destroyed), worldJoints.end());
  // The loss of another world joint leaves the pin in place. Losing this one takes the pin out
  // together with the owners of both bodies.
  if (!joint || destroyed != joint) return false;
  if (scene) {
    LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": pin at (" +
                     std::to_string(static_cast<int>(pinX)) + ", " + std::to_string(static_cast<int>(pinY)) +
                     ") lost its joint and leaves with its pieces");
    scene->scheduleObjectRemoval(this);
    // The joint can still be read during this call, so it names the two bodies itself. A body
    // without user data has no object to remove.
    for (b2Body* body : {destroyed->GetBodyA(), destroyed->GetBodyB()}) {
      auto* owner = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(body));
      if (owner) scene->scheduleObjectRemoval(owner);
    }
  }
  joint = nullptr;
  return true;
}

void Pin::update(float dt) {
  SingleBodyObject::update(dt);
  // Without a joint there is no anchor to follow, and a hub not yet shown stays hidden.
  if (!joint) return;
  const Vector at = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(joint->GetAnchorA()));
  if (view) {
    view->visible = true;
    view->setAnchors(CENTER, kNoParentAnchor);
    view->setPosition(at.x, at.y);
  }
  for (Image* plate : plates) {
    if (plate) plate->setPosition(at.x, at.y);
  }
}

// The pin has no body and stays at the scene's origin: its parts are drawn directly.
void Pin::draw() {
  if (visible && view && view->visible) view->draw();
}

void Pin::drawPlate(int32_t plate) {
  // Plates have no hidden start as the view has, so the joint test is what keeps them undrawn
  // before joining and after the joint is lost.
  if (plate >= 0 && plate <= 1 && plates[plate] && joint && visible) plates[plate]->draw();
}

void Pin::dealloc() {
  // The registration goes before the base class tears the pin down, so the listener keeps no
  // pointer to a dead pin.
  if (registered) DestructionListener::instance().removeDelegate(this);
  SingleBodyObject::dealloc();
}
