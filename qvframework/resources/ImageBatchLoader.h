#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "qvframework/resources/BatchLoader.h"

class QvData;
class QvString;
class Texture2D;

// Receives the pictures of image batch loaders, on a worker thread: it hands them to the main
// thread before touching the scene graph. The texture uploads at its first draw.
class ImageBatchLoaderDelegate {
 public:
  virtual ~ImageBatchLoaderDelegate() = default;
  virtual void addButtonWithImage(Texture2D* image) = 0;
};

// One remote picture (a thumbnail): served from its cache file when that is valid, else
// downloaded through the shared batch loader, shrunk to about two thirds of the screen width and
// cached as a packed raw RGBA file. Decoding, shrinking, compressing and reading the cache run
// on two worker threads (downloads, cached pictures).
class ImageBatchLoader : public BatchLoader::Chunk {
 public:
  // A download is tried this many times in all (each retry waits at the end of the shared
  // queue); after that the picture is given up until the next provideImage.
  static constexpr int32_t kMaxDownloadAttempts = 3;

  void dealloc() override;
  virtual ImageBatchLoader* initWithUrl(QvString* imageUrl, QvString* cacheName, ImageBatchLoaderDelegate* receiver);
  // Called once by the owner, which may then let the loader go: the queues keep it alive.
  virtual void provideImage();
  // Thread-safe; once it returns with null, no call to the old delegate runs or will run. A
  // delegate must not call it from inside its own addButtonWithImage.
  void setDelegate(ImageBatchLoaderDelegate* receiver);

  // The cache file exists, starts with the packed raw magic, and its sizes agree with its length.
  virtual bool isCacheValid();
  virtual void downloadFinished(QvData* data);
  virtual void downloadFailed();
  // The cached picture as a texture (not uploaded); null when the file does not decode.
  virtual Texture2D* createImageFromCache();

  bool isReady() override { return isCacheValid(); }
  QvString* getUrl() override { return url; }
  void onDownloaded(QvData* data) override { downloadFinished(data); }
  void onDownloadFailed() override { downloadFailed(); }

  // The batch loader all image loaders share.
  static BatchLoader* sharedBatchLoader();

  QvString* cachePath = nullptr;  // null when cacheName is not a plain file name
  QvString* url = nullptr;
  int32_t downloadAttempts = 0;  // main thread only

 private:
  // Makes the picture on the worker (null: nothing to hand over) and hands it to the delegate.
  void deliver(const std::function<Texture2D*()>& makeImage);
  // Queues work for a worker; the loader stays alive until the main thread has seen it done.
  void queueTask(bool download, std::function<void()> work);

  std::mutex delegateMutex_;
  ImageBatchLoaderDelegate* delegate_ = nullptr;  // not retained; guarded by delegateMutex_
};

// A decoded picture's pixels (B, G, R, A rows) shrunk for a screen screenWidth pixels wide: by
// the factor f = w × 1.5 / screenWidth rounded half away from zero (at least 1), each output
// pixel the truncated mean of an f × f block, sizes rounded down to even, output R, G, B, A.
struct ShrunkImage {
  std::vector<uint8_t> rgba;
  int32_t width = 0;
  int32_t height = 0;
};
ShrunkImage shrinkForScreen(const uint8_t* bgra, int32_t width, int32_t height, float screenWidth);
