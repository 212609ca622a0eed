/*
 * Keeps one Box2D body and one element in step, with the body as the source: its place and angle
 * are copied to the element after each update. setBody makes the link in both directions, so that
 * isFree can get from a touching body back to its object. For the journal, needsSnapshot measures
 * the body against the values writeState last stored, and applyState puts a stored state back.
 * Teardown runs through destroyBody, which lets the ropes and the scene react while the body still
 * exists.
 */
#include "game/level/objects/SingleBodyObject.h"

#include <cmath>
#include <cstring>

#include "game/level/model/LevelWorld.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kSnapshotInterval = 60;
// Metres, taken per axis: a move of 0.4 on both x and y stays under it, though the body went about
// 0.57.
constexpr float kSnapshotDistance = 0.5f;
constexpr float kSnapshotAngle = 0.17453292f;
constexpr float kOffScreenSlack = 150.0f;
// Metres per second, squared: the limit is a speed of 0.01.
constexpr float kRestingSpeedSquared = 0.0001f;

// Objects whose touch leaves another object free: other candies, rope points, bookas and
// plain objects.
bool leavesFree(int32_t kind) {
  return kind == SingleBodyObject::kPlain || kind == SingleBodyObject::kMaterialPoint ||
         kind == SingleBodyObject::kCandy || kind == SingleBodyObject::kBooka;
}

}  // namespace

// The scene is set only once the rest succeeded, so an object that failed here is torn down
// without calls to the scene.
SingleBodyObject* SingleBodyObject::initWithScene(LevelWorld* owner, float x, float y) {
  if (!initWithWorld(owner->getWorld(), x, y)) return nullptr;
  scene = owner;
  return this;
}

// Makes no body: x and y are only kept as start words, and the body comes later through setBody.
SingleBodyObject* SingleBodyObject::initWithWorld(b2World* physics, float x, float y) {
  if (!BaseElement::init()) return nullptr;
  world = physics;
  startX = x;
  startY = y;
  holder = nullptr;
  return this;
}

// Copies the bits instead of converting the value, so startWordOf(7) stored in startX reads back
// as 7, while a plain 1.0f reads as 1065353216. An index other than 0 means startY.
int32_t SingleBodyObject::startWordAsInt(int index) const {
  int32_t value = 0;
  std::memcpy(&value, index == 0 ? &startX : &startY, sizeof value);
  return value;
}

