#pragma once

#include <cstddef>
#include <cstdint>

// The engine's own decoder of zlib streams: a two-byte header, DEFLATE blocks (stored, fixed and
// dynamic Huffman codes) and the Adler-32 trailer. PNG image data go through it. The header and
// the checksum are skipped unchecked; everything else is bounded: it never reads past the end of
// its input nor writes past the end of its output, and a stream that ends early, asks for more
// room than it was given or holds impossible codes stops with a status instead.
class ZlibInflater {
 public:
  enum class Status {
    kOk,          // the final block ended and the trailer was skipped
    kTruncated,   // the input ended before the final block did
    kOutputFull,  // the stream wanted to write more than the output holds
    kBadData,     // an invalid block type, code table, code or distance
  };

  struct Result {
    Status status = Status::kBadData;
    std::size_t written = 0;   // bytes produced, also on failure
    std::size_t consumed = 0;  // input bytes used, trailer included on success
  };

  // Told, while the output grows, how many bytes at its front are final, so that the caller can
  // use them while they are still in the cache: each time about kProgressStep more bytes have
  // been written (the last ones may not be told: the caller has the Result). The bytes it is told
  // of must stay unchanged: later matches copy from them.
  class Progress {
   public:
    virtual void written(std::size_t bytes) = 0;

   protected:
    ~Progress() = default;
  };
  static constexpr std::size_t kProgressStep = 64 * 1024;

  // Builds the fixed code tables once; the reader is reused for every stream it decodes.
  ZlibInflater();

  Result inflate(uint8_t* out, std::size_t outCapacity, const uint8_t* in, std::size_t inLength,
                 Progress* progress = nullptr);

  // Decoding tables: a primary table indexed by the next bits, with subtables for longer codes.
  static constexpr int kLitLenPrimaryBits = 10;
  static constexpr int kDistPrimaryBits = 8;
  static constexpr int kPrecodePrimaryBits = 7;
  static constexpr int kMaxCodeLength = 15;
  static constexpr int kLitLenTableSize = (1 << kLitLenPrimaryBits) + 288 * (1 << (kMaxCodeLength - kLitLenPrimaryBits));
  static constexpr int kDistTableSize = (1 << kDistPrimaryBits) + 32 * (1 << (kMaxCodeLength - kDistPrimaryBits));
  static constexpr int kPrecodeTableSize = 1 << kPrecodePrimaryBits;

 private:
  friend class InflateRun;

  uint32_t fixedLitLen_[kLitLenTableSize] = {};
  uint32_t fixedDist_[kDistTableSize] = {};
  uint32_t litLen_[kLitLenTableSize] = {};
  uint32_t dist_[kDistTableSize] = {};
  uint32_t precode_[kPrecodeTableSize] = {};
};

// One-shot form over a reader the caller keeps: the number of bytes written into out.
std::size_t inflateZlibStream(ZlibInflater& state, uint8_t* out, std::size_t outCapacity, const uint8_t* in,
                              std::size_t inLength, ZlibInflater::Status* status = nullptr);

namespace Zlib {
// The Adler-32 checksum of length bytes continuing from adler (1 for a new stream), as zlib's
// adler32 gives it, sixteen bytes a step.
uint32_t adler32(uint32_t adler, const uint8_t* bytes, std::size_t length);
}  // namespace Zlib
