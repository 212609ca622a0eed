// The zlib-stream decoder on arbitrary bytes: the first two bytes choose the output room.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "qvframework/gfx/ZlibStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static ZlibInflater inflater;
  const std::size_t room = (static_cast<std::size_t>(data[0]) << 8 | data[1]) * 4;
  // Exactly room bytes, uninitialised: the sanitizer sees any write past them.
  std::unique_ptr<uint8_t[]> out(room ? new uint8_t[room] : nullptr);
  const auto result = inflater.inflate(out.get(), room, data + 2, size - 2);
  if (result.written > room || result.consumed > size - 2) __builtin_trap();
  return 0;
}
