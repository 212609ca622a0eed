#pragma once

#include <array>
#include <cstddef>

// The last N samples in the order they came: a new sample overwrites the oldest instead of every
// sample moving down a place. Sums add the samples oldest first, so a float sum rounds exactly as
// it would over a plain list of them.
template <class T, std::size_t N>
class SampleRing {
 public:
  // The ring full of one value, as if N samples of it had come.
  void fill(const T& value) {
    samples_.fill(value);
    oldest_ = 0;
    count_ = N;
  }
  void push(const T& sample) {
    if (count_ < N) {
      samples_[count_++] = sample;
      return;
    }
    samples_[oldest_] = sample;
    if (++oldest_ == N) oldest_ = 0;
  }
  std::size_t size() const { return count_; }
  // Index 0 is the oldest sample.
  const T& operator[](std::size_t index) const {
    // index < N: one wrap at most, without a division.
    const std::size_t at = oldest_ + index;
    return samples_[at < N ? at : at - N];
  }
  // The sum of the newest window samples (at most size()).
  T sumOfNewest(std::size_t window) const {
    std::size_t at = oldest_ + count_ - window;
    if (at >= N) at -= N;
    // Two straight runs, to the end of the array and then from its start, with no wrap test
    // per sample.
    const std::size_t firstRun = window < N - at ? window : N - at;
    return addInOrder(addInOrder(T{}, &samples_[at], firstRun), samples_.data(), window - firstRun);
  }

 private:
  // sum + from[0] + from[1] + ... one addition after the other, four to a pass.
  static T addInOrder(T sum, const T* from, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) sum = (((sum + from[i]) + from[i + 1]) + from[i + 2]) + from[i + 3];
    for (; i < n; ++i) sum = sum + from[i];
    return sum;
  }

  std::array<T, N> samples_{};
  std::size_t oldest_ = 0;  // slot of the oldest sample once the ring is full
  std::size_t count_ = 0;
};
