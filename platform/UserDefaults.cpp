/*
 * Keeps typed values in a sorted map, loaded from a JSON file on construction and written back
 * only by synchronize. Setters replace a value together with its type, and getters convert from
 * whatever type is stored. One mutex per store guards the map, and a separate one guards the
 * shared standard store. The private helpers find and serialize take no lock and rely on their
 * callers to hold it.
 */
#include "platform/UserDefaults.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace Platform {
namespace {

constexpr int kFormat = 1;

// These names are written to the file, so changing one makes load drop the entries already saved
// under it.
const char* typeName(UserDefaults::Type type) {
  switch (type) {
    case UserDefaults::Type::Int32: return "int32";
    case UserDefaults::Type::Int64: return "int64";
    case UserDefaults::Type::Float: return "float";
    case UserDefaults::Type::Double: return "double";
    case UserDefaults::Type::Bool: return "bool";
    case UserDefaults::Type::String: return "string";
  }
  return "int32";
}

// Searches through typeName, so both directions agree. A new type must join this list too, or its
// saved entries count as malformed.
std::optional<UserDefaults::Type> typeFromName(const std::string& name) {
  for (auto type : {UserDefaults::Type::Int32, UserDefaults::Type::Int64, UserDefaults::Type::Float,
                    UserDefaults::Type::Double, UserDefaults::Type::Bool, UserDefaults::Type::String}) {
    if (name == typeName(type)) return type;
  }
  return std::nullopt;
}

std::unique_ptr<UserDefaults>& standardSlot() {
  static std::unique_ptr<UserDefaults> slot;
  return slot;
}
std::mutex standardMutex;

}  // namespace

// The reference stays valid until resetStandard destroys the store.
UserDefaults& UserDefaults::standard() {
  std::lock_guard<std::mutex> lock(standardMutex);
  auto& slot = standardSlot();
  if (!slot) slot = std::make_unique<UserDefaults>(joinPath(dataDirectory(), "preferences.json"));
  return *slot;
}

// Values not yet synchronized are lost, since destroying a store does not save it.
void UserDefaults::resetStandard() {
  std::lock_guard<std::mutex> lock(standardMutex);
  standardSlot().reset();
}

// file_ is built from path_, so path_ must stay declared before it in the class. load takes no
// lock because no other thread can know the object yet.
UserDefaults::UserDefaults(std::string path) : path_(std::move(path)), file_(path_, "preferences file") { load(); }

void UserDefaults::load() {
  constexpr const char* kStartsEmpty = "starting from defaults";
  const SavedFile::Contents contents = file_.read();
  if (contents.status == SavedFile::Status::Missing) return;  // first launch
  if (contents.status == SavedFile::Status::Unreadable) return file_.setAside(contents.reason, kStartsEmpty);

  Json::Value root;
  std::string errors;
  if (!parseJson(contents.bytes, root, errors)) return file_.setAside("not valid JSON", kStartsEmpty);
  // The object test comes first because looking up a member by name in a JSON array or number
  // throws.
  if (!root.isObject() || !root["values"].isObject() || !root["format"].isInt() ||
      root["format"].asInt() != kFormat) {
    return file_.setAside("not a preferences store", kStartsEmpty);
  }
  const Json::Value& values = root["values"];
  int skipped = 0;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const Json::Value& entry = *it;
    const auto type = entry.isObject() && entry["type"].isString() ? typeFromName(entry["type"].asString())
                                                                    : std::nullopt;
    const Json::Value& raw = entry.isObject() ? entry["value"] : Json::Value::nullSingleton();
    Value value;
    bool ok = type.has_value();
    if (ok) {
      value.type = *type;
      switch (*type) {
        // The value must fit its declared type: 3000000000 marked int32 is skipped as malformed,
        // while marked int64 it loads.
        case Type::Int32: ok = raw.isInt(); if (ok) value.integer = raw.asInt(); break;
        case Type::Int64: ok = raw.isInt64(); if (ok) value.integer = raw.asInt64(); break;
        case Type::Bool: ok = raw.isBool(); if (ok) value.integer = raw.asBool(); break;
        case Type::Float:
        // isDouble accepts whole numbers as well, so a plain 5 loads as 5.0.
        case Type::Double: ok = raw.isDouble(); if (ok) value.real = raw.asDouble(); break;
        case Type::String: ok = raw.isString(); if (ok) value.text = raw.asString(); break;
      }
    }
    if (ok) {
      values_[it.name()] = value;
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) {
    // The next save drops them from the file: the file as it was stays beside it.
    const std::string copy = file_.keepCopy();
    logLine("preferences file " + path_ + ": ignored " + std::to_string(skipped) + " malformed entr" +
            (skipped == 1 ? "y" : "ies") +
            (copy.empty() ? "; no copy of it could be kept" : "; the file as it was is kept as " + copy));
  }
}

