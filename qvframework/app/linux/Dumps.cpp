/*
 * Writes a run's saved state as plain text, one record a line: the preferences and the scheduled
 * local notifications. Preferences come from the platform store and an optional cache; entries of
 * both become the same kind and value pairs and meet in one map before anything is printed.
 * Strings go out JSON-quoted, and both printers flush the stream when done.
 */
#include "qvframework/app/linux/Dumps.h"

#include <json/json.h>

#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/LocalNotifications.h"
#include "platform/UserDefaults.h"
#include "qvframework/app/linux/CommandLine.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

namespace QvF {
namespace Linux {
namespace {

// The shortest text that reads back as the same value.
template <class Real>
std::string realText(Real value) {
  // Spelled out here so that a NaN prints the same whatever its sign bit.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  // Without a precision to_chars picks the shortest form, so 0.1f gives "0.1". It writes no
  // terminating zero, hence the end pointer below.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// JSON escaping turns a line break inside the text into \n, which keeps each record on one line.
std::string quoted(const std::string& text) { return Json::valueToQuotedString(text.c_str()); }

using Line = std::pair<const char*, std::string>;  // kind, value

Line storedLine(const Platform::UserDefaults& store, const std::string& key) {
  using Type = Platform::UserDefaults::Type;
  // A key without a type is read as an int32.
  switch (store.typeOf(key).value_or(Type::Int32)) {
    case Type::Int32: return {"int32", std::to_string(store.getInt32(key))};
    case Type::Int64: return {"int64", std::to_string(store.getInt64(key))};
    case Type::Float: return {"float", realText(store.getFloat(key))};
    case Type::Double: return {"double", realText(store.getDouble(key))};
    case Type::Bool: return {"bool", store.getBool(key) ? "true" : "false"};
    case Type::String: return {"string", quoted(store.getString(key).value_or(""))};
  }
  return {"int32", "0"};
}

Line cachedLine(const Preferences::EntryView& entry) {
  switch (entry.kind) {
    case Preferences::kInt: return {"int32", std::to_string(entry.integer)};
    case Preferences::kInt64: return {"int64", std::to_string(entry.integer)};
    // Narrowed first, or the digits of the wider type would show: 0.1f would print as
    // 0.10000000149011612.
    case Preferences::kFloat: return {"float", realText(static_cast<float>(entry.real))};
    case Preferences::kDouble: return {"double", realText(entry.real)};
    case Preferences::kBool: return {"bool", entry.integer != 0 ? "true" : "false"};
    case Preferences::kString: return {"string", quoted(entry.text ? entry.text->toStdString() : "")};
  }
  return {"int32", "0"};
}


}  // namespace

void printPreferences(std::FILE* out, Preferences* cache) {
  std::map<std::string, Line> lines;
  const Platform::UserDefaults& store = Platform::UserDefaults::standard();
  // The store must be read first: the cache's entries then replace lines of the same key, so a key
  // held by both prints once.
  for (const std::string& key : store.keys()) lines[key] = storedLine(store, key);
  if (cache) {
    cache->forEachEntry(
        [&lines](const Preferences::EntryView& entry) { lines[entry.key->toStdString()] = cachedLine(entry); });
  }
  for (const auto& [key, line] : lines) std::fprintf(out, "%s %s %s\n", key.c_str(), line.first, line.second.c_str());
  std::fflush(out);
}

void printNotificationSchedule(std::FILE* out) {
  Platform::LocalNotificationCenter& center = Platform::LocalNotificationCenter::standard();
  std::fprintf(out, "badge %d\n", center.badgeNumber());
  for (const Platform::LocalNotification& notification : center.scheduled()) {
    std::string kinds;
    // Joins the keys with commas, as in "a,b"; an empty user info leaves the kind blank.
    for (const auto& entry : notification.userInfo) kinds += (kinds.empty() ? "" : ",") + entry.first;
    std::fprintf(out, "%s kind %s badge %d %s\n", formatIsoTime(notification.fireDate).c_str(), kinds.c_str(),
                 notification.badgeNumber, quoted(notification.alertBody).c_str());
  }
  std::fflush(out);
}

}  // namespace Linux
}  // namespace QvF
