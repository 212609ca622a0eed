#pragma once

#include "game/level/objects/ContactListener.h"
#include "game/level/physics/LevelClock.h"
#include "game/media/SoundGeneratorInputs.h"
#include "qvframework/visual/BaseElement.h"

class GameScene;
class UniversalSoundGenerator;

// The scene's side of the level's contact sounds: the level clock, the world's bodies and the
// contacts that begin, handed to the sound generator (its child) in the terms it hears. A child
// of the scene for the level's life.
class LevelSounds : public BaseElement, public LevelClock, public BodySpeeds, public ContactPreSolveDelegate {
 public:
  // Plays through the installed sound service (silent without one).
  static LevelSounds* create(GameScene* scene);
  void dealloc() override;

  double levelTime() const override;
  void listCandies(std::vector<CandyMotion>& candies) const override;
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;

  UniversalSoundGenerator* getGenerator() const { return generator; }

 private:
  GameScene* scene = nullptr;
  UniversalSoundGenerator* generator = nullptr;  // a child
};
