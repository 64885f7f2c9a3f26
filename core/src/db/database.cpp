// SQLite wrapper: opening from an image, statements, serialising.
#include "db/database.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

#include "db/errors.h"

namespace kwintar::db {

namespace {

// Wraps SQLite's C handles in move-only owners: a Database opens an in-memory connection from
// image bytes, hands out Statements that borrow that connection, and serialises it back to bytes.
// The helper here reads the connection's latest error, so it has to run before another call on the
// same connection replaces that error. The Database also keeps one set of portfolio rows, stamped
// with SQLite's change counter and a local write counter, and returns it only while both still
// match.
[[noreturn]] void throwFrom(sqlite3* db) {
  throw SqliteError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The length is passed explicitly, so the view needs no terminating NUL. The null tail pointer
  // means that only the first statement in the text is compiled. On failure stmt_ stays null, so
  // throwing from the constructor leaves nothing to finalize.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    throwFrom(db);
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The source is left with a null handle, which sqlite3_finalize ignores, so the statement is
// finalized once.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

void Statement::fail() const { throwFrom(db_); }

void Statement::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail();
}

void Statement::bindText(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may go away
  // before step(). A view whose data pointer is null binds SQL NULL, not empty text.
  if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8) != SQLITE_OK) {
    fail();
  }
}

void Statement::bindInt(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail();
}

void Statement::bindReal(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail();
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Reset so that the statement's error becomes the connection's error message.
  sqlite3_reset(stmt_);
  fail();
}

// sqlite3_reset keeps the bound values, so they are cleared separately: after this, a parameter
// that is not bound again reads as NULL. The result of sqlite3_reset only repeats the last step's
// error, which step() has already thrown.
void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int Statement::columnType(int column) const { return sqlite3_column_type(stmt_, column); }

std::int64_t Statement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::columnReal(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::columnText(int column) const {
  // The text is fetched before its size because fetching may convert the value, and the byte count
  // must describe the converted text. NULL comes back as an empty string; callers that care must
  // ask isNull first.
  const auto* text = sqlite3_column_text(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
              : std::string();
}

Database Database::open(std::span<const std::uint8_t> image) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Ownership is taken before the result is checked, because a failed open can still return a
  // handle that must be closed.
  Database db(raw);
  if (rc != SQLITE_OK) {
    // Without a handle there is no connection to ask for a message, so the code's general text is
    // used.
    if (!raw) throw SqliteError(rc, sqlite3_errstr(rc));
    db.fail();
  }
  if (!image.empty()) {
    // SQLite takes ownership of the copy and may grow it; it frees it on close.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!copy) throw SqliteError(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
    std::memcpy(copy, image.data(), image.size());
    // The data size and the buffer size are equal, so growth needs a reallocation, which
    // RESIZEABLE permits. With FREEONCLOSE SQLite frees the buffer even when this call fails, so
    // it must not be freed here.
    if (sqlite3_deserialize(raw, "main", copy, static_cast<sqlite3_int64>(image.size()),
                            static_cast<sqlite3_int64>(image.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK) {
      db.fail();
    }
  }
  return db;
}

// A moved-from object holds null, which is ignored here. With statements still open,
// sqlite3_close_v2 puts off the real close until the last one is finalized.
Database::~Database() { sqlite3_close_v2(db_); }

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      writes_(other.writes_),
      portfolioRows_(std::move(other.portfolioRows_)),
      portfolioRowsStamp_(other.portfolioRowsStamp_) {}

Database& Database::operator=(Database&& other) noexcept {
  // Without this check, a self-move would close the connection that is meant to be kept.
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    writes_ = other.writes_;
    portfolioRows_ = std::move(other.portfolioRows_);
    portfolioRowsStamp_ = other.portfolioRowsStamp_;
  }
  return *this;
}

Database::Stamp Database::stamp() const {
  // Counts every row inserted, updated or deleted on this connection, by triggers too.
  return {sqlite3_total_changes64(db_), writes_};
}

std::shared_ptr<const PortfolioRows> Database::cachedPortfolioRows() const {
  // The caller shares ownership, so rows it already holds stay alive after the cache is dropped.
  if (portfolioRows_ && portfolioRowsStamp_ == stamp()) return portfolioRows_;
  return nullptr;
}

void Database::cachePortfolioRows(std::shared_ptr<const PortfolioRows> rows) {
  portfolioRows_ = std::move(rows);
  portfolioRowsStamp_ = stamp();
}

void Database::noteWrite() {
  ++writes_;
  portfolioRows_.reset();
}

void Database::fail() const { throwFrom(db_); }

void Database::exec(std::string_view sql) {
  // Raw SQL may change the schema or end a transaction (a rollback changes no row count).
  noteWrite();
  // sqlite3_exec reads up to a NUL, which a string_view does not promise, hence the copy.
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail();
}

Statement Database::prepare(std::string_view sql) { return Statement(db_, sql); }

std::vector<std::uint8_t> Database::serialize() {
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
  if (!bytes) {
    // A database without a single page serialises to nothing; anything else is a real failure.
    Statement pages = prepare("PRAGMA page_count");
    if (pages.step() && pages.columnInt(0) == 0) return {};
    throw SqliteError(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
  }
  std::vector<std::uint8_t> image(bytes, bytes + size);
  sqlite3_free(bytes);
  return image;
}

std::vector<std::string> Database::columnNames(std::string_view table) {
  Statement stmt = prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid");
  stmt.bindText(1, table);
  std::vector<std::string> names;
  while (stmt.step()) names.push_back(stmt.columnText(0));
  return names;
}

std::int64_t Database::countRows(std::string_view table) {
  // An identifier cannot be a bound parameter, so the name goes into the SQL text and must not
  // contain a double quote.
  Statement stmt = prepare("SELECT COUNT(*) FROM \"" + std::string(table) + "\"");
  stmt.step();
  return stmt.columnInt(0);
}

}  // namespace kwintar::db
