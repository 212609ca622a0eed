#include "qvframework/core/AverageSpeedCalculator.h"

#include <algorithm>

namespace {

// Sum of the newest `window` entries of an oldest-first history.
template <class T, std::size_t N>
T sumOfNewest(const std::array<T, N>& history, int window) {
  T sum{};
  for (std::size_t i = N - static_cast<std::size_t>(window); i < N; ++i) sum = sum + history[i];
  return sum;
}

}  // namespace

AverageSpeedCalculator* AverageSpeedCalculator::initWithObject(const Watched* object, int32_t selectedAverages) {
  QvObject::init();
  watched = object;
  flags = selectedAverages;
  velocityHistory.fill(Vector{});
  scalarHistory.fill(0.0f);
  return this;
}

void AverageSpeedCalculator::update() {
  std::rotate(velocityHistory.begin(), velocityHistory.begin() + 1, velocityHistory.end());
  std::rotate(scalarHistory.begin(), scalarHistory.begin() + 1, scalarHistory.end());
  velocityHistory.back() = watched ? watched->getVelocity() : Vector{};
  scalarHistory.back() = watched ? watched->getScalar() : 0.0f;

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
