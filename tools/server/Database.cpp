/*
 * Wraps one SQLite connection that opens with the object and closes with it. Statements are
 * prepared, bound, stepped to the end and finalized within a single call, results come back as
 * text, and failures are thrown as runtime_error.
 */
#include "tools/server/Database.h"

#include <stdexcept>

Database::Database(const std::string& path) {
  if (sqlite3_open(path.empty() ? ":memory:" : path.c_str(), &db_) != SQLITE_OK) {
    // The message is copied before the close, since its memory belongs to the handle.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + reason);
  }
  // Every answered request is on disk before its reply leaves.
  run("PRAGMA journal_mode=WAL");
  run("PRAGMA synchronous=FULL");
}

Database::~Database() { sqlite3_close(db_); }

std::vector<Database::Row> Database::query(const std::string& sql, const std::vector<Value>& parameters) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("sql: ") + sqlite3_errmsg(db_) + " in " + sql);
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const Value& value = parameters[i];
    // SQLite numbers parameters from 1.
    const int index = static_cast<int>(i) + 1;
    if (value.isNumber) {
      sqlite3_bind_int64(statement, index, value.number);
    } else {
      sqlite3_bind_text(statement, index, value.text.c_str(), static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
    }
  }
  std::vector<Row> rows;
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    Row row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      // A NULL column becomes an empty string, so callers cannot tell the two apart.
      row.emplace_back(text ? text : "");
    }
    rows.push_back(std::move(row));
  }
  // Copied before finalizing, and thrown after it, so the statement is released on failure too.
  const std::string error = sqlite3_errmsg(db_);
  sqlite3_finalize(statement);
  if (step != SQLITE_DONE) throw std::runtime_error("sql: " + error + " in " + sql);
  return rows;
}
