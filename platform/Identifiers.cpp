/*
 * Keeps one identifier in a file and another in memory, both behind a single mutex, and answers
 * hardware address queries with a constant. The vendor file is read again on every request, so
 * nothing of it is cached.
 */
#include "platform/Identifiers.h"

#include <cctype>
#include <mutex>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"

namespace Platform {
namespace {

std::mutex identifiersMutex;
// Lives in memory only: absent at start and gone when the process ends.
std::optional<std::string> advertising;

// 36 characters: hexadecimal digits with hyphens at 8, 13, 18 and 23.
bool isIdentifier(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::string vendorIdentifier(const std::function<std::string()>& newIdentifier) {
  // Held across read, creation and write, so two threads asking first get the same identifier.
  // newIdentifier runs under it and must not call the locked functions here, as std::mutex is not
  // recursive.
  std::lock_guard<std::mutex> lock(identifiersMutex);
  const SavedFile file(joinPath(dataDirectory(), "vendor-identifier"), "vendor identifier", 0644,
                       "the identifier for the vendor is empty");
  // Kept text of another form is replaced by a new identifier; a trailing newline (37 characters)
  // is enough for that.
  if (const SavedFile::Contents kept = file.read(); isIdentifier(kept.bytes)) return kept.bytes;
  const std::string made = newIdentifier();
  return file.write(made) ? made : std::string();
}

std::optional<std::string> advertisingIdentifier() {
  std::lock_guard<std::mutex> lock(identifiersMutex);
  return advertising;
}

void setAdvertisingIdentifier(const std::optional<std::string>& identifier) {
  std::lock_guard<std::mutex> lock(identifiersMutex);
  advertising = identifier;
}

std::optional<std::array<uint8_t, 6>> hardwareAddress(const std::string& interfaceName) {
  if (interfaceName != "en0") return std::nullopt;
  return std::array<uint8_t, 6>{0x02, 0, 0, 0, 0, 0};
}

}  // namespace Platform
