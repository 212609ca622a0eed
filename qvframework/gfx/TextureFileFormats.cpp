/*
 * Tells which kind of texture file a block of bytes is, then turns packed raw and PVR bytes into
 * an image description, or pixels into packed raw bytes. Both readers work in the same order:
 * parse the header, refuse one whose fields disagree, and only then touch the data. Packed raw
 * data are inflated into a new buffer that the returned image owns, while a PVR image only points
 * into the caller's bytes, which must outlive it. The functions share no mutable state, and
 * failure comes back as false, null or an empty vector.
 */
#include "qvframework/gfx/TextureFileFormats.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/ByteOrder.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/JpegDecoder.h"
#include "qvframework/gfx/PngReader.h"
#include "qvframework/gfx/PvrtcCodec.h"
#include "qvframework/gfx/ZlibStream.h"

namespace {

// The length is tested first, so memcmp does not read past a file shorter than the signature.
bool startsWith(const uint8_t* bytes, std::size_t length, const uint8_t* signature, std::size_t n) {
  return length >= n && std::memcmp(bytes, signature, n) == 0;
}

// A zlib stream cannot expand by more than this.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Inflates a whole zlib stream into exactly outLength bytes. zlib decodes the DEFLATE data; the
// two-byte header and the Adler-32 trailer, a packed file's only check, are checked here, the
// trailer sixteen bytes a step (zlib's own check costs as much again as the inflation).
bool inflateCheckedStream(const uint8_t* stream, std::size_t length, uint8_t* out, std::size_t outLength) {
  // Two header bytes and four trailer bytes are the least a stream can have; the subtraction of 2
  // below relies on it.
  if (length < 6) return false;
  // DEFLATE with a window of at most 32 KiB, no preset dictionary, and the header's check bits.
  const unsigned cmf = stream[0], flg = stream[1];
  // For example 0x78 0x9C passes: method 8, window code 7, dictionary bit clear, and 120 * 256 +
  // 156 = 30876 = 31 * 996.
  if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0 || (cmf * 256 + flg) % 31 != 0) return false;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;  // raw DEFLATE: no header, no checksum
  z.next_in = const_cast<Bytef*>(stream + 2);
  // The trailer is counted as input too, so what inflate leaves over begins with it.
  z.avail_in = static_cast<uInt>(length - 2);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(outLength);
  // One call has to finish the stream. Data longer than outLength do not reach Z_STREAM_END, and
  // shorter data show in produced.
  const int status = inflate(&z, Z_FINISH);
  const std::size_t produced = outLength - z.avail_out;
  const std::size_t left = z.avail_in;
  inflateEnd(&z);
  if (status != Z_STREAM_END || produced != outLength || left < 4) return false;
  // With length 100, of which inflate used 90 after the header, left is 8 and the trailer starts
  // at byte 92. Bytes after the trailer are ignored.
  const uint8_t* trailer = stream + (length - left);
  // The trailer is big-endian, unlike the fields of the packed raw header.
  const uint32_t expected = uint32_t{trailer[0]} << 24 | uint32_t{trailer[1]} << 16 | uint32_t{trailer[2]} << 8 | trailer[3];
  return Zlib::adler32(1, out, outLength) == expected;
}

}  // namespace

// The order matters: the PVR tag lies at byte 44, where a packed raw stream could hold the same
// four bytes by chance, so the leading signatures are tried first. Packed raw is also the answer
// for null and unknown bytes, so it proves nothing until the header has been read.
int32_t sniffImageData(const uint8_t* bytes, std::size_t length) {
  static const uint8_t jpegApp0[4] = {0xFF, 0xD8, 0xFF, 0xE0};
  static const uint8_t jpegApp1[4] = {0xFF, 0xD8, 0xFF, 0xE1};
  static const uint8_t jpegApp8[4] = {0xFF, 0xD8, 0xFF, 0xE8};
  // PackedRaw::kMagic in file order; the two must change together.
  static const uint8_t packedRaw[2] = {0xBD, 0x07};
  if (!bytes) return kImagePackedRaw;
  if (startsWith(bytes, length, Png::kSignature, 8)) return kImagePng;
  if (startsWith(bytes, length, jpegApp0, 4) || startsWith(bytes, length, jpegApp1, 4) ||
      startsWith(bytes, length, jpegApp8, 4)) {
    return kImageJpeg;
  }
  if (startsWith(bytes, length, packedRaw, 2)) return kImagePackedRaw;
  if (length >= Pvr::kTagOffset + 4 && std::memcmp(bytes + Pvr::kTagOffset, Pvr::kTag, 4) == 0) return kImagePvr;
  return kImagePackedRaw;
}

