/*
 * Gets one remote picture to its delegate, from a cache file or by download. provideImage chooses:
 * a valid file goes straight to the worker for cached pictures, otherwise the loader joins the
 * shared batch loader, which reports back through downloadFinished or downloadFailed. A finished
 * download is decoded, shrunk and written to the cache on the other worker, then read back from
 * there, so both ways end in createImageFromCache and deliver. Reference counts are changed on the
 * main thread for the loader itself, and a mutex guards the delegate.
 */
#include "qvframework/resources/ImageBatchLoader.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/FileSystem.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/gfx/TextureFileFormats.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/resources/TaskQueue.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

task_queue& downloadQueue() {
  static task_queue queue;
  return queue;
}

task_queue& provideQueue() {
  static task_queue queue;
  return queue;
}

}  // namespace

// For a 2048 × 1536 picture on a screen 1024 wide, 2048 × 1.5 / 1024 gives factor 3 and an output
// of 682 × 512. A screen width of 0 or less leaves the factor at 1, and small pictures are never
// enlarged.
ShrunkImage shrinkForScreen(const uint8_t* bgra, int32_t width, int32_t height, float screenWidth) {
  int32_t factor = 1;
  if (screenWidth > 0) {
    const float exact = static_cast<float>(width) * 1.5f / screenWidth;
    factor = std::max(1, static_cast<int32_t>(std::round(exact)));
  }
  ShrunkImage out;
  // Clearing the lowest bit makes the size even, 683 becoming 682; a size of 1 becomes 0, which
  // downloadFinished turns away. Source pixels beyond the last whole block are left out.
  out.width = (width / factor) & ~1;
  out.height = (height / factor) & ~1;
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  const float samples = static_cast<float>(factor) * static_cast<float>(factor);
  uint8_t* target = out.rgba.data();
  for (int32_t row = 0; row < out.height; ++row) {
    for (int32_t column = 0; column < out.width; ++column) {
      float sums[4] = {0, 0, 0, 0};
      for (int32_t y = row * factor; y < (row + 1) * factor; ++y) {
        // Start of the block's part in source row y. With factor 3 and width 2048, row 1 and
        // column 2 begin at byte (3 × 2048 + 6) × 4 = 24600.
        const uint8_t* source = bgra + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(column) * static_cast<std::size_t>(factor)) * 4;
        for (int32_t x = 0; x < factor; ++x, source += 4) {
          for (int channel = 0; channel < 4; ++channel) sums[channel] += source[channel];
        }
      }
      // Blue and red swap back: the decoder gives B, G, R, A.
      *target++ = static_cast<uint8_t>(sums[2] / samples);
      *target++ = static_cast<uint8_t>(sums[1] / samples);
      *target++ = static_cast<uint8_t>(sums[0] / samples);
      *target++ = static_cast<uint8_t>(sums[3] / samples);
    }
  }
  return out;
}

BatchLoader* ImageBatchLoader::sharedBatchLoader() {
  static BatchLoader* batch = [] {
    auto* made = new BatchLoader();
    made->init();
    return made;
  }();
  return batch;
}

void ImageBatchLoader::dealloc() {
  qvClear(url);
  qvClear(cachePath);
  BatchLoader::Chunk::dealloc();
}

ImageBatchLoader* ImageBatchLoader::initWithUrl(QvString* imageUrl, QvString* cacheName, ImageBatchLoaderDelegate* receiver) {
  QvObject::init();
  qvClear(url);
  url = imageUrl ? QvString::newCopy(imageUrl) : nullptr;
  qvAssign(cachePath, cachesPathForName(cacheName));
  setDelegate(receiver);
  return this;
}

void ImageBatchLoader::setDelegate(ImageBatchLoaderDelegate* receiver) {
  std::lock_guard<std::mutex> lock(delegateMutex_);
  delegate_ = receiver;
}

