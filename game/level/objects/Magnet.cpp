/*
 * Builds a magnet from its design and node, then drives it from two sides. A tap near the back
 * flips the switch, starts a switching animation and tells the candy; update turns the body toward
 * the candy and applies the pull and damping while on. The candy is looked up afresh on each use,
 * so no pointer to it is kept between steps.
 */
#include "game/level/objects/Magnet.h"

#include <cmath>
#include <cstdio>

#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectAnimation.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace {

// Below this a distance has no direction.
constexpr float kNoDistance = 1.1920929e-7f;

// Parts whose name begins with "add", and the spiral, glow additively.
void makeGlowsAdditive(BaseElement* element) {
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    BaseElement* child = element->getChild(i);
    if (!child) continue;
    const std::string name = child->name ? child->name->toStdString() : std::string();
    // rfind with position 0 tests the beginning alone: "add_glow" matches, "padded" does not.
    if (name.rfind("add", 0) == 0 || name == "fx_spiral") child->blendMode = GLState::kBlendAdditive;
    makeGlowsAdditive(child);
  }
}

// When timeline `from` has run, the animation plays `to`: an action at the end of its action
// track (at its start when the track has no key frame yet).
void handOver(BaseElement* animation, int32_t from, int32_t to) {
  Timeline* timeline = animation->getTimeline(from);
  if (!timeline) return;
  KeyFrame play;
  KeyFrame::makeSimpleAction(play, animation, AC_PLT, 0.0f, static_cast<float>(to), 0.0f);
  timeline->addKeyFrame(play);
  // The length is worked out again because the track has just gained a key frame.
  timeline->calculateLength();
}

}  // namespace

Magnet* Magnet::create() { return qvAutorelease(new Magnet()); }

Magnet* Magnet::initWithScene(LevelWorld* owner, const QvDictionary* attributes) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  QvDictionary* design = MasterGameDesign::instance().designWith(U"magnet"_qs, attributes);
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) return nullptr;
  setBody(built);
  BaseElement* container = BaseElement::create();
  container->setAnchors(CENTER, CENTER);
  animation = ObjectAnimation::fromResource(kElementResource);
  animation->setAnchors(CENTER, CENTER);
  // The two resting animations loop; the switching ones are not set to, since the action at their
  // end is what starts the resting one.
  ObjectAnimation::setLooping(animation, kOff);
  ObjectAnimation::setLooping(animation, kOn);
  handOver(animation, kSwitchingOn, kOn);
  handOver(animation, kSwitchingOff, kOff);
  makeGlowsAdditive(animation);
  container->addChild(animation);
  setView(container);
  const QvDictionary* tuning = MasterGameDesign::instance().getDesign(U"magnet_design"_qs);
  // Without the tuning entry the force is 0: the magnet still turns and damps the candy but does
  // not pull it.
  force = tuning ? Attributes::number(tuning, U"force") : 0.0f;
  on = false;
  kind = kMagnet;
  return this;
}

void Magnet::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  Magnet* magnet = create()->initWithScene(&load.world, attributes);
  if (!magnet) {
    load.refuse(node, "no body could be built from the \"magnet\" design and the node");
    return;
  }
  load.world.addMagnet(magnet);
}

// The cast also gives null when the id belongs to another kind of object, so callers must test the
// result.
Candy* Magnet::candy() const { return scene ? dynamic_cast<Candy*>(scene->getObjectById(U"candy"_qs)) : nullptr; }

bool Magnet::onTouchDown(float touchX, float touchY, int32_t) {
  // The face is local -y, so the back lies 90 degrees on. At rotation 0 the switch centre is (x, y
  // + 25), and the radius of 95 still accepts a touch 70 pixels in front of the magnet.
  const float back = PhysicsUnits::degreesToRadians(rotation + 90.0f);
  const float switchX = x + kSwitchOffset * std::cos(back);
  const float switchY = y + kSwitchOffset * std::sin(back);
  if (std::hypot(touchX - switchX, touchY - switchY) > kSwitchRadius) return false;
  on = !on;
  ObjectAnimation::restart(animation, on ? kSwitchingOn : kSwitchingOff);
  if (Candy* pulled = candy()) pulled->onMagnetStateChanged(on);
  Challenge::markElementUsed(kElementBit);
  if (scene) {
    char line[64];
    std::snprintf(line, sizeof line, "magnet at (%.1f, %.1f) %s", x, y, on ? "on" : "off");
    LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": " + line);
  }
  return true;
}

void Magnet::update(float dt) {
  SingleBodyObject::update(dt);
  Candy* pulled = candy();
  b2Body* target = pulled ? pulled->getBody() : nullptr;
  if (!target || !body) return;
  b2Vec2 toCandy = target->GetWorldCenter() - body->GetWorldCenter();
  // The quarter turn brings local -y onto the candy's direction. For a candy straight along +x,
  // atan2 gives 0 and the body is set to 90 degrees, which turns (0, -1) into (1, 0).
  body->SetTransform(body->GetPosition(), std::atan2(toCandy.y, toCandy.x) + 0.5f * b2_pi);
  const float distance = toCandy.Length();
  // Without a direction the raw difference stands in, so the pull is never 0 / 0.
  if (distance >= kNoDistance) toCandy *= 1.0f / distance;
  if (on) {
    if (target->GetType() == b2_dynamicBody) {
      // Box2D drops a force applied to a sleeping body when the wake argument is false, as it is
      // below, so the candy is woken first.
      target->SetAwake(true);
      target->ApplyForceToCenter(-force * toCandy, false);
    }
    // Set again on each step while on, after the force and for any body type.
    target->SetLinearDamping(kPullDamping);
  } else if (pulled->magnetCount == 0) {
    target->SetLinearDamping(pulled->designLinearDamping);
  }
}
