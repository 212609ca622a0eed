/*
 * Runs a small state machine that drives filtered animation parts for a departure at the hero and
 * an arrival at a target. Calls to open, jump or close change the state and start timelines; the
 * portals' timelines then report back through timelineFinished, which moves the sequence on until
 * it is idle again. When a portal is missing, the step its timeline would have triggered is run
 * directly, so the state cannot get stuck. Drawing is split into two passes that share the same
 * children and differ only in which are made visible.
 */
#include "game/level/objects/Teleport.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/level/objects/Chompel.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/objects/ObjectSounds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"

namespace {

// Blend modes of the additive parts: (source alpha, one) and (one, one).
constexpr uint8_t kBlendAlphaOne = 2;
constexpr uint8_t kBlendOneOne = 3;

void enable(FlashAnimation* element) {
  if (element) element->setEnabled(true);
}

void play(FlashAnimation* element, int32_t index) {
  if (element) element->playTimeline(index);
}

void setVisible(FlashAnimation* element, bool shown) {
  if (element) element->visible = shown;
}

void say(LevelWorld* scene, const std::string& what) {
  LevelWorld::trace("frame " + std::to_string(scene ? scene->getFrameCounter() : 0) + ": teleport " + what);
}

}  // namespace

Teleport* Teleport::create() { return qvAutorelease(new Teleport()); }

FlashAnimation* Teleport::makePart(std::initializer_list<int32_t> timelines, const char* additivePart,
                                   uint8_t blend) {
  // The numbers listed here are the ones later given to playTimeline, so a part can only be asked
  // for timelines named in its own list.
  FlashAnimation* part = createFilteredElement(kElement, false, std::vector<int32_t>(timelines));
  if (!part) return nullptr;
  if (BaseElement* additive = part->getChildWithName(QvString::createWithStdString(additivePart))) {
    additive->blendMode = blend;
  }
  part->setAnchors(CENTER, kNoParentAnchor);
  part->setTimelinesDelegate(this);
  part->setEnabled(false);
  addChild(part);
  // The part is held twice, by the child list and by this retain, which dealloc gives back with
  // qvClear.
  return qvRetain(part);
}

Teleport* Teleport::initWithScene(LevelWorld* owner) {
  if (!BaseElement::init()) return nullptr;
  scene = owner;
  state = kIdle;
  departurePortal = makePart({kPortalOpen, kPortalIdle, kPortalClose}, "light", kBlendAlphaOne);
  departureFlash = makePart({kDepartureFlash}, "light", kBlendOneOne);
  departureGlow = makePart({kGlowHold, kGlowOpen, kGlowClose}, "more_light", kBlendOneOne);
  arrivalPortal = makePart({kArrivalPortal}, "light", kBlendAlphaOne);
  arrivalFlash = makePart({kArrivalFlash}, "light", kBlendOneOne);
  if (departurePortal) {
    // The hum's animation loops; it runs once the portal is enabled.
    departurePortal->setTimelineLoopTypeRecursively(kPortalIdle, LOOP_REPLAY);
    departurePortal->playTimeline(kPortalIdle);
  }
  return this;
}

void Teleport::dealloc() {
  qvClear(departurePortal);
  qvClear(departureFlash);
  qvClear(departureGlow);
  qvClear(arrivalPortal);
  qvClear(arrivalFlash);
  BaseElement::dealloc();
}

void Teleport::open() {
  // This also catches a call while the portal is already open: the request waits and is carried
  // out after the next jump, unless close() drops it first.
  if (state != kIdle) {
    reopen = true;
    return;
  }
  enable(departurePortal);
  enable(departureGlow);
  play(departurePortal, kPortalOpen);
  play(departureGlow, kGlowOpen);
  ObjectSounds::play(kSoundOn);
  state = kOpen;
  say(scene, "opens");
  // Without its element file nothing would say the portal is open: it hums at once.
  if (!departurePortal) opened();
}

void Teleport::collapse() {
  enable(departureFlash);
  // The glow is left out here; it goes straight to its closing timeline below.
  for (FlashAnimation* element : {departurePortal, departureFlash}) {
    if (element) element->stopAllTimelines();
  }
  play(departurePortal, kPortalClose);
  play(departureFlash, kDepartureFlash);
  play(departureGlow, kGlowClose);
}

