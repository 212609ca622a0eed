// The engine's PNG reader and zlib-stream decoder against libpng, stb_image and zlib on the same
// files: a 1024 × 1024 sprite atlas (RGBA), a 2048 × 2048 painted background (RGB) and a
// 2048 × 2048 photo-like noisy image (RGBA, where unfiltering dominates), all made here and
// written by libpng with its default filters and compression.
//
// Beside them, BundlePng/<file>/{engine,stb_image} decode every PNG of the generated bundle: the
// bundle directory is $KREL2_BUNDLE_DIR, or the build tree's bundle by default; without it those
// rows are left out with a message on standard error.
//
// Every decoder allocates its output (and stb_image its inflate buffer) afresh on each decode.
// Large blocks would come straight from the system and fault in page by page on every decode,
// which measures the VM's page faults, not the decoder: the allocator is told to keep them, so
// after the first decode each side reuses warmed memory and each row times the decoding alone.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>
#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "qvframework/gfx/PngReader.h"
#include "qvframework/gfx/ZlibStream.h"

namespace {

// Before any benchmark runs: blocks up to the largest allowed come from the heap, and the heap is
// never trimmed back.
const bool kWarmedAllocator = [] {
  // No block from mmap at all: the threshold cannot go above 32 MB, and the largest bundle
  // image decodes to more than that.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  return true;
}();

struct TestImage {
  std::vector<uint8_t> png;
  std::vector<uint8_t> zlibStream;  // the IDAT data, concatenated
  std::size_t rawSize = 0;          // bytes the stream inflates to
  uint32_t width = 0;
  uint32_t height = 0;
  bool alpha = false;
};

// A small deterministic generator, so every run benchmarks the same bytes.
struct Lcg {
  uint32_t state = 12345;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

std::vector<uint8_t> makeAtlas(uint32_t size) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  Lcg random;
  // Sprites in cells of 128: shaded discs and rounded boxes with soft edges, gaps transparent.
  for (uint32_t cy = 0; cy < size; cy += 128) {
    for (uint32_t cx = 0; cx < size; cx += 128) {
      const float hue = static_cast<float>(random.next() % 360);
      const bool disc = random.next() % 2 == 0;
      const float radius = 40.0f + static_cast<float>(random.next() % 20);
      for (uint32_t y = 4; y < 124; ++y) {
        for (uint32_t x = 4; x < 124; ++x) {
          const float dx = static_cast<float>(x) - 64, dy = static_cast<float>(y) - 64;
          const float d = disc ? std::sqrt(dx * dx + dy * dy) : std::fmax(std::fabs(dx), std::fabs(dy));
          const float edge = radius - d;
          if (edge <= -1) continue;
          const float a = edge >= 1 ? 1.0f : (edge + 1) / 2;
          const float shade = 0.6f + 0.4f * (1 - (dx + dy) / 160.0f);
          uint8_t* p = &rgba[(static_cast<std::size_t>(cy + y) * size + cx + x) * 4];
          p[0] = static_cast<uint8_t>(std::fmin(255.0f, shade * (128 + 127 * std::sin(hue))));
          p[1] = static_cast<uint8_t>(std::fmin(255.0f, shade * (128 + 127 * std::sin(hue + 2.1f))));
          p[2] = static_cast<uint8_t>(std::fmin(255.0f, shade * (128 + 127 * std::sin(hue + 4.2f))));
          p[3] = static_cast<uint8_t>(a * 255);
        }
      }
    }
  }
  return rgba;
}

std::vector<uint8_t> makeBackground(uint32_t size) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(size) * size * 3);
  Lcg random;
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x) / size, fy = static_cast<float>(y) / size;
      const float hills = std::sin(fx * 9.0f + std::sin(fy * 5.0f)) * 0.5f + 0.5f;
      const int grain = static_cast<int>(random.next() % 7) - 3;  // painted texture
      uint8_t* p = &rgb[(static_cast<std::size_t>(y) * size + x) * 3];
      p[0] = static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, 60 + 120 * fy + 30 * hills + grain)));
      p[1] = static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, 90 + 100 * hills + grain)));
      p[2] = static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, 200 - 120 * fy + grain)));
    }
  }
  return rgb;
}

