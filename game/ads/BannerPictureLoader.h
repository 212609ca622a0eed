#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "qvframework/gfx/ExternalImageDecoder.h"

class BaseBanner;
class Texture2D;

// Reads and decodes one banner's picture away from the main thread. The worker touches nothing
// but the file and its own decoded pixels; it leaves them under a lock and the main thread takes
// them, makes the texture and builds every element itself (textures belong to the GL thread).
// A loader that goes away while its worker runs only drops the worker's result.
class BannerPictureLoader {
 public:
  // How the decoding is run: a detached thread by default; tests run it when they choose.
  using Runner = std::function<void(std::function<void()> work)>;
  static void setRunner(Runner runner);

  BannerPictureLoader() = default;
  ~BannerPictureLoader();
  BannerPictureLoader(const BannerPictureLoader&) = delete;
  BannerPictureLoader& operator=(const BannerPictureLoader&) = delete;

  // Main thread: decodes the banner's picture (retaining the banner until it is taken); false,
  // with nothing started, while an earlier decoding is still running.
  bool start(BaseBanner* banner);
  // Main thread: a decoding was started and its result not taken yet.
  bool isRunning() const { return shared_ != nullptr; }
  // Main thread: the banner whose picture is decoding (null when none is).
  BaseBanner* banner() const { return banner_; }
  // Main thread: when the decoding has finished, true with its banner (autoreleased; null when
  // started without one) and its texture (autoreleased; null when the picture is missing or is
  // not a picture). False while it runs or when nothing was started.
  bool take(BaseBanner*& banner, Texture2D*& texture);

 private:
  struct Shared {
    std::mutex mutex;
    bool done = false;
    std::unique_ptr<ExternalImage> picture;
  };
  std::shared_ptr<Shared> shared_;
  BaseBanner* banner_ = nullptr;  // retained while a decoding runs
};
