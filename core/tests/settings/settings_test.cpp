// The settings store through the seam: reads with fallbacks, validating writes, benchmarks.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/app_settings.h"
#include "db/migration.h"
#include "db/schema.h"
#include "db/table_io.h"
#include "market/bond_ticker.h"
#include "test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::expectOk;
using testing::makeCore;
using testing::ok;

// A core opened on a migrated database that `setup` has filled directly.
std::unique_ptr<seam::Core> coreWith(const std::function<void(db::Database&)>& setup) {
  // The database is built outside the core, so setup can store values that settings.set would
  // refuse. The read tests depend on this to plant invalid rows.
  db::Database database = db::Database::open({});
  db::Log log;
  // Must run before setup, which writes to tables that the migration creates. The log is only
  // there because migrate asks for one; its messages are not looked at.
  db::migrate(database, log);
  setup(database);
  const std::vector<std::uint8_t> image = database.serialize();
  auto core = makeCore();
  expectOk(core->open(image));
  return core;
}

// An absent value leaves the key without a row, which is a different case from a row holding empty
// text; the read tests cover both.
std::unique_ptr<seam::Core> coreWithStored(std::string_view key,
                                           const std::optional<std::string>& stored) {
  return coreWith([&](db::Database& database) {
    if (stored) db::writeAppSetting(database, key, *stored);
  });
}

// The row of a key as the core's database holds it now.
std::optional<std::string> storedRow(seam::Core& core, std::string_view key) {
  // Exports the core's image and opens it as a second database, so the raw text is seen without
  // the checks and fallbacks of settings.get.
  expectOk(core.exportImage());
  db::Database database = db::Database::open(core.exported());
  return db::readAppSetting(database, key);
}

Json get(seam::Core& core, std::string_view key) {
  return ok(core, "settings.get", {{"key", key}});
}

struct ReadCase {
  std::optional<std::string> stored;  // nothing: no row
  Json expected;
};

// Each case gets a new core, so no case can pass because of a row left by the one before it.
void expectReads(std::string_view key, const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.stored ? "stored " + *c.stored : std::string("no row"));
    auto core = coreWithStored(key, c.stored);
    EXPECT_EQ(get(*core, key), c.expected);
  }
}

// An empty messages list is what marks a case as a valid write. A refused case therefore needs at
// least one message, and its expected value is never compared.
struct WriteCase {
  Json value;
  Json expected;                      // the result of a valid write, else null
  std::vector<std::string> messages;  // the messages of a refused write
};

// Valid values are stored in their normal form and read back as returned; refused values
// report their messages and leave the previous row as it was.
void expectWrites(std::string_view key, const std::string& previous,
                  const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.value.dump());
    // The previous value is stored anew for each case, so a refused write has a known row to leave
    // alone.
    auto core = coreWithStored(key, previous);
    const Json response = call(*core, "settings.set", {{"key", key}, {"value", c.value}});
    if (c.messages.empty()) {
      // A failed ASSERT returns from this helper only: the remaining cases of the table are
      // skipped, but the calling test carries on.
      ASSERT_TRUE(response["ok"].get<bool>()) << response.dump();
      EXPECT_EQ(response["write"], true);
      EXPECT_EQ(response["result"], c.expected);
      // Reading the key again shows that the normal form was saved and not just returned.
      EXPECT_EQ(get(*core, key), c.expected);
    } else {
      ASSERT_FALSE(response["ok"].get<bool>()) << response.dump();
      EXPECT_EQ(response["error"]["name"], "ValidationError");
      // The error's message carries the first broken rule, while detail lists them all in order.
      // For "MANUAL_abc" that is the manual-asset message alone and then both messages.
      EXPECT_EQ(response["error"]["message"], c.messages.front());
      EXPECT_EQ(response["error"]["detail"], (Json{{"key", key}, {"messages", c.messages}}));
      // Compares the raw row, since a read through settings.get could hide a change behind a
      // fallback.
      EXPECT_EQ(storedRow(*core, key), previous);
    }
  }
}

