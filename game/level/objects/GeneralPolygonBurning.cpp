// A scenery piece set on fire by a fireball: the flames, the fade and the fire running on
// through the piece's joints.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/level/objects/ElementFiles.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kFlameKinds = 3;  // timelines 0, 1 and 2 of the flame file
constexpr float kFadeTime = 0.1f;   // seconds
constexpr float kFlameCell = 50.0f;  // pixels of plank per flame cell
constexpr int32_t kDiscRing = 5;
constexpr float kDiscRingRadius = 0.7f;  // of the disc's radius

// Uniform in [0, 1).
float unitRandom() { return (QvF::Random::signedUnit() + 1.0f) * 0.5f; }

// Flames take the kinds in turn, over every flame the game makes.
int32_t nextFlameKind() {
  // The counter is shared by all pieces, so a second burning plank carries on where the first one
  // stopped: 0, 1, 2, 0 and so on.
  static int32_t next = 0;
  const int32_t kind = next;
  next = (next + 1) % kFlameKinds;
  return kind;
}

// One flame; false without the flame file.
bool addFlame(LevelWorld* scene, float px, float py) {
  const int32_t kind = nextFlameKind();
  BaseElement* flame = ElementFiles::treeWithTimeline(GeneralPolygon::kFlameResource, kind, 1);
  // The kind and the mirroring are drawn before the null test, so a flame that fails to load still
  // uses up its turn and a random number.
  const bool mirrored = QvF::Random::uniform(2) == 1;
  if (!flame) return false;
  for (const char32_t* part : {U"glow", U"flame_01", U"flame_02"}) {
    if (BaseElement* found = flame->getChildWithName(QvString::createWithUtf32(part, -1))) {
      found->blendMode = GLState::kBlendAdditiveAlpha;
    }
  }
  if (mirrored) flame->scaleX = -1.0f;
  flame->playTimeline(kind);
  flame->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  flame->setPosition(px, py);
  // The flame is handed to the scene rather than added to the burning piece, so the piece's fade
  // does not act on it through its parent.
  scene->addEffect(flame, 1, true);
  return true;
}

}  // namespace

void GeneralPolygon::burnByFireball() {
  if (burning) return;
  burning = true;
  const int32_t flames = addFlames();
  if (scene) {
    char line[96];
    std::snprintf(line, sizeof line, "polygon at (%.1f, %.1f) burns with %d flames", x, y, flames);
    LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": " + line);
  }
  Timeline* fade = Timeline::createWithMaxKeyFrames(2);
  fade->loopCount = 0;
  fade->addKeyFrame(KeyFrame::makeCallback(0.0f, TRANSITION_IMMEDIATE, nullptr, nullptr));
  // Alpha falls as progress rises, for example 0.5 halfway through the 0.1 seconds. The second
  // callback then schedules the removal, so the piece stays in the level until the fade is over.
  fade->addKeyFrame(KeyFrame::makeCallback(
      kFadeTime, TRANSITION_LINEAR, [this](float progress) { color = {1.0f, 1.0f, 1.0f, 1.0f - progress}; },
      [this](float) {
        if (scene) scene->scheduleObjectRemoval(this);
      },
      1.0f));
  addTimelineAndPlay(fade);
  // A piece without a body still burns and fades, but has no joints to pass the fire on.
  if (!body) return;
  // The fire runs through the joints at once; the flag ends the walk at a piece already burning.
  for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
    auto* other = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(edge->other));
    // Fire crosses only from polygon to polygon: a jointed object of another kind does not burn,
    // and nothing behind it is reached through it.
    if (other && other->kind == kGeneralPolygon) {
      if (auto* wood = dynamic_cast<GeneralPolygon*>(other)) wood->burnByFireball();
    }
  }
}

int32_t GeneralPolygon::addFlames() {
  if (!scene || (shapeType != kCircle && shapeType != kRectangle)) return 0;
  int32_t made = 0;
  if (shapeType == kCircle) {
    // The radius loses its fraction before doubling: 20.7 gives 40 pixels. One flame stands at the
    // centre and five on a ring 28 pixels out, 72 degrees apart.
    const float r = 2.0f * std::trunc(Attributes::number(design, U"radius"));
    made += addFlame(scene, x, y) ? 1 : 0;
    for (int32_t j = 0; j < kDiscRing; ++j) {
      const Vector at = PhysicsUnits::rotatePoint(0.0f, kDiscRingRadius * r, 2.0f * b2_pi * static_cast<float>(j) / kDiscRing);
      made += addFlame(scene, x + at.x, y + at.y) ? 1 : 0;
    }
    return made;
  }
  const float w = 2.0f * std::trunc(Attributes::number(design, U"width"));
  const float h = 2.0f * std::trunc(Attributes::number(design, U"height"));
  // At least one cell each way, so a thin plank still burns and the divisions below never meet
  // zero. A width of 85 and a height of 10 give 170 by 20 pixels, hence 3 cells by 1.
  const int32_t nx = std::max(1, static_cast<int32_t>(std::floor(w / kFlameCell)));
  const int32_t ny = std::max(1, static_cast<int32_t>(std::floor(h / kFlameCell)));
  const float angle = body ? body->GetAngle() : 0.0f;
  for (int32_t i = 0; i < nx; ++i) {
    for (int32_t j = 0; j < ny; ++j) {
      // Cells burn in a chequered pattern: of those 3 by 1 cells the first and the last get a
      // flame.
      if ((i + j) % 2 != 0) continue;
      const float u = unitRandom();
      const float v = unitRandom();
      // A random spot within the cell, measured from the plank's centre: cell 2 of 3 on 170 pixels
      // with u = 0.5 lies about 56.7 to the right.
      const Vector local{(static_cast<float>(i) + u) * w / static_cast<float>(nx) - w / 2.0f,
                         (static_cast<float>(j) + v) * h / static_cast<float>(ny) - h / 2.0f};
      // Turned by the body's angle, so the flames lie along a tilted plank.
      const Vector at = PhysicsUnits::rotatePoint(local.x, local.y, angle);
      made += addFlame(scene, x + at.x, y + at.y) ? 1 : 0;
    }
  }
  return made;
}
