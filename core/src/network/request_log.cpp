// The request log's statements and the purpose labels.
#include "network/request_log.h"

#include <array>
#include <utility>

#include "db/schema.h"
#include "db/table_io.h"
#include "domain/json_text.h"

namespace kwintar::network {

namespace {

// Validates request records, writes them to network_logs in multi-row inserts, and keeps that
// table within an age and a row limit. A record enters as JSON through requestRecordFromJson,
// which throws on a malformed field, and writeRequestRecords then inserts the batch and prunes in
// one transaction. Reading applies the age limit again, because pruning happens only when it is
// called. Stored timestamps are in seconds and are multiplied by 1000 wherever they meet a
// millisecond time.
constexpr std::size_t kRowsPerInsert = 500;

constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kPurposeLabels = {{
    {"asset-search", "Wyszukiwanie instrumentu"},
    {"current-price", "Bieżąca cena"},
    {"daily-closes", "Historia notowań"},
    {"fx-rate", "Kurs walutowy"},
    {"nbp-current-rate", "Bieżący kurs NBP"},
    {"nbp-rate-history", "Historia kursów NBP"},
    {"own-source-price", "Bieżąca cena (własne źródło)"},
    {"own-source-history", "Historia notowań (własne źródło)"},
    {"own-source-test", "Test własnego źródła"},
    {"own-source-catalog", "Katalog instrumentów (arkusz)"},
    {"usage-signal", "Sygnał używania"},
    {"feedback", "Opinia do autora"},
    {"bond-data", "Dane obligacji skarbowych i inflacji"},
}};

// Texts far longer than any address or message the page makes are refused, not stored.
constexpr std::size_t kMaxTextLength = 65536;

// The result refers to text inside `json`, so it is valid only while that object lives. The length
// limit counts bytes, not characters, and exactly 65,536 still passes.
const std::string& textField(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string()) {
    throw invalidArgument(std::string("Request record needs a text \"") + key + "\"");
  }
  const std::string& text = it->get_ref<const std::string&>();
  if (text.size() > kMaxTextLength) {
    throw invalidArgument(std::string("Request record field \"") + key + "\" is too long");
  }
  return text;
}

// Returns an empty value only for a nullable field that is absent or null; a wrong type throws in
// either mode. Callers that pass false may therefore dereference the result directly.
std::optional<std::int64_t> integerField(const Json& json, const char* key, bool nullable) {
  const auto it = json.find(key);
  if (nullable && (it == json.end() || it->is_null())) return std::nullopt;
  if (it != json.end()) {
    // Whole milliseconds and status codes inside JavaScript's safe integer range; wholeNumber
    // checks the range before any cast.
    constexpr std::int64_t kSafe = 9'007'199'254'740'991;
    const std::optional<std::int64_t> value = domain::wholeNumber(*it);
    if (value && *value >= -kSafe && *value <= kSafe) return *value;
  }
  throw invalidArgument(std::string("Request record needs an integer \"") + key + "\"");
}

// The keys must equal the programName of the table's columns, because insertBatch looks each value
// up by that name.
Json recordValues(const RequestRecord& record, db::IdGenerator& ids) {
  return Json{{"id", ids.next()},
              {"timestamp", record.at},
              {"url", record.url},
              {"method", record.method},
              {"purpose", record.purpose},
              {"statusCode", record.statusCode ? Json(*record.statusCode) : Json(nullptr)},
              {"responseTime", record.responseTimeMs},
              {"error", record.error ? Json(*record.error) : Json(nullptr)},
              {"hasSecret", record.hasSecret ? 1 : 0}};
}

void insertBatch(db::Database& db, const std::vector<RequestRecord>& records, std::size_t first,
                 std::size_t count, db::IdGenerator& ids) {
  const db::TableDef& table = db::tables::networkLogs;
  std::string placeholders = "(";
  for (std::size_t i = 0; i < table.columns.size(); ++i) placeholders += i ? ", ?" : "?";
  placeholders += ")";
  std::string sql = "INSERT INTO network_logs (" + db::columnList(table) + ") VALUES ";
  for (std::size_t i = 0; i < count; ++i) sql += (i ? ", " : "") + placeholders;
  db::Statement stmt = db.prepare(sql);
  // SQLite numbers parameters from 1, and the index runs on across all rows. The binding order
  // must match db::columnList, so both follow the same table definition.
  int index = 1;
  for (std::size_t i = 0; i < count; ++i) {
    const Json values = recordValues(records[first + i], ids);
    for (const db::ColumnDef& column : table.columns) {
      // `values` is const, so looking up a key it lacks is undefined behaviour, not a null. A
      // column added to the table also needs an entry in recordValues.
      db::bindValue(stmt, index++, column, values[std::string(column.programName)]);
    }
  }
  stmt.step();
}

}  // namespace

