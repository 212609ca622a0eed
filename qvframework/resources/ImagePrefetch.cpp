/*
 * Decodes a fixed list of image files on helper threads while a consumer collects them by path.
 * Helpers claim entries in list order under the mutex, decode without it and store the result
 * under it again; take waits only for an entry being decoded. The entries are never added or
 * removed after construction, so indexes and iterators stay valid while the lock is released.
 */
#include "qvframework/resources/ImagePrefetch.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "platform/FileSystem.h"

ImagePrefetch::ImagePrefetch(std::vector<std::string> paths, int32_t threads) {
  entries_.resize(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) entries_[i].path = std::move(paths[i]);
  for (int32_t i = 0; i < threads && !entries_.empty(); ++i) {
    try {
      helpers_.emplace_back(&ImagePrefetch::work, this);
    } catch (const std::system_error&) {
      break;  // fewer helpers, or none: the loader thread decodes what nobody started
    }
  }
}

ImagePrefetch::~ImagePrefetch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Joined without the lock, since a helper needs it to store its last image.
  for (std::thread& helper : helpers_) helper.join();
}

int32_t ImagePrefetch::helperCount() {
  // The loader thread and the main thread keep a processor each.
  const auto processors = static_cast<int32_t>(std::thread::hardware_concurrency());
  // 8 processors give 4 helpers, 4 give 2; an unknown count, reported as 0, gives 1.
  return std::clamp(processors - 2, 1, 4);
}

void ImagePrefetch::work() {
  for (;;) {
    std::size_t index = 0;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      while (next_ < entries_.size() && entries_[next_].state != State::kWaiting) ++next_;
      if (stopping_ || next_ == entries_.size()) return;
      index = next_++;
      entries_[index].state = State::kDecoding;
    }
    std::unique_ptr<Texture2D::DecodedFile> image;
    if (std::optional<std::string> bytes = Platform::readFile(entries_[index].path)) {
      image = Texture2D::decodeFileBytes(reinterpret_cast<uint8_t*>(bytes->data()), bytes->size());
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      entries_[index].image = std::move(image);
      entries_[index].state = State::kDone;
    }
    decoded_.notify_all();
  }
}

std::unique_ptr<Texture2D::DecodedFile> ImagePrefetch::take(const std::string& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.path == path && e.state != State::kTaken; });
  if (entry == entries_.end()) return nullptr;
  decoded_.wait(lock, [&] { return entry->state != State::kDecoding; });
  // Marking a waiting entry as taken also makes the helpers skip it, so it is not decoded twice.
  entry->state = State::kTaken;
  return std::move(entry->image);
}
