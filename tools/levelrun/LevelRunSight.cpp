#include "tools/levelrun/LevelRunSight.h"

#include <algorithm>
#include <cstdio>

#include "game/level/objects/Candy.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/Star.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/level/scene/GameScene.h"
#include "tools/levelrun/LevelRunFootprint.h"

namespace {

// How far a point lies outside the screen (0 inside).
float beyondScreen(float x, float y) {
  const float dx = std::max({0.0f, -x, x - LevelRunSight::kScreenWidth});
  const float dy = std::max({0.0f, -y, y - LevelRunSight::kScreenHeight});
  return std::max(dx, dy);
}

// A star is on scenery when a piece of it reaches the inner half of the star: more than a graze
// of the star's edge, which a path may pass close by.
bool onScenery(const GameScene& scene, const b2Body& star, float radiusPixels) {
  b2CircleShape core;
  core.m_radius = radiusPixels / 2 / PhysicsUnits::kPixelsPerMeter;
  for (const GeneralPolygon* piece : scene.getStaticPolygons()) {
    const b2Body* body = piece->getBody();
    if (!body) continue;
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      if (fixture->IsSensor()) continue;
      for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
        if (b2TestOverlap(&core, 0, fixture->GetShape(), child, star.GetTransform(), body->GetTransform())) return true;
      }
    }
  }
  return false;
}

std::string where(const char* what, float x, float y, int32_t frame) {
  char line[128];
  std::snprintf(line, sizeof line, "%s at (%.1f, %.1f) at frame %d", what, x, y, frame);
  return line;
}

}  // namespace

int32_t LevelRunSight::numberOf(const BaseElement* element, std::map<const BaseElement*, int32_t>& numbers) {
  return numbers.try_emplace(element, static_cast<int32_t>(numbers.size()) + 1).first->second;
}

void LevelRunSight::watchCandy(const Candy& candy, int32_t frame) {
  const int32_t number = numberOf(&candy, candyNumbers_);
  // A candy lost off the screen ends the level: the game says so, and its way out is no fault of
  // sight.
  if (candy.lostOffScreen) {
    excursions_.erase(number);
    return;
  }
  // Out of sight: the whole candy beyond an edge.
  LevelRunFootprint::Area area;
  if (!LevelRunFootprint::areaOf(candy, area)) return;
  if (area.right >= 0 && area.left <= kScreenWidth && area.bottom >= 0 && area.top <= kScreenHeight) return;
  const float distance = beyondScreen(candy.x, candy.y);
  auto [found, fresh] = excursions_.try_emplace(number);
  Excursion& excursion = found->second;
  if (fresh) excursion.firstFrame = frame;
  excursion.lastFrame = frame;
  if (distance > excursion.distance) excursion = {excursion.firstFrame, frame, candy.x, candy.y, distance};
}

void LevelRunSight::watchStar(const GameScene& scene, const Star& star, int32_t frame) {
  const int32_t number = numberOf(&star, starNumbers_);
  if (star.collected || starFindings_.count(number)) return;
  LevelRunFootprint::Area area;
  if (!LevelRunFootprint::areaOf(star, area)) return;
  // A quarter of the star may reach past an edge (its picture is smaller than its pick-up circle).
  const float width = area.right - area.left, slack = width / 4;
  if (area.left < -slack || area.top < -slack || area.right > kScreenWidth + slack || area.bottom > kScreenHeight + slack) {
    starFindings_.emplace(number, where("past the screen's edge", star.x, star.y, frame));
  } else if (const b2Body* body = star.getBody(); body && onScenery(scene, *body, width / 2)) {
    starFindings_.emplace(number, where("on a piece of scenery", star.x, star.y, frame));
  }
}

void LevelRunSight::take(const GameScene& scene, int32_t frame) {
  for (const Candy* candy : scene.getCandies()) watchCandy(*candy, frame);
  for (const Star* star : scene.getStars()) watchStar(scene, *star, frame);
}

std::vector<std::string> LevelRunSight::findings() const {
  std::vector<std::string> lines;
  for (const auto& [number, excursion] : excursions_) {
    char line[160];
    std::snprintf(line, sizeof line, "sight candy %d off the screen from frame %d to %d, furthest at (%.1f, %.1f)", number,
                  excursion.firstFrame, excursion.lastFrame, excursion.x, excursion.y);
    lines.push_back(line);
  }
  for (const auto& [number, finding] : starFindings_) lines.push_back("sight star " + std::to_string(number) + " " + finding);
  return lines;
}