bool Teleport::jumpTo(float px, float py) {
  // kOpen begins with the opening animation, so a jump may start before the hum does; a second
  // jump is refused until the sequence has ended and the portal is open again.
  if (state != kOpen) return false;
  collapse();
  for (FlashAnimation* element : {arrivalPortal, arrivalFlash}) {
    // showParts makes the arrival parts visible as soon as the state is kJumping, so zero scale
    // hides them until arrive() restores it.
    if (element) element->setScale(0);
  }
  targetX = px;
  targetY = py;
  state = kJumping;
  say(scene, "jumps");
  // Without its element file no collapse ends: the arrival comes at once.
  if (!departurePortal) arrive();
  return true;
}

void Teleport::close() {
  collapse();
  ObjectSounds::stopLooped(kSoundIdle);
  // Drops requests made before this call; one that comes during the closing animation sets the
  // flag again and is honoured.
  reopen = false;
  state = kClosing;
  say(scene, "closes");
  if (!departurePortal) finishSequence();
}

void Teleport::timelineFinished(Timeline* timeline) {
  BaseElement* owner = timeline ? timeline->owner : nullptr;
  const int32_t index = owner ? owner->getTimelineIndex(timeline) : -1;
  if (owner && owner == departurePortal) {
    // The same timeline can end in different states, so both are checked: the end of kPortalClose
    // leads to an arrival when jumping, but to idle when closing.
    if (state == kOpen && index == kPortalOpen) {
      opened();
    } else if (state == kJumping && index == kPortalClose) {
      arrive();
    } else if (state == kClosing && index == kPortalClose) {
      // A request to open that came while closing is carried out now, as after a jump.
      finishSequence();
    }
  } else if (owner && owner == arrivalPortal && index == kArrivalPortal) {
    finishSequence();
  }
}

void Teleport::opened() {
  play(departurePortal, kPortalIdle);
  ObjectSounds::playLooped(kSoundIdle);
  char where[64];
  std::snprintf(where, sizeof where, "open at (%.1f, %.1f), humming", departurePortal ? departurePortal->x : 0.0f,
                departurePortal ? departurePortal->y : 0.0f);
  say(scene, where);
}

void Teleport::arrive() {
  for (FlashAnimation* element : {arrivalPortal, arrivalFlash}) {
    if (!element) continue;
    element->setScale(1);
    element->setEnabled(true);
    element->setPosition(targetX, targetY);
  }
  play(arrivalPortal, kArrivalPortal);
  play(arrivalFlash, kArrivalFlash);
  ObjectSounds::stopLooped(kSoundIdle);
  ObjectSounds::play(kSoundOff);
  say(scene, "arrives");
  if (!arrivalPortal) finishSequence();
}

void Teleport::finishSequence() {
  // The state must be idle before open() runs, or open() would only set reopen again and nothing
  // would start.
  state = kIdle;
  say(scene, "idle");
  if (reopen) {
    reopen = false;
    open();
  }
}

void Teleport::placeDeparture(float px, float py) {
  for (FlashAnimation* element : {departurePortal, departureFlash, departureGlow}) {
    if (element) element->setPosition(px, py);
  }
}

void Teleport::update(float dt) {
  // The departure follows the level's first hero, also while it shrinks away.
  if ((state == kOpen || state == kJumping) && scene && !scene->getChompels().empty()) {
    const Chompel* hero = scene->getChompels().front();
    // While closing, the portal is no longer moved and shrinks where it last stood.
    placeDeparture(hero->x, hero->y);
  }
  BaseElement::update(dt);
}

void Teleport::showParts(bool portals) {
  // For example, in kOpen the back pass shows just the departure portal and the front pass just
  // the glow.
  const bool sequence = state == kJumping || state == kClosing;
  setVisible(departurePortal, portals && state != kIdle);
  setVisible(arrivalPortal, portals && sequence);
  setVisible(departureFlash, !portals && sequence);
  setVisible(arrivalFlash, !portals && sequence);
  setVisible(departureGlow, !portals && state != kIdle);
}

void Teleport::drawBack() {
  showParts(true);
  draw();
}

void Teleport::drawFront() {
  showParts(false);
  draw();
}
