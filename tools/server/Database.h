#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

// A thin handle on one SQLite database: statements with positional text/integer parameters,
// rows read back as text. Errors throw, so a handler answers 500 instead of going on half-done.
class Database {
 public:
  using Row = std::vector<std::string>;
  struct Value {
    Value(int64_t number) : isNumber(true), number(number) {}  // NOLINT: parameters read naturally
    Value(std::string text) : text(std::move(text)) {}          // NOLINT
    Value(const char* text) : text(text) {}                     // NOLINT
    bool isNumber = false;
    int64_t number = 0;
    std::string text;
  };

  // An empty path opens a database in memory.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  std::vector<Row> query(const std::string& sql, const std::vector<Value>& parameters = {});
  void run(const std::string& sql, const std::vector<Value>& parameters = {}) { query(sql, parameters); }
  int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

 private:
  sqlite3* db_ = nullptr;
};
