// Texture file kinds, packed raw files with continuation files, PVR headers, JPEG through libjpeg,
// the PVRTC codec, and how a texture takes decoded pixels (no GL needed for any of it).
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/JpegDecoder.h"
#include "qvframework/gfx/PngReader.h"
#include "qvframework/gfx/PvrtcCodec.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/gfx/TextureFileFormats.h"
#include "tests/qvframework/gfx/PngTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// caller reads them back. Opening truncates, which the tests rely on when they write one path
// again with other contents; an empty vector leaves an empty file.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

QvString* qs(const std::string& text) { return QvString::createWithStdString(text); }

// Encodes a picture whose rows are all alike: red stays 200 and blue 40, while green climbs with
// x, at width 33 from 0 to 32 * 255 / 33 = 247. The two constant channels are what the tests
// compare after decoding, since they survive the lossy compression within a few steps.
std::vector<uint8_t> jpegBytes(int width, int height, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 libjpeg allocates the memory itself and enlarges it as needed.
  // Both variables hold their final values only after jpeg_finish_compress, and
  // jpeg_destroy_compress does not release the buffer, so it is copied out and freed by hand.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  // Has to come after jpeg_set_defaults, which clears any scan script, and before
  // jpeg_start_compress, which fixes the parameters.
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      row[x * 3] = 200;
      row[x * 3 + 1] = static_cast<uint8_t>(x * 255 / width);
      row[x * 3 + 2] = 40;
    }
    JSAMPROW p = row.data();
    // Each call advances next_scanline by the row it takes, and that is what ends the loop.
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  free(buffer);
  return out;
}

// A PNG written by libpng itself, of any colour type, depth and interlacing; every sample is
// the same value (the largest for the depth), alpha included.
struct LibpngWrite {
  uint32_t width = 0, height = 0;
  int colorType = 0, depth = 8;
  bool interlaced = false;
  png_structp png = nullptr;
  png_infop info = nullptr;
  // The output and the row live in this struct, outside writeWithLibpng, so that a longjmp out of
  // libpng cannot skip their destructors.
  std::vector<uint8_t> out;
  std::vector<uint8_t> row;
};

// Writes the whole image into w->out and returns false when libpng reports an error. The write
// struct is created without an error handler, so libpng jumps back to the setjmp here, which
// therefore has to run before the other libpng calls. Whatever the result, the caller still
// destroys both libpng structures.
bool writeWithLibpng(LibpngWrite* w) {
  if (setjmp(png_jmpbuf(w->png))) return false;
  png_set_write_fn(
      w->png, &w->out,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* target = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        target->insert(target->end(), data, data + size);
      },
      nullptr);
  png_set_IHDR(w->png, w->info, w->width, w->height, w->depth, w->colorType,
               w->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w->png, w->info);
  // Adam7 takes seven passes. In each of them libpng must be given all rows of the full image and
  // picks out the pixels of that pass itself.
  const int passes = w->interlaced ? png_set_interlace_handling(w->png) : 1;
  // The row size follows from the header fields set above: 16 pixels take 2 bytes at 1 bit of grey
  // and 128 bytes as 16-bit RGBA. Filling with 0xFF gives the largest sample at any depth, so one
  // filler serves them all.
  w->row.assign(png_get_rowbytes(w->png, w->info), 0xFF);
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < w->height; ++y) png_write_row(w->png, w->row.data());
  }
  png_write_end(w->png, nullptr);
  return true;
}

// Returns an empty vector when libpng fails, so callers have to check for that before they blame a
// decoder.
std::vector<uint8_t> libpngBytes(uint32_t width, uint32_t height, int colorType, int depth, bool interlaced) {
  LibpngWrite w;
  w.width = width;
  w.height = height;
  w.colorType = colorType;
  w.depth = depth;
  w.interlaced = interlaced;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  w.info = png_create_info_struct(w.png);
  const bool written = writeWithLibpng(&w);
  png_destroy_write_struct(&w.png, &w.info);
  return written ? w.out : std::vector<uint8_t>();
}

std::vector<uint8_t> png(uint32_t w, uint32_t h) {
  PngTest::Spec s;
  s.width = w;
  s.height = h;
  s.filter = -1;
  return PngTest::build(s, PngTest::patternBytes(static_cast<std::size_t>(w) * h * 4, w + h));
}

// The number of source bytes follows the format: 9 x 5 pixels of RGB565 need 90 bytes, 10 x 4 of
// RGBA8888 need 160.
std::vector<uint8_t> packed(int32_t w, int32_t h, uint8_t format) {
  const std::vector<uint8_t> pixels = PngTest::patternBytes(static_cast<std::size_t>(w * h * PackedRaw::bytesPerPixel(format)), 5);
  return PackedRaw::encode(pixels.data(), w, h, format);
}

class TextureFileFormatsTest : public EngineTest {};

TEST_F(TextureFileFormatsTest, SniffsTheKindFromTheLeadingBytes) {
  // 52 bytes is the length of a PVR header, and 0x34 is that length stored in its first field. The
  // tag sits at offset 44. The second buffer keeps the tag but starts with the packed raw magic,
  // so it shows which of the two checks comes first.
  std::vector<uint8_t> pvrTagged(52, 0);
  pvrTagged[0] = 0x34;
  std::memcpy(&pvrTagged[44], "PVR!", 4);
  std::vector<uint8_t> rawWithPvrTag = pvrTagged;
  rawWithPvrTag[0] = 0xBD;
  rawWithPvrTag[1] = 0x07;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t kind;
  };
  const Case cases[] = {
      {"PNG", {137, 80, 78, 71, 13, 10, 26, 10, 0}, kImagePng},
      {"PNG signature cut", {137, 80, 78, 71, 13, 10, 26}, kImagePackedRaw},
      {"JPEG with APP0", {0xFF, 0xD8, 0xFF, 0xE0}, kImageJpeg},
      {"JPEG with APP1", {0xFF, 0xD8, 0xFF, 0xE1}, kImageJpeg},
      {"JPEG with APP8", {0xFF, 0xD8, 0xFF, 0xE8}, kImageJpeg},
      {"JPEG with a table first", {0xFF, 0xD8, 0xFF, 0xDB}, kImagePackedRaw},
      {"JPEG with APP2", {0xFF, 0xD8, 0xFF, 0xE2}, kImagePackedRaw},
      {"packed raw", {0xBD, 0x07, 1, 0}, kImagePackedRaw},
      {"packed raw magic wins over the PVR tag", rawWithPvrTag, kImagePackedRaw},
      {"PVR by its tag alone", pvrTagged, kImagePvr},
      {"anything else", {1, 2, 3}, kImagePackedRaw},
      {"nothing", {}, kImagePackedRaw},
  };
  // Packed raw is also the answer for unknown, cut and empty input, so that kind does not promise
  // a readable file; PackedRaw::read has to refuse it. The empty case may pass a null pointer with
  // length 0, so the length must be looked at before any byte.
  for (const Case& c : cases) EXPECT_EQ(sniffImageData(c.bytes.data(), c.bytes.size()), c.kind) << c.name;
}

