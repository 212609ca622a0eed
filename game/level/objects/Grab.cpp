/*
 * Builds the level's fixed hooks, ties a rope from each to its target object and draws the hook's
 * picture in layers. Loading has two passes: loadFromNode makes a grab and checks that a rope of
 * its length is possible, and tieLevelRopes runs once every object exists, because a target may
 * come later in the level than its grab. From then on update watches the rope; when it is cut, the
 * grab forgets it and fades the ring. The scene holds the ropes, while the grab keeps only an
 * unretained pointer.
 */
#include "game/level/objects/Grab.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/level/model/LevelTheme.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kHookImage = 170;  // "obj_hook"
constexpr int32_t kHookLooks = 5;
// These are indexes into the view's children, so they must match the order in which buildPicture
// adds them.
enum Child : int32_t { kDecoration = 0, kBase = 1, kRing = 2, kTop = 3 };

}  // namespace

GrabGeneric* GrabGeneric::initWithAttributes(LevelWorld* owner, const QvDictionary* attributes) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  setTouchMode(kTouchable, false);
  // Level positions are whole units: a fractional part is dropped.
  const float x = std::trunc(Attributes::number(attributes, U"x"));
  const float y = std::trunc(Attributes::number(attributes, U"y"));
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"grab"_qs);
  b2Body* built = design ? BodyBuilder::createBodyAt(world, design, PhysicsUnits::levelToMeters(x),
                                                     PhysicsUnits::levelToMeters(y))
                         : nullptr;
  // Without a body the object is useless, so null goes back to the loader, which refuses the node.
  if (!built) {
    std::fprintf(stderr, "krel2: level node grab at %g,%g: no usable \"grab\" design: no grab\n", x, y);
    return nullptr;
  }
  setBody(built);
  // The body was placed in metres, but the rope length is kept in pixels.
  length = Attributes::number(attributes, U"length") * PhysicsUnits::kPixelsPerLevelUnit;
  balloons = static_cast<int32_t>(Attributes::number(attributes, U"balloons"));
  return this;
}

// Only ever sets the flag, so it must run after the scenery bodies exist. A polygon whose body can
// move does not count.
void GrabGeneric::checkStaticPolygon() {
  std::vector<b2Fixture*> fixtures;
  PhysicsUnits::getFixturesAtPixel(fixtures, world, x, y);
  for (b2Fixture* fixture : fixtures) {
    // The cast relies on each body's user data being null or a SingleBodyObject.
    auto* owner = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(fixture->GetBody()));
    if (owner && owner->kind == kGeneralPolygon && fixture->GetBody()->GetType() == b2_staticBody) {
      inStaticPolygon = true;
    }
  }
}

void Grab::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  Grab* grab = create()->initWithAttributes(&load.world, attributes, load.world.getTheme());
  if (!grab) {
    load.refuse(node, "no usable \"grab\" design");
    return;
  }
  // Said here, where the node is known; the rope is tied after every object exists.
  std::string problem;
  RopeLayout layout;
  if (!Rope::layoutFromDesign(grab->length, layout, &problem)) {
    load.refuse(node, problem);
    // The refused grab may outlive this level's world in the autorelease pool.
    grab->destroyBody();
    return;
  }
  // Its balloons hang on ropes of the same length.
  if (!load.takeRopeLinks((layout.bodyCount - 1) * (1 + grab->balloons))) {
    // A rope of n bodies needs n - 1 links, and each balloon takes another rope of that size: 11
    // bodies and 2 balloons ask for 10 * 3 = 30 links.
    load.refuse(node, LevelLoad::tooManyRopeLinks());
    grab->destroyBody();
    return;
  }
  // A layout can succeed and still leave a message; the grab is then kept and the message is
  // reported as a mend.
  if (!problem.empty()) load.mend(node, problem);
  // create() gives an autoreleased object, so the world's list needs its own retain.
  load.world.addGrab(qvRetain(grab));
}

