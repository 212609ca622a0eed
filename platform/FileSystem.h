#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Plain file-system access for the engine and the platform stand-ins (paths are UTF-8).
namespace Platform {

// nullopt when the path holds no regular file that can be read; error, when given, then says why.
// At most limit bytes, the file's start, are read.
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr,
                                    std::size_t limit = std::numeric_limits<std::size_t>::max());
// Writes a temporary file beside the target ("<path>.tmp-<pid>-<n>"), flushes it to disk and
// renames it over the target, so a crash at any point leaves either the old or the new content,
// never a mix. The file gets the given permission bits (less the umask) from its first byte on.
// On failure error, when given, says why.
bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t length, unsigned permissions = 0644,
                         std::string* error = nullptr);
inline bool writeFileAtomically(const std::string& path, const std::string& bytes, unsigned permissions = 0644,
                                std::string* error = nullptr) {
  return writeFileAtomically(path, bytes.data(), bytes.size(), permissions, error);
}
// Removes the temporary files of writeFileAtomically for path that writers which no longer run
// left behind (killed between their write and their rename); those of running writers stay.
void removeAbandonedTemporaries(const std::string& path);
// Moves an unreadable file out of the way under the first free "<path>.corrupt-N" name, so that
// nothing is lost; returns that name, or "" when it could not be moved.
std::string moveAside(const std::string& path);
// Copies the file, as it is before a repair, to the first free "<path>.corrupt-N" name; returns
// that name, or "" when it could not be copied.
std::string copyAside(const std::string& path);
bool pathExists(const std::string& path);
// A regular file (not a directory or a device) is at the path.
bool isRegularFile(const std::string& path);
// Creates the directory and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);
std::vector<std::string> listDirectoryNames(const std::string& directory);
// Removes a file or a whole directory tree.
bool removePath(const std::string& path);
std::string joinPath(const std::string& directory, const std::string& name);

// Tests stop a writer between its temporary write and the rename through this hook, which is
// given the target's path.
extern std::function<void(const std::string& path)> beforeAtomicRenameHook;

}  // namespace Platform