TEST_F(TextureFileFormatsTest, PackedRawWritesAndReadsBack) {
  const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  QvData* file = encodePackedRawRGBA(pixels.data(), 2, 1);
  ASSERT_TRUE(file);
  // The magic BD 07 comes first, then width 2 and height 1 as little-endian 16-bit values, then
  // format byte 0. The remaining eight of the 15 header bytes hold the unpacked and the packed
  // size, and the zlib stream follows directly, hence length - 15 below.
  EXPECT_EQ(std::vector<uint8_t>(file->bytes(), file->bytes() + 7), (std::vector<uint8_t>{0xBD, 0x07, 0x02, 0x00, 0x01, 0x00, 0x00}));
  PackedRaw::Header header;
  ASSERT_TRUE(PackedRaw::readHeader(file->bytes(), static_cast<std::size_t>(file->length()), &header));
  EXPECT_EQ(header.unpackedSize, 8u);
  EXPECT_EQ(header.packedSize, static_cast<uint32_t>(file->length()) - 15);
  auto image = PackedRaw::read(nullptr, file->bytes(), static_cast<std::size_t>(file->length()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelFormat, 0);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image->pixels.get()));
}

TEST_F(TextureFileFormatsTest, PackedRawContinuesInNumberedFiles) {
  // A 16-bit image whose stream is 250 bytes: 100 in the file, 100 and 50 in two continuations.
  std::vector<uint8_t> pixels = PngTest::patternBytes(40 * 20 * 2, 11);
  // Level 0 stores the pixels without compressing them, so the stream is longer than their 40 * 20
  // * 2 = 1600 bytes and there is enough to split. compressBound gives an upper limit only;
  // compress2 writes the real size back, and the vector is cut to it.
  uLongf packedSize = compressBound(static_cast<uLong>(pixels.size()));
  std::vector<uint8_t> stream(packedSize);
  compress2(stream.data(), &packedSize, pixels.data(), static_cast<uLong>(pixels.size()), 0);
  stream.resize(packedSize);
  ASSERT_GT(stream.size(), 250u);
  PackedRaw::Header header;
  header.width = 40;
  header.height = 20;
  header.format = 2;
  header.unpackedSize = static_cast<uint32_t>(pixels.size());
  // Counts the stream across all files, not just the part behind this header. That is how the
  // reader knows how many bytes it still has to fetch from continuations.
  header.packedSize = static_cast<uint32_t>(stream.size());
  std::vector<uint8_t> first(15);
  PackedRaw::writeHeader(header, first.data());
  // The first file gets the header and 100 bytes of stream, the file with "1" appended to the name
  // gets everything up to the last 50 bytes, and the one with "2" gets those 50.
  const std::size_t split1 = 100, split2 = stream.size() - 50;
  first.insert(first.end(), stream.begin(), stream.begin() + split1);
  const std::string path = dataDir.file("picture.raw");
  writeFile(path + "1", std::vector<uint8_t>(stream.begin() + split1, stream.begin() + static_cast<std::ptrdiff_t>(split2)));
  std::vector<uint8_t> last(stream.begin() + static_cast<std::ptrdiff_t>(split2), stream.end());
  last.insert(last.end(), 20, 0xEE);  // more than the missing bytes: the excess is not taken
  writeFile(path + "2", last);

  // The first part comes from memory; the path serves to find the continuations by appending their
  // number.
  auto image = PackedRaw::read(qs(path), first.data(), first.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelFormat, kPixelRGBA4444);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image->pixels.get()));

  std::remove((path + "2").c_str());  // a missing continuation fails instead of waiting for data
  EXPECT_FALSE(PackedRaw::read(qs(path), first.data(), first.size()));
  writeFile(path + "2", {});  // so does an empty one
  EXPECT_FALSE(PackedRaw::read(qs(path), first.data(), first.size()));
  // Without a path no continuation can be named, so an incomplete stream fails at once.
  EXPECT_FALSE(PackedRaw::read(nullptr, first.data(), first.size()));
}

