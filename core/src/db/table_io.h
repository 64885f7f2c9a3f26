// Typed row access over the table descriptions: every value a bound parameter.
#pragma once

#include <cstdint>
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

}  // namespace kwintar::db
