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
  const T& operator[](std::size_t index) const { return samples_[(oldest_ + index) % N]; }
  // The sum of the newest window samples (at most size()).
  T sumOfNewest(std::size_t window) const {
    T sum{};
    std::size_t at = oldest_ + count_ - window;
    if (at >= N) at -= N;
    for (std::size_t n = 0; n < window; ++n) {
      sum = sum + samples_[at];
      if (++at == N) at = 0;
    }
    return sum;
  }

 private:
  std::array<T, N> samples_{};
  std::size_t oldest_ = 0;  // slot of the oldest sample once the ring is full
  std::size_t count_ = 0;
};
