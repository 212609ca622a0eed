/*
 * Decodes a movie on one worker thread into a picture queue and a sound queue, which the caller
 * drains by movie time. One mutex guards both queues and the flags; one condition variable signals
 * in both directions, for room in the picture queue and for a new picture or the end. Opening
 * again first joins the old worker, so the streams are never replaced under a running thread.
 */
#include "game/media/MovieDecoder.h"

#include <algorithm>

#include "game/media/MovieStreams.h"

namespace {

// Pictures decoded ahead of the one shown: enough to keep the main thread from waiting.
constexpr std::size_t kPicturesAhead = 6;

}  // namespace

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder() { stopWorker(); }

bool MovieDecoder::open(const std::string& path, std::string* error) {
  stopWorker();
  streams_ = openMovieStreams(path, error);
  if (!streams_) return false;
  duration_ = streams_->duration();
  finished_ = false;
  stop_ = false;
  end_ = 0;
  worker_ = std::thread([this] { run(); });
  return true;
}

void MovieDecoder::stopWorker() {
  if (worker_.joinable()) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    // The worker may be blocked in a read, where it cannot see stop_; without this the join could
    // wait on the network.
    if (streams_) streams_->interrupt();
    changed_.notify_all();
    worker_.join();
  }
  streams_.reset();
  pictures_.clear();
  sounds_.clear();
}

void MovieDecoder::run() {
  const double frameSeconds = streams_->frameSeconds();
  const auto picture = [this, frameSeconds](Picture&& decoded) {
    std::unique_lock<std::mutex> hold(lock_);
    // Only pictures hold the worker back; sounds are queued without waiting.
    changed_.wait(hold, [&] { return stop_ || pictures_.size() < kPicturesAhead; });
    if (stop_) return false;
    end_ = std::max(end_, decoded.time + frameSeconds);
    pictures_.push_back(std::move(decoded));
    changed_.notify_all();
    return true;
  };
  const auto sound = [this](Sound&& decoded) {
    std::lock_guard<std::mutex> hold(lock_);
    sounds_.push_back(std::move(decoded));
  };
  while (streams_->decodeNext(picture, sound)) {
  }
  std::lock_guard<std::mutex> hold(lock_);
  finished_ = true;
  changed_.notify_all();
}

bool MovieDecoder::takePicture(double t, Picture* out) {
  std::unique_lock<std::mutex> hold(lock_);
  bool took = false;
  for (;;) {
    // With pictures at 0.00, 0.04 and 0.08 and t = 0.05, the first two leave the queue, 0.04 is
    // handed out and 0.08 stays.
    while (!pictures_.empty() && pictures_.front().time <= t) {
      *out = std::move(pictures_.front());
      pictures_.pop_front();
      took = true;
      changed_.notify_all();
    }
    if (!pictures_.empty() || finished_ || !worker_.joinable()) return took;
    changed_.wait(hold);
  }
}

std::vector<MovieDecoder::Sound> MovieDecoder::takeSound(double until) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<Sound> due;
  while (!sounds_.empty() && sounds_.front().time < until) {
    due.push_back(std::move(sounds_.front()));
    sounds_.pop_front();
  }
  return due;
}

bool MovieDecoder::isOver(double t) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!worker_.joinable()) return true;
  return finished_ && pictures_.empty() && t >= end_;
}
