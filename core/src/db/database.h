// A thin owner of one in-memory SQLite database and its prepared statements.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kwintar::db {

struct PortfolioRows;  // db/portfolio_rows.h

// One prepared statement. Every failure throws SqliteError with SQLite's message.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1, as in SQLite.
  void bindNull(int index);
  void bindText(int index, std::string_view value);
  void bindInt(int index, std::int64_t value);
  void bindReal(int index, double value);

  // Advances to the next row: true when a row is ready, false when the statement is done.
  bool step();
  void reset();

  // Columns are numbered from 0, as in SQLite.
  int columnCount() const;
  bool isNull(int column) const;
  // SQLite's storage class of the value: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, ...
  int columnType(int column) const;
  std::int64_t columnInt(int column) const;
  double columnReal(int column) const;
  std::string columnText(int column) const;

 private:
  [[noreturn]] void fail() const;
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  // Opens an in-memory database holding a copy of the image; no bytes give an empty database.
  // The image is not checked here: a damaged one fails at its first statement.
  static Database open(std::span<const std::uint8_t> image);

  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs one or more SQL statements that take no parameters.
  void exec(std::string_view sql);
  Statement prepare(std::string_view sql);
  // The database image; an empty database gives no bytes.
  std::vector<std::uint8_t> serialize();

  // The names of a table's columns in physical order (PRAGMA table_info); none when it is missing.
  std::vector<std::string> columnNames(std::string_view table);
  // SELECT COUNT(*) of a table whose name comes from code.
  std::int64_t countRows(std::string_view table);

  sqlite3* handle() const { return db_; }

  // The portfolio rows last read (see readPortfolioRows), while the database is as it was then:
  // no row changed since, no raw SQL ran (transactions, migrations) and no write was reported.
  std::shared_ptr<const PortfolioRows> cachedPortfolioRows() const;
  void cachePortfolioRows(std::shared_ptr<const PortfolioRows> rows);
  // A write command ran (whether or not it changed anything): cached rows are dropped.
  void noteWrite();

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  [[noreturn]] void fail() const;
  // Changes with every changed row and every reported write.
  struct Stamp {
    std::int64_t changes = 0;
    std::uint64_t writes = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stamp() const;

  sqlite3* db_ = nullptr;
  std::uint64_t writes_ = 0;
  std::shared_ptr<const PortfolioRows> portfolioRows_;
  Stamp portfolioRowsStamp_;
};

}  // namespace kwintar::db
