// The zlib-stream decoder and the PNG reader: what they accept, what they refuse, and that
// damaged or lying input always ends in a clean failure.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qvframework/gfx/PngReader.h"
#include "qvframework/gfx/ZlibStream.h"
#include "tests/qvframework/gfx/PngTestFiles.h"

namespace {

using Status = ZlibInflater::Status;

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& data, int level, int strategy) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, 15, 8, strategy);
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::vector<uint8_t> textBytes(std::size_t n) {
  const std::string words = "the candy swings on its rope above the hungry hero ";
  std::vector<uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(words[(i * 7 / 5) % words.size()]);
  return out;
}

std::vector<uint8_t> noiseBytes(std::size_t n) {
  std::vector<uint8_t> out(n);
  uint32_t state = 99;
  for (auto& b : out) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(state >> 24);
  }
  return out;
}

// Writes DEFLATE bits: fields least significant bit first, Huffman codes most significant first.
struct BitWriter {
  BitWriter() : bytes(2) {
    bytes[0] = 0x78;
    bytes[1] = 0x9C;
  }
  std::vector<uint8_t> bytes;
  int used = 8;
  void bit(int b) {
    if (used == 8) {
      bytes.push_back(0);
      used = 0;
    }
    bytes.back() = static_cast<uint8_t>(bytes.back() | (b & 1) << used++);
  }
  void bits(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) bit(static_cast<int>(value >> i) & 1);
  }
  void code(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) bit(static_cast<int>(value >> i) & 1);
  }
};

TEST(ZlibStreamTest, DecodesWhatZlibWritesWithEveryBlockKind) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int level;
    int strategy;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 6, Z_DEFAULT_STRATEGY},
      {"stored blocks", textBytes(200000), 0, Z_DEFAULT_STRATEGY},
      {"fixed codes", textBytes(5000), 6, Z_FIXED},
      {"dynamic codes, fast", textBytes(300000), 1, Z_DEFAULT_STRATEGY},
      {"dynamic codes, best", textBytes(300000), 9, Z_DEFAULT_STRATEGY},
      {"literals only", noiseBytes(70000), 6, Z_HUFFMAN_ONLY},
      {"run lengths", std::vector<uint8_t>(100000, 0x42), 6, Z_RLE},
      {"incompressible", noiseBytes(100000), 6, Z_DEFAULT_STRATEGY},
  };
  // Watches the progress reports: each must name bytes already final, never fewer than before.
  struct Watcher final : ZlibInflater::Progress {
    const std::vector<uint8_t>* data = nullptr;
    const uint8_t* out = nullptr;
    std::size_t reported = 0;
    int reports = 0;
    void written(std::size_t bytes) override {
      ++reports;
      EXPECT_GE(bytes, reported);
      ASSERT_LE(bytes, data->size());
      EXPECT_TRUE(std::equal(out, out + bytes, data->begin())) << "reported " << bytes;
      reported = bytes;
    }
  };
  ZlibInflater inflater;
  for (const Case& c : cases) {
    for (const bool watched : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (watched ? ", watched" : ""));
      const std::vector<uint8_t> stream = zlibCompress(c.data, c.level, c.strategy);
      std::vector<uint8_t> out(c.data.size() + 1);
      Watcher watcher;
      watcher.data = &c.data;
      watcher.out = out.data();
      const auto result = inflater.inflate(out.data(), out.size(), stream.data(), stream.size(), watched ? &watcher : nullptr);
      EXPECT_EQ(result.status, Status::kOk);
      ASSERT_EQ(result.written, c.data.size());
      EXPECT_EQ(result.consumed, stream.size());
      EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out.begin()));
      // Reports come at least every step or stored block, so the large outputs had some.
      if (watched) {
        EXPECT_GE(watcher.reports, static_cast<int>(c.data.size() / (ZlibInflater::kProgressStep + 65535)));
      }
    }
  }
  // An empty stored block into no output at all (a null buffer of no bytes) is still fine.
  const std::vector<uint8_t> empty = zlibCompress({}, 0, Z_DEFAULT_STRATEGY);
  EXPECT_EQ(inflater.inflate(nullptr, 0, empty.data(), empty.size()).status, Status::kOk);
}