// The whole text has to match, with nothing trimmed: EDO0136 passes, but a space on either side,
// three or five digits, or an extra leading letter fails. ABC0136 has the right shape and fails
// because its prefix is not a known series.
TEST(BondTicker, SeriesCodeAndFourDigitsInAnyCase) {
  const struct {
    const char* ticker;
    bool bond;
  } cases[] = {
      {"edo0136", true},   {"EDO0136", true},   {"eDo0136", true},  {"COI0527", true},
      {"DOR0526", true},   {"TOS0527", true},   {"ROR0127", true},  {"OTS0326", true},
      {"ROS0130", true},   {"ROD0136", true},   {"EDO136", false},  {"EDO01366", false},
      {" EDO0136", false}, {"EDO0136 ", false}, {"ABC0136", false}, {"EDOA136", false},
      {"EDO", false},      {"", false},         {"EDO-136", false}, {"XEDO0136", false},
  };
  auto core = makeCore();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticker);
    // The function and the command are asked the same question, so the two cannot drift apart
    // unnoticed.
    EXPECT_EQ(market::isTreasuryBondTicker(c.ticker), c.bond);
    // No database is needed to ask.
    EXPECT_EQ(ok(*core, "market.isTreasuryBondTicker", {{"ticker", c.ticker}}), c.bond);
  }
}

// The stored text is read as a number and then looked up among the options. " 5 ", "60.0" and
// "3e1" give 5, 60 and 30, whereas "1e1" is a valid number, 10, that is not an option and so falls
// back to 15. "30 minutes" also gives 15, because a number followed by other text is not cut down
// to its number.
TEST(AutoLockMinutes, ReadsAnOptionElseFifteen) {
  expectReads("auto_lock_minutes", {{"30", 30},
                                    {"1", 1},
                                    {"60", 60},
                                    {" 5 ", 5},
                                    {"60.0", 60},
                                    {"3e1", 30},
                                    {"0", 15},
                                    {"45", 15},
                                    {"", 15},
                                    {"-5", 15},
                                    {"30.5", 15},
                                    {"30 minutes", 15},
                                    {"1e1", 15},
                                    {std::nullopt, 15}});
}

// Numbers and numeric text are both accepted, and 1.0 comes back as 1. A boolean or an array is
// refused even where a loose conversion would reach an option, such as true as 1 or [15] as 15.
// Unlike a read, a write never falls back to 15.
TEST(AutoLockMinutes, WritesOnlyAnOption) {
  const std::vector<std::string> refused = {"Nieobsługiwany czas blokady"};
  expectWrites("auto_lock_minutes", "30",
               {{60, 60, {}},
                {"5", 5, {}},
                {1.0, 1, {}},
                {45, nullptr, refused},
                {0, nullptr, refused},
                {15.5, nullptr, refused},
                {"", nullptr, refused},
                {true, nullptr, refused},
                {nullptr, nullptr, refused},
                {Json::array({15}), nullptr, refused}});
  // The stored form is the decimal text of the number.
  auto core = coreWithStored("auto_lock_minutes", std::nullopt);
  ok(*core, "settings.set", {{"key", "auto_lock_minutes"}, {"value", "5"}});
  EXPECT_EQ(storedRow(*core, "auto_lock_minutes"), "5");
}

// A stored ticker goes through the same trimming, upper-casing and rules as a new one. A row that
// breaks a rule today, such as the bond EDO0534 or a text of 21 characters, reads as IWDA.AS, so
// callers never receive a ticker that could not be saved.
TEST(GlobalBenchmark, ReadsTheNormalisedTickerElseTheDefault) {
  expectReads("benchmark_ticker", {{"CSPX.AS", "CSPX.AS"},
                                   {" swda.l ", "SWDA.L"},
                                   {"^GSPC", "^GSPC"},
                                   {"EDO0534", "IWDA.AS"},
                                   {"MANUAL_X", "IWDA.AS"},
                                   {std::string(21, 'A'), "IWDA.AS"},
                                   {"", "IWDA.AS"},
                                   {"SPY US", "IWDA.AS"},
                                   {std::nullopt, "IWDA.AS"}});
}