TEST_F(TextureFileFormatsTest, PackedRawHeadersThatLieGiveNoImage) {
  // These pixels make 16 * 16 * 4 = 1024 bytes, the size the header edits contradict: a width of
  // 17 would need 1088, two-byte pixels account for only 512 and one-byte pixels for 256.
  const std::vector<uint8_t> pixels(16 * 16 * 4, 7);
  QvData* good = encodePackedRawRGBA(pixels.data(), 16, 16);
  // Copies the good file, lets the edit change the parsed header, the bytes or both, and writes
  // the header back last. A direct change to the first 15 bytes would be overwritten by that, so
  // the byte edits below all aim at the stream, which starts at index 15.
  auto edited = [&](auto edit) {
    std::vector<uint8_t> bytes(good->bytes(), good->bytes() + good->length());
    PackedRaw::Header h;
    PackedRaw::readHeader(bytes.data(), bytes.size(), &h);
    edit(h, bytes);
    PackedRaw::writeHeader(h, bytes.data());
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Bytes 15 and 16 are the zlib header, which read as one big-endian number must be divisible by
  // 31. The "not deflate" case sets method 9 and keeps that rule, so only the method is wrong:
  // 0x7901 % 31 is 8, the second byte becomes 0x01 + 23 = 0x18, and 0x7918 is 31 * 1000. The last
  // bytes are the checksum of the pixels. "checksum cut" lowers packedSize along with the removed
  // byte, so that the stream itself ends early instead of looking like one continued in another
  // file.
  const Case cases[] = {
      {"format byte 5", edited([](PackedRaw::Header& h, auto&) { h.format = 5; })},
      {"format byte of 2-byte pixels", edited([](PackedRaw::Header& h, auto&) { h.format = 1; })},
      {"format byte of 1-byte pixels", edited([](PackedRaw::Header& h, auto&) { h.format = 4; })},
      {"more pixels than the unpacked size", edited([](PackedRaw::Header& h, auto&) { h.width = 17; })},
      {"unpacked size beyond the stream", edited([](PackedRaw::Header& h, auto&) { h.unpackedSize = 0xFFFFFFF0u; })},
      {"no size at all", edited([](PackedRaw::Header& h, auto&) { h.width = 0; })},
      {"damaged stream", edited([](PackedRaw::Header&, std::vector<uint8_t>& b) { b[20] ^= 0xFF; b[21] ^= 0xFF; })},
      // The zlib stream's own header and checksum.
      {"header check bits", edited([](PackedRaw::Header&, std::vector<uint8_t>& b) { b[16] ^= 0x01; })},
      {"preset dictionary", edited([](PackedRaw::Header&, std::vector<uint8_t>& b) { b[16] = 0xBB; })},
      {"not deflate", edited([](PackedRaw::Header&, std::vector<uint8_t>& b) { b[15] = 0x79; b[16] = 0x01 + (31 - (0x7901 % 31)) % 31; })},
      {"checksum", edited([](PackedRaw::Header&, std::vector<uint8_t>& b) { b.back() ^= 0x01; })},
      {"checksum cut", edited([](PackedRaw::Header& h, std::vector<uint8_t>& b) { b.pop_back(); --h.packedSize; })},
      {"header only", std::vector<uint8_t>(good->bytes(), good->bytes() + 15)},
      {"cut header", std::vector<uint8_t>(good->bytes(), good->bytes() + 10)},
  };
  for (const Case& c : cases) EXPECT_FALSE(PackedRaw::read(nullptr, c.bytes.data(), c.bytes.size())) << c.name;

  // A pixel changed inside a stored block: zlib takes it as it is, only the checksum tells.
  std::vector<uint8_t> stored(15);
  uLongf storedSize = compressBound(static_cast<uLong>(pixels.size()));
  std::vector<uint8_t> stream(storedSize);
  compress2(stream.data(), &storedSize, pixels.data(), static_cast<uLong>(pixels.size()), 0);
  PackedRaw::Header h;
  h.width = 16;
  h.height = 16;
  h.format = 0;
  h.unpackedSize = static_cast<uint32_t>(pixels.size());
  h.packedSize = static_cast<uint32_t>(storedSize);
  PackedRaw::writeHeader(h, stored.data());
  stored.insert(stored.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(storedSize));
  // The untouched file has to be accepted first; otherwise the refusal after the flip would prove
  // nothing about the checksum.
  ASSERT_TRUE(PackedRaw::read(nullptr, stored.data(), stored.size()));
  // 15 bytes of file header, 2 of zlib header and 5 of block header put this at index 122, which
  // is byte 100 of the pixels.
  stored[15 + 2 + 5 + 100] ^= 0x10;  // past the zlib header and the stored block's header
  EXPECT_FALSE(PackedRaw::read(nullptr, stored.data(), stored.size()));

  // Sides beyond what any decoder takes are refused even when the stream holds them: a few
  // megabytes of file must not unpack into gigabytes.
  const std::vector<uint8_t> row((PngReader::kMaxSide + 1) * 4, 7);
  // The limit is tested on both axes and from both sides: exactly kMaxSide passes, one more fails.
  // As the other side is 1 each time, the single row of kMaxSide + 1 pixels is enough source for
  // all three images.
  for (const auto& [width, height, accepted] : {std::tuple{PngReader::kMaxSide, 1u, true}, std::tuple{PngReader::kMaxSide + 1, 1u, false},
                                                std::tuple{1u, PngReader::kMaxSide + 1, false}}) {
    QvData* file = encodePackedRawRGBA(row.data(), static_cast<int32_t>(width), static_cast<int32_t>(height));
    EXPECT_EQ(PackedRaw::read(nullptr, file->bytes(), static_cast<std::size_t>(file->length())) != nullptr, accepted) << width << "x" << height;
  }
}

TEST_F(TextureFileFormatsTest, PvrHeaderFieldsAndTheirLies) {
  std::vector<uint8_t> rgba(16 * 8 * 4, 200);
  const std::vector<uint8_t> file = encodePvrFile(rgba.data(), 16, 8, false);
  // Four bits per pixel make 16 * 8 / 2 = 64 bytes of data behind the 52-byte header, 116 in all.
  ASSERT_EQ(file.size(), 52u + 16 * 8 / 2);
  EXPECT_EQ(file[0], 0x34);
  EXPECT_EQ(sniffImageData(file.data(), file.size()), kImagePvr);
  Pvr::Image image;
  ASSERT_TRUE(Pvr::read(file.data(), file.size(), &image));
  EXPECT_EQ(image.width, 16u);
  EXPECT_EQ(image.height, 8u);
  EXPECT_EQ(image.pixelFormat, kPixelPVRTC4);
  // The image points into the file's buffer and holds no copy, so that buffer must stay alive and
  // unmoved while image.data is used.
  EXPECT_EQ(image.data, file.data() + 52);

  // Replaces one 32-bit header field, counted in words and written little-endian. Field 0 is the
  // header length, which is also where the data starts, 1 the height, 2 the width, 4 the flags
  // with the pixel type and 6 the bits per pixel, at byte 24.
  auto edited = [&](int field, uint32_t value) {
    std::vector<uint8_t> b = file;
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(field * 4 + i)] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool accepted;
    int32_t format;
  };
  // The file has 64 data bytes and needs all of them. A data start of 60 leaves 116 - 60 = 56, a
  // width of 4096 would need 4096 * 8 / 2 = 16384, and a file cut by one byte has 63. The pixel
  // type and the bits per pixel must also agree: changing just one of the two is refused, although
  // each value is valid in a file of the other kind.
  const Case cases[] = {
      {"4 bits per pixel", file, true, kPixelPVRTC4},
      {"2 bits per pixel", encodePvrFile(rgba.data(), 16, 8, true), true, kPixelPVRTC2},
      {"2 bits per pixel on 4-bit data", edited(6, 2), false, 0},
      {"0 bits per pixel", edited(6, 0), false, 0},
      {"another depth", edited(6, 7), false, 0},
      {"pixel type of 2-bit data", edited(4, Pvr::kTypePvrtc2 | Pvr::kFlagAlpha), false, 0},
      {"header length 0", edited(0, 0), false, 0},
      {"header length 2", edited(0, 2), false, 0},
      {"data start beyond the file", edited(0, 0xFFFFFF00u), false, 0},
      {"data start leaving too few bytes", edited(0, 60), false, 0},
      {"height not a power of two", edited(1, 12), false, 0},
      {"larger than the file holds", edited(2, 4096), false, 0},
      {"cut file", std::vector<uint8_t>(file.begin(), file.end() - 1), false, 0},
  };
  for (const Case& c : cases) {
    Pvr::Image i;
    EXPECT_EQ(Pvr::read(c.bytes.data(), c.bytes.size(), &i), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(i.pixelFormat, c.format) << c.name;
    }
  }
}