void Grab::tieLevelRopes(LevelLoad& load) {
  for (Grab* grab : load.world.getGrabs()) {
    // An unknown id, or an object of another type, gives null here, and attachRope answers that
    // with null.
    auto* target = dynamic_cast<SingleBodyObject*>(
        load.world.getObjectById(QvString::createWithStdString(grab->getTargetId())));
    std::string saidAtLoad;  // the grab's node said what was wrong with its length
    if (!grab->attachRope(target, &saidAtLoad)) {
      // Any position, also one far beyond what a whole number holds.
      char at[64];
      std::snprintf(at, sizeof at, "%g,%g", grab->x, grab->y);
      LevelWorld::trace("level: the grab at " + std::string(at) + " has no target \"" + grab->getTargetId() +
                       "\": no rope");
    }
  }
}

void GrabGeneric::spawnBalloons() {
  if (balloons > 0 && body) Balloon::spawnBalloonsAround(scene, balloons, x, y, length, body);
}

Grab* Grab::create() { return qvAutorelease(new Grab()); }

Grab* Grab::initWithAttributes(LevelWorld* owner, const QvDictionary* attributes, const LevelTheme* theme) {
  if (!GrabGeneric::initWithAttributes(owner, attributes)) return nullptr;
  const QvString* id = Attributes::text(attributes, U"target_id");
  // A node without target_id hangs the candy.
  targetId = id ? id->toStdString() : "candy";
  target = {Attributes::number(attributes, U"target_x") * PhysicsUnits::kPixelsPerLevelUnit,
            Attributes::number(attributes, U"target_y") * PhysicsUnits::kPixelsPerLevelUnit};
  buildPicture(theme);
  return this;
}

void Grab::buildPicture(const LevelTheme* theme) {
  const int32_t look = static_cast<int32_t>(QvF::Random::uniform(kHookLooks));
  BaseElement* picture = BaseElement::create();
  // Without a theme an empty element takes the decoration's place, so the indexes in Child still
  // hold.
  BaseElement* decoration = theme ? static_cast<BaseElement*>(theme->grabDecoration(1.0f)) : BaseElement::create();
  decoration->setAnchors(CENTER, CENTER);
  picture->addChild(decoration);
  for (int32_t part = 0; part < 3; ++part) {
    // Each look is three quads in a row: look 2 uses quads 6, 7 and 8 for base, ring and top.
    Image* image = Image::createWithResIDQuad(makeImageId(kHookImage, 3 * look + part));
    image->setAnchors(CENTER, CENTER);
    if (part == 1) {
      // The ring fades when the rope is cut.
      Timeline* fade = Timeline::createWithMaxKeyFrames(2);
      fade->addKeyFrame(0.0f, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), 1, 1, 1, 1);
      fade->addKeyFrame(1.0f, keyFrameType(TRACK_COLOR, TRANSITION_EASE_OUT), 1, 1, 1, 0);
      image->addTimeline(fade);
    }
    picture->addChild(image);
  }
  setView(picture);
}

Rope* Grab::attachRope(SingleBodyObject* targetObject, std::string* problem) {
  if (!targetObject || !targetObject->getBody() || !body) return nullptr;
  Rope* made =
      Rope::create()->initWithScene(scene, body, targetObject->getBody(), length, {0.0f, 0.0f}, target, problem);
  if (!made) return nullptr;
  // The scene gets the rope before the grab and the target hear of it, so neither holds a rope the
  // scene does not have.
  scene->addRope(made);
  setRope(made);
  targetObject->onRopeAttached(made);
  return made;
}

void Grab::update(float dt) {
  SingleBodyObject::update(dt);
  // The released flag makes this happen once per grab, and a grab that never had a rope stays as
  // it is.
  if (released || !rope || !rope->isCut()) return;
  released = true;
  rope = nullptr;
  if (view) view->getChild(kRing)->playTimeline(0);
}

void Grab::showLayer(int32_t layer) {
  if (!view || layer < 0 || layer > 2) return;
  // Layer 2, for example, hides decoration and base and shows ring and top. Inside a static
  // polygon the decoration stays hidden on layer 0 too.
  view->getChild(kDecoration)->visible = layer == 0 && !inStaticPolygon;
  view->getChild(kBase)->visible = layer == 1;
  view->getChild(kRing)->visible = layer == 2;
  view->getChild(kTop)->visible = layer == 2;
}

void Grab::drawLayer(int32_t layer) {
  // The visibility set here stays after the draw, so layers are meant to be drawn through this
  // method each time.
  showLayer(layer);
  // The grab itself, so that the view is placed at the grab.
  draw();
}
