/*
 * Chooses and plays sounds for impacts and for candies that suddenly speed up. preSolve handles
 * contacts: kind, loudness and a recent-contact check decide in turn whether one of two sounds
 * plays. update follows the candies with one speed tracker each, and drops a tracker when its
 * candy is no longer listed. Both paths end in playOneOf.
 */
#include "game/level/scene/UniversalSoundGenerator.h"

#include <cmath>

#include "game/level/physics/DeltaCollision.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"

namespace {

constexpr float kContactMemorySeconds = 0.2f;
constexpr float kContactRadiusPixels = 15.0f;
constexpr float kAudibleIntensity = 0.1f;  // a relative speed of about 1.98 m/s
constexpr float kSwooshSpeed = 2.6f;       // m/s now...
constexpr float kRestingSpeed = 1.0f;      // ...after five frames averaging below this

float length(Vector v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

UniversalSoundGenerator* UniversalSoundGenerator::create(const LevelClock* clock, const BodySpeeds* bodies,
                                                         QvF::SoundService* sounds) {
  // The result is autoreleased, so a caller that wants to keep it must take its own reference.
  return qvAutorelease((new UniversalSoundGenerator())->initWith(clock, bodies, sounds));
}

UniversalSoundGenerator* UniversalSoundGenerator::initWith(const LevelClock* clock, const BodySpeeds* bodies,
                                                           QvF::SoundService* soundService) {
  BaseElement::init();
  deltaCollision = DeltaCollision::create()->initWith(clock, kContactMemorySeconds, kContactRadiusPixels);
  addChild(deltaCollision);
  bodies_ = bodies;
  sounds_ = soundService;
  return this;
}

void UniversalSoundGenerator::dealloc() {
  // Each calculator was made with new and is owned by its tracker, so it is released before the
  // map is emptied.
  for (auto& [body, tracker] : speedTrackers_) qvClear(tracker.calculator);
  speedTrackers_.clear();
  deltaCollision = nullptr;  // a child: the element's children go with it
  BaseElement::dealloc();
}

float UniversalSoundGenerator::impactIntensity(float relativeSpeed) {
  const double v = relativeSpeed;
  // A relative speed of 3 m/s gives 0.039 + 0.171 = 0.21, which is also the volume that preSolve
  // plays at.
  return static_cast<float>(0.013 * v + 0.019 * v * v);
}

int32_t UniversalSoundGenerator::preSolve(const BeginningContact& contact) {
  if (!isSoundingKind(contact.a.kind) || !isSoundingKind(contact.b.kind)) return 0;
  const Vector relative{contact.a.velocity.x - contact.b.velocity.x, contact.a.velocity.y - contact.b.velocity.y};
  const float intensity = impactIntensity(length(relative));
  // Quiet contacts leave before deltaCollision is asked, so they do not reach its contact memory.
  if (intensity <= kAudibleIntensity) return 0;
  const Vector point = contact.worldPoint * kPixelsPerMetre;
  if (!deltaCollision->shouldReport(contact.a.object, contact.b.object, point)) return 0;
  // A polygon first decides by its own body; otherwise candies and the hero hit each other.
  const int32_t(&family)[2] = contact.a.kind != kSoundingPolygon ? kCandyHeroImpact
                              : contact.a.isStatic                ? kStaticImpact
                                                                  : kMovableImpact;
  playOneOf(family, intensity);
  return 0;
}

void UniversalSoundGenerator::update(float dt) {
  BaseElement::update(dt);
  if (!bodies_) return;
  // A tracker not seen this frame belongs to a candy that is gone.
  for (auto& [body, tracker] : speedTrackers_) tracker.seen = false;
  bodies_->listCandies(candies_);
  for (const CandyMotion& candy : candies_) {
    auto found = speedTrackers_.find(candy.body);
    if (found == speedTrackers_.end()) {
      found = speedTrackers_.emplace(candy.body, Tracker{}).first;
      Tracker& tracker = found->second;
      // The calculator is given the tracker's address, so the tracker is placed in the map first
      // and must not move while the calculator lives. A new candy makes no swoosh on its first
      // frame.
      tracker.calculator = (new AverageSpeedCalculator())->initWithObject(&tracker, AverageSpeedCalculator::kAverage5);
    } else if (length(candy.velocity) <= kSwooshSpeed) {
      found->second.armed = true;
    } else if (found->second.armed && length(found->second.calculator->average5()) < kRestingSpeed) {
      found->second.armed = false;
      playOneOf(kSwoosh, 1.0f);
    }
    found->second.seen = true;
    // The average is of the frames before this one.
    found->second.velocity = candy.velocity;
    // Runs after the velocity is stored, so this frame counts towards the next frame's average.
    found->second.calculator->update();
  }
  for (auto it = speedTrackers_.begin(); it != speedTrackers_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    qvClear(it->second.calculator);
    // erase returns the next entry, which is why the loop header does not advance the iterator.
    it = speedTrackers_.erase(it);
  }
}

void UniversalSoundGenerator::playOneOf(const int32_t (&ids)[2], float volume) {
  // The pick is made before the service is checked, so the random sequence advances even without
  // sound.
  const int32_t id = ids[QvF::Random::uniform(2)];
  if (sounds_) sounds_->playSound(id, 0, volume);
}
