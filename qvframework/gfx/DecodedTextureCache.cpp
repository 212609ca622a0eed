/*
 * Supplies the RGBA pixels of a PVRTC texture, from a memory-mapped cache file when a valid one
 * exists and by decoding otherwise. The DecodedTexture constructor checks the input, tries
 * mapCached, then decodes and writes the file for later use. writeHeader and pixelsIn are two
 * sides of one file layout and must change together. pixels_ points into either mapping_ or
 * decoded_, so it is valid only as long as the object holds them. The cache directory is shared by
 * the whole process behind a mutex.
 */
#include "qvframework/gfx/DecodedTextureCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/FileSystem.h"
#include "qvframework/core/Md5.h"
#include "qvframework/gfx/ByteOrder.h"
#include "qvframework/gfx/PvrtcCodec.h"

namespace {

// The text is shorter than the array and the rest is zeros; all 16 bytes are written and compared,
// which is why the width starts at offset 16.
constexpr char kTag[16] = "krel2 rgba 1\n";

std::mutex directoryMutex;
std::string cacheDirectory;

// Widened first: in 32-bit arithmetic 32768 x 32768 x 4 would wrap to 0.
std::size_t pixelBytes(uint32_t width, uint32_t height) { return static_cast<std::size_t>(width) * height * 4; }

// Two running sums of the pixels as 64-bit words (the second sums the first, so order counts):
// cheap next to decoding, and a cut, a zeroed page or a changed byte shows.
uint64_t pixelCheck(const uint8_t* pixels, std::size_t length) {
  uint64_t sum = 0, sumOfSums = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, pixels + i, 8);
    // Words 1, 2 give sum 3 and sumOfSums 1 + 3 = 4; swapped, they give 3 and 2 + 3 = 5.
    sum += word;
    sumOfSums += sum;
  }
  // Takes the bytes left after the last full word; sum is updated first, then added to sumOfSums.
  for (; i < length; ++i) sumOfSums += sum += pixels[i];
  return sum ^ (sumOfSums * 0x9E3779B97F4A7C15ull);
}

void writeLittleEndian64(uint8_t* p, uint64_t v) {
  writeLittleEndian32(p, static_cast<uint32_t>(v));
  writeLittleEndian32(p + 4, static_cast<uint32_t>(v >> 32));
}

uint64_t readLittleEndian64(const uint8_t* p) {
  return readLittleEndian32(p) | static_cast<uint64_t>(readLittleEndian32(p + 4)) << 32;
}

// Each kind of cache trouble is said once a run, not once a texture.
void sayOnce(std::once_flag& flag, const std::string& text) {
  std::call_once(flag, [&] { std::fprintf(stderr, "decoded texture cache: %s\n", text.c_str()); });
}
std::once_flag damagedSaid, unwritableSaid;

}  // namespace

void DecodedTextureCache::setDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(directoryMutex);
  cacheDirectory = directory;
}

std::string DecodedTextureCache::directory() {
  // The copy is made under the lock, so a later setDirectory cannot change the string the caller
  // holds.
  std::lock_guard<std::mutex> lock(directoryMutex);
  return cacheDirectory;
}

std::string DecodedTextureCache::fileName(const uint8_t* data, std::size_t length, uint32_t width, uint32_t height,
                                          bool twoBitsPerPixel) {
  // Size and bit depth join the hash because the same bytes decode to different pixels under other
  // dimensions. A name ends like "-256x128-4bpp.rgba".
  return md5Hex(data, length) + "-" + std::to_string(width) + "x" + std::to_string(height) +
         (twoBitsPerPixel ? "-2bpp" : "-4bpp") + ".rgba";
}

const uint8_t* DecodedTextureCache::pixelsIn(const uint8_t* file, std::size_t length, uint32_t width, uint32_t height) {
  // The minimum length is tested before the subtraction, which is unsigned and would wrap for a
  // shorter file.
  if (!file || length < kHeaderSize || length - kHeaderSize != pixelBytes(width, height)) return nullptr;
  if (std::memcmp(file, kTag, sizeof kTag) != 0) return nullptr;
  if (readLittleEndian32(file + 16) != width || readLittleEndian32(file + 20) != height) return nullptr;
  const uint8_t* pixels = file + kHeaderSize;
  // Left until last because it reads all the pixels, while the tests above touch only the header.
  if (readLittleEndian64(file + 24) != pixelCheck(pixels, length - kHeaderSize)) return nullptr;
  return pixels;
}

