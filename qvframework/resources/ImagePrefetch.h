#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qvframework/gfx/Texture2D.h"

// Decodes the image files of a background loading pass on helper threads, ahead of the loader
// thread, which takes each image as it reaches it: the pass then lasts about as long as its
// largest image instead of the sum of all of them. The helpers touch no engine object; the
// loader thread still makes every texture, in queue order.
class ImagePrefetch {
 public:
  // Starts decoding the files (absolute paths), in order, on `threads` helper threads.
  ImagePrefetch(std::vector<std::string> paths, int32_t threads);
  // Stops the helpers after the file each is decoding and waits for them.
  ~ImagePrefetch();
  ImagePrefetch(const ImagePrefetch&) = delete;
  ImagePrefetch& operator=(const ImagePrefetch&) = delete;

  // The decoded file at path, once: waits while a helper is decoding it. Null when no helper has
  // started it (none will now: the caller decodes it itself), when it did not decode or when
  // path was not given.
  std::unique_ptr<Texture2D::DecodedFile> take(const std::string& path);

  // Helper threads a pass uses on this machine.
  static int32_t helperCount();

 private:
  enum class State { kWaiting, kDecoding, kDone, kTaken };
  struct Entry {
    std::string path;
    State state = State::kWaiting;
    std::unique_ptr<Texture2D::DecodedFile> image;
  };

  void work();

  std::mutex mutex_;
  std::condition_variable decoded_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;  // the first entry no helper has started
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};