int32_t bitsPerPixel(int32_t pixelFormat) {
  switch (pixelFormat) {
    case kPixelRGB565:
    case kPixelRGBA4444:
    case kPixelRGBA5551:
    case kPixelLA88:
      return 16;
    case kPixelA8:
    case kPixelL8:
      return 8;
    case kPixelPVRTC2:
      return 2;
    case kPixelPVRTC4:
      return 4;
    default:
      return 32;
  }
}

// The sizes sit at the odd offsets 7 and 11, so fields are read one by one and not by overlaying
// the struct. On false the header is left untouched.
bool PackedRaw::readHeader(const uint8_t* bytes, std::size_t length, Header* header) {
  if (!bytes || length < kHeaderSize || readLittleEndian16(bytes) != kMagic) return false;
  header->width = readLittleEndian16(bytes + 2);
  header->height = readLittleEndian16(bytes + 4);
  header->format = bytes[6];
  header->unpackedSize = readLittleEndian32(bytes + 7);
  header->packedSize = readLittleEndian32(bytes + 11);
  return true;
}

void PackedRaw::writeHeader(const Header& header, uint8_t* out) {
  writeLittleEndian16(out, kMagic);
  writeLittleEndian16(out + 2, header.width);
  writeLittleEndian16(out + 4, header.height);
  out[6] = header.format;
  writeLittleEndian32(out + 7, header.unpackedSize);
  writeLittleEndian32(out + 11, header.packedSize);
}

// Returns 0 for an unknown format, which readCheckedHeader takes as a refusal; bitsPerPixel above
// answers 32 instead.
int32_t PackedRaw::bytesPerPixel(uint8_t format) {
  switch (format) {
    case 0:
      return 4;
    case 1:
    case 2:
    case 3:
      return 2;
    case 4:
      return 1;
    default:
      return 0;
  }
}

bool PackedRaw::readCheckedHeader(const uint8_t* bytes, std::size_t length, Header* header) {
  if (!readHeader(bytes, length, header)) return false;
  const int32_t bpp = bytesPerPixel(header->format);
  // Widened before multiplying: 32768 x 32768 at 4 bytes is 2^32, which would wrap to 0 in 32
  // bits.
  const uint64_t needed = static_cast<uint64_t>(header->width) * header->height * static_cast<uint64_t>(bpp);
  // The unpacked size is exactly the pixels of the format: a changed format byte shows here.
  if (bpp == 0 || needed == 0 || needed != header->unpackedSize) return false;
  // The sides the other decoders take at most; the 16-bit fields would allow gigabytes.
  if (header->width > PngReader::kMaxSide || header->height > PngReader::kMaxSide) return false;
  // A packed size of 100 allows at most 100 * 1032 + 1024 = 104224 unpacked bytes, so a small
  // stream cannot make read allocate a huge buffer.
  return header->unpackedSize <= static_cast<uint64_t>(header->packedSize) * kMaxDeflateRatio + 1024;
}

std::unique_ptr<PackedRaw::Image> PackedRaw::read(const QvString* path, const uint8_t* bytes, std::size_t length) {
  Header header;
  if (!readCheckedHeader(bytes, length, &header)) return nullptr;
  // The stream: the bytes after the header, then the continuation files in order until the
  // announced size is reached. A missing or empty continuation ends the read as a failure;
  // bytes beyond the announced size are not taken.
  const std::size_t available = length - kHeaderSize;
  std::vector<uint8_t> gathered;
  const uint8_t* stream = bytes + kHeaderSize;
  // A stream held whole in the first file is inflated straight from the caller's bytes, without a
  // copy.
  if (header.packedSize > available) {
    if (!path) return nullptr;
    gathered.assign(stream, stream + available);
    // With 250000 packed bytes, 100000 of them here and parts of 100000 and 80000, the second part
    // gives only its first 50000. Each accepted part adds at least one byte, so the loop ends.
    for (int32_t n = 1; gathered.size() < header.packedSize; ++n) {
      QvString* name = QvString::stringByAppendingString(path, QvString::stringWithInt(n));
      QvData* part = QvData::createWithContentsOfFile(name);
      if (!part || part->length() <= 0) return nullptr;
      const std::size_t missing = header.packedSize - gathered.size();
      const std::size_t take = static_cast<std::size_t>(part->length()) < missing ? static_cast<std::size_t>(part->length()) : missing;
      gathered.insert(gathered.end(), part->bytes(), part->bytes() + take);
    }
    // Taken only after the loop, because growing the vector may move its bytes.
    stream = gathered.data();
  }

  // The buffer starts uninitialised; that is fine because the inflation either fills all of it or
  // fails and the buffer is dropped.
  std::unique_ptr<uint8_t[]> unpacked(new (std::nothrow) uint8_t[header.unpackedSize]);
  if (!unpacked) return nullptr;
  if (!inflateCheckedStream(stream, header.packedSize, unpacked.get(), header.unpackedSize)) return nullptr;
  auto image = std::make_unique<Image>();
  image->pixels = std::move(unpacked);
  image->width = header.width;
  image->height = header.height;
  image->pixelFormat = header.format;
  return image;
}

