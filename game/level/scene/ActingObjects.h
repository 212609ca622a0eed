#pragma once

#include <vector>

class Bomb;
class Fireball;
class GameScene;
class LwRecorder;
class Magnet;
class SingleBodyObject;

// The level objects that act on other bodies: fireballs (they burn wood), magnets (they pull the
// candy) and the bombs of the bomb power-up (they throw everything near them). The scene keeps
// them here, each list retaining its objects, in the order they came.
class ActingObjects {
 public:
  ActingObjects() = default;
  ActingObjects(const ActingObjects&) = delete;
  ActingObjects& operator=(const ActingObjects&) = delete;
  ~ActingObjects() { clear(); }

  // Loading: each joins the scene with enterLevel, once the level's objects exist.
  void addFireball(Fireball* fireball);
  void addMagnet(Magnet* magnet);
  // The fireballs registered with the recorder and added to the scene (the magnets come later,
  // after the pins).
  void enterLevel(GameScene& scene, LwRecorder* recorder);
  // A bomb placed in play: into the list and the scene at once.
  void addBomb(GameScene& scene, Bomb* bomb);
  // An object removed from the level leaves the fireball and bomb lists (magnets stay for the
  // level's life).
  void forget(const SingleBodyObject* object);
  void clear();

  // The scene draws them in its own order: fireballs among the creatures, magnets before the
  // stars and bombs after them.
  void drawFireballs() const;
  void drawMagnets() const;
  void drawBombs() const;

  const std::vector<Fireball*>& getFireballs() const { return fireballs; }
  const std::vector<Magnet*>& getMagnets() const { return magnets; }
  const std::vector<Bomb*>& getBombs() const { return bombs; }

 private:
  std::vector<Fireball*> fireballs;
  std::vector<Magnet*> magnets;
  std::vector<Bomb*> bombs;
};