TEST(ZlibStreamTest, StreamsCutShortOrGivenTooLittleRoomFailCleanly) {
  const std::vector<uint8_t> data = textBytes(20000);
  ZlibInflater inflater;
  for (int level : {0, 1, 9}) {
    const std::vector<uint8_t> stream = zlibCompress(data, level, Z_DEFAULT_STRATEGY);
    // The checksum is skipped unchecked, so only cuts before it must fail. Each cut is a fresh
    // buffer of exactly that size, so the sanitizer sees any read past it.
    for (std::size_t cut = 0; cut + 4 < stream.size(); cut += (level == 0 ? 97 : 1)) {
      std::vector<uint8_t> part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
      std::vector<uint8_t> out(data.size());
      const auto result = inflater.inflate(out.data(), out.size(), part.data(), part.size());
      ASSERT_NE(result.status, Status::kOk) << "level " << level << " cut at " << cut;
      ASSERT_LE(result.written, out.size());
    }
    std::vector<uint8_t> small(data.size() - 1);
    EXPECT_EQ(inflater.inflate(small.data(), small.size(), stream.data(), stream.size()).status, Status::kOutputFull);
  }
}

// Lengths around the sixteen-byte steps and the blocks between reductions, from a new stream's
// start and from sums just below the modulus, over bytes of every value and over all 255s (the
// largest sums).
TEST(ZlibAdler32Test, AgreesWithZlibAtEveryLengthAndStart) {
  // Every sum starts three bytes in, off the sixteen-byte alignment; the longest still ends
  // inside the buffer.
  constexpr std::size_t kStart = 3;
  constexpr unsigned kLongest = 1u << 20;
  std::vector<uint8_t> noise(kStart + kLongest);
  uint32_t state = 5;
  for (uint8_t& b : noise) b = static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  const std::vector<uint8_t> full(noise.size(), 0xFF);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 70; ++n) lengths.push_back(n);
  for (std::size_t n : {5535u, 5536u, 5551u, 5552u, 5553u, 5568u, 5569u, 11104u, 11105u, 11120u, 65537u, kLongest}) lengths.push_back(n);
  const std::vector<uint8_t>* const inputs[] = {&noise, &full};
  for (const std::vector<uint8_t>* bytes : inputs) {
    for (uint32_t start : {1u, 0xFFF0FFF0u, 0x12345678u % 65521u | (0x9ABCu << 16)}) {
      for (std::size_t n : lengths) {
        const uint32_t want = static_cast<uint32_t>(::adler32(start, bytes->data() + kStart, static_cast<uInt>(n)));
        ASSERT_EQ(Zlib::adler32(start, bytes->data() + kStart, n), want) << "length " << n << " from " << std::hex << start;
      }
    }
  }
}

TEST(ZlibStreamTest, ImpossibleCodesAreRefused) {
  struct Case {
    const char* name;
    BitWriter stream;
    Status expected;
  };
  std::vector<Case> cases;
  {
    BitWriter w;  // fixed block: length 3 at distance 1 before any output
    w.bits(1, 1);
    w.bits(1, 2);
    w.code(1, 7);
    w.code(0, 5);
    cases.push_back({"distance before the start", w, Status::kBadData});
  }
  {
    BitWriter w;  // fixed block using distance code 30, which does not exist
    w.bits(1, 1);
    w.bits(1, 2);
    w.code(0x30 + 'a', 8);
    w.code(1, 7);
    w.code(30, 5);
    cases.push_back({"distance code 30", w, Status::kBadData});
  }
  {
    BitWriter w;  // dynamic block whose first code-length symbol repeats a previous length
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(0, 5);
    w.bits(0, 5);
    w.bits(0, 4);
    w.bits(1, 3);  // symbol 16 gets length 1 ...
    w.bits(1, 3);  // ... and 17 too, so 16 is code 0
    w.bits(0, 3);
    w.bits(0, 3);
    w.code(0, 1);
    w.bits(0, 2);
    cases.push_back({"repeat without a previous length", w, Status::kBadData});
  }
  {
    BitWriter w;  // dynamic block whose code-length code is over-subscribed
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(0, 5);
    w.bits(0, 5);
    w.bits(0, 4);
    w.bits(1, 3);
    w.bits(1, 3);
    w.bits(1, 3);
    w.bits(0, 3);
    cases.push_back({"over-subscribed code", w, Status::kBadData});
  }
  {
    BitWriter w;  // a final block of type 3 holds nothing
    w.bits(1, 1);
    w.bits(3, 2);
    w.bits(0, 32);
    cases.push_back({"reserved block type", w, Status::kOk});
  }
  ZlibInflater inflater;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> out(64);
    const auto result = inflater.inflate(out.data(), out.size(), c.stream.bytes.data(), c.stream.bytes.size());
    EXPECT_EQ(result.status, c.expected);
  }
}