std::vector<uint8_t> PackedRaw::encode(const uint8_t* pixels, int32_t width, int32_t height, uint8_t format) {
  const uLong unpackedSize = static_cast<uLong>(width) * static_cast<uLong>(height) * static_cast<uLong>(bytesPerPixel(format));
  // compressBound gives the worst case; compress then replaces packedSize with the real size, so
  // the header is written afterwards and the vector trimmed last.
  uLongf packedSize = compressBound(unpackedSize);
  std::vector<uint8_t> out(kHeaderSize + packedSize);
  if (compress(out.data() + kHeaderSize, &packedSize, pixels, unpackedSize) != Z_OK) return {};
  Header header;
  header.width = static_cast<uint16_t>(width);
  header.height = static_cast<uint16_t>(height);
  header.format = format;
  header.unpackedSize = static_cast<uint32_t>(unpackedSize);
  header.packedSize = static_cast<uint32_t>(packedSize);
  writeHeader(header, out.data());
  out.resize(kHeaderSize + packedSize);
  return out;
}

QvData* encodePackedRawRGBA(const uint8_t* pixels, int32_t width, int32_t height) {
  const std::vector<uint8_t> file = PackedRaw::encode(pixels, width, height, kPixelRGBA8888);
  return file.empty() ? nullptr : QvData::createWithBytes(file.data(), static_cast<int32_t>(file.size()));
}

bool Pvr::readHeader(const uint8_t* bytes, std::size_t length, Header* header) {
  if (!bytes || length < kHeaderSize || std::memcmp(bytes + kTagOffset, kTag, 4) != 0) return false;
  // Listed in file order, height before width: entry i lies at byte 4 * i, so the tag, entry 11,
  // is at 44. writeHeader must keep the same order.
  uint32_t* fields[13] = {&header->headerLength, &header->height,   &header->width,     &header->mipmapCount,
                          &header->flags,        &header->dataLength, &header->bitsPerPixel, &header->redMask,
                          &header->greenMask,    &header->blueMask, &header->alphaMask, &header->tag,
                          &header->surfaceCount};
  for (int i = 0; i < 13; ++i) *fields[i] = readLittleEndian32(bytes + 4 * i);
  return true;
}

void Pvr::writeHeader(const Header& header, uint8_t* out) {
  const uint32_t fields[13] = {header.headerLength, header.height,   header.width,       header.mipmapCount, header.flags,
                               header.dataLength,   header.bitsPerPixel, header.redMask, header.greenMask,   header.blueMask,
                               header.alphaMask,    header.tag,      header.surfaceCount};
  for (int i = 0; i < 13; ++i) writeLittleEndian32(out + 4 * i, fields[i]);
}

bool Pvr::read(const uint8_t* bytes, std::size_t length, Image* image) {
  Header header;
  if (!readHeader(bytes, length, &header)) return false;
  // The depth must be one PVRTC has and agree with the pixel type; the data start after the
  // header. A header that says otherwise would show other bytes as the picture.
  const uint32_t type = header.flags & 0xFF;
  const bool twoBits = header.bitsPerPixel == 2;
  // Only two pairs pass: 2 bits with kTypePvrtc2 and 4 bits with kTypePvrtc4.
  if (!(twoBits ? type == kTypePvrtc2 : header.bitsPerPixel == 4 && type == kTypePvrtc4)) return false;
  if (header.headerLength < kHeaderSize) return false;
  if (!Pvrtc::isValidSize(header.width, header.height, twoBits)) return false;
  // The size comes from the sides, not from the header's dataLength.
  const std::size_t size = Pvrtc::dataSize(header.width, header.height, twoBits);
  // The first test keeps the subtraction from wrapping: a header length of 64 in a 60-byte file
  // would otherwise leave a huge remainder.
  if (header.headerLength > length || length - header.headerLength < size) return false;
  image->data = bytes + header.headerLength;
  image->dataSize = size;
  image->width = header.width;
  image->height = header.height;
  image->pixelFormat = twoBits ? kPixelPVRTC2 : kPixelPVRTC4;
  return true;
}

// Runs the full decoder and drops the result, so a call costs as much as loading the image.
bool isValidImageData(const QvData* data) {
  if (!data || data->length() <= 0) return false;
  return decodeExternalImage(data->bytes(), static_cast<std::size_t>(data->length())) != nullptr;
}

bool isValidImageFile(const QvString* path) { return path && isValidImageData(QvData::createWithContentsOfFile(path)); }
