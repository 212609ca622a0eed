// The packed raw reader: the header, its size checks and the continuation files are ours; the
// stream is zlib's, which is not instrumented, so raw bytes almost never get past it. Most
// inputs therefore describe a file: the header's fields (true or off by a little or a lot), the
// pixels that zlib packs, damage to the stream, and how many continuation files the stream is
// spread over. A whole, truthful file must read back its pixels exactly. The first byte's low
// bit chooses raw bytes instead.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/TextureFileFormats.h"

namespace {

// Continuation files live in one private folder for the whole run.
const std::string& folder() {
  static const std::string path = [] {
    char name[] = "/tmp/fuzz_packed_raw.XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return path;
}

uint32_t offBy(FuzzedDataProvider& in, uint32_t truth) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return truth + static_cast<uint32_t>(in.ConsumeIntegralInRange<int>(-3, 3));
    case 1:
      return in.ConsumeIntegral<uint32_t>();
    default:
      return truth;
  }
}

void check(const std::unique_ptr<PackedRaw::Image>& image) {
  if (!image) return;
  const std::size_t n = static_cast<std::size_t>(image->width) * image->height *
                        static_cast<std::size_t>(PackedRaw::bytesPerPixel(static_cast<uint8_t>(image->pixelFormat)));
  volatile uint8_t last = image->pixels[n - 1];
  (void)last;
}

void readDescribedFile(FuzzedDataProvider& in) {
  PackedRaw::Header header;
  header.width = in.ConsumeIntegralInRange<uint16_t>(0, 48);
  header.height = in.ConsumeIntegralInRange<uint16_t>(0, 48);
  const uint8_t format = in.ConsumeIntegralInRange<uint8_t>(0, 5);
  const int32_t bpp = PackedRaw::bytesPerPixel(format) ? PackedRaw::bytesPerPixel(format) : 4;
  const std::size_t count = static_cast<std::size_t>(header.width) * header.height * static_cast<std::size_t>(bpp);
  std::vector<uint8_t> pixels = in.ConsumeBytes<uint8_t>(count);
  pixels.resize(count, 0x5A);

  uLongf packedSize = compressBound(static_cast<uLong>(count));
  std::vector<uint8_t> stream(packedSize);
  if (compress2(stream.data(), &packedSize, pixels.data(), static_cast<uLong>(count), in.ConsumeIntegralInRange<int>(0, 9)) != Z_OK) return;
  stream.resize(packedSize);

  const bool truthful = in.ConsumeBool();
  header.format = truthful ? format : in.ConsumeIntegral<uint8_t>();
  header.unpackedSize = truthful ? static_cast<uint32_t>(count) : offBy(in, static_cast<uint32_t>(count));
  header.packedSize = truthful ? static_cast<uint32_t>(packedSize) : offBy(in, static_cast<uint32_t>(packedSize));
  const bool damaged = !stream.empty() && in.ConsumeBool();
  if (damaged) stream[in.ConsumeIntegralInRange<std::size_t>(0, stream.size() - 1)] ^= in.ConsumeIntegralInRange<uint8_t>(1, 255);

  // The first file holds the header and a part of the stream; the rest goes into up to three
  // continuation files.
  const int parts = in.ConsumeIntegralInRange<int>(0, 3);
  std::size_t inFirst = parts == 0 ? stream.size() : in.ConsumeIntegralInRange<std::size_t>(0, stream.size());
  std::vector<uint8_t> first(PackedRaw::kHeaderSize);
  PackedRaw::writeHeader(header, first.data());
  first.insert(first.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(inFirst));
  const std::string path = folder() + "/image.raw";
  std::size_t at = inFirst;
  for (int n = 1; n <= 3; ++n) {
    const std::string name = path + std::to_string(n);
    if (n > parts) {
      unlink(name.c_str());
      continue;
    }
    const std::size_t take = n == parts ? stream.size() - at : in.ConsumeIntegralInRange<std::size_t>(0, stream.size() - at);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(stream.data() + at), static_cast<std::streamsize>(take));
    at += take;
  }

  auto image = PackedRaw::read(QvString::createWithStdString(path), first.data(), first.size());
  check(image);
  // A whole, truthful file of a real size whose parts are all there reads back as written.
  const bool complete = parts == 0 || at == stream.size();
  if (truthful && !damaged && complete && count > 0 && PackedRaw::bytesPerPixel(format) != 0) {
    bool continuationsWhole = true;
    for (int n = 1; n <= parts; ++n) {
      std::ifstream part(path + std::to_string(n), std::ios::binary | std::ios::ate);
      if (part.tellg() <= 0) continuationsWhole = false;  // an empty part ends the read
    }
    if (continuationsWhole && (!image || std::memcmp(image->pixels.get(), pixels.data(), count) != 0)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 0 && (data[0] & 1)) {
    const auto image = PackedRaw::read(nullptr, data + 1, size - 1);
    check(image);
    // What the header-only read takes is what the reader made of the header.
    PackedRaw::Header header;
    const bool sized = PackedRaw::readCheckedHeader(data + 1, size - 1, &header);
    if (image && (!sized || header.width != image->width || header.height != image->height)) __builtin_trap();
  } else {
    FuzzedDataProvider in(data, size);
    readDescribedFile(in);
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