TEST_F(TextureFileFormatsTest, PvrtcEncodesAndDecodesCloseToTheSource) {
  struct Case {
    const char* name;
    uint32_t width, height;
    bool twoBits;
    bool gradient;
    // Both limits are inclusive and count single channels. 255 is the largest difference possible,
    // so for the gradients only the mean is really tested.
    int worstError;
    double meanError;
  };
  // PVRTC blends neighbouring blocks (wrapping at the edges), so ramps are only close on average.
  const Case cases[] = {
      {"4 bits, flat colour", 32, 32, false, false, 6, 6},
      {"2 bits, flat colour", 32, 16, true, false, 6, 6},
      {"4 bits, gradient, wide", 64, 16, false, true, 255, 16},
      {"4 bits, gradient, tall", 16, 64, false, true, 255, 16},
      {"2 bits, gradient", 64, 32, true, true, 255, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4);
    for (uint32_t y = 0; y < c.height; ++y) {
      for (uint32_t x = 0; x < c.width; ++x) {
        uint8_t* p = &rgba[(y * c.width + x) * 4];
        if (c.gradient) {
          // A premultiplied ramp: colour never above alpha.
          p[3] = static_cast<uint8_t>(255 - y * 128 / c.height);
          // x is below the width, so red stays below alpha and the subtraction for blue cannot go
          // negative. In the top row of the 64-pixel ramp, x = 32 gives red 127, green 127, blue
          // 128 and alpha 255.
          p[0] = static_cast<uint8_t>(x * p[3] / c.width);
          p[1] = static_cast<uint8_t>(p[3] / 2);
          p[2] = static_cast<uint8_t>(p[3] - p[0]);
        } else {
          p[0] = 180, p[1] = 90, p[2] = 30, p[3] = 255;
        }
      }
    }
    const std::vector<uint8_t> data = Pvrtc::encode(rgba.data(), c.width, c.height, c.twoBits);
    ASSERT_EQ(data.size(), Pvrtc::dataSize(c.width, c.height, c.twoBits));
    std::vector<uint8_t> decoded(rgba.size());
    ASSERT_TRUE(Pvrtc::decode(data.data(), data.size(), c.width, c.height, c.twoBits, decoded.data()));
    int worst = 0;
    double total = 0;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
      worst = std::max(worst, std::abs(decoded[i] - rgba[i]));
      total += std::abs(decoded[i] - rgba[i]);
    }
    EXPECT_LE(worst, c.worstError);
    EXPECT_LE(total / static_cast<double>(rgba.size()), c.meanError);
    // The length is checked against the size the dimensions require, so even one missing byte
    // refuses the whole image.
    EXPECT_FALSE(Pvrtc::decode(data.data(), data.size() - 1, c.width, c.height, c.twoBits, decoded.data()));
  }
  std::vector<uint8_t> any(64 * 4);
  // An empty result is how encode refuses a size. A 12 x 8 image would be 384 bytes while this
  // buffer has 256, so the refusal must come before any pixel is read.
  EXPECT_TRUE(Pvrtc::encode(any.data(), 12, 8, false).empty());
  EXPECT_TRUE(Pvrtc::encode(any.data(), 8, 8, true).empty());  // 2 bits need 16 pixels across
}

// Arbitrary words in both modes and every colour form, decoded at sizes that split into bands of
// rows (and wrap at every edge): the pixels' digest is that of the plain per-pixel decode, so a
// faster decode changes nothing that is shown.
TEST_F(TextureFileFormatsTest, PvrtcDecodesArbitraryDataAsBefore) {
  struct Case {
    uint32_t width, height;
    bool twoBits;
    uint64_t digest;
  };
  const Case cases[] = {
      {1024, 512, false, 0xb5ad7770bcb0d7e3ull},
      {1024, 512, true, 0x74a72bbd3fb59144ull},
      {64, 8, false, 0x7f09676f0613c610ull},
      {16, 64, true, 0xe2bd9f8c1ce42406ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.twoBits ? " 2 bits" : " 4 bits"));
    std::vector<uint8_t> data(Pvrtc::dataSize(c.width, c.height, c.twoBits));
    // The generator restarts for each case, so a digest does not depend on the cases before it.
    // Unsigned arithmetic wraps at 32 bits by definition, which keeps the bytes the same from run
    // to run. The digests in the table hold only for this seed, these constants and the use of the
    // top byte.
    uint32_t state = 12345;
    for (uint8_t& byte : data) {
      state = state * 1664525u + 1013904223u;
      byte = static_cast<uint8_t>(state >> 24);
    }
    std::vector<uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4);
    ASSERT_TRUE(Pvrtc::decode(data.data(), data.size(), c.width, c.height, c.twoBits, rgba.data()));
    uint64_t digest = 14695981039346656037ull;  // FNV-1a
    for (uint8_t byte : rgba) digest = (digest ^ byte) * 1099511628211ull;
    // On a failure the digest found is printed in hexadecimal, the notation of the table.
    EXPECT_EQ(digest, c.digest) << std::hex << digest;
  }
}

TEST_F(TextureFileFormatsTest, JpegThroughLibjpeg) {
  for (bool progressive : {false, true}) {
    // 33 x 17 is no multiple of the 8-pixel block, so the right and bottom edges go through partly
    // filled blocks.
    const std::vector<uint8_t> file = jpegBytes(33, 17, progressive);
    ASSERT_EQ(sniffImageData(file.data(), file.size()), kImageJpeg);
    auto image = decodeJpeg(file.data(), file.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 33);
    EXPECT_EQ(image->height, 17);
    const uint8_t* p = image->pixels.get();
    EXPECT_NEAR(p[0], 200, 4);
    EXPECT_NEAR(p[2], 40, 4);
    // JPEG carries no alpha; the decoder has to fill it in as opaque.
    EXPECT_EQ(p[3], 255);
    // Every cut fails cleanly or decodes a partial picture; none crashes.
    for (std::size_t cut = 0; cut < file.size(); cut += 7) {
      // Each part is an allocation of exactly the cut size, so a read past the cut is out of
      // bounds instead of quietly finding the rest of the file. The first cut, at 0, is empty
      // input.
      std::vector<uint8_t> part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
      decodeJpeg(part.data(), part.size());
    }
  }
  std::vector<uint8_t> lying = jpegBytes(8, 8, false);
  // After the marker FF C0 come two bytes of length and one of precision, so the height lies at
  // offsets 5 and 6 and the width at 7 and 8, high byte first: 0xEA60 is 60000. At four bytes per
  // pixel the claimed picture would take 14.4 GB. The file must be baseline, because a progressive
  // one marks its frame with FF C2, and the bound i + 8 keeps the edits inside the vector.
  for (std::size_t i = 0; i + 8 < lying.size(); ++i) {
    if (lying[i] == 0xFF && lying[i + 1] == 0xC0) {  // start of frame: claim 60000 × 60000
      lying[i + 5] = lying[i + 7] = 0xEA;
      lying[i + 6] = lying[i + 8] = 0x60;
    }
  }
  EXPECT_FALSE(decodeJpeg(lying.data(), lying.size()));
}

