#pragma once
// What a player must see or touch on a level, as the rectangles (scene pixels, the HUD's design
// pixels) the level's bodies cover while it plays untouched: the hero and the ledge pieces it
// stands on, the candy where it starts, the stars wherever their paths take them, and the objects
// a touch works or a player watches (grabs, balloons, pumps, frogs, magnets, helicopters,
// throwers, gremlins, triggers, balloon generators) where they start. The levels' check holds
// them clear of the HUD's controls.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BaseElement;
class GameScene;

class LevelRunFootprint {
 public:
  struct Area {
    std::string kind;
    int32_t index = 0;  // among the areas of its kind, from 1
    float left = 0, top = 0, right = 0, bottom = 0;
  };

  // The element's body's fixtures, or for an element without a body (a pump) its drawn size round
  // its place; false when it covers nothing.
  static bool areaOf(const BaseElement& element, Area& area);

  // Looks at the scene before the step of `frame` (1 is the level as loaded).
  void take(GameScene& scene, int32_t frame);
  // The areas, kind by kind in a fixed order; the ledge as the hero stands on it last seen.
  std::vector<Area> areas() const;

 private:
  void cover(const std::string& kind, const BaseElement* element);

  std::map<std::pair<std::string, const BaseElement*>, Area> covered_;
  std::vector<std::pair<std::string, const BaseElement*>> order_;
  std::vector<Area> ledge_;
};