void DecodedTextureCache::writeHeader(uint8_t* file, uint32_t width, uint32_t height) {
  std::memcpy(file, kTag, sizeof kTag);
  writeLittleEndian32(file + 16, width);
  writeLittleEndian32(file + 20, height);
  // The check is computed from the buffer itself, so the pixels must already be in place behind
  // the header. It fills bytes 24 to 31.
  writeLittleEndian64(file + 24, pixelCheck(file + kHeaderSize, pixelBytes(width, height)));
}

DecodedTexture::DecodedTexture(const uint8_t* data, std::size_t length, uint32_t width, uint32_t height,
                               bool twoBitsPerPixel) {
  if (!data || !Pvrtc::isValidSize(width, height, twoBitsPerPixel)) return;
  // Only this many bytes go into the file name, so trailing data does not lead to a second cache
  // entry.
  const std::size_t used = Pvrtc::dataSize(width, height, twoBitsPerPixel);
  if (length < used) return;
  const std::string folder = DecodedTextureCache::directory();
  std::string path;
  if (!folder.empty()) {
    path = Platform::joinPath(folder, DecodedTextureCache::fileName(data, used, width, height, twoBitsPerPixel));
    if (mapCached(path, width, height)) return;
  }
  // Decoded behind room for the header, so the cache file is written from the same buffer.
  // Left uninitialised: the decoder writes every pixel.
  const std::size_t size = DecodedTextureCache::kHeaderSize + pixelBytes(width, height);
  decoded_.reset(new uint8_t[size]);
  uint8_t* pixels = decoded_.get() + DecodedTextureCache::kHeaderSize;
  if (!Pvrtc::decode(data, length, width, height, twoBitsPerPixel, pixels)) {
    decoded_.reset();
    return;
  }
  // Set before the file is written: a failed write costs only the cache entry, and the texture
  // stays usable.
  pixels_ = pixels;
  if (path.empty()) return;
  DecodedTextureCache::writeHeader(decoded_.get(), width, height);
  std::string error;
  Platform::removeAbandonedTemporaries(path);
  // error stays empty when makeDirectories fails, because the write is then not attempted.
  if (!Platform::makeDirectories(folder) || !Platform::writeCacheFileAtomically(path, decoded_.get(), size, &error)) {
    sayOnce(unwritableSaid, "cannot write " + path + (error.empty() ? "" : ": " + error));
  }
}

DecodedTexture::~DecodedTexture() {
  if (mapping_) ::munmap(mapping_, mappingLength_);
}

// Our writers only ever rename whole files into place, so a mapped file keeps its length while
// it is read.
bool DecodedTexture::mapCached(const std::string& path, uint32_t width, uint32_t height) {
  // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, which then
  // counts as not cached.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;  // not cached yet
  struct stat info {};
  const std::size_t expected = DecodedTextureCache::kHeaderSize + pixelBytes(width, height);
  void* mapping = MAP_FAILED;
  // The length must match before mapping, since touching mapped pages beyond the end of a file
  // raises SIGBUS.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) == expected) {
    // Populated up front because pixelsIn reads the whole file anyway. The mapping outlives the
    // descriptor closed below.
    mapping = ::mmap(nullptr, expected, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  }
  ::close(fd);
  const uint8_t* pixels = mapping == MAP_FAILED ? nullptr
                                                : DecodedTextureCache::pixelsIn(static_cast<const uint8_t*>(mapping),
                                                                                expected, width, height);
  // A file of the wrong size or type also lands here, with nothing mapped; returning false makes
  // the constructor decode and replace it.
  if (!pixels) {
    if (mapping != MAP_FAILED) ::munmap(mapping, expected);
    sayOnce(damagedSaid, path + " is damaged; decoding it again");
    return false;
  }
  // From here the destructor owns the mapping and unmaps it with this length.
  mapping_ = mapping;
  mappingLength_ = expected;
  pixels_ = pixels;
  return true;
}
