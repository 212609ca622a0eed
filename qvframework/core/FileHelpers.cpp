/*
 * Moves whole files between memory and the disk or a zip archive, with thin wrappers over the
 * platform's path calls. The readers hand a new[] buffer to the QvData through adoptBytes, and
 * null with length 0 stands for failure, so the caller's object is replaced on every outcome.
 * Lengths are int32_t, which caps a read at 2147483647 bytes. The writers report success as a bool
 * instead.
 */
#include "qvframework/core/FileHelpers.h"

#include <unzip.h>
#include <zip.h>

#include <cstring>
#include <limits>

#include "platform/FileSystem.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"

void readFileFromZip(QvData* out, const QvString* zipPath, const QvString* entryName) {
  // Cleared first, so every early exit below leaves out empty; only a completely read entry
  // replaces this.
  out->adoptBytes(nullptr, 0);
  unzFile archive = unzOpen64(zipPath->toStdString().c_str());
  if (!archive) return;
  if (unzLocateFile(archive, entryName->toStdString().c_str(), 1) == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) &&
        unzOpenCurrentFile(archive) == UNZ_OK) {
      const auto size = static_cast<int32_t>(info.uncompressed_size);
      // At least one byte is allocated, so an empty entry still hands over a real pointer with
      // length 0, while a missing one gives null.
      auto* bytes = new uint8_t[static_cast<std::size_t>(size > 0 ? size : 1)];
      int32_t total = 0;
      while (total < size) {
        // One call may deliver fewer bytes than asked for, so the loop goes on with the rest; 0
        // means the data ended early, a negative value is an error.
        const int n = unzReadCurrentFile(archive, bytes + total, static_cast<unsigned>(size - total));
        if (n <= 0) break;
        total += n;
      }
      // A damaged entry (short read or bad CRC) is treated as missing rather than half-read.
      const bool complete = total == size && unzCloseCurrentFile(archive) == UNZ_OK;
      if (complete) {
        out->adoptBytes(bytes, size);
      } else {
        delete[] bytes;
      }
    }
  }
  // After a short read the && above has skipped closing the entry; unzClose closes an entry that
  // is still open.
  unzClose(archive);
}

void readFileIntoData(QvData* out, const QvString* path) {
  const auto bytes = Platform::readFile(path->toStdString());
  // A file too long for an int32_t length ends like a missing one, since the casts below could not
  // hold its size.
  if (!bytes || bytes->size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    out->adoptBytes(nullptr, 0);
    return;
  }
  auto* copy = new uint8_t[bytes->size() ? bytes->size() : 1];
  std::memcpy(copy, bytes->data(), bytes->size());
  out->adoptBytes(copy, static_cast<int32_t>(bytes->size()));
}

bool fileExists(const QvString* path) { return Platform::pathExists(path->toStdString()); }

QvArray<QvString>* listDirectory(const QvString* directory, const QvString* prefix, const QvString* suffix) {
  auto* names = QvArray<QvString>::create();
  for (const auto& name : Platform::listDirectoryNames(directory->toStdString())) {
    QvString* entry = QvString::createWithStdString(name);
    if ((prefix->length() == 0 || entry->hasPrefix(prefix)) && (suffix->length() == 0 || entry->hasSuffix(suffix))) {
      names->addObject(entry);
    }
  }
  return names;
}

bool excludeFromBackup(const QvString*) { return true; }

bool writeDataToFile(const QvData* data, const QvString* path, bool allowBackup) {
  const bool written =
      Platform::writeFileAtomically(path->toStdString(), data->bytes(), static_cast<std::size_t>(data->length()));
  if (!written) return false;
  return allowBackup ? true : excludeFromBackup(path);
}

bool removeFile(const QvString* path) { return Platform::removePath(path->toStdString()); }

bool writeZipArchive(const std::string& zipPath, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile archive = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
  if (!archive) return false;
  bool ok = true;
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    ok = zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, bytes.size() >= 0xFFFFFFFFu) == ZIP_OK &&
         zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
         zipCloseFileInZip(archive) == ZIP_OK;
    if (!ok) break;
  }
  // zipClose stands left of the && so that it also runs after a failed entry and frees the handle.
  // On failure a partial archive may remain at zipPath, as nothing here deletes it.
  return zipClose(archive, nullptr) == ZIP_OK && ok;
}