float SingleBodyObject::startWordOf(int32_t value) {
  float word = 0;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

// Reads body unchecked, so call it only once there is one.
void SingleBodyObject::followBody() {
  const b2Vec2 position = body->GetPosition();
  x = position.x * PhysicsUnits::kPixelsPerMeter;
  y = position.y * PhysicsUnits::kPixelsPerMeter;
  rotation = PhysicsUnits::radiansToDegrees(body->GetAngle());
}

void SingleBodyObject::setView(BaseElement* element) {
  view = element;
  element->parentAnchor = CENTER;
  addChild(element);
  // The view may come before the body; setBody then does the first placing.
  if (body) followBody();
}

void SingleBodyObject::setBody(b2Body* newBody) {
  body = newBody;
  Box2DCompat::setUserData(body, this);
  followBody();
}

void SingleBodyObject::update(float dt) {
  BaseElement::update(dt);
  // Read after the base update, so the physics has the last word on x, y and rotation.
  if (body) followBody();
}

void SingleBodyObject::dealloc() {
  // The scene's pending removal and the recorder must drop this object before it goes, and the
  // body needs the scene for its own teardown.
  if (scene) scene->cancelObjectRemoval(this);
  if (recorder) recorder->unregisterObject(this);
  destroyBody();
  BaseElement::dealloc();
}

void SingleBodyObject::destroyBody() {
  if (!body) return;
  if (scene) {
    // Must come before DestroyBody, which takes the joints on the body with it.
    scene->detachBodyFromRopes(body);
    scene->onBodyDestroyed(this);
  }
  // Without an owner the end-contact reports raised by the destruction reach no delegate.
  Box2DCompat::setUserData(body, nullptr);
  body->GetWorld()->DestroyBody(body);
  body = nullptr;
}

QvDictionary* SingleBodyObject::applyWaterParameters() {
  QvDictionary* design = getDesignDictionary();
  if (!design) return nullptr;
  const QvDictionary* water = MasterGameDesign::instance().getDesign(U"water_design"_qs);
  const float gravityMultiplier = water ? Attributes::number(water, U"gravity_multiplier") : 0.0f;
  const float damping = water ? Attributes::number(water, U"water_damping") : 0.0f;
  const float angularDamping = water ? Attributes::number(water, U"water_angular_damping") : 0.0f;
  // Gravity is scaled but the dampings are replaced: a gravityScale of 2 with a multiplier of 0.25
  // gives 0.5. Without a "water_design" all three become 0.
  Attributes::setNumber(design, U"gravityScale", gravityMultiplier * Attributes::number(design, U"gravityScale"));
  Attributes::setNumber(design, U"linearDamping", damping);
  Attributes::setNumber(design, U"angularDamping", angularDamping);
  return design;
}

bool SingleBodyObject::needsSnapshot(int32_t frame) {
  if (!body) return false;
  // Frame 0 stands for no snapshot yet. After one at frame 30 the next is due at frame 90 at the
  // latest.
  if (lastSnapshotFrame == 0 || frame >= lastSnapshotFrame + kSnapshotInterval) return true;
  const b2Vec2 position = body->GetPosition();
  return std::fabs(position.x - lastSnapshotX) > kSnapshotDistance ||
         std::fabs(position.y - lastSnapshotY) > kSnapshotDistance ||
         std::fabs(body->GetAngle() - lastSnapshotAngle) > kSnapshotAngle;
}

void SingleBodyObject::writeState(ObjectState& state, int32_t frame) {
  if (!body) return;
  PhysicalState* physical = state.mutable_state();
  const b2Vec2 position = body->GetPosition();
  physical->set_x(position.x);
  physical->set_y(position.y);
  physical->set_angle(body->GetAngle());
  // Speeds go only into forced snapshots; from the others applyState leaves the body's velocity as
  // it is.
  if (recorder && recorder->forceSnapshot) {
    physical->set_velocityx(body->GetLinearVelocity().x);
    physical->set_velocityy(body->GetLinearVelocity().y);
    physical->set_angularvelocity(body->GetAngularVelocity());
  }
  lastSnapshotFrame = frame;
  lastSnapshotX = position.x;
  lastSnapshotY = position.y;
  lastSnapshotAngle = body->GetAngle();
}

void SingleBodyObject::applyState(const ObjectState& state) {
  if (!body) return;
  // An absent physical part reads as the default one, in which nothing is present.
  const PhysicalState& physical = state.state();
  // A body already where the snapshot puts it is left alone: moving it there anew would redo its
  // centre of mass and its broad-phase box, and a replay true to the play would drift from it.
  if (physical.has_x() && physical.has_y() && physical.has_angle() &&
      (body->GetPosition() != b2Vec2(physical.x(), physical.y()) || body->GetAngle() != physical.angle())) {
    body->SetTransform(b2Vec2(physical.x(), physical.y()), physical.angle());
  }
  if (physical.has_velocityx() && physical.has_velocityy()) {
    body->SetLinearVelocity(b2Vec2(physical.velocityx(), physical.velocityy()));
  }
  if (physical.has_angularvelocity()) body->SetAngularVelocity(physical.angularvelocity());
}

RecordableObject::Role SingleBodyObject::recordedRole() const {
  if (kind == kStar) return Role::kStar;
  if (kind == kFruit) return Role::kFruit;
  return Role::kOther;
}

bool SingleBodyObject::isFree() const {
  if (!body || body->GetJointList()) return false;
  for (b2Contact* contact = body->GetWorld()->GetContactList(); contact; contact = contact->GetNext()) {
    // Box2D lists a contact as soon as the bounding boxes overlap, so real touching has to be
    // asked for.
    if (!contact->IsTouching()) continue;
    const b2Body* a = contact->GetFixtureA()->GetBody();
    const b2Body* b = contact->GetFixtureB()->GetBody();
    if (a != body && b != body) continue;
    const auto* other = static_cast<const SingleBodyObject*>(Box2DCompat::getUserData(a == body ? b : a));
    // A touching body without an owner object also counts as holding this one.
    if (!other || !leavesFree(other->kind)) return false;
  }
  return true;
}

bool SingleBodyObject::isOutOfScreen(float margin) const {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float left = -screen.offset.x, top = -screen.offset.y;
  const float right = screen.extendedSize.x - screen.offset.x, bottom = screen.extendedSize.y - screen.offset.y;
  const float m = margin + kOffScreenSlack;
  // Written as a negated "inside" test so that a position that is not a number counts as out. With
  // a margin of 20 the limit lies 170 pixels beyond the edges.
  if (!(x >= left - m && x < right + m && y >= top - m && y < bottom + m)) return true;
  if (!inWater || !body) return false;
  const bool beyondSide = x < left - margin || x > right + margin;
  // In water a body can come to rest just past a side and never reach the wider limit; there the
  // margin alone decides once it has all but stopped.
  return beyondSide && body->GetLinearVelocity().LengthSquared() < kRestingSpeedSquared;
}