// The rules are applied after trimming and upper-casing, which is why " edo0534 " is still caught
// as a bond and a leading no-break space does no harm. All broken rules are reported: "MANUAL_abc"
// has the manual prefix and also an underscore, which is not an allowed character. "manual.x"
// passes because it lacks that underscore. The length limit lies between 20 and 21 characters, and
// a value of the wrong type gets a message of its own.
TEST(GlobalBenchmark, WritesTheNormalisedTickerOrEveryBrokenRule) {
  const std::string manual = "Aktywo ręczne nie może być benchmarkiem";
  const std::string bond = "Obligacje skarbowe nie mają notowań — wybierz indeks lub ETF";
  const std::string chars = "Ticker może mieć 1–20 znaków: litery, cyfry oraz . ^ = -";
  expectWrites("benchmark_ticker", "CSPX.AS",
               {{"  swda.l ", "SWDA.L", {}},
                {"\u00a0vwce.de\t", "VWCE.DE", {}},
                {std::string(20, 'A'), std::string(20, 'A'), {}},
                {"eurpln=x", "EURPLN=X", {}},
                {"MANUAL_abc", nullptr, {manual, chars}},
                {"manual.x", "MANUAL.X", {}},
                {"EDO0534", nullptr, {bond}},
                {" edo0534 ", nullptr, {bond}},
                {std::string(21, 'A'), nullptr, {chars}},
                {"", nullptr, {chars}},
                {"ŻABKA", nullptr, {chars}},
                {42, nullptr, {"A ticker must be a text, not a number"}}});
}

// Here a refused ticker is an ordinary result with ok set to false inside it, not an error
// response as with settings.set. A form can ask while the user types without handling errors.
TEST(GlobalBenchmark, CheckCommandGivesTheTickerOrTheMessages) {
  auto core = makeCore();
  EXPECT_EQ(ok(*core, "settings.checkBenchmarkTicker", {{"ticker", " iwda.as"}}),
            (Json{{"ok", true}, {"ticker", "IWDA.AS"}}));
  EXPECT_EQ(ok(*core, "settings.checkBenchmarkTicker", {{"ticker", "edo0534"}}),
            (Json{{"ok", false},
                  {"messages", {"Obligacje skarbowe nie mają notowań — wybierz indeks lub ETF"}}}));
}

// Only the types list is repaired: unknown or non-text entries are dropped, so
// ["ETF","GOLD",7,"STOCK"] becomes ["ETF","STOCK"]. A fault in any other field discards the whole
// view, including its good parts. A missing filtersOpen counts as false, but one that is present
// and null is a fault. Extra fields are ignored.
TEST(PortfolioView, ReadsTheCheckedViewElseTheWholeDefault) {
  const Json fallback =
      Json::parse(R"({"sort":"value-desc","types":[],"warningsOnly":false,"filtersOpen":false})");
  expectReads(
      "portfolio_view",
      {{R"({"sort":"value-asc","types":["ETF","GOLD",7,"STOCK"],"warningsOnly":true})",
        Json::parse(R"({"sort":"value-asc","types":["ETF","STOCK"],"warningsOnly":true,
                        "filtersOpen":false})")},
       {R"({"filtersOpen":true,"extra":1,"warningsOnly":false,"types":[],"sort":"type"})",
        Json::parse(R"({"sort":"type","types":[],"warningsOnly":false,"filtersOpen":true})")},
       {R"({"sort":"price-desc","types":[],"warningsOnly":true})", fallback},
       {R"({"sort":"name","types":[]})", fallback},
       {R"({"sort":"name","types":"ETF","warningsOnly":true})", fallback},
       {R"({"sort":"name","types":[],"warningsOnly":"yes"})", fallback},
       {R"({"sort":"name","types":[],"warningsOnly":true,"filtersOpen":null})", fallback},
       {R"(["value-asc"])", fallback},
       {"{not json", fallback},
       {"", fallback},
       {std::nullopt, fallback}});
}

// Writes drop unknown types and extra fields silently, just as reads do, and fill in filtersOpen
// when it is missing. A bad sort or a missing warningsOnly is refused with a message that names
// the field, where a read would return the default.
TEST(PortfolioView, WritesOnlyTheFourFields) {
  const std::string previous =
      R"({"sort":"name","types":["ETF"],"warningsOnly":true,"filtersOpen":true})";
  expectWrites(
      "portfolio_view", previous,
      {{Json::parse(R"({"sort":"pnl-asc","types":["CASH","X"],"warningsOnly":false,"z":1})"),
        Json::parse(R"({"sort":"pnl-asc","types":["CASH"],"warningsOnly":false,
                        "filtersOpen":false})"),
        {}},
       {Json::parse(R"({"sort":"bogus","types":[],"warningsOnly":false})"),
        nullptr,
        {"Portfolio view: sort must be a known sort key"}},
       {Json::parse(R"({"sort":"name","types":[]})"),
        nullptr,
        {"Portfolio view: warningsOnly must be a boolean"}},
       {"value-desc", nullptr, {"A portfolio view must be an object, not a text"}}});
  // Stored as the JSON text of the validated view, fields in their fixed order.
  auto core = coreWithStored("portfolio_view", std::nullopt);
  // The input has its fields in another order and no filtersOpen, so the stored text shows both
  // the fixed order and the added field.
  ok(*core, "settings.set",
     {{"key", "portfolio_view"},
      {"value", Json::parse(R"({"warningsOnly":true,"types":["ETF"],"sort":"name"})")}});
  EXPECT_EQ(storedRow(*core, "portfolio_view"),
            R"({"sort":"name","types":["ETF"],"warningsOnly":true,"filtersOpen":false})");
}

