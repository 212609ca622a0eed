/*
 * Keeps three lists of retained objects. Each add takes one reference, which forget or clear gives
 * back; magnets are released only by clear. Fireballs wait in their list until enterLevel, while a
 * bomb joins the scene as it is added.
 */
#include "game/level/scene/ActingObjects.h"

#include <algorithm>

#include "game/level/objects/Bomb.h"
#include "game/level/objects/Fireball.h"
#include "game/level/scene/GameScene.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/Magnet.h"

namespace {

template <class T>
void dropFrom(std::vector<T*>& objects, const SingleBodyObject* object) {
  // Both sides are compared as base pointers, because a derived pointer may hold a different
  // address. The object itself is not read, so forget can search the second list even if the first
  // release destroyed it.
  auto found = std::find_if(objects.begin(), objects.end(),
                            [object](const T* each) { return static_cast<const SingleBodyObject*>(each) == object; });
  if (found == objects.end()) return;
  T* dropped = *found;
  // Erased before the release, so the list no longer holds the pointer if the object is destroyed
  // or the release leads back here.
  objects.erase(found);
  dropped->release();
}

template <class T>
void releaseAll(std::vector<T*>& objects) {
  // Emptied first: a release may reach back here.
  std::vector<T*> held;
  held.swap(objects);
  for (T* object : held) object->release();
}

template <class T>
void drawVisible(const std::vector<T*>& objects) {
  for (T* object : objects) {
    if (object->visible) object->draw();
  }
}

}  // namespace

void ActingObjects::addFireball(Fireball* fireball) { fireballs.push_back(qvRetain(fireball)); }

void ActingObjects::addMagnet(Magnet* magnet) { magnets.push_back(qvRetain(magnet)); }

void ActingObjects::enterLevel(GameScene& scene, LwRecorder* recorder) {
  for (Fireball* fireball : fireballs) {
    // The recorder is optional; with null the fireballs still join the scene.
    if (recorder) recorder->registerObject(fireball);
    scene.addChild(fireball);
  }
}

void ActingObjects::addBomb(GameScene& scene, Bomb* bomb) {
  bombs.push_back(qvRetain(bomb));
  scene.addChild(bomb);
}

void ActingObjects::forget(const SingleBodyObject* object) {
  dropFrom(fireballs, object);
  dropFrom(bombs, object);
}

// Leaves the lists empty, so calling it again, as the destructor does, releases nothing twice.
void ActingObjects::clear() {
  releaseAll(fireballs);
  releaseAll(magnets);
  releaseAll(bombs);
}

void ActingObjects::drawFireballs() const { drawVisible(fireballs); }

void ActingObjects::drawMagnets() const { drawVisible(magnets); }

void ActingObjects::drawBombs() const { drawVisible(bombs); }
