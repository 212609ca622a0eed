/*
 * Works out each folder anew on every call, from its override if one is set and otherwise from the
 * environment or the executable's place. One mutex guards all the overrides, and an empty override
 * means the default.
 */
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/FileSystem.h"

namespace Platform {
namespace {

std::mutex pathsMutex;
std::string dataDirectoryOverride;
std::string keychainDirectoryOverride;
std::string pasteboardDirectoryOverride;
std::string storeDirectoryOverride;
std::string bundleDirectoryOverride;

// $XDG_DATA_HOME, else ~/.local/share.
std::string userDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the base directory convention asks, and the HOME
  // default is used.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return joinPath(home && home[0] ? home : "/tmp", ".local/share");
}

// The override, else the named folder of the user's data home; created when missing, and
// given the permission bits when they are not 0.
std::string directoryOf(const std::string& chosen, const char* defaultName, unsigned permissions = 0) {
  std::string directory;
  {
    // The parameter refers to the global override itself, so it must be read under the lock; the
    // copy lets the disk work happen outside it.
    std::lock_guard<std::mutex> lock(pathsMutex);
    directory = chosen.empty() ? joinPath(userDataHome(), defaultName) : chosen;
  }
  // The bits are set on every call, so a folder that already existed, or was chosen by an
  // override, is narrowed as well.
  if (makeDirectories(directory) && permissions) ::chmod(directory.c_str(), static_cast<mode_t>(permissions));
  return directory;
}

}  // namespace

std::string executableDirectory() {
  char buffer[PATH_MAX];
  // readlink() writes no terminator, so the string is built from the returned count.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string dataDirectory() { return directoryOf(dataDirectoryOverride, "krel2"); }

void setDataDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(pathsMutex);
  dataDirectoryOverride = directory;
}

std::string cachesDirectory() {
  // Built on dataDirectory(), so it moves along with a data directory override.
  const std::string directory = joinPath(dataDirectory(), "caches");
  makeDirectories(directory);
  return directory;
}

std::string keychainDirectory() { return directoryOf(keychainDirectoryOverride, "krel2-keychain", 0700); }

void setKeychainDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(pathsMutex);
  keychainDirectoryOverride = directory;
}

std::string pasteboardDirectory() { return directoryOf(pasteboardDirectoryOverride, "krel2-pasteboards"); }

void setPasteboardDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(pathsMutex);
  pasteboardDirectoryOverride = directory;
}

std::string storeDirectory() { return directoryOf(storeDirectoryOverride, "krel2-store", 0700); }

void setStoreDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(pathsMutex);
  storeDirectoryOverride = directory;
}

std::string bundleDirectory() {
  std::lock_guard<std::mutex> lock(pathsMutex);
  // executableDirectory() takes no lock, so it can be called while the mutex is held. Unlike the
  // other folders, this one is not created.
  return bundleDirectoryOverride.empty() ? joinPath(executableDirectory(), "bundle") : bundleDirectoryOverride;
}

void setBundleDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> lock(pathsMutex);
  bundleDirectoryOverride = directory;
}

}  // namespace Platform
