// The zlib-stream decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qvframework/gfx/ZlibStream.h"

namespace {

// Progress reports must grow and stay within the output (the sanitizer sees a read past it).
struct Watcher final : ZlibInflater::Progress {
  const uint8_t* out = nullptr;
  std::size_t room = 0;
  std::size_t reported = 0;
  void written(std::size_t bytes) override {
    if (bytes < reported || bytes > room) __builtin_trap();
    if (bytes > 0) {
      volatile uint8_t last = out[bytes - 1];
      (void)last;
    }
    reported = bytes;
  }
};

}  // namespace

// The first two bytes choose the output room; the lowest bit of the second also whether the
// decoder reports its progress.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static ZlibInflater inflater;
  const std::size_t room = (static_cast<std::size_t>(data[0]) << 8 | data[1]) * 4;
  // Exactly room bytes, uninitialised: the sanitizer sees any write past them.
  std::unique_ptr<uint8_t[]> out(room ? new uint8_t[room] : nullptr);
  Watcher watcher;
  watcher.out = out.get();
  watcher.room = room;
  const auto result = inflater.inflate(out.get(), room, data + 2, size - 2, (data[1] & 1) ? &watcher : nullptr);
  if (result.written > room || result.consumed > size - 2 || watcher.reported > result.written) __builtin_trap();
  return 0;
}
