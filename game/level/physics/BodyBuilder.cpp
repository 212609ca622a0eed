/*
 * Turns a dictionary of attribute texts into a Box2D body with fixtures. createBodyFromDictionary
 * and createBodyAt settle the place and hand over to createBody, which refuses places that are not
 * finite, lets buildBody read the settings and choose the shape, and finally makes sure a dynamic
 * body has mass. A refused place or an unknown shape gives null and leaves the world as it was;
 * thin boxes and flat triangles are handled by Box2DCompat.
 */
#include "game/level/physics/BodyBuilder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/level/physics/Attributes.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"

namespace BodyBuilder {
namespace {

using Attributes::flag;
using Attributes::narrow;
using Attributes::number;
using Attributes::text;

// A whole number from 0 to 15 becomes one bit: "3" gives 8, "2.5" and "16" give 0. An absent key
// reads as 0 and so gives 1, the lowest bit. The range is tested before the cast, which is
// undefined for a float too large for int.
uint16_t categoryBits(const QvDictionary* dictionary) {
  const float n = number(dictionary, U"filter.category");
  if (!(n >= 0.0f && n <= 15.0f) || n != static_cast<float>(static_cast<int>(n))) return 0;
  return static_cast<uint16_t>(1u << static_cast<int>(n));
}

// The word in collideWith sets the starting mask, and an absent or unknown one leaves all 16 bits
// set; the exclusions are then cleared from it. With category 8, "not like me" gives 0xFFF7, and
// excluding "0,2" leaves 0xFFF2.
uint16_t maskBits(const QvDictionary* dictionary, uint16_t category) {
  uint16_t mask = 0xFFFF;
  const std::string collideWith = narrow(dictionary, U"filter.collideWith");
  if (collideWith == "all") {
    mask = 0xFFFF;
  } else if (collideWith == "like me") {
    mask = category;
  } else if (collideWith == "not like me") {
    mask = static_cast<uint16_t>(~category);
  }
  std::istringstream excluded(narrow(dictionary, U"filter.excludeCategories"));
  for (std::string item; std::getline(excluded, item, ',');) {
    char* end = nullptr;
    const long n = std::strtol(item.c_str(), &end, 10);
    // An item without a number or outside 0 to 15 is passed over, which also keeps the shift
    // within the 16 bits.
    if (end != item.c_str() && n >= 0 && n <= 15) mask = static_cast<uint16_t>(mask & ~(1u << n));
  }
  return mask;
}

std::string nodeName(const QvDictionary* dictionary) { return narrow(dictionary, U"name"); }

// A number that Box2D requires to be 0 or more (it asserts otherwise): a negative one from a
// level file is named and read as 0.
float nonNegative(const QvDictionary* dictionary, const char32_t* key) {
  const float value = number(dictionary, key);
  if (value >= 0.0f) return value;
  const std::string name = nodeName(dictionary);
  std::fprintf(stderr, "krel2: level node %s: %s %g is negative, 0 used\n", name.empty() ? "(unnamed)" : name.c_str(),
               QvString::createWithUtf32(key, -1)->toStdString().c_str(), value);
  return 0.0f;
}

void addPolygonFixtures(b2Body* body, const QvDictionary* dictionary, const b2FixtureDef& settings,
                        const SmoothCyclePath* path) {
  if (!path) return;
  const std::vector<Vector> triangles = path->getTrianglesInMeters();
  const std::string name = nodeName(dictionary);
  // Three points in a row make one triangle; the bound drops an incomplete group at the end.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    Box2DCompat::createTriangleFixture(body, PhysicsUnits::toB2(triangles[i]), PhysicsUnits::toB2(triangles[i + 1]),
                                       PhysicsUnits::toB2(triangles[i + 2]), settings, name.c_str());
  }
}

}  // namespace

b2BodyDef readBodySettings(const QvDictionary* dictionary, float x, float y, float angle) {
  b2BodyDef def;
  const std::string type = narrow(dictionary, U"body_type");
  if (type == "kinematic") {
    def.type = b2_kinematicBody;
  } else if (type == "dynamic") {
    def.type = b2_dynamicBody;
  } else {
    def.type = b2_staticBody;
  }
  def.linearVelocity.Set(number(dictionary, U"linearVelocityX"), number(dictionary, U"linearVelocityY"));
  def.angularVelocity = number(dictionary, U"angularVelocity");
  def.linearDamping = nonNegative(dictionary, U"linearDamping");
  def.angularDamping = nonNegative(dictionary, U"angularDamping");
  def.fixedRotation = flag(dictionary, U"fixedRotation");
  def.bullet = flag(dictionary, U"bullet");
  // An absent key gives 0, not Box2D's default of 1, so gravity does not pull such a body.
  def.gravityScale = number(dictionary, U"gravityScale");
  def.position.Set(x, y);
  def.angle = angle;
  def.allowSleep = true;
  def.awake = true;
  def.enabled = true;
  return def;
}

