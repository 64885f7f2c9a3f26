// The JSON backup through the seam: export and restore of a populated database, the checks of
// a file with their messages, all-or-nothing restores, the history rank rule, the counters.
#include <gtest/gtest.h>

#include <string>

#include "portfolio_fixture.h"
#include "sources/sources_test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::fixtureText;
using testing::kDay;
using testing::kJune15;
using testing::ok;

// Tests fill the database with direct SQL and the fixture's helpers, then run the backup commands
// through core_ and compare either two exported files or two snapshots of the tables. Exported
// files are parsed to Json, so a test can alter one member and send the rest back unchanged.
class Backup : public testing::PortfolioFixture {
 protected:
  // Later tests address these rows by their position in the exported lists: accounts 0 and 1 are
  // a1 and a2, transactions 0 to 3 are t1 to t4. Adding or reordering rows here shifts the indexes
  // and the row numbers in the expected messages.
  void populate() {
    sql("INSERT INTO sub_portfolios (id, name, color, description, benchmark_ticker, created_at, "
        "updated_at) VALUES ('s1', 'Emerytura', '#123456', NULL, 'WIG20', 1, 2)");
    account("a1", "Ogólne", "REGULAR");
    account("a2", "Moje IKE", "IKE", "PLN", "s1");
    asset("x1", "BTC", "CRYPTO", R"({"currency":"USD","isManual":true})");
    asset("x2", "CDR", "STOCK", "{}", "GRANULAR", "s1");
    // The long fractions are deliberate: the round trip test reads this row back and expects the
    // same decimals.
    tx({"t1", "x1", "a1", "BUY", kJune15, "0.00012345", "412345.678", "USD", "3.987654", "0.5"});
    tx({"t2", "x2", "a2", "BUY", kJune15 + kDay, "3", "0.0042", "PLN", "1", "0", "s1"});
    // A correction may carry a negative quantity, which a BUY may not; the refusal cases use this
    // row to show that zero is still refused.
    tx({"t3", "x2", "a2", "PRICE_ADJUSTMENT", kJune15 + 2 * kDay, "-2.5", "1", "PLN"});
    cash("t4", "a1", "DEPOSIT", kJune15 - kDay, "1000");
    sql("INSERT INTO rebalancing_strategies VALUES ('r1', 'Pół na pół', 1, 1, 2)");
    sql("INSERT INTO rebalancing_targets VALUES ('r1', 'CDR', '50.5', 0, 1, 2)");
    sql("INSERT INTO rebalancing_availability VALUES ('a2', 'CDR')");
    sql("INSERT INTO retirement_limits VALUES ('IKE', '26019.00', 2025, 3)");
    Json form = testing::jsonForm();
    // A recognisable key, so the export test can tell a file with secrets from one without.
    form["apiKey"] = "sekret-123";
    ok(*core_, "sources.save", {{"input", form}, {"now", kJune15}});
    // One close for each of four sources on separate days. Only import, manual and forward belong
    // in a file, so three of the four are exported.
    sql("INSERT INTO price_history VALUES ('CDR', '2025-06-10', 101.5, 'PLN', 'import', NULL, "
        "NULL),"
        "('CDR', '2025-06-11', 102.25, 'PLN', 'manual', 100, 103),"
        "('CDR', '2025-06-12', 99, 'PLN', 'forward', NULL, NULL),"
        "('CDR', '2025-06-13', 98, 'PLN', 'sync', NULL, NULL)");
    // There is no row for the next prompt, so the export must give nextPromptAt as null. The
    // yahoo_asset_types row is there to be removed by a restore.
    sql("INSERT INTO app_settings VALUES ('usage_terms_accepted_at', '1700000000000'),"
        "('usage_prompt_ordinal', '2'), ('yahoo_asset_types', '[]')");
  }

