#pragma once

#include <string>
#include <vector>

// One file of saved state: the preferences, the notification schedule, the keychain's items, a
// pasteboard. Every store goes through this, so that all of them behave alike:
// - writes are atomic (FileSystem.h: writeFileAtomically), and the temporary files of writers
//   killed before their rename are removed when the file is next read or written;
// - a file that cannot be read as its store is kept aside under a free name, never deleted;
// - a write that fails is said once on standard error with the path and the reason; the store
//   keeps its state and writes it again at its next save. Until one succeeds the process holds
//   unsaved state (unsavedFiles), which the program turns into a failing exit code.
namespace Platform {

class SavedFile {
 public:
  // what: the store's name in messages, "preferences file", "keychain", ...; afterFailure: what
  // a failed write means for the player.
  SavedFile(std::string path, std::string what, unsigned permissions = 0644,
            std::string afterFailure = "the game keeps it and tries again at the next save");

  enum class Status { Read, Missing, Unreadable };
  struct Contents {
    Status status = Status::Missing;
    std::string bytes;   // Read
    std::string reason;  // Unreadable
  };
  // Missing also when the folder is missing or is not a folder: there is nothing to keep.
  Contents read() const;
  // Creates the folder when needed; anything but a regular file in the way is set aside. On failure says so (once until a write succeeds again).
  bool write(const std::string& bytes) const;
  // A write that failed before it began (the store's folder or lock could not be had).
  void writeFailed(const std::string& reason) const;
  // Moves the unreadable file out of the way and says so, with what the store does instead.
  void setAside(const std::string& reason, const std::string& consequence) const;
  // Keeps a copy of the file as it is before a repair; the copy's path, or "".
  std::string keepCopy() const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string what_;
  unsigned permissions_;
  std::string afterFailure_;
};

// The files whose latest write failed, none of them written since.
std::vector<std::string> unsavedFiles();
// Forgets them (tests start each case afresh).
void forgetUnsavedFiles();
// Says, once, that a folder for saved state cannot be used and why; false then.
bool checkSaveFolder(const std::string& directory, const std::string& what);

}  // namespace Platform
