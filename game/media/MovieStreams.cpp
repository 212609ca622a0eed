#include "game/media/MovieStreams.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

OpenMovieStreamsFunction loadMovieModule(const std::string& path, std::string* error) {
  // Loaded once a path and kept for the process: its code runs on the decoders' threads.
  static std::mutex lock;
  static std::map<std::string, OpenMovieStreamsFunction> loaded;
  std::lock_guard<std::mutex> hold(lock);
  const auto known = loaded.find(path);
  if (known != loaded.end()) return known->second;
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* reason = ::dlerror();
    *error = "the movie module cannot be loaded: " + std::string(reason ? reason : path);
    return nullptr;
  }
  auto entry = reinterpret_cast<OpenMovieStreamsFunction>(::dlsym(module, kOpenMovieStreamsSymbol));
  if (!entry) {
    *error = "the movie module " + path + " has no " + kOpenMovieStreamsSymbol;
    ::dlclose(module);
    return nullptr;
  }
  loaded[path] = entry;
  return entry;
}

std::unique_ptr<MovieStreams> openMovieStreams(const std::string& path, std::string* error) {
  std::string module = Platform::joinPath(Platform::executableDirectory(), kMovieModuleName);
#ifdef KREL2_MOVIE_MODULE
  // Programs outside the build's top folder (the tests) find it where the build put it.
  if (!Platform::isRegularFile(module)) module = KREL2_MOVIE_MODULE;
#endif
  const OpenMovieStreamsFunction open = loadMovieModule(module, error);
  return std::unique_ptr<MovieStreams>(open ? open(path.c_str(), error) : nullptr);
}
