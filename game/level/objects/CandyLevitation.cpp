// The candy's side of the magnets: the count of magnets pulling it, their sounds, and the timer
// of how long it floats free (no rope, no touch, no water) once a magnet has pulled it.
#include <algorithm>

#include "game/level/objects/Candy.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/objects/Rope.h"
#include "game/media/LoopedSounds.h"
#include "game/media/SoundMgr.h"
#include "game/progress/Achievement.h"
#include "qvframework/app/Application.h"

namespace {


SoundMgr* soundManager() {
  QvF::Application* app = QvF::Application::existingInstance();
  return app ? dynamic_cast<SoundMgr*>(app->soundMgr) : nullptr;
}

}  // namespace

// The hum starts with the first magnet and stops with the last, so the tests need the old count
// and must come before the update of magnetCount. A negative levitationTimer means not started;
// the first pull moves it to zero.
void Candy::onMagnetStateChanged(bool on) {
  ObjectSounds::play(on ? kSoundMagnetOn : kSoundMagnetOff);
  SoundMgr* sounds = soundManager();
  if (on && magnetCount == 0 && sounds) playLoopedSound(sounds, loopedSounds(), kSoundMagnetHum);
  if (!on && magnetCount == 1 && sounds) stopLoopedSound(sounds, loopedSounds(), kSoundMagnetHum);
  magnetCount = on ? magnetCount + 1 : std::max(0, magnetCount - 1);
  if (magnetCount == 1 && levitationTimer < 0.0f) levitationTimer = 0.0f;
}

bool Candy::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (second == this && first && first->kind != kMaterialPoint) restartLevitationTimer();
  return false;
}

void Candy::onEnterWater() {
  SingleBodyObject::onEnterWater();
  restartLevitationTimer();
}

// Leaves a timer that has not started negative, so contacts and water before the first magnet do
// not start it.
void Candy::restartLevitationTimer() {
  if (levitationTimer >= 0.0f) levitationTimer = 0.0f;
}

// Adds up unbroken free time: water, an uncut rope with both ends attached, or isFree() being
// false sets it back to zero. After the achievement is complete it stops at once.
void Candy::runLevitationTimer(float dt) {
  if (levitationTimer < 0.0f || acLevitation.isCompleted()) return;
  if (isInWater()) {
    restartLevitationTimer();
    return;
  }
  if (scene && body) {
    for (Rope* rope : scene->getRopes()) {
      // A rope with just one end attached does not hold the candy, even if that end is the candy's
      // body.
      const bool held = !rope->isCut() && rope->getBody1() && rope->getBody2() &&
                        (rope->getBody1() == body || rope->getBody2() == body);
      if (held) {
        restartLevitationTimer();
        return;
      }
    }
  }
  if (!isFree()) {
    restartLevitationTimer();
    return;
  }
  levitationTimer += dt;
  if (levitationTimer > kLevitationTime) acLevitation.unlock();
}
