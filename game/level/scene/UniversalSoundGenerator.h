#pragma once

#include <map>
#include <vector>

#include "game/media/SoundGeneratorInputs.h"
#include "qvframework/core/AverageSpeedCalculator.h"
#include "qvframework/visual/BaseElement.h"

class DeltaCollision;
class LevelClock;
namespace QvF {
class SoundService;
}

// The level's ambient sound: an invisible element the scene keeps as a child, so that it is
// updated every frame and hears every contact that begins. It plays impacts when candies, the
// hero and polygons hit each other, and a swoosh when a candy that was almost at rest suddenly
// flies off.
class UniversalSoundGenerator : public BaseElement {
 public:
  // Sound ids of the catalogue; one of each pair is chosen at random.
  static constexpr int32_t kSwoosh[2] = {324, 325};
  static constexpr int32_t kStaticImpact[2] = {326, 327};
  static constexpr int32_t kCandyHeroImpact[2] = {328, 329};
  static constexpr int32_t kMovableImpact[2] = {330, 331};
  // Pixels per metre of the physics world.
  static constexpr float kPixelsPerMetre = 200.0f;

  static UniversalSoundGenerator* create(const LevelClock* clock, const BodySpeeds* bodies, QvF::SoundService* sounds);
  virtual UniversalSoundGenerator* initWith(const LevelClock* clock, const BodySpeeds* bodies, QvF::SoundService* sounds);
  void dealloc() override;
  // The swoosh check, once a frame.
  void update(float dt) override;
  // The impact check of a contact that begins; never consumes it (answers 0).
  virtual int32_t preSolve(const BeginningContact& contact);

  // 0.013 v + 0.019 v² of a relative speed in metres per second.
  static float impactIntensity(float relativeSpeed);

  DeltaCollision* deltaCollision = nullptr;

 private:
  // The velocity a tracker samples: the body's, as set before each update.
  struct Tracker : AverageSpeedCalculator::Watched {
    Vector getVelocity() const override { return velocity; }
    float getScalar() const override { return 0.0f; }
    Vector velocity;
    AverageSpeedCalculator* calculator = nullptr;
    // Cleared by a swoosh, set again once the candy is no faster than a swoosh: the frame after
    // a throw still averages little, and one throw is one swoosh.
    bool armed = true;
    bool seen = false;
  };

  void playOneOf(const int32_t (&ids)[2], float volume);

  const BodySpeeds* bodies_ = nullptr;
  QvF::SoundService* sounds_ = nullptr;
  std::map<const void*, Tracker> speedTrackers_;
  std::vector<CandyMotion> candies_;  // this frame's, kept to reuse its storage
};
