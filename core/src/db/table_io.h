// Typed row access over the table descriptions: every value a bound parameter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"
#include "db/schema.h"

namespace kwintar::db {

// What inserts draw their program-side defaults from.
struct RowDefaults {
  std::int64_t now;  // epoch ms
  IdGenerator& ids;
};

// Binds a program value to a parameter as the column's mode stores it.
// Throws InvalidArgumentError when the value does not fit the mode.
void bindValue(Statement& stmt, int index, const ColumnDef& column, const Json& value);

// Reads a column back into its program value. Throws when a JSON column holds invalid JSON.
Json readValue(const Statement& stmt, int index, const ColumnDef& column);

// Inserts one row, sending every column: the value given under its program name, else the
// column's program-side default, else NULL. Keys that name no column are refused.
// Returns the row as sent, under program names.
Json insertRow(Database& db, const TableDef& table, const Json& values,
               const RowDefaults& defaults);

// Every row of a table under program names, in rowid order (tables here all have rowids).
std::vector<Json> selectAll(Database& db, const TableDef& table);

// The table's SQL column names in physical order, joined by ", ".
std::string columnList(const TableDef& table);
// Steps a statement that selects columnList(table) and returns its rows under program names.
std::vector<Json> readRows(Statement& stmt, const TableDef& table);

// UPDATE <table> SET <changed columns> WHERE id = ?: column names come from the table
// description, every value is bound. Keys that name no column are refused.
void updateRowById(Database& db, const TableDef& table, std::string_view id, const Json& changes);

// Runs fn inside a savepoint: everything it wrote stays when it returns and is undone when it
// throws, so a multi-statement write stands or falls as a whole. Savepoints nest, so a caller
// may already hold one. beginWrite says whether its savepoint opened the transaction.
bool beginWrite(Database& db);
void commitWrite(Database& db);
void rollbackWrite(Database& db, bool outermost) noexcept;

template <typename Fn>
auto inWriteTransaction(Database& db, Fn&& fn) -> std::invoke_result_t<Fn&> {
  const bool outermost = beginWrite(db);
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&>>) {
      fn();
      commitWrite(db);
    } else {
      auto result = fn();
      commitWrite(db);
      return result;
    }
  } catch (...) {
    rollbackWrite(db, outermost);
    throw;
  }
}

}  // namespace kwintar::db
