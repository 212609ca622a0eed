/*
 * Hands every line to the installed sink, or to standard error without one; the mutex stays held
 * during the sink's call, so a sink must not log.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace Platform {
namespace {

std::mutex logMutex;
std::function<void(const std::string&)> logSink;

}  // namespace

void logLine(const std::string& text) {
  std::lock_guard<std::mutex> lock(logMutex);
  if (logSink) {
    logSink(text);
  } else {
    std::fprintf(stderr, "krel2: %s\n", text.c_str());
  }
}

void setLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(logMutex);
  logSink = std::move(sink);
}

}  // namespace Platform
