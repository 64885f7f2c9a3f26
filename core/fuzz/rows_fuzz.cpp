// Fuzzes databases whose rows were damaged: values of any storage class in any column of any
// table, as a restored backup or a file edited by hand may hold them. Table and column names
// come from the schema, never from the input, so the image itself stays sound.
//
// An input is up to kMaxChanges lines "<table> <row> <column> <value>" with SQL names. <row>
// picks a row in rowid order; one past the last inserts a new row holding only that value. The
// value is NULL, an integer, a real (anything strtod reads whole, "1e300", "inf"), x:<hex> for
// a blob, or text (a leading ' forces text and is dropped). The damaged copy of the seeded
// database is then opened and read as the page would.
#include <sqlite3.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/schema.h"
#include "fuzz_support.h"

namespace {

namespace db = kwintar::db;

constexpr int kMaxChanges = 32;

struct Change {
  const db::TableDef* table = nullptr;
  const db::ColumnDef* column = nullptr;
  std::uint64_t row = 0;
  std::string_view value;
};

std::string_view nextWord(std::string_view& line) {
  const std::size_t space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  return word;
}

bool parseChange(std::string_view line, Change& change) {
  const std::string_view table = nextWord(line);
  const std::string row(nextWord(line));
  const std::string_view column = nextWord(line);
  change.value = line;
  for (const db::TableDef* def : db::allTables()) {
    if (def->sqlName == table) change.table = def;
  }
  if (!change.table) return false;
  for (const db::ColumnDef& def : change.table->columns) {
    if (def.sqlName == column) change.column = &def;
  }
  if (!change.column || row.empty()) return false;
  change.row = std::strtoull(row.c_str(), nullptr, 10);
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void bindValue(sqlite3_stmt* stmt, int index, std::string_view value) {
  const std::string text(value);
  if (text == "NULL") {
    sqlite3_bind_null(stmt, index);
    return;
  }
  if (value.starts_with("x:")) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 2; i + 1 < value.size(); i += 2) {
      const int high = hexDigit(value[i]);
      const int low = hexDigit(value[i + 1]);
      if (high < 0 || low < 0) break;
      bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return;
  }
  if (value.starts_with('\'')) {
    sqlite3_bind_text(stmt, index, text.c_str() + 1, static_cast<int>(text.size() - 1),
                      SQLITE_TRANSIENT);
    return;
  }
  if (!text.empty()) {
    char* end = nullptr;
    errno = 0;
    const long long integer = std::strtoll(text.c_str(), &end, 10);
    if (errno == 0 && *end == '\0') {
      sqlite3_bind_int64(stmt, index, integer);
      return;
    }
    end = nullptr;
    const double real = std::strtod(text.c_str(), &end);
    if (*end == '\0') {
      sqlite3_bind_double(stmt, index, real);
      return;
    }
  }
  sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Applies one change with bound values; a change that SQLite refuses (a unique key) is skipped.
void apply(sqlite3* handle, const Change& change) {
  const std::string table = "\"" + std::string(change.table->sqlName) + "\"";
  const std::string column = "\"" + std::string(change.column->sqlName) + "\"";
  sqlite3_int64 rows = 0;
  {
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(handle, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &count, nullptr);
    if (count && sqlite3_step(count) == SQLITE_ROW) rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
  }
  const sqlite3_int64 row =
      static_cast<sqlite3_int64>(change.row % static_cast<std::uint64_t>(rows + 1));
  const std::string sql = row == rows ? "INSERT INTO " + table + " (" + column + ") VALUES (?1)"
                                      : "UPDATE " + table + " SET " + column +
                                            " = ?1 WHERE rowid = (SELECT rowid FROM " + table +
                                            " ORDER BY rowid LIMIT 1 OFFSET ?2)";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    kwintar::fuzz::finding("damage statement failed: " + std::string(sqlite3_errmsg(handle)));
  }
  bindValue(stmt, 1, change.value);
  if (row != rows) sqlite3_bind_int64(stmt, 2, row);
  sqlite3_step(stmt);
  sqlite3_finalize(stmt);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kwintar::fuzz::seededImage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kwintar;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> image;
  {
    db::Database workshop = db::Database::open(fuzz::seededImage());
    for (int changes = 0; changes < kMaxChanges && !input.empty(); ++changes) {
      const std::size_t end = input.find('\n');
      Change change;
      if (parseChange(input.substr(0, end), change)) apply(workshop.handle(), change);
      input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    image = workshop.serialize();
  }
  fuzz::exerciseDatabase(fuzz::coreWithImage(image));
  return 0;
}
