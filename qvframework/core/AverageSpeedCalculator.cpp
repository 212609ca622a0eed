/*
 * Keeps rings of recent velocity and scalar samples and averages them lazily. update() records one
 * sample of each and marks every average stale; the first getter call after it sums one window and
 * caches the result until the next update.
 */
#include "qvframework/core/AverageSpeedCalculator.h"

AverageSpeedCalculator* AverageSpeedCalculator::initWithObject(const Watched* object, int32_t selectedAverages) {
  QvObject::init();
  watched = object;
  flags = selectedAverages;
  velocityHistory.fill(Vector{});
  scalarHistory.fill(0.0f);
  summed_ = 0;
  return this;
}

namespace {

constexpr std::size_t kWindowSizes[] = {5, 14, 29, 59};
// Reciprocals of kWindowSizes, entry by entry, so the two tables have to change together.
constexpr float kVelocityFactors[] = {0.2f, 1.0f / 14.0f, 1.0f / 29.0f, 1.0f / 59.0f};

}  // namespace

void AverageSpeedCalculator::update() {
  velocityHistory.push(watched ? watched->getVelocity() : Vector{});
  scalarHistory.push(watched ? watched->getScalar() : 0.0f);
  summed_ = 0;
}

Vector AverageSpeedCalculator::velocityAverage(int window) const {
  // Window 2 gives 1 << 2 = 4, which is kAverage29; the enum's bit order must follow the windows.
  const int32_t flag = kAverage5 << window;
  if (!(flags & flag)) return {};
  if (!(summed_ & flag)) {
    velocityAverages_[window] = velocityHistory.sumOfNewest(kWindowSizes[window]) * kVelocityFactors[window];
    summed_ |= flag;
  }
  return velocityAverages_[window];
}

float AverageSpeedCalculator::scalarAverage(int window) const {
  const int32_t flag = kScalarAverage5 << window;
  if (!(flags & flag)) return 0.0f;
  if (!(summed_ & flag)) {
    scalarAverages_[window] = scalarHistory.sumOfNewest(kWindowSizes[window]) / static_cast<float>(kWindowSizes[window]);
    summed_ |= flag;
  }
  return scalarAverages_[window];
}

bool AverageSpeedCalculator::isMovingSteadily() const {
  // A positive dot product means the two averages point less than 90 degrees apart: (0, 4) and (1,
  // 2) give 8. Without both kAverage5 and kAverage29 selected one side reads zero and the answer
  // is false.
  if (average5().y > 2.0f || average5().y < -3.0f) return average5().x * average29().x + average5().y * average29().y > 0.0f;
  return false;
}