// Missing and malformed are treated differently. A missing flag or group counts as true and leaves
// the rest alone, but one value of the wrong type discards everything: with "dashboard" null, even
// the valid nav.dividends false reads as true again.
TEST(DisplaySettings, ReadsWithMissingFlagsTrueElseAllTrue) {
  const Json allTrue = Json::parse(R"({"nav":{"rebalancing":true,"dividends":true},
      "portfolioRow":{"dimensions":true,"quantityPrice":true,"priceOrigin":true,"profitLoss":true},
      "dashboard":{"contributions":true}})");
  Json noDividends = allTrue;
  noDividends["nav"]["dividends"] = false;
  Json rowOff = allTrue;
  // Replaces the whole group, so all four row flags are false; the unknown "x" and "theme" in the
  // stored text must leave no trace in the result.
  rowOff["portfolioRow"] = {{"dimensions", false},
                            {"quantityPrice", false},
                            {"priceOrigin", false},
                            {"profitLoss", false}};
  rowOff["dashboard"]["contributions"] = false;
  expectReads("display_settings", {{R"({"nav":{"dividends":false}})", noDividends},
                                   {R"({"dashboard":{"contributions":false},"theme":"dark",
                    "portfolioRow":{"dimensions":false,"quantityPrice":false,
                    "priceOrigin":false,"profitLoss":false,"x":true}})",
                                    rowOff},
                                   {"{}", allTrue},
                                   {R"({"nav":{"dividends":"false"}})", allTrue},
                                   {R"({"nav":{"dividends":false},"dashboard":null})", allTrue},
                                   {R"({"nav":[]})", allTrue},
                                   {"[]", allTrue},
                                   {"not json", allTrue},
                                   {std::nullopt, allTrue}});
}

// A write replaces the settings and does not merge them with the stored row. The previous row has
// nav.rebalancing false, yet the first case, which says nothing about nav, returns it as true. To
// change one flag, a caller must send the others that are false as well.
TEST(DisplaySettings, WritesAllSevenFlags) {
  const std::string previous = R"({"nav":{"rebalancing":false}})";
  expectWrites("display_settings", previous,
               {{Json::parse(R"({"portfolioRow":{"profitLoss":false},"other":{"a":1}})"),
                 Json::parse(R"({"nav":{"rebalancing":true,"dividends":true},
            "portfolioRow":{"dimensions":true,"quantityPrice":true,"priceOrigin":true,
            "profitLoss":false},"dashboard":{"contributions":true}})"),
                 {}},
                {Json::parse(R"({"nav":{"dividends":0}})"),
                 nullptr,
                 {"Display settings: nav.dividends must be a boolean"}},
                {Json::parse(R"({"dashboard":true})"),
                 nullptr,
                 {"Display settings: dashboard must be an object"}},
                {nullptr, nullptr, {"Display settings must be an object, not null"}}});
}

// The two words must match exactly. Unlike tickers, the value is neither trimmed nor changed in
// case, so "PROXY" and " proxy" both read as "direct", and writing "Proxy" is refused.
TEST(FxSource, ReadsDirectOrProxyElseDirect) {
  expectReads("fx_source", {{"proxy", "proxy"},
                            {"direct", "direct"},
                            {"PROXY", "direct"},
                            {" proxy", "direct"},
                            {"", "direct"},
                            {std::nullopt, "direct"}});
  expectWrites("fx_source", "proxy",
               {{"direct", "direct", {}},
                {"Proxy", nullptr, {"The exchange-rate route must be \"direct\" or \"proxy\""}},
                {1, nullptr, {"The exchange-rate route must be \"direct\" or \"proxy\""}}});
}