// ---- PNG ----

struct Decoded {
  std::unique_ptr<PngReader::Image> image;
  std::string output;
};

Decoded decodePng(std::vector<uint8_t> bytes) {
  PngReader reader;
  testing::internal::CaptureStdout();
  Decoded d;
  d.image = reader.decode(bytes.data(), bytes.size());
  d.output = testing::internal::GetCapturedStdout();
  return d;
}

// The B, G, R, A pixels a spec's raw rows must decode to.
std::vector<uint8_t> expectedBgra(const PngTest::Spec& s, const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out;
  const std::size_t rowBytes = PngTest::rowBytes(s);
  for (uint32_t y = 0; y < s.height; ++y) {
    const uint8_t* row = &raw[y * rowBytes];
    for (uint32_t x = 0; x < s.width; ++x) {
      switch (s.colorType) {
        case 6: out.insert(out.end(), {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]}); break;
        case 2: out.insert(out.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255}); break;
        case 4: out.insert(out.end(), {row[x * 2], row[x * 2], row[x * 2], row[x * 2 + 1]}); break;
        default: {
          const uint32_t perByte = 8u / s.depth;
          const uint32_t index = (row[x / perByte] >> (8 - s.depth * (x % perByte + 1))) & ((1u << s.depth) - 1);
          const uint8_t alpha = index < s.transparency.size() ? s.transparency[index] : 255;
          out.insert(out.end(), {s.palette[index * 3 + 2], s.palette[index * 3 + 1], s.palette[index * 3], alpha});
        }
      }
    }
  }
  return out;
}

// Raw rows whose palette indices stay below the palette's size.
std::vector<uint8_t> rawRows(const PngTest::Spec& s, uint32_t seed = 3) {
  std::vector<uint8_t> raw = PngTest::patternBytes(PngTest::rowBytes(s) * s.height, seed);
  if (s.colorType == 3 && s.depth == 8 && !s.palette.empty()) {
    for (auto& b : raw) b = static_cast<uint8_t>(b % (s.palette.size() / 3));
  }
  return raw;
}

TEST(PngReaderTest, DecodesEveryAcceptedColourTypeAndDepthWithEveryFilter) {
  for (const PngTest::TypeAndDepth& c : PngTest::kAcceptedTypes) {
    for (int filter = -1; filter <= 4; ++filter) {
      PngTest::Spec s;
      s.colorType = c.colorType;
      s.depth = c.depth;
      s.width = 13;  // odd, and not a whole number of bytes at any packed depth
      s.height = 7;
      s.filter = filter;
      if (c.colorType == 3) s.palette = PngTest::palette(1 << (c.depth < 8 ? c.depth : 5));
      SCOPED_TRACE("type " + std::to_string(c.colorType) + " depth " + std::to_string(c.depth) + " filter " + std::to_string(filter));
      const std::vector<uint8_t> raw = rawRows(s);
      const Decoded d = decodePng(PngTest::build(s, raw));
      ASSERT_TRUE(d.image);
      EXPECT_EQ(d.output, "");
      EXPECT_EQ(d.image->width, 13u);
      EXPECT_EQ(d.image->height, 7u);
      const std::vector<uint8_t> expected = expectedBgra(s, raw);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), d.image->pixels.get()));
    }
  }
}

