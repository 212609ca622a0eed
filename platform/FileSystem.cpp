/*
 * Wraps POSIX calls and std::filesystem so that failures come back as return values, with an
 * optional error text for reads and atomic writes. Writing goes through a temporary file whose
 * name carries the writer's process id; the clean-up later parses that id to tell abandoned files
 * from those in use. Damaged files are kept under numbered names, either by renaming them or by
 * reading them and writing an atomic copy.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Platform {

std::function<void(const std::string& path)> beforeAtomicRenameHook;

namespace fs = std::filesystem;

namespace {

// Sets error, when given, from errno (or the given code) and returns false.
bool failed(std::string* error, int code = errno) {
  if (error) *error = std::strerror(code);
  return false;
}

}  // namespace

std::optional<std::string> readFile(const std::string& path, std::string* error, std::size_t limit) {
  // Non-blocking, so that a named pipe in place of a file cannot hold the reader before the check
  // below turns it away; reads of a regular file never block whatever the flag.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failed(error);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // If fstat itself failed, info is still all zero, so the text is "not a regular file".
    if (error) *error = S_ISDIR(info.st_mode) ? std::string(std::strerror(EISDIR)) : "not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  // The size is only a hint for the allocation; the loop below reads until end of file or limit,
  // even if the file has grown or shrunk since.
  bytes.reserve(std::min(static_cast<std::size_t>(info.st_size), limit));
  char chunk[65536];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
    if (n > 0) {
      bytes.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      // End of file. An interrupted read (EINTR) matches no branch and simply goes round again.
      break;
    } else if (errno != EINTR) {
      failed(error);
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return bytes;
}

namespace {

// write may take only part of the bytes, so the loop advances by what was accepted until nothing
// is left.
bool writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename lasts through a power loss only once the directory entry is on disk too. Errors are
// ignored here, since the new content is already in place.
void syncDirectoryOf(const std::string& path) {
  const std::string directory = fs::path(path).parent_path().string();
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string temporaryPrefix(const std::string& path) { return path + ".tmp-"; }

}  // namespace

bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t length, unsigned permissions,
                         std::string* error) {
  // Together with the process id this keeps the names of concurrent writers apart, threads of one
  // process included.
  static std::atomic<unsigned> serial{0};
  const std::string temporary =
      temporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                        static_cast<mode_t>(permissions));
  if (fd < 0) return failed(error);
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // incomplete content.
  bool ok = writeAll(fd, static_cast<const char*>(bytes), length) && ::fsync(fd) == 0;
  // Saved at once, because close and unlink may overwrite errno before the error is reported.
  int code = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && beforeAtomicRenameHook) beforeAtomicRenameHook(path);
  // Replaces the target in one step, which works because the temporary lies in the same directory
  // and so on the same file system.
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return failed(error, code);
  }
  syncDirectoryOf(path);
  return true;
}

void removeAbandonedTemporaries(const std::string& path) {
  const fs::path target(path);
  const std::string directory = target.parent_path().empty() ? "." : target.parent_path().string();
  // Built from the bare file name, since the directory listing returns names without their path.
  const std::string prefix = temporaryPrefix(target.filename().string());
  for (const std::string& name : listDirectoryNames(directory)) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<pid>-<n>": the writer's process id tells whether it still runs.
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    // Signal 0 only tests for the process, and EPERM means it exists under another user.
    // "save.tmp-4711-3" is kept while process 4711 lives; a name without a valid number and dash
    // counts as abandoned.
    const bool running = pid > 0 && *end == '-' && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    if (!running) ::unlink(joinPath(directory, name).c_str());
  }
}

std::string moveAside(const std::string& path) {
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = path + ".corrupt-" + std::to_string(n);
    if (pathExists(aside)) continue;
    // Only the first free name is tried: a failed rename gives "" rather than a go at the next
    // number.
    return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
  }
  return "";
}

std::string copyAside(const std::string& path) {
  const std::optional<std::string> bytes = readFile(path);
  if (!bytes) return "";
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = path + ".corrupt-" + std::to_string(n);
    if (pathExists(aside)) continue;
    // Written atomically, so an interrupted copy never appears under the .corrupt name.
    return writeFileAtomically(aside, *bytes) ? aside : std::string();
  }
  return "";
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool makeDirectories(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  // Asks for the result instead of using create_directories' answer, which is false when the
  // directory already existed.
  return fs::is_directory(path, error);
}

std::vector<std::string> listDirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  // An error ends the walk without being reported: a directory that can't be opened gives an empty
  // list. The order of names is unspecified.
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

bool removePath(const std::string& path) {
  std::error_code error;
  // remove_all returns 0 for a missing path, which counts as false here, and the largest integer
  // on failure, hence the second test.
  return fs::remove_all(path, error) > 0 && !error;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace Platform