// The exchange-rate route can be read at any time: with no database, or with one that lacks the
// table, it is simply "direct". Other settings report the error, so a caller must open and migrate
// the database before reading them.
TEST(FxSource, AbsorbsAnUnreadableTableButOtherReadersDoNot) {
  auto closed = makeCore();
  EXPECT_EQ(get(*closed, "fx_source"), "direct");
  const Json refused = call(*closed, "settings.get", {{"key", "auto_lock_minutes"}});
  EXPECT_EQ(refused["error"]["message"], "Database not initialized");

  // Open but never migrated: there is no app_settings table.
  auto bare = makeCore();
  expectOk(bare->open({}));
  EXPECT_EQ(get(*bare, "fx_source"), "direct");
  EXPECT_EQ(call(*bare, "settings.get", {{"key", "portfolio_view"}})["error"]["name"],
            "SqliteError");
}

// The key is matched exactly, including its case, and an empty one is refused too. Rows under keys
// that belong to other code share the same table, but cannot be read or changed through these
// commands.
TEST(SettingsKeys, UnknownKeysAreRefusedAndOthersKeysUntouched) {
  auto core = coreWith([](db::Database& database) {
    db::writeAppSetting(database, "bond_data_checked_at", "1700000000000");
  });
  for (const char* key : {"bond_data_checked_at", "data_change_seq", "AUTO_LOCK_MINUTES", ""}) {
    SCOPED_TRACE(key);
    for (const char* command : {"settings.get", "settings.set"}) {
      // One argument object serves both commands; the value matters only for settings.set.
      const Json response = call(*core, command, {{"key", key}, {"value", "1"}});
      EXPECT_EQ(response["error"]["name"], "InvalidArgumentError");
      EXPECT_EQ(response["error"]["message"], std::string("Unknown settings key: ") + key);
    }
  }
  // The raw rows show that the refused writes had no effect: the planted value was not replaced by
  // "1", and the key without a row did not gain one.
  EXPECT_EQ(storedRow(*core, "bond_data_checked_at"), "1700000000000");
  EXPECT_EQ(storedRow(*core, "data_change_seq"), std::nullopt);
}

