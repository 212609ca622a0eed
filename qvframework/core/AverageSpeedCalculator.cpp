#include "qvframework/core/AverageSpeedCalculator.h"

// Sum of the newest `window` samples, added oldest first (the order fixes the float result).
template <class T>
T AverageSpeedCalculator::sumOfNewest(const std::array<T, kHistorySize>& history, int window) const {
  T sum{};
  std::size_t at = slot(kHistorySize - window);
  for (int n = 0; n < window; ++n) {
    sum = sum + history[at];
    if (++at == kHistorySize) at = 0;
  }
  return sum;
}

AverageSpeedCalculator* AverageSpeedCalculator::initWithObject(const Watched* object, int32_t selectedAverages) {
  QvObject::init();
  watched = object;
  flags = selectedAverages;
  velocityHistory.fill(Vector{});
  scalarHistory.fill(0.0f);
  oldest = 0;
  return this;
}

void AverageSpeedCalculator::update() {
  velocityHistory[oldest] = watched ? watched->getVelocity() : Vector{};
  scalarHistory[oldest] = watched ? watched->getScalar() : 0.0f;
  oldest = (oldest + 1) % kHistorySize;

  average5 = average14 = average29 = average59 = Vector{};
  scalarAverage5 = scalarAverage14 = scalarAverage29 = scalarAverage59 = 0.0f;

  struct Window {
    int size;
    float factor;
    int32_t velocityFlag;
    Vector* velocity;
    int32_t scalarFlag;
    float* scalar;
  };
  const Window windows[] = {
      {5, 0.2f, kAverage5, &average5, kScalarAverage5, &scalarAverage5},
      {14, 1.0f / 14.0f, kAverage14, &average14, kScalarAverage14, &scalarAverage14},
      {29, 1.0f / 29.0f, kAverage29, &average29, kScalarAverage29, &scalarAverage29},
      {59, 1.0f / 59.0f, kAverage59, &average59, kScalarAverage59, &scalarAverage59},
  };
  for (const Window& window : windows) {
    if (flags & window.velocityFlag) *window.velocity = sumOfNewest(velocityHistory, window.size) * window.factor;
    if (flags & window.scalarFlag) {
      *window.scalar = sumOfNewest(scalarHistory, window.size) / static_cast<float>(window.size);
    }
  }
}

bool AverageSpeedCalculator::isMovingSteadily() const {
  if (average5.y > 2.0f || average5.y < -3.0f) return average5.x * average29.x + average5.y * average29.y > 0.0f;
  return false;
}
