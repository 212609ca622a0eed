#include "platform/Pasteboards.h"

#include <json/json.h>

#include <sstream>

#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace Platform {
namespace Pasteboards {
namespace {

// Any name maps to one plain file name: bytes other than letters, digits, '_', '-' and inner
// dots are written as %XX.
std::string fileOf(const std::string& name) {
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

bool write(const std::string& path, const std::optional<std::string>& text) {
  Json::Value root(Json::objectValue);
  if (text) root["string"] = *text;
  return writeFileAtomically(path, Json::writeString(Json::StreamWriterBuilder(), root) + "\n");
}

}  // namespace

bool exists(const std::string& name) { return pathExists(fileOf(name)); }

bool create(const std::string& name) {
  const std::string path = fileOf(name);
  return pathExists(path) || write(path, std::nullopt);
}

std::optional<std::string> string(const std::string& name) {
  const std::string path = fileOf(name);
  const std::optional<std::string> text = readFile(path);
  if (!text) return std::nullopt;
  Json::Value root;
  std::istringstream stream(*text);
  std::string errors;
  if (!Json::parseFromStream(Json::CharReaderBuilder(), stream, &root, &errors) || !root.isObject()) {
    logLine("pasteboard " + path + " is unreadable; it holds no string");
    return std::nullopt;
  }
  const Json::Value& value = root["string"];
  return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

bool setString(const std::string& name, const std::string& text) { return write(fileOf(name), text); }

}  // namespace Pasteboards
}  // namespace Platform
