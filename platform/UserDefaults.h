#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/SavedFile.h"

// Our stand-in for the platform's user-defaults store: typed values under string keys, kept in
// one JSON file. Every type round-trips exactly (64-bit integers, floats, doubles, any Unicode).
// A file that cannot be read as a store is moved aside, never deleted, and the store starts empty;
// one whose malformed entries are dropped is copied aside first (SavedFile.h).
namespace Platform {

class UserDefaults {
 public:
  enum class Type { Int32, Int64, Float, Double, Bool, String };

  // The game's store, "preferences.json" in the data directory.
  static UserDefaults& standard();
  // Forgets the standard store so that the next standard() reads it again (tests, data-dir changes).
  static void resetStandard();

  explicit UserDefaults(std::string path);

  void setInt32(const std::string& key, int32_t value);
  void setInt64(const std::string& key, int64_t value);
  void setFloat(const std::string& key, float value);
  void setDouble(const std::string& key, double value);
  void setBool(const std::string& key, bool value);
  void setString(const std::string& key, const std::string& value);
  void remove(const std::string& key);
  void removeAll();

  // Absent keys read as 0, 0.0 and false; a value stored with another type is converted.
  int32_t getInt32(const std::string& key) const;
  int64_t getInt64(const std::string& key) const;
  float getFloat(const std::string& key) const;
  double getDouble(const std::string& key) const;
  bool getBool(const std::string& key) const;
  std::optional<std::string> getString(const std::string& key) const;
  bool contains(const std::string& key) const;
  std::optional<Type> typeOf(const std::string& key) const;
  std::vector<std::string> keys() const;

  // Writes the store to its file atomically; false when the write failed (said once, see
  // SavedFile.h). The values stay, so the next synchronize writes them again.
  bool synchronize();
  const std::string& path() const { return path_; }
  // Copies the file as it is before a repair; the copy's path, or "".
  std::string keepCopy() const { return file_.keepCopy(); }

 private:
  struct Value {
    Type type = Type::Int32;
    int64_t integer = 0;  // Int32, Int64, Bool
    double real = 0.0;    // Float, Double
    std::string text;     // String
  };

  void load();
  void set(const std::string& key, Value value);
  const Value* find(const std::string& key) const;
  std::string serialize() const;

  std::string path_;
  SavedFile file_;
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
};

}  // namespace Platform