RequestRecord requestRecordFromJson(const Json& json) {
  if (!json.is_object()) throw invalidArgument("Request record must be an object");
  RequestRecord record;
  record.url = textField(json, "url");
  record.method = textField(json, "method");
  record.purpose = textField(json, "purpose");
  record.statusCode = integerField(json, "statusCode", true);
  record.responseTimeMs = *integerField(json, "responseTimeMs", false);
  const auto error = json.find("error");
  if (error != json.end() && !error->is_null()) record.error = textField(json, "error");
  record.at = *integerField(json, "at", false);
  const auto hasSecret = json.find("hasSecret");
  if (hasSecret == json.end() || !hasSecret->is_boolean()) {
    throw invalidArgument("Request record needs a boolean \"hasSecret\"");
  }
  record.hasSecret = hasSecret->get<bool>();
  return record;
}

void writeRequestRecords(db::Database& db, const std::vector<RequestRecord>& records,
                         std::int64_t now, db::IdGenerator& ids) {
  // Checked before the transaction opens, so an oversized batch changes nothing in the log.
  if (records.size() > kRequestLogMaxBatch) {
    throw invalidArgument("Too many request records in one batch");
  }
  db::inWriteTransaction(db, [&] {
    // SQLite limits the parameters of one statement, hence the chunks: 1,200 records, if the batch
    // limit allows them, would go in as 500, 500 and 200.
    for (std::size_t first = 0; first < records.size(); first += kRowsPerInsert) {
      insertBatch(db, records, first, std::min(kRowsPerInsert, records.size() - first), ids);
    }
    // Runs after the inserts so that the limits cover the new rows too; a record that is already
    // too old is removed at once.
    pruneRequestLog(db, now);
  });
}

void pruneRequestLog(db::Database& db, std::int64_t now) {
  // A row exactly at the cutoff stays, which matches the >= in readRequestLog.
  db::Statement byAge = db.prepare("DELETE FROM network_logs WHERE timestamp * 1000 < ?");
  byAge.bindInt(1, now - kRequestLogRetentionMs);
  byAge.step();
  if (db.countRows("network_logs") <= kRequestLogMaxRows) return;
  // Counting comes after the age pass, so expired rows do not use up the limit. rowid breaks ties
  // within one second in favour of the row with the higher rowid.
  db::Statement byCount = db.prepare(
      "DELETE FROM network_logs WHERE rowid NOT IN (SELECT rowid FROM network_logs "
      "ORDER BY timestamp DESC, rowid DESC LIMIT ?)");
  byCount.bindInt(1, kRequestLogMaxRows);
  byCount.step();
}

// Filters by age itself, since rows may have expired after the last prune and still be in the
// table.
std::vector<Json> readRequestLog(db::Database& db, std::int64_t now) {
  db::Statement stmt = db.prepare("SELECT " + db::columnList(db::tables::networkLogs) +
                                  " FROM network_logs WHERE timestamp * 1000 >= ? "
                                  "ORDER BY timestamp DESC, rowid DESC");
  stmt.bindInt(1, now - kRequestLogRetentionMs);
  return db::readRows(stmt, db::tables::networkLogs);
}

void clearRequestLog(db::Database& db) { db.exec("DELETE FROM network_logs"); }

std::string purposeLabel(std::string_view code) {
  for (const auto& [known, label] : kPurposeLabels) {
    if (known == code) return std::string(label);
  }
  // An unknown code is shown as it is, so a new purpose stays readable before it has a label.
  return std::string(code);
}

}  // namespace kwintar::network
