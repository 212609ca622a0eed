#pragma once

#include <box2d/box2d.h>

class QvDictionary;

// Builds a body and its fixtures from a dictionary of attribute texts (a level node, or an
// object's entry of the master game design). Absent or unparsable numbers read as 0, flags are
// true only for the exact text "true". Positions in metres, angles in radians unless named.
namespace BodyBuilder {

// Null, with nothing created, when "shapeType" is not "circle", "rectangle" or "polygon".
b2Body* createBody(b2World* world, const QvDictionary* dictionary, float x, float y, float angle);
// Position from "x", "y" (level units) and "angle" (degrees) of the dictionary.
b2Body* createBodyFromDictionary(b2World* world, const QvDictionary* dictionary);
b2Body* createBodyAt(b2World* world, const QvDictionary* dictionary, float x, float y);

// The fixture settings the dictionary describes: friction, restitution, density, sensor and the
// three filter keys.
b2FixtureDef readFixtureSettings(const QvDictionary* dictionary);
// The body settings the dictionary describes (type, velocities, damping, rotation, bullet,
// gravity scale), at the given place.
b2BodyDef readBodySettings(const QvDictionary* dictionary, float x, float y, float angle);

}  // namespace BodyBuilder
