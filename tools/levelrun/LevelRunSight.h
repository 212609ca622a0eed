#pragma once
// What a player watching a level cannot see while it plays: a candy that leaves the
// design screen whole before the level is decided (it swings or flies out of view and back), a star
// reaching more than a quarter past the screen's edge, and a star with a piece of scenery (a post
// or a wall) reaching into its inner half. The levels' check holds the solutions' plays clear of them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BaseElement;
class Candy;
class GameScene;
class Star;

class LevelRunSight {
 public:
  // The design screen in scene pixels: what every screen shape shows of a level.
  static constexpr float kScreenWidth = 640, kScreenHeight = 960;

  // Looks at the scene after the step of `frame`.
  void take(const GameScene& scene, int32_t frame);
  // One line a finding, "sight candy|star N ...", candies first, each in the order first seen.
  std::vector<std::string> findings() const;

 private:
  struct Excursion {
    int32_t firstFrame = 0, lastFrame = 0;
    float x = 0, y = 0, distance = 0;  // the point furthest from the screen
  };
  // Candies and stars count from 1 in the order the scene first holds them.
  int32_t numberOf(const BaseElement* element, std::map<const BaseElement*, int32_t>& numbers);
  void watchCandy(const Candy& candy, int32_t frame);
  void watchStar(const GameScene& scene, const Star& star, int32_t frame);

  std::map<const BaseElement*, int32_t> candyNumbers_, starNumbers_;
  std::map<int32_t, Excursion> excursions_;
  std::map<int32_t, std::string> starFindings_;  // the first of each star
};
