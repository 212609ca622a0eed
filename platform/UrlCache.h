#pragma once

#include <cstdint>
#include <string>

// The process's shared cache of address answers, as the platform keeps one for every request
// the application makes. The HTTP loaders consult it; capacities of 0 mean nothing is cached.
namespace Platform {

struct UrlCacheSettings {
  int64_t memoryCapacity = 512 * 1024;       // bytes
  int64_t diskCapacity = 10 * 1024 * 1024;   // bytes
  std::string diskPath;                       // inside the caches directory
};

const UrlCacheSettings& sharedUrlCache();
void setSharedUrlCache(const UrlCacheSettings& settings);

}  // namespace Platform
