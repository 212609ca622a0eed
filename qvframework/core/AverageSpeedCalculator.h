#pragma once

#include <array>
#include <cstdint>

#include "qvframework/core/QvObject.h"
#include "qvframework/core/SampleRing.h"
#include "qvframework/core/Vector.h"

// Sliding-window averages of a moving object's velocity and of one scalar (for a physics body,
// its angular velocity), sampled once per frame by the owner. The histories start as zero
// samples, so the averages start at 0.
class AverageSpeedCalculator : public QvObject {
 public:
  // What is sampled. The calculator does not own it.
  class Watched {
   public:
    virtual ~Watched() = default;
    virtual Vector getVelocity() const = 0;
    virtual float getScalar() const = 0;
  };

  // Which averages are kept; the others read 0.
  enum Flags : int32_t {
    kAverage5 = 1,
    kAverage14 = 2,
    kAverage29 = 4,
    kAverage59 = 8,
    kScalarAverage5 = 16,
    kScalarAverage14 = 32,
    kScalarAverage29 = 64,
    kScalarAverage59 = 128,
    kEverything = 255,
  };
  static constexpr int kHistorySize = 59;

  virtual AverageSpeedCalculator* initWithObject(const Watched* object, int32_t selectedAverages);
  // Appends the current samples and drops the oldest. The selected averages are summed when
  // first asked for after it (most frames ask for few of them, or none).
  virtual void update();
  // Moving down faster than 2 or up faster than 3 (y points down) in the short term, in the
  // same direction as over the longer term.
  virtual bool isMovingSteadily() const;
  // The samples of the history, oldest (index 0) to newest (kHistorySize - 1).
  Vector velocitySample(int index) const { return velocityHistory[static_cast<std::size_t>(index)]; }
  float scalarSample(int index) const { return scalarHistory[static_cast<std::size_t>(index)]; }

  // Averages over the newest 5, 14, 29 and 59 samples; 0 when not selected.
  Vector average5() const { return velocityAverage(0); }
  Vector average14() const { return velocityAverage(1); }
  Vector average29() const { return velocityAverage(2); }
  Vector average59() const { return velocityAverage(3); }
  float scalarAverage5() const { return scalarAverage(0); }
  float scalarAverage14() const { return scalarAverage(1); }
  float scalarAverage29() const { return scalarAverage(2); }
  float scalarAverage59() const { return scalarAverage(3); }

  const Watched* watched = nullptr;
  int32_t flags = 0;

 private:
  // Window 0-3: 5, 14, 29 or 59 samples.
  Vector velocityAverage(int window) const;
  float scalarAverage(int window) const;

  SampleRing<Vector, kHistorySize> velocityHistory;
  SampleRing<float, kHistorySize> scalarHistory;
  // The averages summed since the last sample, one flag bit each.
  mutable int32_t summed_ = 0;
  mutable std::array<Vector, 4> velocityAverages_{};
  mutable std::array<float, 4> scalarAverages_{};
};
