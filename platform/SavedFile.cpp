/*
 * Reads and writes one file of saved state, and tracks across the process which paths failed to
 * save. A write clears leftovers, moves aside anything that is not a regular file, makes the
 * folder and then replaces the file atomically. Its result updates a set of unsaved paths, shared
 * by all instances under one mutex, which also decides when a message is logged.
 */
#include "platform/SavedFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/FileSystem.h"
#include "platform/Log.h"

namespace Platform {
namespace {

std::mutex unsavedMutex;
std::set<std::string>& unsaved() {
  static std::set<std::string> paths;
  return paths;
}

// A bare name such as "a.json" has no parent path, so "." stands for the current folder.
std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

}  // namespace

SavedFile::SavedFile(std::string path, std::string what, unsigned permissions, std::string afterFailure)
    : path_(std::move(path)),
      what_(std::move(what)),
      permissions_(permissions),
      afterFailure_(std::move(afterFailure)) {}

SavedFile::Contents SavedFile::read() const {
  removeAbandonedTemporaries(path_);
  Contents contents;
  std::string error;
  // Existence is checked only after reading fails, to tell a file that is there but unreadable
  // from one that is missing. A missing file leaves the default status and no reason.
  if (std::optional<std::string> bytes = readFile(path_, &error)) {
    contents.status = Status::Read;
    contents.bytes = std::move(*bytes);
  } else if (pathExists(path_)) {
    // A saved file that could not be opened would be replaced by the next save.
    contents.status = Status::Unreadable;
    contents.reason = error;
  }
  return contents;
}

bool SavedFile::write(const std::string& bytes) const {
  removeAbandonedTemporaries(path_);
  // A folder there would fail every save; a pipe or a socket is no saved state either.
  if (pathExists(path_) && !isRegularFile(path_)) setAside("not a regular file", "the new one takes its place");
  std::string error;
  bool written = makeDirectories(folderOf(path_));
  if (!written) error = "its folder " + folderOf(path_) + " cannot be made";
  // Skipped when the folder could not be made, which keeps the folder's error as the reason.
  written = written && writeFileAtomically(path_, bytes, permissions_, &error);
  if (!written) {
    writeFailed(error);
    return false;
  }
  std::lock_guard<std::mutex> lock(unsavedMutex);
  // erase returns 1 only if an earlier write of this path failed, so ordinary saves log nothing.
  if (unsaved().erase(path_) > 0) logLine(what_ + " " + path_ + " is saved again");
  return true;
}

void SavedFile::writeFailed(const std::string& reason) const {
  std::lock_guard<std::mutex> lock(unsavedMutex);
  // insert succeeds only for a path not yet in the set: three failures in a row log one line, and
  // a fourth logs again only if a save succeeded in between.
  if (unsaved().insert(path_).second)
    logLine("could not save the " + what_ + " " + path_ + " (" + reason + "); " + afterFailure_);
}

void SavedFile::setAside(const std::string& reason, const std::string& consequence) const {
  // An empty name means the move failed; the file then stays where it was and the message says so.
  const std::string aside = moveAside(path_);
  logLine(what_ + " " + path_ + " is unreadable (" + reason + "); " +
          (aside.empty() ? std::string("it could not be moved aside") : "kept as " + aside) + ", " + consequence);
}

std::string SavedFile::keepCopy() const { return copyAside(path_); }

std::vector<std::string> unsavedFiles() {
  std::lock_guard<std::mutex> lock(unsavedMutex);
  return {unsaved().begin(), unsaved().end()};
}

void forgetUnsavedFiles() {
  std::lock_guard<std::mutex> lock(unsavedMutex);
  unsaved().clear();
}

bool checkSaveFolder(const std::string& directory, const std::string& what) {
  std::string reason;
  if (!makeDirectories(directory)) {
    // Creating files in a folder takes both write and search permission, so an existing folder is
    // tested for the two together.
    reason = pathExists(directory) ? "it is not a folder" : "it cannot be made";
  } else if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    reason = std::strerror(errno);
  }
  if (reason.empty()) return true;
  logLine("the " + what + " " + directory + " cannot be used (" + reason + "); what the game saves there is lost");
  return false;
}

}  // namespace Platform