TEST(PngReaderTest, RefusesOtherTypesWithTheirValues) {
  struct Case {
    uint8_t colorType, compression, depth, filterMethod, interlace;
  };
  const Case cases[] = {
      {0, 0, 8, 0, 0},   // greyscale
      {6, 0, 16, 0, 0},  // 16-bit samples
      {2, 0, 16, 0, 0},
      {3, 0, 16, 0, 0},
      {6, 0, 4, 0, 0},  // below 8 bits only palettes are valid
      {4, 0, 2, 0, 0},
      {6, 0, 8, 0, 1},  // interlaced
      {6, 1, 8, 0, 0},
      {6, 0, 8, 1, 0},
      {5, 0, 8, 0, 0},
  };
  for (const Case& c : cases) {
    PngTest::Spec s;
    s.colorType = c.colorType;
    s.compression = c.compression;
    s.depth = c.depth;
    s.filterMethod = c.filterMethod;
    s.interlace = c.interlace;
    s.width = s.height = 4;
    const Decoded d = decodePng(PngTest::build(s, std::vector<uint8_t>(PngTest::rowBytes(s) * s.height, 0)));
    EXPECT_FALSE(d.image);
    EXPECT_EQ(d.output, "Wrong png type:\n colortype = " + std::to_string(c.colorType) + "\n compressMeth = " +
                            std::to_string(c.compression) + "\n bitDepth = " + std::to_string(c.depth) + "\n filterMeth = " +
                            std::to_string(c.filterMethod) + "\n interMeth = " + std::to_string(c.interlace) + "\n");
  }
}

TEST(PngReaderTest, OnePixelComesOutBlueGreenRedAlpha) {
  PngTest::Spec s;
  const Decoded d = decodePng(PngTest::build(s, {10, 20, 30, 40}));
  ASSERT_TRUE(d.image);
  EXPECT_EQ(std::vector<uint8_t>(d.image->pixels.get(), d.image->pixels.get() + 4), (std::vector<uint8_t>{30, 20, 10, 40}));
}

