/*
 * Turns a bare file name into a path in the caches directory.
 */
#include "qvframework/resources/CachesPath.h"

#include <string>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/QvString.h"

QvString* cachesPathForName(const QvString* name) {
  if (!name) return nullptr;
  const std::string plain = name->toStdString();
  // The length 2 keeps the zero in the search set; a plain literal ends there.
  if (plain.empty() || plain == "." || plain == ".." || plain.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    return nullptr;
  }
  return QvString::createWithStdString(Platform::joinPath(Platform::cachesDirectory(), plain));
}
