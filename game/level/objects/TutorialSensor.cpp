/*
 * Runs a countdown for the candy inside the sensor and calls `onTimeUp` when it runs out. preSolve
 * sets the countdown, update runs it and contactFinished stops it, with kNotCounting as the idle
 * value. Once `done` is set, all three ignore the candy.
 */
#include "game/level/objects/TutorialSensor.h"

#include <cstdio>

#include "game/ads/AdSeams.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

TutorialSensor* TutorialSensor::create() { return qvAutorelease(new TutorialSensor()); }

TutorialSensor* TutorialSensor::initWith(LevelWorld* owner, const QvDictionary* node) {
  if (!SingleBodyObject::initWithScene(owner, 0, 0)) return nullptr;
  QvDictionary* design = MasterGameDesign::instance().designWith(U"tutorial_sensor"_qs, node);
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) {
    std::fprintf(stderr, "krel2: tutorial sensor at %g,%g: no usable \"tutorial_sensor\" design: no sensor\n",
                 Attributes::number(design, U"x"), Attributes::number(design, U"y"));
    return nullptr;
  }
  // It only feels the candy; nothing bounces off it.
  for (b2Fixture* fixture = built->GetFixtureList(); fixture; fixture = fixture->GetNext()) fixture->SetSensor(true);
  setBody(built);
  // Read from the node alone, so a delay in the design has no effect.
  delay = Attributes::number(node, U"delay");
  // The sensor starts out finished for other tutorials or when the hint was already shown. Without
  // a Preferences instance the hint counts as not shown.
  done = Attributes::narrow(node, U"tutorial") != "balloons_1candy" ||
         (Preferences::sharedInstance && Preferences::sharedInstance->getBool(TUTORIAL_1CANDY_BALLOONS_SHOWN));
  kind = kKind;
  countdown = kNotCounting;
  ContactListener::instance().addPreSolveDelegate(this);
  ContactListener::instance().addFinishedDelegate(this);
  return this;
}

void TutorialSensor::dealloc() {
  ContactListener::instance().removePreSolveDelegate(this);
  ContactListener::instance().removeFinishedDelegate(this);
  SingleBodyObject::dealloc();
}

void TutorialSensor::update(float dt) {
  SingleBodyObject::update(dt);
  if (done || countdown == kNotCounting) return;
  countdown -= dt;
  // With a delay of 2 and steps of 0.5 the fourth update reaches 0 and gets past this test in the
  // paid build.
  if (countdown > 0 || !isPaidBuild()) return;
  if (onTimeUp) onTimeUp();
  // Set even when no callback is installed, so the time runs out only once.
  done = true;
}

bool TutorialSensor::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (done || !first || first->kind != kCandy || second != this) return false;
  countdown = delay;
  return true;
}

bool TutorialSensor::contactFinished(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (done || !first || first->kind != kCandy || second != this) return false;
  // Leaving discards the time already spent inside; the next entry starts from the full `delay`.
  countdown = kNotCounting;
  return true;
}
