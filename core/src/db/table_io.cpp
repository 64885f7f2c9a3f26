// Inserting and reading rows through the table descriptions.
#include "db/table_io.h"

#include <sqlite3.h>

#include <cmath>
#include <string>
#include <utility>

#include "domain/calendar.h"
#include "domain/json_text.h"

namespace kwintar::db {

namespace {

// Turns JSON rows into SQL statements and back, guided by the table descriptions. A write checks
// its keys with findProgram, builds the SQL from the description and lets bindValue convert each
// value by column mode; a read selects columnList and lets readValue undo the conversion. Both
// sides match by position, with parameters counted from 1 and result columns from 0. The savepoint
// functions at the end carry inWriteTransaction: begin, then either commit or roll back.
std::string columnLabel(const ColumnDef& column) { return std::string(column.programName); }

std::int64_t integerValue(const ColumnDef& column, const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (const auto whole = domain::wholeNumber(value)) return *whole;
  // An integer that wholeNumber declined has the right type but does not fit, so it gets its own
  // message; anything else is reported as the wrong type.
  if (value.is_number_integer()) {
    throw invalidArgument("Value of " + columnLabel(column) + " is out of range");
  }
  throw invalidArgument("Value of " + columnLabel(column) + " must be an integer");
}

}  // namespace

void bindValue(Statement& stmt, int index, const ColumnDef& column, const Json& value) {
  // Null is handled before the mode, so it fits every column, and a JSON column gets SQL NULL and
  // not the text "null".
  if (value.is_null()) {
    stmt.bindNull(index);
    return;
  }
  switch (column.mode) {
    case ValueMode::Text:
      if (!value.is_string()) {
        throw invalidArgument("Value of " + columnLabel(column) + " must be a text");
      }
      stmt.bindText(index, value.get_ref<const std::string&>());
      return;
    case ValueMode::Integer:
      stmt.bindInt(index, integerValue(column, value));
      return;
    case ValueMode::Real:
      if (!value.is_number()) {
        throw invalidArgument("Value of " + columnLabel(column) + " must be a number");
      }
      stmt.bindReal(index, value.get<double>());
      return;
    case ValueMode::Json:
      // The strict handler makes dump throw on invalid UTF-8 instead of storing altered text; -1
      // keeps the JSON on one line.
      stmt.bindText(index, value.dump(-1, ' ', false, Json::error_handler_t::strict));
      return;
    case ValueMode::InstantSeconds: {
      if (!value.is_number()) {
        throw invalidArgument("Value of " + columnLabel(column) + " must be epoch milliseconds");
      }
      const double ms = value.get<double>();
      // Converting NaN, an infinity or a huge double to an integer is undefined, so the range is
      // checked before the cast.
      if (!std::isfinite(ms) || std::fabs(ms) > static_cast<double>(domain::kMaxEpochMs)) {
        throw invalidArgument("Value of " + columnLabel(column) + " is out of range");
      }
      // floor keeps times before 1970 rounding down too: -1500 ms becomes -2 s, where a plain cast
      // would give -1.
      stmt.bindInt(index, static_cast<std::int64_t>(std::floor(ms / 1000.0)));
      return;
    }
  }
}

Json readValue(const Statement& stmt, int index, const ColumnDef& column) {
  if (stmt.isNull(index)) return nullptr;
  switch (column.mode) {
    case ValueMode::Text:
      return stmt.columnText(index);
    case ValueMode::Integer:
      return stmt.columnInt(index);
    case ValueMode::Real:
      return stmt.columnReal(index);
    case ValueMode::Json: {
      domain::ParsedJsonText parsed = domain::parseJsonText(stmt.columnText(index));
      if (parsed.problem == domain::JsonTextProblem::kTooDeep) {
        throw CoreError("SyntaxError", "JSON in " + columnLabel(column) + " nests too deep");
      }
      if (parsed.problem != domain::JsonTextProblem::kNone) {
        throw CoreError("SyntaxError", "Invalid JSON in " + columnLabel(column));
      }
      return std::move(parsed.value);
    }
    case ValueMode::InstantSeconds: {
      // A damaged row may hold any integer; refuse it before the multiplication can wrap.
      const std::int64_t seconds = stmt.columnInt(index);
      if (seconds < -domain::kMaxEpochMs / 1000 || seconds > domain::kMaxEpochMs / 1000) {
        throw invalidTimeValue();
      }
      return seconds * 1000;
    }
  }
  return nullptr;
}

Json insertRow(Database& db, const TableDef& table, const Json& values,
               const RowDefaults& defaults) {
  if (!values.is_object()) throw invalidArgument("Row values must be an object");
  // Keys are checked before anything else, so a misspelt one fails before a new id is drawn or a
  // statement prepared.
  for (const auto& item : values.items()) {
    if (!table.findProgram(item.key())) {
      throw invalidArgument("Unknown column " + item.key() + " of " +
                            std::string(table.programName));
    }
  }
  std::string sql =
      "INSERT INTO " + std::string(table.sqlName) + " (" + columnList(table) + ") VALUES (";
  for (std::size_t i = 0; i < table.columns.size(); ++i) sql += i ? ", ?" : "?";
  sql += ")";

  Json row = Json::object();
  for (const ColumnDef& column : table.columns) {
    const std::string key(column.programName);
    // A key given as null counts as given: {"currency": null} sends NULL, and only a missing key
    // gets PLN.
    if (values.contains(key)) {
      row[key] = values[key];
      continue;
    }
    switch (column.programDefault) {
      case ProgramDefault::None:
        row[key] = nullptr;
        break;
      case ProgramDefault::NewId:
        row[key] = defaults.ids.next();
        break;
      case ProgramDefault::Now:
        row[key] = defaults.now;
        break;
      case ProgramDefault::Fixed:
        row[key] = Json::parse(column.fixedJson);
        break;
    }
  }

  Statement stmt = db.prepare(sql);
  int index = 1;
  for (const ColumnDef& column : table.columns) {
    bindValue(stmt, index++, column, row[std::string(column.programName)]);
  }
  stmt.step();
  // The row holds the values before binding, so a boolean stays true although 1 was stored, and a
  // log timestamp keeps its milliseconds.
  return row;
}

std::vector<Json> selectAll(Database& db, const TableDef& table) {
  // The columns are named instead of using *, so the result positions match the description
  // whatever the physical order is.
  Statement stmt = db.prepare("SELECT " + columnList(table) + " FROM " +
                              std::string(table.sqlName) + " ORDER BY rowid");
  return readRows(stmt, table);
}

std::string columnList(const TableDef& table) {
  std::string list;
  for (const ColumnDef& column : table.columns) {
    if (!list.empty()) list += ", ";
    list += column.sqlName;
  }
  return list;
}

std::vector<Json> readRows(Statement& stmt, const TableDef& table) {
  std::vector<Json> rows;
  while (stmt.step()) {
    Json row = Json::object();
    int index = 0;
    for (const ColumnDef& column : table.columns) {
      row[std::string(column.programName)] = readValue(stmt, index++, column);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {
// One name serves every nesting level, because SQLite applies RELEASE and ROLLBACK TO to the most
// recent savepoint of that name.
constexpr const char* kSavepoint = "kwintar_write";
}  // namespace

// Builds the SET list and remembers the columns in the same order for binding. An empty object is
// refused because it would leave SET with nothing after it. An id that matches no row changes
// nothing and raises no error.
void updateRowById(Database& db, const TableDef& table, std::string_view id, const Json& changes) {
  if (!changes.is_object() || changes.empty()) {
    throw invalidArgument("Row changes must be a non-empty object");
  }
  std::vector<const ColumnDef*> columns;
  std::string sql = "UPDATE " + std::string(table.sqlName) + " SET ";
  for (const auto& item : changes.items()) {
    const ColumnDef* column = table.findProgram(item.key());
    if (!column) {
      throw invalidArgument("Unknown column " + item.key() + " of " +
                            std::string(table.programName));
    }
    sql += (columns.empty() ? "" : ", ") + std::string(column->sqlName) + " = ?";
    columns.push_back(column);
  }
  sql += " WHERE id = ?";
  Statement stmt = db.prepare(sql);
  int index = 1;
  for (const ColumnDef* column : columns) {
    bindValue(stmt, index++, *column, changes[std::string(column->programName)]);
  }
  // The index has moved past the changed columns: with two changes the id is parameter 3.
  stmt.bindText(index, id);
  stmt.step();
}

bool beginWrite(Database& db) {
  // This must be read before the SAVEPOINT, which opens a transaction when none is active and so
  // turns autocommit off.
  const bool outermost = sqlite3_get_autocommit(db.handle()) != 0;
  db.exec(std::string("SAVEPOINT ") + kSavepoint);
  return outermost;
}

// Releasing the outermost savepoint commits; releasing an inner one only hands its writes to the
// enclosing transaction, which can still undo them.
void commitWrite(Database& db) { db.exec(std::string("RELEASE ") + kSavepoint); }

void rollbackWrite(Database& db, bool outermost) noexcept {
  try {
    // Releasing an outermost savepoint after rolling back to it still commits, which bumps the
    // image's change counter; a plain ROLLBACK leaves the image byte for byte as it was.
    if (outermost) {
      db.exec("ROLLBACK");
      return;
    }
    db.exec(std::string("ROLLBACK TO ") + kSavepoint);
    // ROLLBACK TO undoes the writes but leaves the savepoint in place. Without this release, the
    // enclosing level's own release would hit the leftover of the same name.
    db.exec(std::string("RELEASE ") + kSavepoint);
  } catch (...) {
    // The original failure is what the caller reports; a failed rollback cannot add to it.
  }
}

}  // namespace kwintar::db