// Damaged files of each kind leave the texture without pixels, so the resource manager names
// them, instead of showing a picture made of the wrong bytes.
TEST_F(TextureFileFormatsTest, BrokenFilesGiveATextureWithoutPixels) {
  const std::vector<uint8_t> jpeg = jpegBytes(64, 64, false);
  std::vector<uint8_t> rgba(16 * 8 * 4, 200);
  const std::vector<uint8_t> pvr = encodePvrFile(rgba.data(), 16, 8, false);
  QvData* raw = encodePackedRawRGBA(rgba.data(), 16, 8);
  std::vector<uint8_t> packed(raw->bytes(), raw->bytes() + raw->length());
  // Takes the bytes by value, so the good file stays as it is for the next case. The offsets used
  // below are 0 for the low byte of the PVR header length, 24 for its bits per pixel and 6 for the
  // packed raw format byte.
  auto changed = [](std::vector<uint8_t> bytes, std::size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool decodes;
  } cases[] = {
      {"whole JPEG", jpeg, true},
      {"JPEG cut at 10 %", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 10)), false},
      {"JPEG cut at 60 %", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 6 / 10)), false},
      {"whole PVR", pvr, true},
      {"PVR header length 0", changed(pvr, 0, 0), false},
      {"PVR header length 2", changed(pvr, 0, 2), false},
      {"PVR 0 bits per pixel", changed(pvr, 24, 0), false},
      {"PVR 2 bits per pixel", changed(pvr, 24, 2), false},
      {"whole packed raw", packed, true},
      {"packed raw with the format byte changed", changed(packed, 6, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dataDir.file("image.bin");
    writeFile(path, c.bytes);
    auto* texture = qvAutorelease(new Texture2D());
    texture->initWithContentsOfFile(qs(path), false, kPixelRGBA8888);
    // Missing pixels are the sign of failure tested here, the same for all kinds of file.
    EXPECT_EQ(texture->pixels != nullptr, c.decodes);
  }
}

// Pictures from outside the bundle take every kind libpng and libjpeg read, also those the
// bundle's own PNG reader refuses.
TEST_F(TextureFileFormatsTest, ExternalPicturesDecodeEveryValidKind) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint8_t blue, alpha;  // of the first pixel
  } cases[] = {
      {"RGBA", libpngBytes(16, 8, PNG_COLOR_TYPE_RGBA, 8, false), 255, 255},
      {"greyscale", libpngBytes(16, 8, PNG_COLOR_TYPE_GRAY, 8, false), 255, 255},
      {"greyscale 1 bit", libpngBytes(16, 8, PNG_COLOR_TYPE_GRAY, 1, false), 255, 255},
      {"greyscale with alpha", libpngBytes(16, 8, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false), 255, 255},
      {"16-bit RGBA", libpngBytes(16, 8, PNG_COLOR_TYPE_RGBA, 16, false), 255, 255},
      {"16-bit RGB", libpngBytes(16, 8, PNG_COLOR_TYPE_RGB, 16, false), 255, 255},
      {"interlaced", libpngBytes(16, 8, PNG_COLOR_TYPE_RGBA, 8, true), 255, 255},
      {"interlaced 16-bit greyscale", libpngBytes(16, 8, PNG_COLOR_TYPE_GRAY, 16, true), 255, 255},
      {"JPEG", jpegBytes(16, 8, false), 40, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    auto image = decodeExternalImage(c.bytes.data(), c.bytes.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    // Blue comes first in this decoder's pixels: the JPEG made with red 200 and blue 40 shows 40
    // here, whereas decodeJpeg above gives its red, 200, as the first byte. Code that takes pixels
    // from either has to know which order it gets.
    EXPECT_NEAR(image->pixels[0], c.blue, 8);  // JPEG is lossy
    EXPECT_EQ(image->pixels[3], c.alpha);
    EXPECT_TRUE(isValidImageData(QvData::createWithBytes(c.bytes.data(), static_cast<int32_t>(c.bytes.size()))));
  }
  const std::vector<uint8_t> png = libpngBytes(64, 64, PNG_COLOR_TYPE_RGBA, 8, true);
  const std::vector<std::vector<uint8_t>> broken = {
      {}, {1, 2, 3}, std::vector<uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))};
  // A PNG cut in half is refused as a whole, although it is interlaced and its early passes could
  // give a coarse picture. The validity check has to agree with the decoder on each of these.
  for (const auto& bytes : broken) {
    EXPECT_EQ(decodeExternalImage(bytes.data(), bytes.size()), nullptr);
    EXPECT_FALSE(isValidImageData(QvData::createWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()))));
  }
}

TEST_F(TextureFileFormatsTest, ValidityChecksAskTheDecoders) {
  PngTest::Spec s;
  const std::vector<uint8_t> png = PngTest::build(s, {1, 2, 3, 4});
  const std::vector<uint8_t> jpeg = jpegBytes(8, 8, false);
  EXPECT_TRUE(isValidImageData(QvData::createWithBytes(png.data(), static_cast<int32_t>(png.size()))));
  EXPECT_TRUE(isValidImageData(QvData::createWithBytes(jpeg.data(), static_cast<int32_t>(jpeg.size()))));
  // 20 bytes end inside the IHDR chunk, which with the signature takes 33, so a correct signature
  // alone is not enough.
  EXPECT_FALSE(isValidImageData(QvData::createWithBytes(png.data(), 20)));
  EXPECT_FALSE(isValidImageData(nullptr));
  writeFile(dataDir.file("a.png"), png);
  EXPECT_TRUE(isValidImageFile(qs(dataDir.file("a.png"))));
  EXPECT_FALSE(isValidImageFile(qs(dataDir.file("missing.png"))));
}

// ---- Texture pixels (no GL: nothing here uploads) ----