TEST(PngReaderTest, PaletteTransparency) {
  struct Case {
    std::vector<uint8_t> trns;
    std::vector<uint8_t> alphas;  // of indices 0..3
  };
  const Case cases[] = {
      {{255, 0, 255}, {255, 0, 255, 255}},  // a single transparent index
      {{255, 128}, {255, 128, 255, 255}},   // an alpha per entry, opaque beyond the chunk
      {{0}, {0, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    PngTest::Spec s;
    s.colorType = 3;
    s.width = 4;
    s.palette = PngTest::palette(4);
    s.transparency = c.trns;
    const Decoded d = decodePng(PngTest::build(s, {0, 1, 2, 3}));
    ASSERT_TRUE(d.image);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.image->pixels[i * 4 + 3], c.alphas[i]) << "index " << i;
  }
}

TEST(PngReaderTest, SplitImageDataDecodesLikeOneChunk) {
  PngTest::Spec s;
  s.width = 40;
  s.height = 30;
  s.filter = -1;
  const std::vector<uint8_t> raw = rawRows(s);
  const Decoded one = decodePng(PngTest::build(s, raw));
  s.idatChunks = 3;
  const Decoded three = decodePng(PngTest::build(s, raw));
  s.idatChunks = 500;  // more chunks than bytes: some are empty
  const Decoded many = decodePng(PngTest::build(s, raw));
  ASSERT_TRUE(one.image && three.image && many.image);
  EXPECT_TRUE(std::equal(one.image->pixels.get(), one.image->pixels.get() + 40 * 30 * 4, three.image->pixels.get()));
  EXPECT_TRUE(std::equal(one.image->pixels.get(), one.image->pixels.get() + 40 * 30 * 4, many.image->pixels.get()));
}

TEST(PngReaderTest, FailuresPrintTheirMessages) {
  PngTest::Spec s;
  s.width = s.height = 2;
  const std::vector<uint8_t> good = PngTest::build(s, std::vector<uint8_t>(16, 9));

  std::vector<uint8_t> badSignature = good;
  badSignature[1] = 'X';
  EXPECT_EQ(decodePng(badSignature).output, "PNG signature is not valid\n");

  std::vector<uint8_t> noData(good.begin(), good.begin() + 33);  // signature and IHDR only
  PngTest::chunk(noData, "IEND", {});
  EXPECT_EQ(decodePng(noData).output, "Missing required chunks\n");

  std::vector<uint8_t> filtered = PngTest::filterRows(s, std::vector<uint8_t>(16, 9));
  filtered[0] = 5;
  const Decoded d = decodePng(PngTest::buildFromStream(s, PngTest::deflate(filtered)));
  EXPECT_FALSE(d.image);
  EXPECT_EQ(d.output, "Unsupported filter\n");
}

TEST(PngReaderTest, DamagedAndLyingFilesGiveNoImage) {
  PngTest::Spec s;
  s.width = 9;
  s.height = 5;
  s.filter = -1;
  const std::vector<uint8_t> raw = rawRows(s);
  const std::vector<uint8_t> good = PngTest::build(s, raw);
  const std::vector<uint8_t> filtered = PngTest::filterRows(s, raw);

  // Every cut of a good file, each in a buffer of exactly that size.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(decodePng(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))).image) << cut;
  }

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    PngTest::Spec t = s;
    t.writeEnd = false;
    cases.push_back({"no IEND", PngTest::build(t, raw)});
  }
  {
    std::vector<uint8_t> b = good;
    b[8] = 0x7F;  // IHDR claims two gigabytes of data
    cases.push_back({"chunk past the end", b});
  }
  {
    PngTest::Spec t = s;
    t.width = 20000;
    cases.push_back({"wider than any texture", PngTest::buildFromStream(t, PngTest::deflate(filtered))});
    t.width = 0;
    cases.push_back({"no width", PngTest::buildFromStream(t, PngTest::deflate(filtered))});
    t.width = 4000;
    t.height = 4000;
    cases.push_back({"header far larger than its data", PngTest::buildFromStream(t, PngTest::deflate(filtered))});
  }
  {
    std::vector<uint8_t> shortData(filtered.begin(), filtered.end() - 1);
    cases.push_back({"one byte too few", PngTest::buildFromStream(s, PngTest::deflate(shortData))});
    std::vector<uint8_t> longData = filtered;
    longData.push_back(0);
    cases.push_back({"one byte too many", PngTest::buildFromStream(s, PngTest::deflate(longData))});
    std::vector<uint8_t> stream = PngTest::deflate(filtered);
    for (std::size_t i = 2; i < stream.size(); i += 3) stream[i] ^= 0x5A;
    cases.push_back({"scrambled stream", PngTest::buildFromStream(s, stream)});
  }
  {
    PngTest::Spec t = s;
    t.colorType = 3;
    cases.push_back({"palette image without a palette", PngTest::build(t, rawRows(t))});
  }
  for (const Case& c : cases) EXPECT_FALSE(decodePng(c.bytes).image) << c.name;
}

// Rows are decoded while the stream is still being inflated; a fault far into a large image must
// still end as it does in a small one: a damaged stream says so, and a bad filter byte is named
// only once the whole stream has inflated.
TEST(PngReaderTest, LargeImagesFailLikeSmallOnes) {
  PngTest::Spec s;
  s.width = 700;
  s.height = 300;  // several times the stretch the inflater hands over at once
  s.filter = -1;
  std::vector<uint8_t> filtered = PngTest::filterRows(s, rawRows(s));
  const std::size_t rowLength = PngTest::rowBytes(s) + 1;
  filtered[10 * rowLength] = 5;  // row 10 names no filter
  EXPECT_EQ(decodePng(PngTest::buildFromStream(s, PngTest::deflate(filtered))).output, "Unsupported filter\n");
  std::vector<uint8_t> stream = PngTest::deflate(filtered);
  stream.resize(stream.size() * 3 / 4);
  const Decoded cut = decodePng(PngTest::buildFromStream(s, stream));
  EXPECT_FALSE(cut.image);
  EXPECT_EQ(cut.output, "PNG data are damaged\n");
}

TEST(PngReaderTest, IndicesBeyondThePaletteReadOpaqueBlack) {
  PngTest::Spec s;
  s.colorType = 3;
  s.width = 2;
  s.palette = PngTest::palette(1);
  const Decoded d = decodePng(PngTest::build(s, {0, 200}));
  ASSERT_TRUE(d.image);
  EXPECT_EQ(std::vector<uint8_t>(d.image->pixels.get() + 4, d.image->pixels.get() + 8), (std::vector<uint8_t>{0, 0, 0, 255}));
}

}  // namespace
