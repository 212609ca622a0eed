/*
 * Decodes a banner's picture on a worker and hands it to the main thread through a shared block.
 * start creates the block and gives the worker a share of it; the worker stores the picture and
 * sets done under the lock. take returns false until done is set, then makes the texture and
 * clears the state, so that start can run again.
 */
#include "game/ads/BannerPictureLoader.h"

#include <optional>
#include <utility>

#include "game/ads/Banner.h"
#include "platform/FileSystem.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/core/Threads.h"
#include "qvframework/gfx/Texture2D.h"

namespace {

void runOnDetachedThread(std::function<void()> work) {
  // The work moves to the heap because runDetached hands over only a plain pointer; the unique_ptr
  // in the callback frees it once the work has run.
  auto* job = new std::function<void()>(std::move(work));
  runDetached(
      [](void* argument) {
        std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(argument));
        (*owned)();
      },
      job);
}

BannerPictureLoader::Runner& runner() {
  static BannerPictureLoader::Runner current = runOnDetachedThread;
  return current;
}

}  // namespace

void BannerPictureLoader::setRunner(Runner replacement) { runner() = replacement ? std::move(replacement) : runOnDetachedThread; }

BannerPictureLoader::~BannerPictureLoader() { qvClear(banner_); }

bool BannerPictureLoader::start(BaseBanner* banner) {
  if (shared_) return false;
  shared_ = std::make_shared<Shared>();
  banner_ = qvRetain(banner);
  // The worker gets a copy of the path and its own share of the hand-over, nothing of ours.
  runner()([shared = shared_, path = banner ? banner->imagePath() : std::string()] {
    std::unique_ptr<ExternalImage> picture;
    const std::optional<std::string> bytes = path.empty() ? std::nullopt : Platform::readFile(path);
    if (bytes && !bytes->empty()) {
      picture = decodeExternalImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->picture = std::move(picture);
    shared->done = true;
  });
  return true;
}

bool BannerPictureLoader::take(BaseBanner*& banner, Texture2D*& texture) {
  if (!shared_) return false;
  std::unique_ptr<ExternalImage> picture;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->done) return false;
    picture = std::move(shared_->picture);
  }
  shared_.reset();
  // The reference taken in start passes to the autorelease pool, so banner_ is only set to null
  // afterwards; a release here would give it back twice.
  banner = banner_ ? qvAutorelease(banner_) : nullptr;
  banner_ = nullptr;
  texture = picture ? createTextureFromDecoded(*picture) : nullptr;
  return true;
}