Texture2D* textureWithPng(const std::vector<uint8_t>& png, int32_t format) {
  auto* texture = new Texture2D();
  texture->initWithData(png.data(), static_cast<int32_t>(png.size()), false, format);
  return qvAutorelease(texture);
}

TEST_F(TextureFileFormatsTest, DecodedPngIsPremultipliedAndPackedPerFormat) {
  PngTest::Spec s;
  s.width = 3;
  s.height = 3;
  std::vector<uint8_t> raw(3 * 3 * 4, 255);
  // Premultiplying rounds down: 200 * 128 / 255 = 100, 100 * 128 / 255 = 50 and 50 * 128 / 255 =
  // 25, the values expected below. The alphas 193 and 192 of the next two pixels lie on either
  // side of the limit for the single alpha bit of RGBA5551.
  raw[0] = 200, raw[1] = 100, raw[2] = 50, raw[3] = 128;  // half transparent
  raw[4] = 9, raw[5] = 9, raw[6] = 9, raw[7] = 193;
  raw[8] = 9, raw[9] = 9, raw[10] = 9, raw[11] = 192;
  const std::vector<uint8_t> png = PngTest::build(s, raw);

  Texture2D* rgba = textureWithPng(png, kPixelRGBA8888);
  // Odd sides are padded to even ones, so 3 becomes 4 and the content fills 3 / 4 = 0.75 of each
  // axis. contentWidth keeps the unpadded 3. With 16 bytes per row, the padding column of the
  // first row starts at byte 12 and the padding row at byte 48.
  EXPECT_EQ(rgba->width, 4);
  EXPECT_EQ(rgba->height, 4);
  EXPECT_FLOAT_EQ(rgba->contentFractionX, 0.75f);
  EXPECT_FLOAT_EQ(rgba->contentFractionY, 0.75f);
  EXPECT_FLOAT_EQ(rgba->contentWidth, 3);
  EXPECT_EQ(rgba->pixelDataSize, 4 * 4 * 4);
  EXPECT_EQ(std::vector<uint8_t>(rgba->pixels, rgba->pixels + 4), (std::vector<uint8_t>{100, 50, 25, 128}));
  EXPECT_EQ(std::vector<uint8_t>(rgba->pixels + 12, rgba->pixels + 16), (std::vector<uint8_t>{0, 0, 0, 0}));  // padding column
  EXPECT_EQ(std::vector<uint8_t>(rgba->pixels + 48, rgba->pixels + 64), std::vector<uint8_t>(16, 0));         // padding row

  auto word = [](Texture2D* t, int index) {
    uint16_t v;
    std::memcpy(&v, t->pixels + index * 2, 2);
    return v;
  };
  // Four bits remain of each channel of the premultiplied pixel: 100 >> 4 = 6, 50 >> 4 = 3, 25 >>
  // 4 = 1 and 128 >> 4 = 8.
  EXPECT_EQ(word(textureWithPng(png, kPixelRGBA4444), 0), 0x6318);
  Texture2D* rgba5551 = textureWithPng(png, kPixelRGBA5551);
  EXPECT_EQ(word(rgba5551, 1) & 1, 1);  // alpha 193
  EXPECT_EQ(word(rgba5551, 2) & 1, 0);  // alpha 192
  EXPECT_EQ(word(textureWithPng(png, kPixelRGB565), 0), (100 >> 3) << 11 | (50 >> 2) << 5 | (25 >> 3));
  // Formats the converter has no packing for keep no pixels.
  EXPECT_EQ(textureWithPng(png, kPixelL8)->pixels, nullptr);
}

// Every colour value against every alpha, in every format: channels are premultiplied as
// x × a / 255 rounded down, then packed, whether into a buffer of the texture's own or where a
// decoded PNG's pixels lie.
TEST_F(TextureFileFormatsTest, ConvertedPixelsPremultiplyEveryValueByEveryAlpha) {
  constexpr int32_t kSide = 256;  // x: the colour value, y: the alpha
  std::vector<uint8_t> bgra;
  for (int32_t a = 0; a < kSide; ++a) {
    // Bytes in the order blue, green, red, alpha. Stored in a byte, v, 255 - v and v * 7 each run
    // through all 256 values along a row, the last because 7 is odd. So each channel meets all
    // 65536 pairs of value and alpha, while the channels mostly differ from one another and a swap
    // would show.
    for (int32_t v = 0; v < kSide; ++v) bgra.insert(bgra.end(), {uint8_t(v), uint8_t(255 - v), uint8_t(v * 7), uint8_t(a)});
  }
  for (bool inPlace : {false, true})
  for (int32_t format : {kPixelRGBA8888, kPixelRGB565, kPixelRGBA4444, kPixelRGBA5551}) {
    SCOPED_TRACE(std::string(inPlace ? "in place" : "copied") + ", format " + std::to_string(format));
    // Starts with no pixels, just to set the format that the conversion below packs into.
    auto* texture = qvAutorelease((new Texture2D())->initWithPixels(nullptr, format, 0, 0, false, true));
    if (inPlace) {
      std::unique_ptr<uint8_t[]> decoded(new uint8_t[bgra.size()]);
      std::memcpy(decoded.get(), bgra.data(), bgra.size());
      // Taken before the move, which leaves decoded null. The same address afterwards shows that
      // the conversion ran inside the decoded buffer. That can work front to back because no
      // format is wider than the source: a 16-bit pixel i is written at byte 2i after being read
      // from byte 4i.
      const uint8_t* buffer = decoded.get();
      texture->setDecodedPng(std::move(decoded), kSide, kSide);
      EXPECT_EQ(texture->pixels, buffer);
    } else {
      texture->setPixels(bgra.data(), kSide, kSide, true, true);
    }
    ASSERT_NE(texture->pixels, nullptr);
    EXPECT_TRUE(texture->ownsPixels);
    EXPECT_EQ(texture->pixelDataSize, kSide * kSide * (format == kPixelRGBA8888 ? 4 : 2));
    int mismatches = 0;
    // Stops after five mismatches, as one wrong rounding rule could otherwise report thousands of
    // pixels.
    for (std::size_t i = 0; i < bgra.size() / 4 && mismatches < 5; ++i) {
      const uint8_t* in = &bgra[i * 4];
      const unsigned a = in[3];
      const unsigned r = in[2] * a / 255, g = in[1] * a / 255, b = in[0] * a / 255;
      uint32_t want = 0, got = 0;
      if (format == kPixelRGBA8888) {
        // Red is the lowest byte in memory, so this word matches the copied bytes on a
        // little-endian machine.
        want = r | g << 8 | b << 16 | a << 24;
        std::memcpy(&got, texture->pixels + i * 4, 4);
      } else {
        // The 16-bit formats drop the low bits after premultiplying; rounding earlier would give
        // other values. The alpha bit of RGBA5551 is set only above 192, not from the middle of
        // the range.
        want = format == kPixelRGB565     ? (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)
               : format == kPixelRGBA4444 ? (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4)
                                          : (r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a > 192 ? 1u : 0u);
        uint16_t word = 0;
        std::memcpy(&word, texture->pixels + i * 2, 2);
        got = word;
      }
      if (got != want) {
        ++mismatches;
        ADD_FAILURE() << "value " << i % kSide << " alpha " << a << ": " << std::hex << got << " against " << want;
      }
    }
  }
}