b2FixtureDef readFixtureSettings(const QvDictionary* dictionary) {
  b2FixtureDef def;
  def.friction = nonNegative(dictionary, U"friction");
  def.restitution = nonNegative(dictionary, U"restitution");
  def.density = nonNegative(dictionary, U"density");
  def.isSensor = flag(dictionary, U"isSensor");
  def.filter.categoryBits = categoryBits(dictionary);
  def.filter.maskBits = maskBits(dictionary, def.filter.categoryBits);
  def.filter.groupIndex = 0;
  return def;
}

namespace {

b2Body* buildBody(b2World* world, const QvDictionary* dictionary, float x, float y, float angle) {
  b2BodyDef bodyDef = readBodySettings(dictionary, x, y, angle);
  const b2FixtureDef settings = readFixtureSettings(dictionary);
  const std::string shapeType = narrow(dictionary, U"shapeType");
  const std::string name = nodeName(dictionary);

  if (shapeType == "circle") {
    // The body is created inside each shape branch, so an unknown shape type leaves nothing behind
    // in the world.
    b2Body* body = world->CreateBody(&bodyDef);
    b2CircleShape circle;
    circle.m_radius = PhysicsUnits::levelToMeters(nonNegative(dictionary, U"radius"));
    b2FixtureDef def = settings;
    def.shape = &circle;
    // CreateFixture copies the shape, so the local circle may go out of scope.
    body->CreateFixture(&def);
    return body;
  }
  if (shapeType == "rectangle") {
    b2Body* body = world->CreateBody(&bodyDef);
    // Negative or zero sizes need no check here: createBoxFixture widens them.
    Box2DCompat::createBoxFixture(body, number(dictionary, U"width") / PhysicsUnits::kPixelsPerMeter,
                                  number(dictionary, U"height") / PhysicsUnits::kPixelsPerMeter, settings, name.c_str());
    return body;
  }
  if (shapeType == "polygon") {
    const float smooth = number(dictionary, U"smoothFactor");
    // The text is tested because an absent factor means 1, while a written "0" stays 0; "2.7" is
    // cut to 2.
    const int32_t smoothFactor = narrow(dictionary, U"smoothFactor").empty() ? 1 : static_cast<int32_t>(smooth);
    auto* path = new SmoothCyclePath();
    path = path->initWith(x * PhysicsUnits::kPixelsPerMeter, y * PhysicsUnits::kPixelsPerMeter,
                          text(dictionary, U"polygon"), flag(dictionary, U"normalizeShape"), smoothFactor, 0.0f);
    b2Body* body = world->CreateBody(&bodyDef);
    addPolygonFixtures(body, dictionary, settings, path);
    // The fixtures hold their own copies of the corners, so the path is finished with here.
    qvRelease(path);
    return body;
  }
  std::fprintf(stderr, "krel2: level node %s: shape type \"%s\" is none of circle, rectangle, polygon: no body\n",
               name.empty() ? "(unnamed)" : name.c_str(), shapeType.c_str());
  return nullptr;
}

}  // namespace

b2Body* createBody(b2World* world, const QvDictionary* dictionary, float x, float y, float angle) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle)) {
    const std::string name = nodeName(dictionary);
    std::fprintf(stderr, "krel2: level node %s: a position or angle that is not a number: no body\n",
                 name.empty() ? "(unnamed)" : name.c_str());
    return nullptr;
  }
  b2Body* body = buildBody(world, dictionary, x, y, angle);
  // Has to follow the fixtures, since adding one with density recomputes the mass. It accepts the
  // null of an unknown shape.
  Box2DCompat::ensureMass(body);
  return body;
}

b2Body* createBodyFromDictionary(b2World* world, const QvDictionary* dictionary) {
  return createBody(world, dictionary, PhysicsUnits::levelToMeters(number(dictionary, U"x")),
                    PhysicsUnits::levelToMeters(number(dictionary, U"y")),
                    PhysicsUnits::degreesToRadians(number(dictionary, U"angle")));
}

b2Body* createBodyAt(b2World* world, const QvDictionary* dictionary, float x, float y) {
  // x and y are metres already; the dictionary's own place and angle are ignored.
  return createBody(world, dictionary, x, y, 0.0f);
}

}  // namespace BodyBuilder