  // The command answers with the file's text as one JSON string, which is parsed here a second
  // time to reach its members. The time is fixed, so two builds of equal data differ in nothing.
  Json build(bool secrets) {
    const std::string text =
        ok(*core_, "backup.build", {{"includeSecrets", secrets}, {"now", kJune15}});
    return Json::parse(text);
  }
  // Goes through call and not ok, because many tests expect a refusal and read its error member;
  // callers that need success check the "ok" member themselves.
  Json restore(const std::string& text) { return call(*core_, "backup.restore", {{"text", text}}); }
  // The result is a list of rows, not a bare value: a stored 3 comes back as [["3"]], and a
  // missing key as an empty array.
  Json setting(const std::string& key) {
    return rows("SELECT value FROM app_settings WHERE key = '" + key + "'");
  }
  // Every user table and the backup-relevant settings, for "nothing changed" checks.
  Json snapshot() {
    Json all = Json::object();
    for (const char* table :
         {"accounts", "sub_portfolios", "assets", "transactions", "rebalancing_strategies",
          "rebalancing_targets", "rebalancing_availability", "retirement_limits", "price_sources",
          "price_history", "app_settings"}) {
      // Sorting by the first two columns keeps the comparison independent of the order in which
      // rows happen to be stored.
      all[table] = rows(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2");
    }
    return all;
  }
};

TEST_F(Backup, ExportThenRestoreGivesEqualRowsInEveryList) {
  populate();
  // Encrypted first: a plain restore drops the key, which the encrypted round would then miss.
  for (const bool secrets : {true, false}) {
    SCOPED_TRACE(secrets ? "encrypted" : "plain");
    const Json before = build(secrets);
    EXPECT_EQ(before["version"], 1);
    EXPECT_EQ(before["timestamp"], kJune15);
    // Without secrets the member is still present but null, so a file shows that the source had a
    // key field without giving its value.
    EXPECT_EQ(before["data"]["priceSources"][0]["apiKey"],
              secrets ? Json("sekret-123") : Json(nullptr));
    EXPECT_FALSE(before["data"]["priceSources"][0].contains("lastSuccessAt"));
    EXPECT_EQ(before["data"]["priceHistory"].size(), 3u);  // the sync close stays out
    EXPECT_EQ(
        before["data"]["usage"],
        Json::parse(R"({"termsAcceptedAt":1700000000000,"nextPromptAt":null,"promptOrdinal":2})"));

    // Change everything, then bring the backup back.
    sql("DELETE FROM transactions WHERE id = 't1'");
    asset("x9", "NEW", "ETF");
    sql("UPDATE accounts SET name = 'Zmienione' WHERE id = 'a2'");
    sql("DELETE FROM price_sources");
    // The catalog is not part of the compared data, so its row is checked separately: a restore
    // must leave the table empty.
    sql("INSERT INTO instrument_catalog (source_id, ticker, name, dimensions, refreshed_at) "
        "VALUES ('q', 'Q', 'Q', '{}', 1)");
    const Json restored = restore(before.dump());
    ASSERT_TRUE(restored["ok"].get<bool>()) << restored.dump();

    Json after = build(secrets);
    // Only "data" is compared. In the round with secrets this includes the API key, whose source
    // row was deleted above, so the key must have come back from the file.
    EXPECT_EQ(after["data"], before["data"]);
    EXPECT_EQ(rows("SELECT count(*) FROM instrument_catalog"), Json::parse("[[0]]"));
    // The sync close is in no file, yet it must outlive the restore, because the file holds no
    // close for that day to replace it.
    EXPECT_EQ(rows("SELECT close FROM price_history WHERE source = 'sync'"),
              Json::parse("[[98.0]]"));
    EXPECT_EQ(setting("yahoo_asset_types"), Json::array());
    // Both settings must hold the same value once the restore is done, so the rows it wrote do not
    // count as changes since the last backup.
    EXPECT_EQ(setting("backup_baseline_seq"), setting("data_change_seq"));
    // The exact decimals survive the trip.
    EXPECT_EQ(rows("SELECT quantity, price, fx_rate FROM transactions WHERE id = 't1'"),
              Json::parse("[[0.00012345, 412345.678, 3.987654]]"));
  }
}

TEST_F(Backup, EveryCheckOfAFileHasItsExactMessage) {
  // The four lists a file cannot do without, all empty. Text passed to file() is appended after
  // them and must therefore begin with a comma.
  const std::string lists = R"("accounts":[],"subPortfolios":[],"assets":[],"transactions":[])";
  const auto file = [&](const std::string& extra) {
    return R"({"version":1,"timestamp":1,"data":{)" + lists + extra + "}}";
  };
  const std::string badHistory = file(
      R"(,"priceHistory":[{"ticker":"A","date":"2025-01-01","close":0,"currency":"PLN","source":"import"}])");
  const std::string badDate = file(
      R"(,"priceHistory":[{"ticker":"A","date":"1.1.2025","close":1,"currency":"PLN","source":"manual"}])");
  // This date has the right shape but names no real day, so a check of the pattern alone would let
  // it through. The message is the same as for a badly written date.
  const std::string noDay = file(
      R"(,"priceHistory":[{"ticker":"A","date":"2025-02-30","close":1,"currency":"PLN","source":"manual"}])");
  // A sync close is valid in the database but not in a file, where only import, forward and manual
  // are allowed.
  const std::string badSource = file(
      R"(,"priceHistory":[{"ticker":"A","date":"2025-01-01","close":1,"currency":"PLN","source":"sync"}])");
  const std::string deposit =
      R"({"id":"t1","assetId":"","accountId":"a","type":"DEPOSIT","date":0,"quantity":1,)"
      R"("price":5,"createdAt":0,"updatedAt":0})";
  // The second row is the first without its closing brace, plus another "quantity" holding text.
  // The later value counts, and as the first row is sound the message must name row 2.
  const std::string textQuantity =
      R"({"version":1,"data":{"accounts":[],"subPortfolios":[],"assets":[],"transactions":[)" +
      deposit + "," + deposit.substr(0, deposit.size() - 1) + R"(,"quantity":"1,5"}]}})";
  const std::string noId =
      R"({"version":1,"data":{"accounts":[{"name":"A"}],"subPortfolios":[],"assets":[],"transactions":[]}})";
  // Each pair is a file and its message, going from syntax through version and required lists to
  // the contents of rows. Where a file has two faults the earlier check speaks: with "assets" an
  // object and "transactions" absent, only "assets" is named. The version as text "1" is refused
  // although the message prints it like the number.
  const std::string cases[][2] = {
      {"{nope", "Nieprawidłowy format JSON"},
      {"[1,2]", "Oczekiwano obiektu JSON na poziomie głównym"},
      {R"({"version":2,"data":{}})", "Nieobsługiwana wersja schematu: 2. Oczekiwano: 1"},
      {R"({"version":"1","data":{}})", "Nieobsługiwana wersja schematu: 1. Oczekiwano: 1"},
      {R"({"data":{}})", "Nieobsługiwana wersja schematu: undefined. Oczekiwano: 1"},
      {R"({"version":1,"data":[]})", "Brak sekcji \"data\" w pliku kopii zapasowej"},
      {R"({"version":1,"data":{"accounts":[],"subPortfolios":[],"assets":{}}})",
       "Brak wymaganej tablicy \"assets\" w sekcji \"data\""},
      {file(R"(,"priceSources":{})"), "Pole \"priceSources\" w sekcji \"data\" musi być tablicą"},
      {file(R"(,"priceSources":[{"id":"p"}])"),
       "Nieprawidłowe źródła cen w kopii: Invalid input: expected string, received undefined"},
      {badHistory, "Nieprawidłowa historia cen w kopii: Too small: expected number to be >0"},
      {badDate, "Nieprawidłowa historia cen w kopii: Data w formacie RRRR-MM-DD"},
      {noDay, "Nieprawidłowa historia cen w kopii: Data w formacie RRRR-MM-DD"},
      {badSource,
       "Nieprawidłowa historia cen w kopii: Invalid option: expected one of "
       "\"import\"|\"forward\"|\"manual\""},
      {file(R"(,"usage":{"termsAcceptedAt":-1,"nextPromptAt":null,"promptOrdinal":0})"),
       "Nieprawidłowy stan sygnału używania w kopii: Too small: expected number to be >=0"},
      {textQuantity, "Lista \"transactions\", wiersz 2, pole \"quantity\": oczekiwano liczby"},
      {noId, "Lista \"accounts\", wiersz 1, pole \"id\": brak wartości"},
  };
  // The database must hold rows here: a file wrongly accepted with its empty lists would wipe
  // them, and the snapshot after the loop would show it.
  populate();
  const Json before = snapshot();
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // The check and the restore must refuse alike, so a file that passes the check cannot fail the
    // restore on one of these rules.
    for (const char* command : {"backup.check", "backup.restore"}) {
      const Json response = call(*core_, command, {{"text", text}});
      EXPECT_EQ(response["error"]["name"], "RefusedError");
      EXPECT_EQ(response["error"]["message"], message);
    }
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Backup, ADatabaseFailureRollsTheWholeRestoreBack) {
  populate();
  Json file = build(false);
  // The row is sound in itself, so the field checks pass and the failure comes from the database
  // during the writes. That is why SqliteError is expected below and not RefusedError.
  file["data"]["assets"][1]["id"] = "x1";  // two assets with one id
  const Json before = snapshot();
  const std::string image = core_->exportImage();
  const Json response = restore(file.dump());
  EXPECT_EQ(response["error"]["name"], "SqliteError");
  EXPECT_EQ(snapshot(), before);
  // Not even the header's change counter moves: the image is byte for byte the same.
  EXPECT_TRUE(core_->exportImage() == image);
}

TEST_F(Backup, ValuesTheProgramCannotReadBackAreRefusedWithListRowAndField) {
  populate();
  struct Case {
    const char* list;
    int row;
    Json changes;  // a member set to kAbsent is removed
    const char* message;
  };
  // A marker is needed because null is a value under test of its own: one case sets "currency" to
  // null, another removes "name", and both must report a missing value.
  const Json kAbsent = Json::object({{"absent", true}});
  // The row index counts from 0 and the message from 1, so row 1 of accounts is "wiersz 2". Each
  // case replaces whole members: a new "metadata" object discards the old one. The date
  // 253402300800000 is the first millisecond past the year 9999 in UTC, just outside the accepted
  // range.
  const Case cases[] = {
      {"accounts",
       0,
       {{"currency", "zzzz"}},
       R"(Lista "accounts", wiersz 1, pole "currency": nieprawidłowy kod waluty "zzzz")"},
      {"accounts",
       0,
       {{"currency", "GBX"}},
       R"(Lista "accounts", wiersz 1, pole "currency": konto nie może mieć waluty GBX )"
       R"((podjednostki))"},
      {"accounts",
       0,
       {{"currency", nullptr}},
       R"(Lista "accounts", wiersz 1, pole "currency": brak wartości)"},
      {"accounts",
       0,
       {{"name", kAbsent}},
       R"(Lista "accounts", wiersz 1, pole "name": brak wartości)"},
      {"accounts",
       1,
       {{"type", "STEAL"}},
       R"(Lista "accounts", wiersz 2, pole "type": nieznana wartość "STEAL")"},
      {"accounts",
       1,
       {{"ikzeBusiness", 2}},
       R"(Lista "accounts", wiersz 2, pole "ikzeBusiness": oczekiwano 0 lub 1)"},
      {"accounts",
       1,
       {{"okiLimit", "0"}},
       R"(Lista "accounts", wiersz 2, pole "okiLimit": Limit musi być większy od zera)"},
      {"subPortfolios",
       0,
       {{"createdAt", kAbsent}},
       R"(Lista "subPortfolios", wiersz 1, pole "createdAt": brak wartości)"},
      {"assets",
       0,
       {{"ticker", " "}},
       R"(Lista "assets", wiersz 1, pole "ticker": oczekiwano niepustego tekstu)"},
      {"assets",
       0,
       {{"managementMode", "MIXED"}},
       R"(Lista "assets", wiersz 1, pole "managementMode": nieznana wartość "MIXED")"},
      {"assets",
       0,
       {{"metadata", R"({"currency":"USD"})"}},
       R"(Lista "assets", wiersz 1, pole "metadata": oczekiwano obiektu)"},
      {"assets",
       0,
       {{"metadata", {{"currency", "dolary"}}}},
       R"(Lista "assets", wiersz 1, pole "metadata.currency": nieprawidłowy kod waluty "dolary")"},
      {"assets",
       1,
       {{"metadata", {{"isManual", "tak"}}}},
       R"(Lista "assets", wiersz 2, pole "metadata.isManual": oczekiwano true lub false)"},
      {"assets",
       1,
       {{"metadata", {{"dimensions", "Polska"}}}},
       R"(Lista "assets", wiersz 2, pole "metadata.dimensions": oczekiwano obiektu)"},
      {"transactions",
       0,
       {{"type", "STEAL"}},
       R"(Lista "transactions", wiersz 1, pole "type": nieznana wartość "STEAL")"},
      {"transactions",
       0,
       {{"currency", "usd"}},
       R"(Lista "transactions", wiersz 1, pole "currency": nieprawidłowy kod waluty "usd")"},
      {"transactions",
       0,
       {{"date", 253402300800000}},
       R"(Lista "transactions", wiersz 1, pole "date": data poza zakresem lat 0000–9999)"},
      {"transactions",
       0,
       {{"quantity", -5}},
       R"(Lista "transactions", wiersz 1, pole "quantity": Ilość musi być liczbą dodatnią )"
       R"((większą od zera))"},
      {"transactions",
       0,
       {{"price", -1}},
       R"(Lista "transactions", wiersz 1, pole "price": Cena nie może być ujemna)"},
      {"transactions",
       0,
       {{"fxRate", 0}},
       R"(Lista "transactions", wiersz 1, pole "fxRate": Kurs musi być liczbą dodatnią)"},
      {"transactions",
       1,
       {{"fee", -0.5}},
       R"(Lista "transactions", wiersz 2, pole "fee": Prowizja nie może być ujemna)"},
      {"transactions",
       2,
       {{"quantity", 0}},
       R"(Lista "transactions", wiersz 3, pole "quantity": Ilość musi być liczbą dodatnią )"
       R"((większą od zera))"},
      {"transactions",
       3,
       {{"fxRate", nullptr}},
       R"(Lista "transactions", wiersz 4, pole "fxRate": brak wartości)"},
      {"rebalancingStrategies",
       0,
       {{"isActive", nullptr}},
       R"(Lista "rebalancingStrategies", wiersz 1, pole "isActive": brak wartości)"},
      {"retirementLimits",
       0,
       {{"kind", "OKI"}},
       R"(Lista "retirementLimits", wiersz 1, pole "kind": nieznana wartość "OKI")"},
  };
  // Built once and copied for each case, so every file differs from a valid one only by the
  // changes of that case.
  const Json good = build(false);
  const Json before = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Json file = good;
    Json& row = file["data"][c.list][c.row];
    for (const auto& [key, value] : c.changes.items()) {
      if (value == kAbsent) {
        row.erase(key);
      } else {
        row[key] = value;
      }
    }
    for (const char* command : {"backup.check", "backup.restore"}) {
      const Json response = call(*core_, command, {{"text", file.dump()}});
      EXPECT_EQ(response["error"]["name"], "RefusedError");
      EXPECT_EQ(response["error"]["message"], c.message);
    }
  }
  EXPECT_EQ(snapshot(), before);