TEST_F(TextureFileFormatsTest, RawPixelsArePaddedOrKeptAsGiven) {
  std::vector<uint8_t> even(512 * 512 * 2, 3);
  auto* kept = qvAutorelease((new Texture2D())->initWithPixels(even.data(), kPixelLA88, 512, 512, false, false));
  // With even sides and no copy asked for, the texture points at the caller's buffer without
  // owning it. The buffer must therefore last as long as the pixels are used.
  EXPECT_EQ(kept->pixels, even.data());
  EXPECT_FALSE(kept->ownsPixels);
  EXPECT_EQ(kept->params.minFilter, GL_LINEAR);

  // Odd sizes are copied into even rows: GL reads rows of the padded width.
  const std::vector<uint8_t> odd = {1, 2, 3, 4, 5, 6};  // 3 × 2, one byte per pixel
  auto* padded = qvAutorelease((new Texture2D())->initWithPixels(odd.data(), kPixelL8, 3, 2, false, false));
  EXPECT_TRUE(padded->ownsPixels);
  // Each row of three gets one zero byte at its end. Copied without it, the second row would start
  // one pixel early when read at a width of 4.
  EXPECT_EQ(std::vector<uint8_t>(padded->pixels, padded->pixels + 8), (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));

  auto* empty = qvAutorelease((new Texture2D())->initWithData(nullptr, 0, false, kPixelRGBA8888));
  EXPECT_EQ(empty->pixels, nullptr);
  // A whole PNG signature followed by rubbish: the kind is recognised, and it is the decoding that
  // has to fail.
  const std::vector<uint8_t> junk = {137, 80, 78, 71, 13, 10, 26, 10, 1, 2, 3};
  auto* broken = qvAutorelease((new Texture2D())->initWithData(junk.data(), static_cast<int32_t>(junk.size()), false, 0));
  EXPECT_EQ(broken->pixels, nullptr);
}

TEST_F(TextureFileFormatsTest, QuadsAndSizes) {
  std::vector<uint8_t> pixels(64 * 32 * 4, 0);
  auto* t = qvAutorelease((new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, 64, 32, false, false));
  // At scale 2 one point covers two texels, so 64 texels are 32 points wide and a point is 2 / 64
  // of the texture.
  t->setScale(2, 2);
  EXPECT_FLOAT_EQ(t->contentWidth, 32);
  EXPECT_FLOAT_EQ(t->texelsPerPointX, 2.0f / 64);
  t->setQuadsCount(2);
  // Quads are given in points as x, y, width and height. The left edge becomes 4 * 2 / 64 = 0.125
  // and the bottom edge (2 + 4) * 2 / 32 = 0.375. Index 1 exists only because the count was set to
  // 2 before.
  t->setQuad(QuadRect{4, 2, 8, 4}, 1);
  EXPECT_FLOAT_EQ(t->quadTexCoords[1].topLeft.x, 4 * 2.0f / 64);
  EXPECT_FLOAT_EQ(t->quadTexCoords[1].bottomRight.y, (2 + 4) * 2.0f / 32);
  t->offsetQuads(1, 2);
  EXPECT_FLOAT_EQ(t->quadOffsets[1].y, 2);
  t->setQuadsCount(1);  // never shrinks
  EXPECT_EQ(t->quadsCount, 2);
  // Texture coordinates are measured from the polygon's corner at (10, 20), not from the origin:
  // 42 - 10 = 32 points reach the right edge of the texture and 36 - 20 = 16 its bottom edge, so
  // both coordinates come to 1.
  const Vector polygon[3] = {{10, 20}, {42, 20}, {10, 36}};
  Vector coords[3];
  t->texCoordsForPolygon(coords, polygon, 3);
  EXPECT_FLOAT_EQ(coords[1].x, 32 * 2.0f / 64);
  EXPECT_FLOAT_EQ(coords[2].y, 16 * 2.0f / 32);
}

TEST_F(TextureFileFormatsTest, ReloadNextWithNoTextureListedDoesNothing) {
  // Autoreleased textures still waiting in the pool would count as live, so the pool is emptied
  // before the count is expected to be 0.
  QvAutoreleasePool::drainAndRelease();
  ASSERT_EQ(Texture2D::liveTextureCount(), 0);
  EXPECT_EQ(Texture2D::invalidateAll(), 0);
  EXPECT_FALSE(Texture2D::reloadNext());
}

}  // namespace

