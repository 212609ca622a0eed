#include "platform/Paths.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/FileSystem.h"

namespace Platform {
namespace {

std::mutex pathsMutex;
std::string dataDirectoryOverride;
std::string bundleDirectoryOverride;

std::string defaultDataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return joinPath(xdg, "krel2");
  const char* home = std::getenv("HOME");
  return joinPath(joinPath(home && home[0] ? home : "/tmp", ".local/share"), "krel2");
}

std::string executableDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string dataDirectory() {
  std::string directory;
  {
    std::lock_guard<std::mutex> lock(pathsMutex);
    directory = dataDirectoryOverride.empty() ? defaultDataDirectory() : dataDirectoryOverride;
  }
  makeDirectories(directory);
  return directory;
}

void setDataDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(pathsMutex);
  dataDirectoryOverride = directory;
}

std::string cachesDirectory() {
  const std::string directory = joinPath(dataDirectory(), "caches");
  makeDirectories(directory);
  return directory;
}

std::string bundleDirectory() {
  std::lock_guard<std::mutex> lock(pathsMutex);
  return bundleDirectoryOverride.empty() ? joinPath(executableDirectory(), "bundle") : bundleDirectoryOverride;
}

void setBundleDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(pathsMutex);
  bundleDirectoryOverride = directory;
}

}  // namespace Platform