  // What the program itself stores passes: a correction without price or rate, a deposit in
  // another currency on a PLN account, an absent column that has a default, and zloty rows on
  // an account whose currency was changed afterwards (the net worth leaves only its cash out).
  Json file = good;
  // The account is a2, whose transactions t2 and t3 stay in PLN. A restore must not demand that
  // they match the account's currency.
  file["data"]["accounts"][1]["currency"] = "USD";
  // The zero rate is allowed because this row is the correction t3; the same value in the BUY t1
  // is refused above.
  file["data"]["transactions"][2]["fxRate"] = 0;
  file["data"]["transactions"][2]["price"] = 0;
  file["data"]["transactions"][3]["currency"] = "EUR";
  // Unlike "name", whose absence is refused above, this member may be left out because its column
  // has a default.
  file["data"]["accounts"][0].erase("ikzeBusiness");
  const Json restored = restore(file.dump());
  EXPECT_TRUE(restored["ok"].get<bool>()) << restored.dump();
}

TEST_F(Backup, ANullInARequiredFieldIsRefusedBeforeTheDatabaseIsTouched) {
  populate();
  // The filled value is what replaces the null in the named field, to show that nothing else in
  // the fixture stands in the way of a restore.
  struct Case {
    const char* fixture;
    const char* list;
    int row;
    const char* field;
    Json filled;
    const char* message;
  };
  const Case cases[] = {
      {"portability/backup_null_institution.json", "accounts", 1, "institution", "mBank",
       R"(Lista "accounts", wiersz 2, pole "institution": brak wartości)"},
      {"portability/backup_null_quantity.json", "transactions", 0, "quantity", 1,
       R"(Lista "transactions", wiersz 1, pole "quantity": brak wartości)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The fixture holds the command's arguments, with the backup as a string in "text". It is sent
    // as it is first, and that inner string is parsed later on to fill the null.
    const Json args = Json::parse(fixtureText(c.fixture));
    // Taken anew in each round, since the successful restore at the end of the round before has
    // replaced the rows.
    const Json before = snapshot();
    for (const char* command : {"backup.check", "backup.restore"}) {
      const Json response = call(*core_, command, args);
      EXPECT_EQ(response["error"]["name"], "RefusedError");
      EXPECT_EQ(response["error"]["message"], c.message);
    }
    EXPECT_EQ(snapshot(), before);
    // The rest of the file is sound: with the value given, it restores.
    Json file = Json::parse(args["text"].get<std::string>());
    file["data"][c.list][c.row][c.field] = c.filled;
    const Json restored = restore(file.dump());
    EXPECT_TRUE(restored["ok"].get<bool>()) << restored.dump();
  }
}

TEST_F(Backup, RestoredHistoryFollowsTheRankRuleAndUsageKeepsAcceptance) {
  // Each day sets a stored source against the file. Import replaces sync on the 2nd, sheet holds
  // against forward on the 3rd, and manual replaces sheet on the 4th. The import close of the 5th
  // has no counterpart in the file and must be gone.
  sql("INSERT INTO price_history VALUES ('A', '2025-01-02', 1, 'PLN', 'sync', NULL, NULL),"
      "('A', '2025-01-03', 2, 'PLN', 'sheet', NULL, NULL),"
      "('A', '2025-01-04', 3, 'PLN', 'sheet', NULL, NULL),"
      "('A', '2025-01-05', 4, 'PLN', 'import', NULL, NULL)");
  // The file below gives null for both times, with different results: the acceptance stays at 5,
  // while the next prompt at 9 is removed.
  sql("INSERT INTO app_settings VALUES ('usage_terms_accepted_at', '5'),"
      "('usage_next_prompt_at', '9')");
  // The text has no "timestamp", which a restore accepts.
  const std::string text =
      R"({"version":1,"data":{"accounts":[],"subPortfolios":[],"assets":[],"transactions":[],)"
      R"("priceHistory":[)"
      R"({"ticker":"A","date":"2025-01-02","close":10,"currency":"PLN","source":"import"},)"
      R"({"ticker":"A","date":"2025-01-03","close":20,"currency":"PLN","source":"forward"},)"
      R"({"ticker":"A","date":"2025-01-04","close":30,"currency":"PLN","source":"manual","low":29,"high":null}],)"
      R"("usage":{"termsAcceptedAt":null,"nextPromptAt":null,"promptOrdinal":3}}})";
  ASSERT_TRUE(restore(text)["ok"].get<bool>());
  // Three rows are expected of the four stored: closes 10 and 30 come from the file, 2 is the
  // sheet value that was kept. The manual row also brings its low of 29.
  EXPECT_EQ(rows("SELECT date, close, source, low FROM price_history ORDER BY date"),
            Json::parse(R"([["2025-01-02",10.0,"import",null],["2025-01-03",2.0,"sheet",null],)"
                        R"(["2025-01-04",30.0,"manual",29.0]])"));
  EXPECT_EQ(setting("usage_terms_accepted_at"), Json::parse(R"([["5"]])"));
  EXPECT_EQ(setting("usage_next_prompt_at"), Json::array());
  EXPECT_EQ(setting("usage_prompt_ordinal"), Json::parse(R"([["3"]])"));

  // Without usage the state stays as it was, and without sources none remain.
  ok(*core_, "sources.save", {{"input", testing::jsonForm()}, {"now", kJune15}});
  ASSERT_TRUE(
      restore(
          R"({"version":1,"data":{"accounts":[],"subPortfolios":[],"assets":[],"transactions":[]}})")
          ["ok"]
              .get<bool>());
  EXPECT_EQ(setting("usage_prompt_ordinal"), Json::parse(R"([["3"]])"));
  EXPECT_EQ(rows("SELECT count(*) FROM price_sources"), Json::parse("[[0]]"));
}

TEST_F(Backup, ReminderFollowsTrackingExportsSnoozeAndDataChanges) {
  // The time is an argument of the command, so the test moves through weeks without waiting and
  // may also go back.
  const auto reminder = [&](std::int64_t now) {
    return ok(*core_, "backup.reminder", {{"now", now}});
  };
  ok(*core_, "backup.startTracking", {{"now", kJune15}});
  // Forty days have passed, but the database holds nothing to back up, so age alone must not show
  // the bar.
  EXPECT_EQ(
      reminder(kJune15 + 40 * kDay),
      Json::parse(
          R"({"trackingStarted":true,"showBar":false,"hasUnbackedChanges":false,"lastBackupAt":null,"daysSinceBackup":null})"));

  account("a1", "Ogólne", "REGULAR");
  cash("t1", "a1", "DEPOSIT", kJune15, "100");
  // Had this call moved the start to day 5, day 30 would be only 25 days in and the bar expected
  // below would not show.
  ok(*core_, "backup.startTracking", {{"now", kJune15 + 5 * kDay}});  // the first start stays
  // The limit is inclusive: one unit before 30 full days the bar is hidden, at exactly 30 days it
  // is shown.
  EXPECT_FALSE(reminder(kJune15 + 30 * kDay - 1)["showBar"].get<bool>());
  EXPECT_TRUE(reminder(kJune15 + 30 * kDay)["showBar"].get<bool>());
  // Unbacked changes are reported from the first day on; only the bar waits for the time to pass.
  EXPECT_TRUE(reminder(kJune15)["hasUnbackedChanges"].get<bool>());

  // Snoozed on day 30 for seven days: still hidden on day 36, shown again on day 37.
  ok(*core_, "backup.snooze", {{"now", kJune15 + 30 * kDay}});
  EXPECT_FALSE(reminder(kJune15 + 36 * kDay)["showBar"].get<bool>());
  EXPECT_TRUE(reminder(kJune15 + 37 * kDay)["showBar"].get<bool>());

  // The export falls within the snooze, which it must clear, and it becomes the new point from
  // which days are counted.
  ok(*core_, "backup.recordExport", {{"now", kJune15 + 31 * kDay}});
  EXPECT_EQ(setting("backup_reminder_snoozed_until"), Json::array());
  EXPECT_EQ(
      reminder(kJune15 + 33 * kDay + 5),
      Json::parse(
          R"({"trackingStarted":true,"showBar":false,"hasUnbackedChanges":false,"lastBackupAt":)" +
          std::to_string(kJune15 + 31 * kDay) + R"(,"daysSinceBackup":2})"));
  // A change of settings alone does not make the backup out of date, whereas the edited
  // transaction below does, even when written by plain SQL and not by a command.
  sql("INSERT INTO app_settings VALUES ('display_settings', '{}')");
  EXPECT_FALSE(reminder(kJune15 + 33 * kDay)["hasUnbackedChanges"].get<bool>());
  sql("UPDATE transactions SET price = 200 WHERE id = 't1'");
  EXPECT_TRUE(reminder(kJune15 + 33 * kDay)["hasUnbackedChanges"].get<bool>());
}

}  // namespace
}  // namespace kwintar
