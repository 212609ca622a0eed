/*
 * Holds one process-wide set of cache settings, created with its defaults at first use and
 * replaced whole by the setter, under one mutex.
 */
#include "platform/UrlCache.h"

#include <mutex>

namespace Platform {
namespace {

std::mutex cacheMutex;

UrlCacheSettings& shared() {
  static UrlCacheSettings settings;
  return settings;
}

}  // namespace

const UrlCacheSettings& sharedUrlCache() {
  std::lock_guard<std::mutex> lock(cacheMutex);
  return shared();
}

void setSharedUrlCache(const UrlCacheSettings& settings) {
  std::lock_guard<std::mutex> lock(cacheMutex);
  shared() = settings;
}

}  // namespace Platform
