// The PVRTC decoder on the level background of the bundle (1024 × 2048, 4 bits per pixel):
// its plain per-pixel form, the decoder into warmed memory (the decoding alone, on every thread it
// takes) and into a fresh buffer per decode (what a texture load pays, page faults included);
// then the decoded-texture cache: a first play (digest, decode, file written) and a later one
// (digest, file mapped and checked). Rows report wall time and the calling thread's CPU time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "qvframework/gfx/DecodedTextureCache.h"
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

// A cache folder of its own, removed when the benchmark ends.
struct CacheFolder {
  std::string path;
  CacheFolder() {
    char pattern[] = "/tmp/pvrtc-bench-XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
    DecodedTextureCache::setDirectory(path);
  }
  ~CacheFolder() {
    DecodedTextureCache::setDirectory("");
    if (!path.empty()) Platform::removePath(path);
  }
};

void throughCache(benchmark::State& state, bool emptyFirst) {
  const Background& b = background();
  const CacheFolder folder;
  if (!b.ok || folder.path.empty()) {
    state.SkipWithError("no bundle background or no cache folder");
    return;
  }
  const bool twoBits = b.image.pixelFormat == kPixelPVRTC2;
  for (auto _ : state) {
    if (emptyFirst) {
      state.PauseTiming();
      Platform::removePath(folder.path);
      state.ResumeTiming();
    }
    const DecodedTexture texture(b.image.data, b.image.dataSize, b.image.width, b.image.height, twoBits);
    if (!texture.pixels()) {
      state.SkipWithError("the background did not decode");
      return;
    }
    benchmark::DoNotOptimize(texture.pixels()[0]);
  }
  state.SetItemsProcessed(state.iterations() * b.image.width * b.image.height);
}

void BM_DecodedTextureFirstPlay(benchmark::State& state) { throughCache(state, true); }
void BM_DecodedTextureLaterPlay(benchmark::State& state) { throughCache(state, false); }

}  // namespace

BENCHMARK(BM_PvrtcPlainPerPixel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PvrtcDecodeWarmed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PvrtcDecodeFresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodedTextureFirstPlay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodedTextureLaterPlay)->Unit(benchmark::kMillisecond)->UseRealTime();
