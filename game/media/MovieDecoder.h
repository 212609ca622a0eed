#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/media/MovieFrames.h"

class MovieStreams;

// Decodes a movie file on a worker thread: its picture to RGBA rows, its sound to 16-bit
// interleaved samples (mono or stereo, at the file's rate). The main thread takes what is due at
// the movie's time and waits for the worker when the picture due is not decoded yet, so a run on
// a fixed step shows the same frames every time. Never touches GL.
class MovieDecoder {
 public:
  using Picture = MoviePicture;
  using Sound = MovieSound;

  MovieDecoder();
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Opens the file (or an http address) and starts the worker. False with the reason when it is
  // missing, not a movie or has no picture the libraries can decode, or the movie module cannot
  // be loaded.
  bool open(const std::string& path, std::string* error);

  // The latest picture due at movie time t, when one newer than the last taken is.
  bool takePicture(double t, Picture* out);
  // The sound decoded so far that starts before `until`.
  std::vector<Sound> takeSound(double until);
  // Whether the movie is over at time t: the worker has finished and the last picture's time
  // has passed. A file that breaks off mid-way ends where its readable part does.
  bool isOver(double t);
  // Seconds the file says it lasts (0 when it does not say).
  double duration() const { return duration_; }

 private:
  void run();
  void stopWorker();

  std::unique_ptr<MovieStreams> streams_;
  double duration_ = 0;
  std::thread worker_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Picture> pictures_;
  std::deque<Sound> sounds_;
  bool finished_ = false;  // the worker decoded all it could
  bool stop_ = false;
  double end_ = 0;  // after the last picture decoded
};
