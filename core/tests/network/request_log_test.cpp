// The request log through its commands: batches and the prune in one transaction, retention,
// the 5000-row cap, order, the CSV, recipients of logged addresses and the allow-list.
#include "network/request_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/log.h"
#include "db/migration.h"
#include "network/allow_list.h"
#include "network/url_recipient.h"
#include "test_support.h"

namespace kwintar::network {
namespace {

using testing::call;
using testing::migratedCore;
using testing::ok;

// Builds small request records, sends them through the network commands of a migrated core, and
// checks what a later read gives back. Each command gets its time as "now", so retention and order
// don't depend on the real clock, and each test starts from its own core or database. Recipient
// descriptions and the host allow-list are plain functions, checked with tables of cases. The last
// test opens a database itself, because it needs a trigger that makes the prune fail. kNow falls
// on a whole second, which lets stored timestamps be compared with it directly.
constexpr std::int64_t kNow = 1'780'000'000'000;  // 2026-05-28
constexpr std::int64_t kDay = 86'400'000;

// Fills in the fields a test doesn't care about; a test that needs another value, or a field left
// out, changes the returned object.
Json record(std::string url, std::int64_t at, Json status = 200, Json error = nullptr) {
  return {{"url", std::move(url)},
          {"method", "GET"},
          {"purpose", "nbp-current-rate"},
          {"statusCode", std::move(status)},
          {"responseTimeMs", 12},
          {"error", std::move(error)},
          {"at", at},
          {"hasSecret", false}};
}

// All records share one time, so their order in a read depends on insertion alone, and the index
// in the URL shows which ones survived.
Json records(int count, std::int64_t at, const std::string& prefix = "https://x.test/") {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(record(prefix + std::to_string(i), at));
  return list;
}

// Keeps the order of the rows, so a comparison checks the order as well as the content.
std::vector<std::string> urls(const Json& rows) {
  std::vector<std::string> out;
  for (const Json& row : rows) out.push_back(row["url"].get<std::string>());
  return out;
}

// The counts decide the expected rows: 1000 + 4000 fill the cap exactly, then 3 and 1 more push
// out four. Those are /0 to /3 of the oldest second, so /4 is the last row left.
TEST(RequestLog, KeepsThirtyDaysAndTheNewestFiveThousand) {
  auto core = migratedCore();
  // Written with a "now" of its own time, so the row is not yet too old when it goes in.
  ok(*core, "network.record",
     {{"records", Json::array({record("old", kNow - 31 * kDay)})}, {"now", kNow - 31 * kDay}});
  // The groups lie whole seconds apart because the log stores whole seconds; smaller gaps could
  // fall together and change the order.
  ok(*core, "network.record", {{"records", records(1000, kNow - 2000)}, {"now", kNow}});
  for (int i = 0; i < 4; ++i) {
    ok(*core, "network.record",
       {{"records", records(1000, kNow - 1000, "b" + std::to_string(i))}, {"now", kNow}});
  }
  ok(*core, "network.record", {{"records", records(3, kNow)}, {"now", kNow}});
  EXPECT_EQ(ok(*core, "network.read", {{"now", kNow}}).size(), 5000u);
  ok(*core, "network.record", {{"records", Json::array({record("newest", kNow)})}, {"now", kNow}});
  const Json rows = ok(*core, "network.read", {{"now", kNow}});
  ASSERT_EQ(rows.size(), 5000u);
  EXPECT_EQ(rows[0]["url"], "newest");  // equal seconds: newest inserted first
  // This is the /2 of the batch of three written at kNow. The earlier row with the same URL was
  // among the four dropped.
  EXPECT_EQ(rows[1]["url"], "https://x.test/2");
  // The oldest second lost its first-inserted rows; the row older than 30 days went first.
  EXPECT_EQ(rows[4999]["url"], "https://x.test/4");
}

// The two rows lie one second on either side of the 30-day limit. Both are recorded with a "now"
// at the limit itself, so the write's own prune keeps them and the later read has to hide "a".
TEST(RequestLog, RetentionDropsRowsOlderThanThirtyDaysOnRead) {
  auto core = migratedCore();
  ok(*core, "network.record",
     {{"records",
       Json::array({record("a", kNow - 30 * kDay - 1000), record("b", kNow - 30 * kDay + 1000)})},
      {"now", kNow - 30 * kDay}});
  EXPECT_EQ(urls(ok(*core, "network.read", {{"now", kNow}})), std::vector<std::string>{"b"});
  ok(*core, "network.prune", {{"now", kNow}});
  // Reading with a clock 31 days back moves the limit before "a", so the row would show up again
  // if it were still in the table. The raw response text is searched for the quoted URL.
  EXPECT_EQ(core->call("network.read", Json{{"now", kNow - 31 * kDay}}.dump()).find("\"a\""),
            std::string::npos);  // pruned from the table, not only hidden
  ok(*core, "network.clear");
  EXPECT_TRUE(ok(*core, "network.read", {{"now", kNow}}).empty());
}

// The faulty record stands last, after two good ones, so an empty log proves that the good ones
// were not kept either.
TEST(RequestLog, ABadRecordWritesNothingOfItsBatch) {
  auto core = migratedCore();
  Json batch = records(3, kNow);
  batch[2].erase("hasSecret");
  const Json response = call(*core, "network.record", {{"records", batch}, {"now", kNow}});
  EXPECT_FALSE(response["ok"].get<bool>());
  EXPECT_EQ(response["error"]["message"], "Request record needs a boolean \"hasSecret\"");
  EXPECT_TRUE(ok(*core, "network.read", {{"now", kNow}}).empty());
}

// A time of kNow + 999 ms is cut down, not rounded, to the second. The flag goes in as a boolean
// and comes back as the number 1, and a null status stays null.
TEST(RequestLog, RowsComeBackWithTheirFields) {
  auto core = migratedCore();
  Json masked = record("https://h.test/?key=***", kNow + 999, nullptr, "timeout");
  masked["hasSecret"] = true;
  masked["method"] = "POST";
  ok(*core, "network.record", {{"records", Json::array({masked})}, {"now", kNow}});
  const Json row = ok(*core, "network.read", {{"now", kNow}})[0];
  EXPECT_EQ(row["timestamp"], kNow);  // whole seconds
  EXPECT_EQ(row["url"], "https://h.test/?key=***");
  EXPECT_EQ(row["method"], "POST");
  EXPECT_TRUE(row["statusCode"].is_null());
  EXPECT_EQ(row["error"], "timeout");
  EXPECT_EQ(row["hasSecret"], 1);
}

// The host comes back in lower case without its port. A proxy address is described by its decoded
// target, whether the address is relative or absolute.
TEST(RequestLog, DescribesRecipients) {
  struct Case {
    const char* url;
    // Empty when no host can be read from the address or from the proxy's target.
    const char* host;
    // "NBP" for the host given as the second argument, otherwise the host itself. Without a host
    // it is the address, or the decoded target of a proxy call.
    const char* label;
    // Stays true for a target that is not a URL, but is false when the target is empty.
    bool viaProxy;
  } cases[] = {
      {"https://api.nbp.pl/api/exchangerates/rates/a/USD/2026-05-28/?format=json", "api.nbp.pl",
       "NBP", false},
      {"https://API.NBP.PL:443/x", "api.nbp.pl", "NBP", false},
      {"/api/"
       "proxy?url=https%3A%2F%2Fapi.nbp.pl%2Fapi%2Fexchangerates%2Frates%2Fa%2FUSD%2F2026-05-28%2F",
       "api.nbp.pl", "NBP", true},
      {"https://app.kwintar.invalid/api/proxy?url=https%3A%2F%2Fdocs.google.com%2Fx",
       "docs.google.com", "docs.google.com", true},
      {"/api/proxy?url=not%20a%20url", "", "not a url", true},
      {"/api/proxy?url=", "", "/api/proxy?url=", false},
      {"/data/bond-series.json", "", "/data/bond-series.json", false},
      {"https://docs.google.com/spreadsheets/d/x/pub", "docs.google.com", "docs.google.com", false},
      {"https://", "", "https://", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const RecipientDescription d = describeRequestUrl(c.url, "api.nbp.pl");
    EXPECT_EQ(d.host, c.host);
    EXPECT_EQ(d.label, c.label);
    EXPECT_EQ(d.viaProxy, c.viaProxy);
  }
}

// Both rows have the same timestamp: an offset of 120 minutes turns 20:26:40 into 22:26:40, and a
// row without an offset is written in UTC.
TEST(RequestLog, CsvQuotesEveryFieldAndWritesLocalTime) {
  auto core = migratedCore();
  const Json rows = Json::array({{{"timestamp", 1'780'000'000'000},
                                  {"utcOffsetMinutes", 120},
                                  {"url", "/api/proxy?url=https%3A%2F%2Fapi.nbp.pl%2Fx"},
                                  {"method", "GET"},
                                  {"purpose", "nbp-current-rate"},
                                  {"statusCode", nullptr},
                                  {"responseTime", 10001},
                                  {"error", "say \"hi\""}},
                                 {{"timestamp", 1'780'000'000'000},
                                  {"url", "https://a.test/"},
                                  {"method", "GET"},
                                  {"purpose", "custom-code"},
                                  {"statusCode", 404},
                                  {"responseTime", 5},
                                  {"error", nullptr}}});
  const std::string csv = ok(*core, "network.csv", {{"rows", rows}, {"nbpHost", "api.nbp.pl"}});
  // The text starts with a UTF-8 byte order mark, separates fields by semicolons and ends lines
  // with CRLF. Inner quotes are doubled, null becomes an empty quoted field, and a purpose without
  // a Polish label is written as it stands.
  EXPECT_EQ(
      csv,
      "\xEF\xBB\xBF\"Czas\";\"Odbiorca\";\"Przez proxy Kwintar\";\"Cel\";\"Metoda\";\"Status\";"
      "\"Czas odpowiedzi (ms)\";\"Błąd\";\"URL\"\r\n"
      "\"2026-05-28 22:26:40\";\"NBP\";\"tak\";\"Bieżący kurs NBP\";\"GET\";\"\";\"10001\";"
      "\"say \"\"hi\"\"\";\"/api/proxy?url=https%3A%2F%2Fapi.nbp.pl%2Fx\"\r\n"
      "\"2026-05-28 20:26:40\";\"a.test\";\"nie\";\"custom-code\";\"GET\";\"404\";\"5\";\"\";"
      "\"https://a.test/\"\r\n");
}

// The document host must match as a whole, in any letter case; subdomains and longer names that
// begin with it are refused. Names under .test need the flag and well-formed labels, so "test",
// ".test", "a..test" and "a_b.test" fail even with it.
TEST(AllowList, OnlyTheDocumentHostAndWithTestHostsTheTestDomain) {
  struct Case {
    const char* host;
    bool allowTestHosts;
    bool allowed;
  } cases[] = {
      {"docs.google.com", false, true},
      {"DOCS.Google.COM", false, true},
      {"x.docs.google.com", false, false},
      {"googleusercontent.com", false, false},
      {"prices.example.test", true, true},
      {"prices.example.test", false, false},
      {"test", true, false},
      {".test", true, false},
      {"a..test", true, false},
      {"a_b.test", true, false},
      {"docs.google.com.evil.com", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(isAllowedSourceHost(c.host, "docs.google.com", c.allowTestHosts), c.allowed);
  }
}

}  // namespace
}  // namespace kwintar::network

namespace kwintar::network {
namespace {

// A prune that fails takes its batch's insert with it, so the page can put the batch back in
// its buffer without the rows being written twice.
TEST(RequestLog, AFailedPruneLeavesNothingInserted) {
  db::Database database = db::Database::open({});
  db::Log log;
  db::migrate(database, log);
  testing::SequentialIds ids;
  // SQLite fires this trigger for a row about to be deleted, so inserts pass and the prune is the
  // step that aborts.
  database.exec(
      "CREATE TRIGGER refuse_prune BEFORE DELETE ON network_logs BEGIN "
      "SELECT RAISE(ABORT, 'disk full'); END;");
  std::vector<RequestRecord> batch(2);
  // At 40 days old this row is past the limit. Without it the prune would have nothing to delete
  // and the trigger would not fire.
  batch[0] = {"https://a.test/", "GET", "bond-data", 200, 5, std::nullopt, kNow - 40 * kDay, false};
  batch[1] = {"https://b.test/", "GET", "bond-data", 200, 5, std::nullopt, kNow, false};
  EXPECT_THROW(writeRequestRecords(database, batch, kNow, ids), SqliteError);
  // Zero, not one: the fresh row, which the prune would have kept, is rolled back too.
  EXPECT_EQ(database.countRows("network_logs"), 0);
}

}  // namespace
}  // namespace kwintar::network