// The caller holds mutex_. Iterating over the map gives the entries in key order.
std::string UserDefaults::serialize() const {
  Json::Value root(Json::objectValue);
  root["format"] = kFormat;
  Json::Value& values = root["values"] = Json::Value(Json::objectValue);
  for (const auto& [key, value] : values_) {
    Json::Value entry(Json::objectValue);
    entry["type"] = typeName(value.type);
    switch (value.type) {
      case Type::Int32: entry["value"] = static_cast<Json::Int>(value.integer); break;
      case Type::Int64: entry["value"] = static_cast<Json::Int64>(value.integer); break;
      case Type::Bool: entry["value"] = value.integer != 0; break;
      case Type::Float:
      case Type::Double: entry["value"] = value.real; break;
      case Type::String: entry["value"] = value.text; break;
    }
    values[key] = entry;
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = " ";
  // Without this NaN would be written as null, which load rejects as a real.
  builder["useSpecialFloats"] = true;
  builder["emitUTF8"] = true;
  // Seventeen significant digits are enough to restore any double exactly.
  builder["precision"] = 17;
  return Json::writeString(builder, root) + "\n";
}

bool UserDefaults::synchronize() {
  std::string text;
  {
    // The lock covers only the building of the text, so getters and setters do not wait for the
    // disk.
    std::lock_guard<std::mutex> lock(mutex_);
    text = serialize();
  }
  return file_.write(text);
}

void UserDefaults::set(const std::string& key, Value value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[key] = std::move(value);
}

void UserDefaults::setInt32(const std::string& key, int32_t v) { set(key, {Type::Int32, v, 0.0, {}}); }
void UserDefaults::setInt64(const std::string& key, int64_t v) { set(key, {Type::Int64, v, 0.0, {}}); }
void UserDefaults::setFloat(const std::string& key, float v) { set(key, {Type::Float, 0, v, {}}); }
void UserDefaults::setDouble(const std::string& key, double v) { set(key, {Type::Double, 0, v, {}}); }
void UserDefaults::setBool(const std::string& key, bool v) { set(key, {Type::Bool, v ? 1 : 0, 0.0, {}}); }
void UserDefaults::setString(const std::string& key, const std::string& v) { set(key, {Type::String, 0, 0.0, v}); }

// Changes memory only; the file keeps the entry until the next synchronize.
void UserDefaults::remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.erase(key);
}

void UserDefaults::removeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.clear();
}

// The caller holds mutex_ and must finish with the pointer before releasing it, as a remove could
// free the value.
const UserDefaults::Value* UserDefaults::find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

namespace {
// Reals outside the integer range saturate rather than being undefined.
int64_t realToInt64(double real) {
  if (!(real == real)) return 0;
  if (real >= 9223372036854775807.0) return INT64_MAX;
  if (real <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(real);
}
}  // namespace

int64_t UserDefaults::getInt64(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* value = find(key);
  if (!value) return 0;
  switch (value->type) {
    case Type::Float:
    case Type::Double: return realToInt64(value->real);
    // Leading digits count and the rest is ignored: "12abc" gives 12, "abc" gives 0. Numbers out
    // of range saturate.
    case Type::String: return std::strtoll(value->text.c_str(), nullptr, 10);
    default: return value->integer;
  }
}

// Keeps the low 32 bits rather than saturating: a stored 4294967298 reads as 2.
int32_t UserDefaults::getInt32(const std::string& key) const {
  const int64_t value = getInt64(key);
  return static_cast<int32_t>(static_cast<uint64_t>(value));
}

double UserDefaults::getDouble(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* value = find(key);
  if (!value) return 0.0;
  switch (value->type) {
    case Type::Float:
    case Type::Double: return value->real;
    case Type::String: return std::strtod(value->text.c_str(), nullptr);
    // Integers beyond 2^53 may be rounded to the nearest double.
    default: return static_cast<double>(value->integer);
  }
}

float UserDefaults::getFloat(const std::string& key) const { return static_cast<float>(getDouble(key)); }

// Text is true for exactly "true" or "YES", or when it starts with a nonzero whole number: "2" is
// true, "TRUE" and "0.5" are false. A stored real 0.5 is true, because other types are compared
// with 0.0.
bool UserDefaults::getBool(const std::string& key) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* value = find(key);
    if (!value) return false;
    if (value->type == Type::String) {
      const std::string& t = value->text;
      return t == "true" || t == "YES" || std::strtoll(t.c_str(), nullptr, 10) != 0;
    }
  }
  // The block above has released mutex_ by now; getDouble locks it again, and a std::mutex must
  // not be locked twice by one thread.
  return getDouble(key) != 0.0;
}

std::optional<std::string> UserDefaults::getString(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* value = find(key);
  if (!value) return std::nullopt;
  switch (value->type) {
    case Type::String: return value->text;
    case Type::Float:
    case Type::Double: {
      std::ostringstream text;
      // The classic locale fixes the decimal point as '.' and adds no digit grouping, whatever the
      // global locale is.
      text.imbue(std::locale::classic());
      text.precision(17);
      text << value->real;
      return text.str();
    }
    // Booleans are stored as integers, so they read as "1" or "0".
    default: return std::to_string(value->integer);
  }
}

bool UserDefaults::contains(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return find(key) != nullptr;
}

std::optional<UserDefaults::Type> UserDefaults::typeOf(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* value = find(key);
  return value ? std::optional<Type>(value->type) : std::nullopt;
}

// Returns a sorted copy, so the caller may change the store while going through it.
std::vector<std::string> UserDefaults::keys() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> names;
  for (const auto& entry : values_) names.push_back(entry.first);
  return names;
}

}  // namespace Platform
