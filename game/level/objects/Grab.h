#pragma once

#include <cstdint>
#include <string>

#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/core/Vector.h"

class LevelLoad;
class LevelTheme;
class QvDictionary;
class Rope;
class XMLNode;

// The shared part of the fixed hooks ropes hang from: the body, the rope length and the
// balloons tied to it.
class GrabGeneric : public SingleBodyObject {
 public:
  // Null, with a message, when the master design has no usable "grab".
  virtual GrabGeneric* initWithAttributes(LevelWorld* scene, const QvDictionary* attributes);
  // Notes whether the grab sits inside a static scenery polygon (it then shows no decoration).
  void checkStaticPolygon();
  // Ties the grab's balloons to it in a fan, on ropes of its length, once every object exists.
  void spawnBalloons();

  int32_t balloons = 0;
  float length = 0;  // pixels
  Rope* rope = nullptr;  // not retained
  bool released = false;
  bool inStaticPolygon = false;
};

// A hook from the level's "grab" nodes: it ties its rope to a target object and draws its
// picture in three layers, the base under the ropes and the top over them. When its rope is
// cut the ring fades out.
class Grab : public GrabGeneric {
 public:
  // Level loading: a "grab" node makes a grab (refused when no rope of its length can be made);
  // once every object exists, tieLevelRopes ties each grab's rope to the object its
  // "target_id" names.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  static void tieLevelRopes(LevelLoad& load);

  static Grab* create();
  // theme: the level's, for the decoration under the hook; null shows none.
  Grab* initWithAttributes(LevelWorld* scene, const QvDictionary* attributes, const LevelTheme* theme);
  GrabGeneric* initWithAttributes(LevelWorld* scene, const QvDictionary* attributes) override {
    return initWithAttributes(scene, attributes, nullptr);
  }

  float getLength() const { return length; }
  const std::string& getTargetId() const { return targetId; }
  // The rope's end on the held object, in pixels in that body's frame.
  Vector getTarget() const { return target; }
  void setRope(Rope* newRope) { rope = newRope; }
  // Ties a rope of the grab's length from the grab to the target's body (at the target point),
  // as a child of the scene in its rope list and the rope batch. Null when the target has no
  // body or the rope cannot be made.
  // What went wrong goes to problem, else to standard error.
  Rope* attachRope(SingleBodyObject* targetObject, std::string* problem = nullptr);

  void update(float dt) override;
  // Layer 0: decoration; 1: the hook's base; 2: the ring and the top. Others: as things stand.
  void showLayer(int32_t layer);
  void drawLayer(int32_t layer);

 private:
  void buildPicture(const LevelTheme* theme);

  std::string targetId;
  Vector target;
};