namespace {

// Image files of every kind and fault, and what becomes of each: decoded apart from a texture
// (as the loader's helper threads do), and read where only sizes are read.
enum SizesOnlyRead { kSizes, kDecoded, kNothing };
struct TextureFileCase {
  const char* name;
  std::vector<uint8_t> bytes;
  int32_t format;  // the atlas's pixel format
  // Whether decodeFileBytes gives a result. It receives bytes but no path, so a file continued in
  // another one cannot be decoded this way.
  bool decodesApart;
  // With kSizes the texture has an image but no pixels, with kDecoded it has pixels as well, and
  // with kNothing it has neither.
  SizesOnlyRead sizesOnly;
  std::vector<uint8_t> whole = {};  // the file a damaged or continued one was cut from
};

// Built once, on the first call, and shared by the two tests below. Both write a case's bytes to a
// file of their own directory and leave the table alone.
const std::vector<TextureFileCase>& textureFileCases() {
  static const std::vector<TextureFileCase> cases = [] {
    std::vector<uint8_t> rgba(16 * 8 * 4, 200);
    const std::vector<uint8_t> png8 = png(8, 8), raw8 = packed(8, 8, kPixelRGBA8888);
    auto changed = [](std::vector<uint8_t> bytes, std::size_t at, uint8_t value) {
      bytes[at] = value;
      return bytes;
    };
    auto cut = [](const std::vector<uint8_t>& bytes, std::size_t size) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)); };
    // In a PNG the chunk type starts at byte 12 and the big-endian width at 16. Clearing byte 19
    // turns width 8 into 0, and 0xFF in byte 17 makes it 0x00FF0008, over 16 million. In the
    // packed raw file, byte 6 claims two-byte pixels, 128 bytes for 8 x 8, against an unpacked
    // size of 256. Files cut behind an intact header still give their sizes, so those cases carry
    // the whole file to compare with.
    return std::vector<TextureFileCase>{
        {"PNG of even sides", png(12, 6), kPixelRGBA8888, true, kSizes},
        {"PNG of odd sides, packed to 16 bits", png(13, 7), kPixelRGBA4444, true, kSizes},
        {"packed raw of 32 bits", packed(10, 4, kPixelRGBA8888), kPixelRGBA8888, true, kSizes},
        {"packed raw of 16 bits and odd sides", packed(9, 5, kPixelRGB565), kPixelRGBA8888, true, kSizes},
        {"JPEG", jpegBytes(16, 16, false), kPixelRGBA8888, false, kDecoded},
        {"PVR", encodePvrFile(rgba.data(), 16, 8, false), kPixelRGBA8888, false, kDecoded},
        // What is never drawn is never checked.
        {"PNG cut in half", cut(png8, png8.size() / 2), kPixelRGBA8888, false, kSizes, png8},
        {"packed raw whose format byte does not match its unpacked size", changed(raw8, 6, 1), kPixelRGBA8888, false, kNothing},
        // Its rest would be in "image.bin1": where only sizes are read, it is never read.
        {"packed raw continued in another file", cut(raw8, raw8.size() - 4), kPixelRGBA8888, false, kSizes, raw8},
        {"PNG of width 0", changed(png8, 16 + 3, 0), kPixelRGBA8888, false, kNothing},
        {"PNG wider than any texture", changed(png8, 16 + 1, 0xFF), kPixelRGBA8888, false, kNothing},
        {"PNG whose first chunk is not IHDR", changed(png8, 12, 'X'), kPixelRGBA8888, false, kNothing},
        {"PNG signature", changed(png8, 1, 'Q'), kPixelRGBA8888, false, kNothing},
        {"header cut", cut(rgba, 10), kPixelRGBA8888, false, kNothing},
    };
  }();
  return cases;
}

}  // namespace

// Files decoded apart (as the loader's helper threads do) make the same texture as the file read
// by the texture itself; the kinds and faults left to the texture decode to nothing apart.
TEST_F(TextureFileFormatsTest, FilesDecodedApartMakeTheTextureTheFileMakes) {
  for (const TextureFileCase& c : textureFileCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = dataDir.file("image.bin");
    writeFile(path, c.bytes);
    // decodeFileBytes is given a copy of its own, so the shared table stays as it was.
    std::vector<uint8_t> bytes = c.bytes;
    auto apart = Texture2D::decodeFileBytes(bytes.data(), bytes.size());
    ASSERT_EQ(apart != nullptr, c.decodesApart);
    // The kinds that decode to nothing apart have no second texture to compare and end here.
    if (!apart) continue;
    auto* fromFile = qvAutorelease(new Texture2D());
    fromFile->initWithContentsOfFile(qs(path), false, c.format);
    auto* decoded = qvAutorelease(new Texture2D());
    // The decoded file is handed over for good. The path goes along for reloading, and the format
    // applies at this point, not when the bytes were decoded.
    decoded->initWithDecodedFile(qs(path), std::move(apart), c.format);
    ASSERT_NE(fromFile->pixels, nullptr);
    ASSERT_NE(decoded->pixels, nullptr);
    EXPECT_EQ(decoded->pixelFormat, fromFile->pixelFormat);
    EXPECT_EQ(decoded->width, fromFile->width);
    EXPECT_EQ(decoded->height, fromFile->height);
    EXPECT_EQ(decoded->contentFractionX, fromFile->contentFractionX);
    EXPECT_EQ(decoded->contentFractionY, fromFile->contentFractionY);
    ASSERT_EQ(decoded->pixelDataSize, fromFile->pixelDataSize);
    EXPECT_EQ(std::memcmp(decoded->pixels, fromFile->pixels, static_cast<std::size_t>(fromFile->pixelDataSize)), 0);

    // The decoded texture remembers its file: a reload after a context loss reads it again.
    writeFile(path, png(2, 2));
    decoded->reload();
    EXPECT_EQ(decoded->width, 2);
    EXPECT_EQ(decoded->height, 2);
  }
}

// Where nothing is drawn, a texture takes its sizes from the file's header: the sizes, fractions
// and format the decoded texture has, no pixels. Kinds without such a header are decoded, and a
// header that announces no image gives no image, as decoding it would.
TEST_F(TextureFileFormatsTest, SizesOnlyGiveTheDecodedTexturesSizesWithoutPixels) {
  // The switch is static and holds for all textures. The destructor turns it off even when a scope
  // is left early, so it cannot leak into later tests.
  struct SizesOnly {
    SizesOnly() { Texture2D::setSizesOnly(true); }
    ~SizesOnly() { Texture2D::setSizesOnly(false); }
  };
  for (const TextureFileCase& c : textureFileCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = dataDir.file("image.bin");
    writeFile(path, c.bytes);
    auto* sized = qvAutorelease(new Texture2D());
    {
      // The inner scope ends before the reference texture is loaded further down; with the switch
      // still on, that one would have no decoded sizes to offer.
      const SizesOnly only;
      sized->initWithContentsOfFile(qs(path), false, c.format);
    }
    EXPECT_EQ(sized->hasImage(), c.sizesOnly != kNothing);
    EXPECT_EQ(sized->pixels != nullptr, c.sizesOnly == kDecoded);
    if (c.sizesOnly != kSizes) continue;
    // The damaged file has already given its sizes, so the file it was cut from can take its place
    // at the same path. An empty whole means that the case's own bytes are complete.
    writeFile(path, c.whole.empty() ? c.bytes : c.whole);
    auto* decoded = qvAutorelease(new Texture2D());
    decoded->initWithContentsOfFile(qs(path), false, c.format);
    ASSERT_TRUE(decoded->hasImage());
    EXPECT_EQ(sized->pixelFormat, decoded->pixelFormat);
    EXPECT_EQ(sized->width, decoded->width);
    EXPECT_EQ(sized->height, decoded->height);
    EXPECT_EQ(sized->contentFractionX, decoded->contentFractionX);
    EXPECT_EQ(sized->contentFractionY, decoded->contentFractionY);
  }
}
