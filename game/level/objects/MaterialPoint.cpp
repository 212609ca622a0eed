/*
 * Builds a viewless body from a named design at a given point; the scene variant runs the world
 * variant and adds the scene once that has succeeded.
 */
#include "game/level/objects/MaterialPoint.h"

#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/BodyBuilder.h"
#include "qvframework/core/QvString.h"

MaterialPoint* MaterialPoint::create() {
  return qvAutorelease(new MaterialPoint());
}

MaterialPoint* MaterialPoint::initWithWorld(b2World* physics, const char32_t* designName, float px, float py) {
  // The base starts at 0, 0, since px and py are handed to the body builder instead.
  if (!SingleBodyObject::initWithWorld(physics, 0.0f, 0.0f)) return nullptr;
  kind = kMaterialPoint;
  const QvDictionary* design = MasterGameDesign::instance().getDesign(QvString::createWithUtf32(designName, -1));
  b2Body* built = design ? BodyBuilder::createBodyAt(physics, design, px, py) : nullptr;
  if (!built) return nullptr;
  setBody(built);
  return this;
}

MaterialPoint* MaterialPoint::initWithScene(LevelWorld* owner, const char32_t* designName, float px, float py) {
  if (!initWithWorld(owner->getWorld(), designName, px, py)) return nullptr;
  scene = owner;
  return this;
}
