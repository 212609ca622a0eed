#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/media/MovieFrames.h"

// One open movie as the video libraries read it. The libraries live in a module of their own,
// loaded on the first movie: a run that plays none (the tools, most tests) never maps them, and
// they are most of what a start-up costs.
class MovieStreams {
 public:
  virtual ~MovieStreams() = default;
  // Seconds the file says it lasts (0 when it does not say).
  virtual double duration() const = 0;
  // Seconds one picture stays on the screen.
  virtual double frameSeconds() const = 0;
  // Reads and decodes the next packet, handing on each picture and sound it yields; at the end of
  // what can be read, hands on what the decoders still hold and answers false. A picture sink that
  // answers false stops the decoding there (the movie is being closed): false too.
  virtual bool decodeNext(const std::function<bool(MoviePicture&&)>& picture,
                          const std::function<void(MovieSound&&)>& sound) = 0;
  // Makes a read that waits on the network give up; from any thread.
  virtual void interrupt() = 0;
};

// The movie at path (a file or an http address) opened by the module; null with the reason when
// the module cannot be loaded or the file is missing, not a movie or has no picture the libraries
// can decode.
std::unique_ptr<MovieStreams> openMovieStreams(const std::string& path, std::string* error);

// The module's entry, looked up by this name: a new MovieStreams, or null with the reason.
using OpenMovieStreamsFunction = MovieStreams* (*)(const char* path, std::string* error);
constexpr const char* kOpenMovieStreamsSymbol = "krel2_open_movie_streams";
// The module's file name, looked for beside the program, then where the build put it.
constexpr const char* kMovieModuleName = "libkrel2_movie_streams.so";

// Loads the module at path once for the process and answers its entry; null with the reason.
OpenMovieStreamsFunction loadMovieModule(const std::string& path, std::string* error);
