#pragma once

#include "game/effects/CityEffects.h"
#include "game/level/model/LevelTheme.h"

class BaseElement;
class GameScene;

// The theme's animated scenery of a loaded level, and where its rain meets the level.
//
// The scene draws two effect elements: the "foreground" one just over the background picture
// (behind every level object), the "background" one over the level near the end of the frame.
// The theme table names the kinds; the candy shop's overlays are the one exception to their
// slot: they hang in front of the level, so they take the front slot.
class GameSceneDecorator : public RainTargets {
 public:
  explicit GameSceneDecorator(GameScene& owner) : scene(owner) {}

  // Drawn behind the level objects; null when the theme has none.
  BaseElement* createForegroundEffects();
  // Drawn in front of the level objects; null when the theme has none.
  BaseElement* createBackgroundEffects();
  // Which effect kinds land in the behind and the front slot.
  static LevelTheme::Effects behindEffects(const LevelTheme& theme, bool hasWater);
  static LevelTheme::Effects frontEffects(const LevelTheme& theme, bool hasWater);
  // The first level's leaves, falling from above the hero, into the back layer.
  void addIntroLeaves();

  // The closest static level polygon on the segment (scene pixels).
  bool castRain(Vector from, Vector to, Hit& hit) override;

 private:
  BaseElement* create(const LevelTheme::Effects& effects);

  GameScene& scene;
};