void ImageBatchLoader::deliver(const std::function<Texture2D*()>& makeImage) {
  Texture2D* image = nullptr;
  {
    // Counts are not atomic, and the delegate may hand the picture to the main thread at once:
    // the worker's reference leaves its pool now and is dropped on the main thread.
    ScopedAutoreleasePool pool;
    image = qvRetain(makeImage());
  }
  if (!image) return;
  {
    // Held during the call itself, not just while the pointer is read: that is what makes
    // setDelegate wait for a delivery under way.
    std::lock_guard<std::mutex> lock(delegateMutex_);
    if (delegate_) delegate_->addButtonWithImage(image);
  }
  QvF::MainThread::post([image] { image->release(); });
}

void ImageBatchLoader::queueTask(bool download, std::function<void()> work) {
  // Counts are not atomic: the reference taken here on the main thread is dropped there too.
  retain();
  // The task captures a plain this, which stays valid through the reference taken above. The
  // release is posted after work returns, however early it gave up.
  auto task = [this, work = std::move(work)] {
    work();
    QvF::MainThread::post([this] { release(); });
    return true;
  };
  (download ? downloadQueue() : provideQueue()).push(std::move(task));
}

// Compares sizes without unpacking the pixels. A 682 × 512 picture must state 1396736 unpacked
// bytes, and the file must be exactly header plus packed data long, so one cut short is downloaded
// again.
bool ImageBatchLoader::isCacheValid() {
  if (!cachePath) return false;
  const auto bytes = Platform::readFile(cachePath->toStdString());
  if (!bytes) return false;
  PackedRaw::Header header;
  if (!PackedRaw::readHeader(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), &header)) return false;
  return header.unpackedSize == static_cast<uint32_t>(header.width) * header.height * 4u &&
         bytes->size() == static_cast<std::size_t>(header.packedSize) + PackedRaw::kHeaderSize;
}

void ImageBatchLoader::provideImage() {
  if (isCacheValid()) {
    queueTask(false, [this] { deliver([this] { return createImageFromCache(); }); });
    return;
  }
  // Each call starts a fresh count, so a picture given up earlier gets its full number of attempts
  // again.
  downloadAttempts = 0;
  if (url) sharedBatchLoader()->addChunk(this);
}

// With a limit of 3, the first and second failure queue the loader again and the third ends it;
// the delegate is not told.
void ImageBatchLoader::downloadFailed() {
  // Retried at the end of the shared queue, but not for ever: an address that keeps failing
  // would otherwise hold the queue busy for as long as the game runs.
  if (++downloadAttempts < kMaxDownloadAttempts) sharedBatchLoader()->addChunk(this);
}

void ImageBatchLoader::downloadFinished(QvData* data) {
  if (!data || !cachePath) return;
  // The workers touch no engine object of the main thread: they get copies.
  std::string bytes = data->toStdString();
  std::string path = cachePath->toStdString();
  const float screenWidth = ScreenSizeMgr::instance().screenSize.x;
  queueTask(true, [this, bytes = std::move(bytes), path = std::move(path), screenWidth]() mutable {
    std::unique_ptr<ExternalImage> decoded = decodeExternalImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!decoded) return;
    const ShrunkImage shrunk = shrinkForScreen(decoded->pixels.get(), decoded->width, decoded->height, screenWidth);
    // Frees the full-size pixels before the shrunk copy is packed, which lowers the peak memory.
    decoded.reset();
    if (shrunk.width == 0 || shrunk.height == 0) return;
    QvData* file = encodePackedRawRGBA(shrunk.rgba.data(), shrunk.width, shrunk.height);
    if (!file || !writeDataToFile(file, QvString::createWithStdString(path), false)) return;
    deliver([this] { return createImageFromCache(); });
  });
}

// Runs on a worker, so only the characters of cachePath are read: the file call gets a new string,
// and the shared object's count is left alone.
Texture2D* ImageBatchLoader::createImageFromCache() {
  if (!cachePath) return nullptr;
  QvData* file = QvData::createWithContentsOfFile(QvString::createWithStdString(cachePath->toStdString()));
  if (!file) return nullptr;
  std::unique_ptr<PackedRaw::Image> image = PackedRaw::read(nullptr, file->bytes(), static_cast<std::size_t>(file->length()));
  if (!image || image->pixelFormat != kPixelRGBA8888) return nullptr;
  // The cache keeps the picture as decoded, with straight alpha.
  return createTextureFromStraightRgba(image->pixels.get(), image->width, image->height);
}