// Writes every supported key twice on the same core, so the second value has to replace the first.
TEST(SettingsKeys, EachSavedValueReadsBackExactlyAndRewritesOneRow) {
  const struct {
    const char* key;
    Json first;
    Json second;
  } cases[] = {
      {"auto_lock_minutes", 1, 60},
      {"benchmark_ticker", "spol.l", "ETFBW20TR.WA"},
      {"portfolio_view", Json::parse(R"({"sort":"name","types":["BOND"],"warningsOnly":true})"),
       Json::parse(R"({"sort":"type","types":[],"warningsOnly":false,"filtersOpen":true})")},
      {"display_settings", Json::parse(R"({"nav":{"rebalancing":false}})"), Json::object()},
      {"fx_source", "proxy", "direct"},
  };
  auto core = coreWith([](db::Database&) {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    for (const Json& value : {c.first, c.second}) {
      const Json saved = ok(*core, "settings.set", {{"key", c.key}, {"value", value}});
      // Compared with the value returned by the write, not the one sent, because saving may
      // normalise it: "spol.l" comes back in upper case, and partial objects come back filled in.
      EXPECT_EQ(get(*core, c.key), saved);
    }
  }
  expectOk(core->exportImage());
  db::Database database = db::Database::open(core->exported());
  // Ten writes to five keys leave five rows. This also relies on the migration putting no rows of
  // its own in the table, so a migration that adds one would change this count.
  EXPECT_EQ(database.countRows("app_settings"), 5);
}

// Sub-portfolios "a" (valid override), "b" (none), "c" (an override that no longer passes)
// and "d" (the same ticker as "a", in another case).
std::unique_ptr<seam::Core> coreWithSubPortfolios(const std::optional<std::string>& global) {
  // The rows are inserted directly, so "cspx.as" stays in lower case and "MANUAL_X" gets in
  // unchecked. Reading them must therefore normalise and check the overrides as well.
  return coreWith([&](db::Database& database) {
    testing::SequentialIds ids;
    const struct {
      const char* id;
      Json ticker;
    } rows[] = {{"a", "cspx.as"}, {"b", nullptr}, {"c", "MANUAL_X"}, {"d", "CSPX.AS"}};
    for (const auto& row : rows) {
      db::insertRow(database, db::tables::subPortfolios,
                    {{"id", row.id}, {"name", row.id}, {"benchmarkTicker", row.ticker}},
                    db::RowDefaults{1000, ids});
    }
    // Without a global value no row is written, and the default ticker applies.
    if (global) db::writeAppSetting(database, "benchmark_ticker", *global);
  });
}

// A null id asks for the global benchmark itself, which is not inherited from anywhere. An
// override that fails the rules counts as none, so "c" gets SPOL.L just as "b" does, and an
// unknown id is answered in the same way instead of with an error.
TEST(SubPortfolioBenchmark, OwnValidOverrideElseTheInheritedGlobal) {
  auto core = coreWithSubPortfolios("SPOL.L");
  const struct {
    Json id;
    Json expected;
  } cases[] = {
      {nullptr, {{"ticker", "SPOL.L"}, {"inherited", false}}},
      {"a", {{"ticker", "CSPX.AS"}, {"inherited", false}}},
      {"b", {{"ticker", "SPOL.L"}, {"inherited", true}}},
      {"c", {{"ticker", "SPOL.L"}, {"inherited", true}}},
      {"missing", {{"ticker", "SPOL.L"}, {"inherited", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id.dump());
    EXPECT_EQ(ok(*core, "settings.benchmarkFor", {{"subPortfolioId", c.id}}), c.expected);
  }
  // The global ticker comes first, then the valid overrides without duplicates. "a" and "d" become
  // the same CSPX.AS once normalised, and "b" and "c" add nothing.
  EXPECT_EQ(ok(*core, "settings.allBenchmarkTickers"), Json::parse(R"(["SPOL.L","CSPX.AS"])"));

  auto defaults = coreWithSubPortfolios("EDO0534");
  // The stored global is a bond and is not usable, so the default takes its place at the head of
  // the list.
  EXPECT_EQ(ok(*defaults, "settings.allBenchmarkTickers"), Json::parse(R"(["IWDA.AS","CSPX.AS"])"));
}

TEST(SubPortfolioBenchmark, SetStoresTheNormalisedTickerOrClearsIt) {
  auto core = coreWithSubPortfolios(std::nullopt);
  // Gives the stored ticker and the update time as a pair, read from a new export on each call, so
  // it shows the state after the latest command.
  const auto row = [&](const char* id) {
    expectOk(core->exportImage());
    db::Database database = db::Database::open(core->exported());
    db::Statement stmt =
        database.prepare("SELECT benchmark_ticker, updated_at FROM sub_portfolios WHERE id = ?");
    stmt.bindText(1, id);
    EXPECT_TRUE(stmt.step());
    // SQL NULL becomes JSON null, which keeps a cleared override apart from an empty text.
    return Json{stmt.isNull(0) ? Json(nullptr) : Json(stmt.columnText(0)), stmt.columnInt(1)};
  };

  const Json set = call(*core, "settings.setSubPortfolioBenchmark",
                        {{"subPortfolioId", "b"}, {"ticker", " vwce.de "}, {"now", 5000}});
  EXPECT_EQ(set["result"], "VWCE.DE");
  EXPECT_EQ(set["write"], true);
  EXPECT_EQ(row("b"), Json::parse(R"(["VWCE.DE", 5000])"));
  EXPECT_EQ(ok(*core, "settings.benchmarkFor", {{"subPortfolioId", "b"}}),
            (Json{{"ticker", "VWCE.DE"}, {"inherited", false}}));

  // A null ticker removes the override. It is still a change to the row, so updated_at moves to
  // 6000.
  EXPECT_EQ(ok(*core, "settings.setSubPortfolioBenchmark",
               {{"subPortfolioId", "a"}, {"ticker", nullptr}, {"now", 6000}}),
            nullptr);
  EXPECT_EQ(row("a"), Json::parse(R"([null, 6000])"));

  const Json refused = call(*core, "settings.setSubPortfolioBenchmark",
                            {{"subPortfolioId", "b"}, {"ticker", "ROD0136"}, {"now", 7000}});
  EXPECT_EQ(refused["error"]["name"], "ValidationError");
  EXPECT_EQ(refused["error"]["message"],
            "Obligacje skarbowe nie mają notowań — wybierz indeks lub ETF");
  // The refused bond leaves the time at 5000 as well as the ticker, so the row was not touched at
  // 7000.
  EXPECT_EQ(row("b"), Json::parse(R"(["VWCE.DE", 5000])"));
}

}  // namespace
}  // namespace kwintar