// Grain on every pixel over smooth gradients, as in a photograph: libpng's filter choice then
// favours Paeth and Average rows, and the compressed stream is large.
std::vector<uint8_t> makeNoisy(uint32_t size) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  Lcg random;
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x) / size, fy = static_cast<float>(y) / size;
      uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      for (int k = 0; k < 3; ++k) {
        const float base = 128 + 100 * std::sin(fx * (3 + k) + fy * (5 - k));
        p[k] = static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, base + static_cast<int>(random.next() % 41) - 20)));
      }
      p[3] = static_cast<uint8_t>(200 + random.next() % 56);
    }
  }
  return rgba;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> writePng(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, bool alpha) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png write failed");
  png_set_write_fn(png, &out, appendBytes, nullptr);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, const_cast<uint8_t*>(&pixels[y * stride]));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> idatStream(const std::vector<uint8_t>& png) {
  std::vector<uint8_t> stream;
  for (std::size_t pos = 8; pos + 12 <= png.size();) {
    const uint32_t length = static_cast<uint32_t>(png[pos]) << 24 | png[pos + 1] << 16 | png[pos + 2] << 8 | png[pos + 3];
    if (std::memcmp(&png[pos + 4], "IDAT", 4) == 0) stream.insert(stream.end(), &png[pos + 8], &png[pos + 8 + length]);
    pos += 12 + length;
  }
  return stream;
}

enum ImageKind { kAtlas = 0, kBackground = 1, kNoisy = 2 };

TestImage makeImage(ImageKind kind) {
  TestImage image;
  image.width = image.height = kind == kAtlas ? 1024 : 2048;
  image.alpha = kind != kBackground;
  const std::vector<uint8_t> pixels =
      kind == kAtlas ? makeAtlas(image.width) : kind == kBackground ? makeBackground(image.width) : makeNoisy(image.width);
  image.png = writePng(pixels, image.width, image.height, image.alpha);
  image.zlibStream = idatStream(image.png);
  image.rawSize = static_cast<std::size_t>(image.height) * (image.width * (image.alpha ? 4 : 3) + 1);
  return image;
}

const TestImage& imageFor(const benchmark::State& state) {
  static const TestImage images[] = {makeImage(kAtlas), makeImage(kBackground), makeImage(kNoisy)};
  return images[state.range(0)];
}

void labelled(benchmark::State& state, std::size_t outputBytes) {
  static const char* const names[] = {"atlas 1024 RGBA", "background 2048 RGB", "noisy 2048 RGBA"};
  state.SetLabel(names[state.range(0)]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(outputBytes));
}

void EnginePngDecode(benchmark::State& state) {
  const TestImage& image = imageFor(state);
  PngReader reader;
  std::vector<uint8_t> bytes(image.png.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(bytes.data(), image.png.data(), bytes.size());  // the reader gathers IDAT data in place
    state.ResumeTiming();
    auto decoded = reader.decode(bytes.data(), bytes.size());
    if (!decoded) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(decoded->pixels.get());
  }
  labelled(state, static_cast<std::size_t>(image.width) * image.height * 4);
}

struct MemoryReader {
  const uint8_t* data;
  std::size_t length;
  std::size_t pos;
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > source->length - source->pos) png_error(png, "read past end");
  std::memcpy(out, source->data + source->pos, length);
  source->pos += length;
}

// libpng to the same output as the engine's reader: B, G, R, A bytes, alpha added when missing.
void LibpngDecode(benchmark::State& state) {
  const TestImage& image = imageFor(state);
  const std::size_t size = static_cast<std::size_t>(image.width) * image.height * 4;
  std::vector<png_bytep> rows(image.height);
  for (auto _ : state) {
    // A fresh image per decode, as a texture loader makes one; the engine's reader does the same.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size]);
    for (uint32_t y = 0; y < image.height; ++y) rows[y] = &pixels[static_cast<std::size_t>(y) * image.width * 4];
    MemoryReader source{image.png.data(), image.png.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("libpng failed");
      png_destroy_read_struct(&png, &info, nullptr);
      break;
    }
    png_set_read_fn(png, &source, readBytes);
    png_read_info(png, info);
    png_set_bgr(png);
    if (!image.alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.get());
  }
  labelled(state, size);
}

// stb_image to RGBA bytes (it has no BGR output; the swap would only add to its time).
void StbImageDecode(benchmark::State& state) {
  const TestImage& image = imageFor(state);
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(image.png.data(), static_cast<int>(image.png.size()), &width, &height, &channels, 4);
    if (!pixels) state.SkipWithError("stb_image failed");
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  labelled(state, static_cast<std::size_t>(image.width) * image.height * 4);
}

