#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qvframework/core/QvArray.h"

class QvData;
class QvString;

// File access of the engine. Paths are absolute.

// Reads one entry of a zip archive by its exact (case-sensitive) name into out; out is left
// empty (no bytes, length 0) when the archive or the entry is missing or unreadable.
void readFileFromZip(QvData* out, const QvString* zipPath, const QvString* entryName);
// out receives the whole file; a missing file gives length 0.
void readFileIntoData(QvData* out, const QvString* path);
bool fileExists(const QvString* path);
// Names (not paths) of the directory's entries that start with prefix and end with suffix
// (an empty prefix or suffix does not filter); a missing directory gives an empty array.
QvArray<QvString>* listDirectory(const QvString* directory, const QvString* prefix, const QvString* suffix);
// Off the device there is no backup to exclude from: always succeeds.
bool excludeFromBackup(const QvString* path);
// Writes atomically. With allowBackup false the result is that of excludeFromBackup after a
// successful write; a failed write is always reported as false.
bool writeDataToFile(const QvData* data, const QvString* path, bool allowBackup);
bool removeFile(const QvString* path);

// Writes a zip archive of (entry name, bytes) pairs, deflated; true on success.
bool writeZipArchive(const std::string& zipPath, const std::vector<std::pair<std::string, std::string>>& entries);
