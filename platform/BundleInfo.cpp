/*
 * Holds the bundle's values in a table that starts with built-in defaults and can be changed while
 * running; one mutex guards reads and writes.
 */
#include "platform/BundleInfo.h"

#include <map>
#include <mutex>

namespace Platform {
namespace {

std::mutex infoMutex;

std::map<std::string, std::string>& values() {
  static std::map<std::string, std::string> table = {
      {kBundleShortVersionKey, "1.0.0"},
      {kBundleVersionKey, "100"},
      {kBundleIdentifierKey, "com.qvstudio.krel2"},
  };
  return table;
}

}  // namespace

std::string bundleInfoValue(const std::string& key) {
  std::lock_guard<std::mutex> lock(infoMutex);
  const auto it = values().find(key);
  // Returned as a copy, so a later setBundleInfoValue cannot change it under the caller.
  return it == values().end() ? std::string() : it->second;
}

void setBundleInfoValue(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(infoMutex);
  values()[key] = value;
}

std::string appIdentifierPrefix() { return "Q7K2R3L4S5"; }

}  // namespace Platform
