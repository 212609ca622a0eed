/*
 * Keeps the pasteboards purely on disk: each call maps the name to a path and works on the file
 * afresh, so another process's change shows at the next call. A file that cannot be used is set
 * aside on reading, and the pasteboard then counts as missing.
 */
#include "platform/Pasteboards.h"

#include <json/json.h>

#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"

namespace Platform {
namespace Pasteboards {
namespace {

// Any name maps to one plain file name: bytes other than letters, digits, '_', '-' and inner
// dots are written as %XX.
std::string pathOf(const std::string& name) {
  // '%' is itself escaped, so two names never share a file: "a/b" becomes "a%2Fb", and a leading
  // dot turns ".x" into "%2Ex", which is not hidden.
  static const char* hex = "0123456789ABCDEF";
  std::string file;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || (c == '.' && i > 0);
    if (plain) {
      file += static_cast<char>(c);
    } else {
      file += '%';
      file += hex[c >> 4];
      file += hex[c & 15];
    }
  }
  return joinPath(pasteboardDirectory(), file + ".pasteboard");
}

SavedFile fileOf(const std::string& name) { return SavedFile(pathOf(name), "pasteboard"); }

bool write(const SavedFile& file, const std::optional<std::string>& text) {
  Json::Value root(Json::objectValue);
  // Leaving the member out marks a pasteboard that exists without a string, which differs from one
  // holding an empty string.
  if (text) root["string"] = *text;
  return file.write(Json::writeString(Json::StreamWriterBuilder(), root) + "\n");
}

}  // namespace

bool exists(const std::string& name) { return pathExists(pathOf(name)); }

bool create(const std::string& name) {
  const SavedFile file = fileOf(name);
  // The existence test comes first because writing would erase the string already there.
  return pathExists(file.path()) || write(file, std::nullopt);
}

std::optional<std::string> string(const std::string& name) {
  const SavedFile file = fileOf(name);
  const SavedFile::Contents contents = file.read();
  if (contents.status == SavedFile::Status::Missing) return std::nullopt;
  constexpr const char* kEmpty = "it holds no string";
  if (contents.status == SavedFile::Status::Unreadable) {
    file.setAside(contents.reason, kEmpty);
    return std::nullopt;
  }
  Json::Value root;
  std::string errors;
  if (!parseJson(contents.bytes, root, errors) || !root.isObject()) {
    file.setAside("not a pasteboard", kEmpty);
    return std::nullopt;
  }
  // A missing member reads as JSON null, so a pasteboard fresh from create() gives nullopt here.
  const Json::Value& value = root["string"];
  return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

bool setString(const std::string& name, const std::string& text) { return write(fileOf(name), text); }

}  // namespace Pasteboards
}  // namespace Platform
