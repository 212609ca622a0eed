// The PVRTC decoder on the level background of the bundle (1024 × 2048, 4 bits per pixel):
// its plain per-pixel form, the decoder into warmed memory (the decoding alone, on every thread it
// takes) and into a fresh buffer per decode (what a texture load pays, page faults included).
// Rows report CPU time of the calling thread and wall time; compare the wall times.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "qvframework/gfx/PvrtcCodec.h"
#include "qvframework/gfx/TextureFileFormats.h"

namespace {

struct Background {
  std::string file;
  Pvr::Image image;
  bool ok = false;
  Background() {
    const std::optional<std::string> bytes = Platform::readFile(std::string(KREL2_BUNDLE_DIR) + "/back_01_forest_640_960.pvrtc");
    if (!bytes) return;
    file = *bytes;
    ok = Pvr::read(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &image);
  }
  std::size_t rgbaSize() const { return static_cast<std::size_t>(image.width) * image.height * 4; }
};

const Background& background() {
  static const Background loaded;
  return loaded;
}

using Decoder = bool (*)(const uint8_t*, std::size_t, uint32_t, uint32_t, bool, uint8_t*);

void decodeInto(benchmark::State& state, Decoder decoder, bool freshBuffer) {
  const Background& b = background();
  if (!b.ok) {
    state.SkipWithError("no bundle background");
    return;
  }
  const bool twoBits = b.image.pixelFormat == kPixelPVRTC2;
  std::unique_ptr<uint8_t[]> warmed(new uint8_t[b.rgbaSize()]());
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> fresh(freshBuffer ? new uint8_t[b.rgbaSize()] : nullptr);
    uint8_t* out = freshBuffer ? fresh.get() : warmed.get();
    if (!decoder(b.image.data, b.image.dataSize, b.image.width, b.image.height, twoBits, out)) {
      state.SkipWithError("decode refused the background");
      return;
    }
    benchmark::DoNotOptimize(out[0]);
  }
  state.SetItemsProcessed(state.iterations() * b.image.width * b.image.height);
}

void BM_PvrtcPlainPerPixel(benchmark::State& state) { decodeInto(state, Pvrtc::decodeReference, false); }
void BM_PvrtcDecodeWarmed(benchmark::State& state) { decodeInto(state, Pvrtc::decode, false); }
void BM_PvrtcDecodeFresh(benchmark::State& state) { decodeInto(state, Pvrtc::decode, true); }

}  // namespace

BENCHMARK(BM_PvrtcPlainPerPixel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PvrtcDecodeWarmed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PvrtcDecodeFresh)->Unit(benchmark::kMillisecond)->UseRealTime();
