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
  summed_ = 0;
  return this;
}

namespace {

constexpr int kWindowSizes[] = {5, 14, 29, 59};
constexpr float kVelocityFactors[] = {0.2f, 1.0f / 14.0f, 1.0f / 29.0f, 1.0f / 59.0f};

}  // namespace

void AverageSpeedCalculator::update() {
  velocityHistory[oldest] = watched ? watched->getVelocity() : Vector{};
  scalarHistory[oldest] = watched ? watched->getScalar() : 0.0f;
  oldest = (oldest + 1) % kHistorySize;
  summed_ = 0;
}

Vector AverageSpeedCalculator::velocityAverage(int window) const {
  const int32_t flag = kAverage5 << window;
  if (!(flags & flag)) return {};
  if (!(summed_ & flag)) {
    velocityAverages_[window] = sumOfNewest(velocityHistory, kWindowSizes[window]) * kVelocityFactors[window];
    summed_ |= flag;
  }
  return velocityAverages_[window];
}

float AverageSpeedCalculator::scalarAverage(int window) const {
  const int32_t flag = kScalarAverage5 << window;
  if (!(flags & flag)) return 0.0f;
  if (!(summed_ & flag)) {
    scalarAverages_[window] = sumOfNewest(scalarHistory, kWindowSizes[window]) / static_cast<float>(kWindowSizes[window]);
    summed_ |= flag;
  }
  return scalarAverages_[window];
}

bool AverageSpeedCalculator::isMovingSteadily() const {
  if (average5().y > 2.0f || average5().y < -3.0f) return average5().x * average29().x + average5().y * average29().y > 0.0f;
  return false;
}