void EngineInflate(benchmark::State& state) {
  const TestImage& image = imageFor(state);
  ZlibInflater inflater;
  std::vector<uint8_t> out(image.rawSize);
  for (auto _ : state) {
    const auto result = inflater.inflate(out.data(), out.size(), image.zlibStream.data(), image.zlibStream.size());
    if (result.status != ZlibInflater::Status::kOk || result.written != out.size()) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  labelled(state, out.size());
}

void ZlibInflate(benchmark::State& state) {
  const TestImage& image = imageFor(state);
  std::vector<uint8_t> out(image.rawSize);
  for (auto _ : state) {
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = const_cast<Bytef*>(image.zlibStream.data());
    stream.avail_in = static_cast<uInt>(image.zlibStream.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END) state.SkipWithError("zlib failed");
    inflateEnd(&stream);
    benchmark::DoNotOptimize(out.data());
  }
  labelled(state, out.size());
}

// Every PNG of the bundle, our reader against stb_image, each timed on warmed buffers like the
// rows above. stb_image gives R, G, B, A (it has no B, G, R order), our reader B, G, R, A.
struct BundleFile {
  std::string name;  // relative to the bundle directory
  std::vector<uint8_t> png;
};

std::string bundleDirectory() {
  const char* fromEnvironment = std::getenv("KREL2_BUNDLE_DIR");
  return fromEnvironment && *fromEnvironment ? fromEnvironment : KREL2_BUNDLE_DIR;
}

std::vector<BundleFile> readBundlePngs(const std::string& directory) {
  namespace fs = std::filesystem;
  std::vector<BundleFile> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file() || it->path().extension() != ".png") continue;
    std::ifstream in(it->path(), std::ios::binary);
    BundleFile file{fs::relative(it->path(), directory).string(),
                    std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), [](const BundleFile& a, const BundleFile& b) { return a.name < b.name; });
  return files;
}

// Each side decodes the file once before the timed loop: the first touch of fresh memory in this
// VM can stall for tens of milliseconds, and a row of few iterations would time that instead.
void EngineBundlePng(benchmark::State& state, const BundleFile* file) {
  PngReader reader;
  std::vector<uint8_t> bytes(file->png.begin(), file->png.end());
  std::size_t outputBytes = 0;
  if (auto warmUp = reader.decode(bytes.data(), bytes.size())) {
    outputBytes = static_cast<std::size_t>(warmUp->width) * warmUp->height * 4;
  } else {
    state.SkipWithError("decode failed");
    return;
  }
  for (auto _ : state) {
    // The reader gathers IDAT data in place, so it gets a fresh copy each time. The copy is timed
    // with it (pausing the timer would cost more than the copy on the small files): it counts
    // against our reader.
    std::memcpy(bytes.data(), file->png.data(), bytes.size());
    auto decoded = reader.decode(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(decoded.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(outputBytes));
}

void StbBundlePng(benchmark::State& state, const BundleFile* file) {
  const auto decode = [file] {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file->png.data(), static_cast<int>(file->png.size()), &width, &height, &channels, 4);
    benchmark::DoNotOptimize(pixels);
    const std::size_t size = pixels ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 : 0;
    stbi_image_free(pixels);
    return size;
  };
  const std::size_t outputBytes = decode();
  if (outputBytes == 0) {
    state.SkipWithError("stb_image failed");
    return;
  }
  for (auto _ : state) decode();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(outputBytes));
}

const bool kBundleRows = [] {
  const std::string directory = bundleDirectory();
  static const std::vector<BundleFile> files = readBundlePngs(directory);
  if (files.empty()) {
    std::fprintf(stderr, "gfx_bench: no PNG under %s (build the bundle or set KREL2_BUNDLE_DIR); the BundlePng rows are left out\n",
                 directory.c_str());
  }
  for (const BundleFile& file : files) {
    benchmark::RegisterBenchmark(("BundlePng/" + file.name + "/engine").c_str(), EngineBundlePng, &file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BundlePng/" + file.name + "/stb_image").c_str(), StbBundlePng, &file)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK(EnginePngDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(StbImageDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineInflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibInflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
