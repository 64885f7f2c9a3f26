// The Asset Hub's writes through their commands: identity changes, history edits and splits,
// quick operations, transfers between sub-portfolios and moves between accounts.
#include <gtest/gtest.h>

#include "assethub/hub_rules.h"
#include "portfolio_fixture.h"

namespace kwintar {
namespace {

using domain::Decimal;
using testing::call;
using testing::kDay;
using testing::kJune15;
using testing::ok;

// Rows as the test's SQL reader returns them (two-value rows would read as objects in braces).
Json table(std::initializer_list<std::vector<Json>> rows) {
  // Braces such as Json{{"NEW", "ETF"}} would give the object {"NEW": "ETF"}, because each inner
  // pair starts with a string. Building every row from a vector keeps it an array, so the result
  // equals [["NEW", "ETF"]].
  Json out = Json::array();
  for (const std::vector<Json>& row : rows) out.push_back(Json(row));
  return out;
}

// `base` with `changes` laid over it.
Json with(Json base, const Json& changes) {
  // The second argument makes the update recursive, so a nested object is merged key by key
  // instead of replaced. `base` is a copy, so a request shared by several cases stays as it was.
  base.update(changes, true);
  return base;
}

// 2025-06-15 00:00 UTC.
constexpr std::int64_t kJune15Midnight = 1'749'945'600'000;

// Starting point of every test here: one PLN account "acc" and one STOCK asset "a1" with ticker
// ABC. The tests refer to both by these ids.
class AssetHubTest : public testing::PortfolioFixture {
 protected:
  // Some tests call this again inside a loop to start each case from fresh rows, so whatever a
  // test adds itself has to be added again after such a call.
  void SetUp() override {
    PortfolioFixture::SetUp();
    account("acc", "Konto", "REGULAR");
    asset("a1", "ABC", "STOCK");
  }

  // Runs a command that has to be refused and hands back its error object, so callers can compare
  // the name or the message. EXPECT is used because gtest's ASSERT macros work only in functions
  // returning void.
  Json fails(const std::string& command, const Json& args) {
    const Json response = call(*core_, command, args);
    EXPECT_FALSE(response["ok"].get<bool>()) << response.dump();
    return response["error"];
  }
  // Gives the first column of the first row, whatever its type, so it serves for a ticker or a
  // price as well as for COUNT(*). The query must return at least one row.
  Json count(const std::string& sql) { return rows(sql)[0][0]; }
};

// ---- identity -------------------------------------------------------------------------------

TEST_F(AssetHubTest, TickerRenameMovesRankedHistoryAndEveryReference) {
  // Holds the ticker that the first, refused rename asks for.
  asset("a2", "TAKEN", "STOCK");
  // Two dates exist under both tickers, and the winner differs. On 5 January the manual ABC row
  // (14) replaces the imported NEW row (99); on 6 January the manual NEW row (98) survives and the
  // imported ABC row (15) is dropped.
  sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('ABC', '2025-01-01', 10, 'PLN', 'import'), ('ABC', '2025-01-02', 11, 'PLN', 'forward'), "
      "('ABC', '2025-01-03', 12, 'PLN', 'manual'), ('ABC', '2025-01-04', 13, 'PLN', 'sync'), "
      "('ABC', '2025-01-05', 14, 'PLN', 'manual'), ('NEW', '2025-01-05', 99, 'PLN', 'import'), "
      "('ABC', '2025-01-06', 15, 'PLN', 'import'), ('NEW', '2025-01-06', 98, 'PLN', 'manual')");
  sql("INSERT INTO rebalancing_strategies (id, name, is_active, created_at, updated_at) "
      "VALUES ('s', 'S', 1, 0, 0)");
  sql("INSERT INTO rebalancing_targets (strategy_id, ticker, target_pct, display_order, "
      "created_at, updated_at) VALUES ('s', 'ABC', '50', 0, 0, 0)");
  sql("INSERT INTO rebalancing_availability (account_id, ticker) VALUES ('acc', 'ABC')");
  sql("INSERT INTO market_cache (ticker, price, currency, timestamp) VALUES ('ABC', 1, 'PLN', 0)");
  // The ticker is only part of this key, after the "PX:" prefix, so the rename has to rebuild the
  // key rather than compare it with the bare ticker.
  sql("INSERT INTO history_sync (series_key, covered_from, covered_to) "
      "VALUES ('PX:ABC', '2025-01-01', '2025-01-06')");
  // Unlike the other references, this row is not carried over to the new ticker: the last check
  // expects the table to be empty.
  sql("INSERT INTO price_status (source_id, ticker, status, checked_at) "
      "VALUES ('src', 'ABC', 'ok', 0)");

  const Json base{
      {"assetId", "a1"}, {"dimensions", Json::object()}, {"today", "2025-06-15"}, {"now", kJune15}};
  Json taken = base;
  // Spaces and lower case show that the ticker is normalised before it is compared: " taken "
  // collides with the stored TAKEN, and the message quotes the normalised form.
  taken["identity"] = {{"ticker", " taken "}, {"type", "STOCK"}};
  const Json error = fails("assetHub.saveSettings", taken);
  EXPECT_EQ(error["name"], "TickerTakenError");
  EXPECT_EQ(error["message"], "Ticker TAKEN ma już inne aktywo");
  // The refusal must come before any write, otherwise the rename below would not start from ABC.
  EXPECT_EQ(count("SELECT ticker FROM assets WHERE id = 'a1'"), "ABC");

  Json rename = base;
  // Ticker and type change in one command, and "new" is stored as NEW.
  rename["identity"] = {{"ticker", "new"}, {"type", "ETF"}};
  ok(*core_, "assetHub.saveSettings", rename);
  EXPECT_EQ(rows("SELECT ticker, type FROM assets WHERE id = 'a1'"), table({{"NEW", "ETF"}}));
  // Import, forward and manual rows move; a date both have keeps the higher rank, and an equal
  // rank keeps the row already under the new ticker. The sync row stays behind.
  EXPECT_EQ(rows("SELECT ticker, date, close, source FROM price_history ORDER BY ticker, date"),
            (Json{{"ABC", "2025-01-04", 13.0, "sync"},
                  {"NEW", "2025-01-01", 10.0, "import"},
                  {"NEW", "2025-01-02", 11.0, "forward"},
                  {"NEW", "2025-01-03", 12.0, "manual"},
                  {"NEW", "2025-01-05", 14.0, "manual"},
                  {"NEW", "2025-01-06", 98.0, "manual"}}));
  EXPECT_EQ(count("SELECT ticker FROM rebalancing_targets"), "NEW");
  EXPECT_EQ(count("SELECT ticker FROM rebalancing_availability"), "NEW");
  EXPECT_EQ(count("SELECT ticker FROM market_cache"), "NEW");
  EXPECT_EQ(count("SELECT series_key FROM history_sync"), "PX:NEW");
  EXPECT_EQ(count("SELECT COUNT(*) FROM price_status"), 0);
}

// The counterpart of the rename above: the asset row takes the new ticker, while the price row
// stays under IWDA.AS. Code that moves history on every rename would break this.
TEST_F(AssetHubTest, BenchmarkTickerKeepsItsHistory) {
  asset("b", "IWDA.AS", "ETF");
  sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('IWDA.AS', '2025-01-01', 10, 'EUR', 'import')");
  ok(*core_, "assetHub.saveSettings",
     {{"assetId", "b"},
      {"identity", {{"ticker", "IWDA.L"}, {"type", "ETF"}}},
      {"dimensions", Json::object()},
      {"today", "2025-06-15"},
      {"now", kJune15}});
  EXPECT_EQ(count("SELECT ticker FROM assets WHERE id = 'b'"), "IWDA.L");
  EXPECT_EQ(count("SELECT ticker FROM price_history"), "IWDA.AS");
}

TEST_F(AssetHubTest, SettingsRefusalsWriteNothing) {
  // Each change spoils one thing in an otherwise acceptable request. The two amount fields follow
  // different rules: newValue refuses a decimal comma ("12,5"), while dividendPerShare takes one,
  // as the accepted "2,40" further down shows. The price date is refused from the first day after
  // `today`.
  struct Case {
    Json change;
    const char* message;
  } cases[] = {
      {{{"identity", {{"ticker", "EDO0135"}, {"type", "STOCK"}}}},
       "Obligacji skarbowych nie dodaje się przez zmianę tickera"},
      {{{"identity", {{"ticker", "A B"}, {"type", "STOCK"}}}},
       "Ticker: litery, cyfry, kropka, myślnik (do 20 znaków)"},
      {{{"identity", {{"ticker", "ABC"}, {"type", "CASH"}}}}, "Wybierz typ instrumentu"},
      {{{"newValue", "12,5"}}, "Nieprawidłowy format kwoty (np. 650000 lub 650000.50)"},
      {{{"newValue", "12"}, {"priceDate", "2025-06-16"}}, "Data ceny nie może być z przyszłości"},
      {{{"dividendPerShare", "abc"}}, "Podaj kwotę na akcję, np. 2,40 lub zostaw puste"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The region is valid in every case, so if a command stored the dimensions before it checked
    // the rest, the metadata would no longer be "{}".
    Json args{{"assetId", "a1"},
              {"dimensions", {{"region", "PL"}}},
              {"today", "2025-06-15"},
              {"now", kJune15}};
    // A plain update is enough, since each change brings whole top-level keys that the arguments
    // lack.
    args.update(c.change);
    EXPECT_EQ(fails("assetHub.saveSettings", args)["message"], c.message);
    EXPECT_EQ(count("SELECT metadata FROM assets WHERE id = 'a1'"), "{}");
  }
  // The same asset with everything valid. It shows what is cleaned on the way in: " Finanse "
  // loses its spaces, and "2,40" becomes the string "2.4", with a point and no trailing zero.
  ok(*core_, "assetHub.saveSettings",
     {{"assetId", "a1"},
      {"dimensions", {{"region", "PL"}, {"sector", " Finanse "}}},
      {"dividendPerShare", "2,40"},
      {"newValue", "650000.50"},
      {"priceDate", "2025-06-14"},
      {"managementMode", "GRANULAR"},
      {"today", "2025-06-15"},
      {"now", kJune15}});
  // Metadata is compared as text, so key order and spacing count too.
  EXPECT_EQ(rows("SELECT metadata, management_mode FROM assets WHERE id = 'a1'"),
            table({{R"({"dimensions":{"region":"PL","sector":"Finanse"},"dividendPerShare":"2.4"})",
                    "GRANULAR"}}));
  // The new value becomes a manual close under the given price date, 14 June, and not under
  // `today`.
  EXPECT_EQ(rows("SELECT ticker, date, close, source FROM price_history"),
            (Json{{"ABC", "2025-06-14", 650000.5, "manual"}}));
}

// ---- history --------------------------------------------------------------------------------

TEST_F(AssetHubTest, SplitSharesFeeAndTopUp) {
  // Ten units at 100 plus a fee of 1 cost 1001, which is exactly the deposit below. The deposit's
  // last field names the purchase it pays for.
  tx({"p1", "a1", "acc", "BUY", kJune15Midnight, "10", "100", "PLN", "1", "1"});
  tx({"d1", "", "acc", "DEPOSIT", kJune15Midnight, "1", "1001", "PLN", "1", "0", "", "p1"});
  // The first part must lie strictly between 0 and the whole quantity. With "10" the second part
  // would be 0 and with "11" it would be -1; unreadable text gets the same message.
  for (const char* bad : {"0", "10", "11", "x"}) {
    SCOPED_TRACE(bad);
    const Json error =
        fails("assetHub.splitTransaction", {{"id", "p1"}, {"quantity1", bad}, {"now", kJune15}});
    EXPECT_EQ(error["message"], "Każda część musi mieć ilość większą od zera");
  }
  // The command returns the ids of both parts, which the checks need to tell which deposit belongs
  // to which purchase.
  const Json parts =
      ok(*core_, "assetHub.splitTransaction", {{"id", "p1"}, {"quantity1", "3"}, {"now", kJune15}});
  // The fee is shared in proportion to quantity: 1 * 3/10 = 0.3 and 1 * 7/10 = 0.7. Sorting by
  // quantity puts part1 first.
  EXPECT_EQ(rows("SELECT id, quantity, fee FROM transactions WHERE type = 'BUY' ORDER BY quantity"),
            (Json{{parts["part1"], 3.0, 0.3}, {parts["part2"], 7.0, 0.7}}));
  // The top-up is split as well, each piece covering its own part with the fee: 3 * 100 + 0.3 =
  // 300.3 and 7 * 100 + 0.7 = 700.7, together the original 1001. The links point to the new parts,
  // so neither purchase is left without its funding.
  EXPECT_EQ(rows("SELECT funded_tx_id, price FROM transactions WHERE type = 'DEPOSIT' "
                 "ORDER BY price"),
            table({{parts["part1"], 300.3}, {parts["part2"], 700.7}}));
  // The rule function is called directly, because the command takes only the first quantity and
  // cannot be given parts that disagree with the whole. Here 3 + 8 is 11, not 10.
  EXPECT_THROW(assethub::splitFees(Decimal(10), Decimal(1), Decimal(3), Decimal(8)),
               std::invalid_argument);
}

TEST_F(AssetHubTest, EditRules) {
  account("usd", "Broker USD", "REGULAR", "USD");
  // Bought on 10 June, so the sale of both units stays covered on 15 June and also after its move
  // to 13 June.
  tx({"u1", "a1", "usd", "BUY", kJune15Midnight - 5 * kDay, "2", "9", "USD", "4"});
  tx({"s1", "a1", "usd", "SELL", kJune15Midnight, "2", "10", "USD", "4"});
  // Three units on "acc" leave room for the correction at the end, which takes two away.
  tx({"p1", "a1", "acc", "BUY", kJune15Midnight - 5 * kDay, "3", "10"});
  tx({"j1", "a1", "acc", "PRICE_ADJUSTMENT", kJune15Midnight, "1", "0", "PLN", "0"});
  // A complete, valid edit of s1 that changes only the price. Every case below lays one change
  // over a copy of it, so the message can come only from that change.
  const Json sell{{"id", "s1"},      {"date", "2025-06-15"}, {"price", "99,50"},
                  {"quantity", "2"}, {"accountId", "usd"},   {"today", "2025-06-15"},
                  {"now", kJune15}};
  // Zero is refused for both price and quantity of a sale. "2025-02-30" has the right shape but is
  // no calendar day. A granular edit must name a sub-portfolio. The last case is valid in itself,
  // but a new date needs a new USD rate and none is stored for 13 June.
  struct Case {
    Json change;
    const char* message;
  } cases[] = {
      {{{"price", "0"}}, "Nieprawidłowa cena"},
      {{{"quantity", "-1"}}, "Nieprawidłowa ilość"},
      {{{"quantity", "0"}}, "Nieprawidłowa ilość"},
      {{{"fee", "1,2,3"}}, "Nieprawidłowa prowizja"},
      {{{"date", "2025-02-30"}}, "Nieprawidłowa data"},
      {{{"accountId", ""}}, "Wybierz konto"},
      {{{"granular", true}}, "Wybierz sub-portfel"},
      {{{"date", "2025-06-13"}}, "Brak kursu NBP USD dla 2025-06-13 — nie zapisano zmian"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Json args = sell;
    args.update(c.change);
    EXPECT_EQ(fails("assetHub.editTransaction", args)["message"], c.message);
  }
  // Checked once after all the refusals: price, rate and date are still those inserted above.
  EXPECT_EQ(rows("SELECT price, fx_rate, date FROM transactions WHERE id = 's1'"),
            (Json{{10.0, 4.0, kJune15Midnight}}));

  ok(*core_, "assetHub.editTransaction", sell);
  EXPECT_EQ(rows("SELECT price, fx_rate FROM transactions WHERE id = 's1'"), (Json{{99.5, 4.0}}))
      << "the same date keeps the stored rate";
  // The date that was refused above is accepted once the caller brings its own rate, and that rate
  // replaces the stored 4.
  Json moved = sell;
  moved["date"] = "2025-06-13";
  moved["fxRate"] = "3.75";
  ok(*core_, "assetHub.editTransaction", moved);
  EXPECT_EQ(rows("SELECT fx_rate, date FROM transactions WHERE id = 's1'"),
            (Json{{3.75, kJune15Midnight - 2 * kDay}}));

  // A correction keeps price 0 and may take units away.
  ok(*core_, "assetHub.editTransaction",
     {{"id", "j1"},
      {"date", "2025-06-15"},
      {"price", "0"},
      {"quantity", "-2"},
      {"accountId", "acc"},
      {"today", "2025-06-15"},
      {"now", kJune15}});
  // A correction carries no money, so its rate stays 0 as well. The price rule that refused "0"
  // for the sale does not apply to it.
  EXPECT_EQ(rows("SELECT price, quantity, fx_rate FROM transactions WHERE id = 'j1'"),
            (Json{{0.0, -2.0, 0.0}}));
}

TEST_F(AssetHubTest, EditedPurchaseShortfallThenTopUpOfTheMissingAmount) {
  // The deposit of 500 pays for the purchase of 4 * 100 = 400 and leaves 100.
  cash("c1", "acc", "DEPOSIT", kJune15Midnight - kDay, "500");
  tx({"p1", "a1", "acc", "BUY", kJune15Midnight, "4", "100"});
  // At 150 the purchase costs 600, which is 100 more than the 500 paid in.
  const Json edit{{"id", "p1"}, {"date", "2025-06-15"}, {"price", "150"},        {"quantity", "4"},
                  {"fee", "0"}, {"accountId", "acc"},   {"today", "2025-06-15"}, {"now", kJune15}};
  // A shortfall is a successful answer with its own status, not an error, so a caller must read
  // `status` before taking the edit as saved. Nothing is written at this point, as the unchanged
  // price of 100 shows.
  const Json shortfall = ok(*core_, "assetHub.editTransaction", edit);
  EXPECT_EQ(shortfall["status"], "shortfall");
  EXPECT_EQ(shortfall["shortfall"]["amount"], "100");
  EXPECT_EQ(count("SELECT price FROM transactions WHERE id = 'p1'"), 100.0);
  Json topUp = edit;
  // Sending the same edit again with this flag saves it and adds a deposit for the missing 100
  // only, not for the full 600, linked to the purchase.
  topUp["topUp"] = true;
  EXPECT_EQ(ok(*core_, "assetHub.editTransaction", topUp)["status"], "ready");
  EXPECT_EQ(rows("SELECT price FROM transactions WHERE funded_tx_id = 'p1'"), (Json{{100.0}}));
  EXPECT_EQ(count("SELECT price FROM transactions WHERE id = 'p1'"), 150.0);
}

// ---- quick operations -----------------------------------------------------------------------

TEST_F(AssetHubTest, QuickOperationRows) {
  // The account holds no cash, so the purchase goes through only because it is funded from
  // outside.
  const Json base{{"assetId", "a1"},
                  {"accountId", "acc"},
                  {"date", "2025-06-15"},
                  {"now", kJune15},
                  {"fundFromOutside", true}};
  ok(*core_, "assetHub.addTransaction",
     with(base, {{"operation", "BUY"}, {"quantity", "3"}, {"price", "99,50"}}));
  // The caller sends a positive quantity and a direction; the sign is set on the way in, so "2"
  // with "decrease" is stored as -2. No price is sent, and price and rate are stored as 0.
  ok(*core_, "assetHub.addTransaction",
     with(base, {{"operation", "ADJUSTMENT"}, {"direction", "decrease"}, {"quantity", "2"}}));
  EXPECT_EQ(rows("SELECT type, quantity, price, fx_rate FROM transactions "
                 "WHERE asset_id = 'a1' ORDER BY type"),
            (Json{{"BUY", 3.0, 99.5, 1.0}, {"PRICE_ADJUSTMENT", -2.0, 0.0, 0.0}}));
  // The purchase brought its own deposit of 3 * 99.5 = 298.5.
  EXPECT_EQ(count("SELECT price FROM transactions WHERE type = 'DEPOSIT'"), 298.5);

  // `today` is part of the request because a dividend dated after it is refused.
  const Json dividend{{"assetId", "a1"},
                      {"accountId", "acc"},
                      {"date", "2025-06-15"},
                      {"today", "2025-06-15"},
                      {"now", kJune15}};
  // "12,505" has three decimal places and is refused instead of being rounded. The date case
  // carries a valid amount, so only the date can be at fault.
  for (const auto& [change, message] : std::vector<std::pair<Json, std::string>>{
           {{{"amount", "12,505"}}, "Maksymalnie 2 miejsca po przecinku"},
           {{{"amount", "12"}, {"date", "2025-06-16"}},
            "Data dywidendy nie może być z przyszłości"},
           {{{"amount", "0"}}, "Kwota musi być większa od zera"},
       }) {
    Json args = dividend;
    args.update(change);
    EXPECT_EQ(fails("assetHub.addDividend", args)["message"], message);
  }
  // The amount is a total, not a rate per share: it is stored as the price of a single unit.
  Json good = dividend;
  good["amount"] = "12,50";
  ok(*core_, "assetHub.addDividend", good);
  EXPECT_EQ(rows("SELECT quantity, price FROM transactions WHERE type = 'DIVIDEND'"),
            (Json{{1.0, 12.5}}));
}

TEST_F(AssetHubTest, TransferOfFiveFromRowsOfThreeAndFour) {
  sql("INSERT INTO sub_portfolios (id, name, created_at, updated_at) VALUES ('sp', 'Emerytura', "
      "0, 0)");
  // The rows below without a sub-portfolio form the general pool, which the commands call
  // "__GENERAL__".
  sql("UPDATE assets SET management_mode = 'GRANULAR' WHERE id = 'a1'");
  tx({"old", "a1", "acc", "BUY", kJune15Midnight - kDay, "3", "10"});
  // The fee of 0.4 and the deposit of 4 * 10 + 0.4 = 40.4 are there to be divided when this row is
  // split.
  tx({"new", "a1", "acc", "BUY", kJune15Midnight, "4", "10", "PLN", "1", "0.4"});
  tx({"dep", "", "acc", "DEPOSIT", kJune15Midnight, "1", "40.4", "PLN", "1", "0", "", "new"});
  sql("UPDATE transactions SET notes = 'stara' WHERE id = 'new'");
  // The general pool holds 3 + 4 = 7 units, so 8 is refused.
  EXPECT_EQ(fails("assetHub.transfer", {{"assetId", "a1"},
                                        {"source", "__GENERAL__"},
                                        {"target", "sp"},
                                        {"quantity", "8"},
                                        {"today", "2025-06-15"},
                                        {"now", kJune15}})["message"],
            "Ilość przekracza stan w portfelu źródłowym");
  // Units leave oldest first. The older row moves whole with its 3 units; the remaining 2 come out
  // of the row of 4, which is split into 2 that stay and 2 that go.
  ok(*core_, "assetHub.transfer",
     {{"assetId", "a1"},
      {"source", "__GENERAL__"},
      {"target", "sp"},
      {"quantity", "5"},
      {"today", "2025-06-15"},
      {"now", kJune15}});
  // The note names both pools and the day of the transfer. It is added on a new line after an
  // existing note, and only to rows that moved; the half that stays keeps just "stara".
  const std::string line =
      "[TRANSFER] Przesunięto z portfela Ogólny portfel do Emerytura - 15.06.2025";
  // Within a date the null sub-portfolio sorts first, so the half that stays comes before the half
  // that moved. Each half carries 0.2 of the fee of 0.4.
  EXPECT_EQ(rows("SELECT quantity, fee, sub_portfolio_id, notes FROM transactions "
                 "WHERE type = 'BUY' ORDER BY date, sub_portfolio_id"),
            (Json{{3.0, 0.0, "sp", line},
                  {2.0, 0.2, nullptr, "stara"},
                  {2.0, 0.2, "sp", "stara\n" + line}}));
  // The deposit is halved with its purchase, 40.4 / 2 = 20.2, and each half takes the
  // sub-portfolio of the purchase it funds.
  EXPECT_EQ(rows("SELECT d.price, d.sub_portfolio_id FROM transactions d JOIN transactions b "
                 "ON d.funded_tx_id = b.id ORDER BY b.sub_portfolio_id"),
            (Json{{20.2, nullptr}, {20.2, "sp"}}));
}

// ---- holdings ---------------------------------------------------------------------------------

constexpr const char* kOverHolding = "Ilość przekracza stan posiadania na tym koncie.";

// 10 bought on 2025-06-05, 4 of them sold on 2025-06-10; on "dec" 0.3 bought and 0.1 sold,
// which doubles make 0.19999999999999998.
class HoldingGuardTest : public AssetHubTest {
 protected:
  // Leaves 10 - 4 = 6 units on "acc" and 0.3 - 0.1 = 0.2 on "dec". The tests run this again before
  // each case, so an accepted sale does not lower the limit of the next one.
  void SetUp() override {
    AssetHubTest::SetUp();
    account("dec", "Ułamki", "REGULAR");
    tx({"b1", "a1", "acc", "BUY", kJune15Midnight - 10 * kDay, "10", "100"});
    tx({"s1", "a1", "acc", "SELL", kJune15Midnight - 5 * kDay, "4", "120"});
    tx({"b2", "a1", "dec", "BUY", kJune15Midnight - 10 * kDay, "0.3", "100"});
    tx({"s2", "a1", "dec", "SELL", kJune15Midnight - 5 * kDay, "0.1", "120"});
  }
  // A snapshot taken before and after a refused command. It covers the account, date and quantity
  // of every row, which are the values a holding is worked out from.
  Json transactions() { return rows("SELECT id, account_id, date, quantity FROM transactions"); }
};

TEST_F(HoldingGuardTest, SaleIsLimitedByTheHoldingOnItsDateAndAfter) {
  // The limit is the lowest holding from the given date onwards, not the holding on that date
  // alone. On 7 June there are 10 units, but the sale of 10 June needs 4 of them, so 6 can go and
  // 7 cannot. On 4 June nothing has been bought, so the limit is 0. The quantity
  // 6.000000000000000001 would round to 6 as a double, so that case passes only with decimal
  // arithmetic.
  struct Case {
    const char* name;
    const char* account;
    const char* date;
    const char* quantity;
    // Null stands for no limit at all, which differs from "0", a known holding with nothing left
    // to sell.
    Json available;
    bool refused;
    // Only the correction case overrides this. It shows that taking units away by a correction is
    // held to the same limit as a sale.
    const char* operation = "SELL";
  } cases[] = {
      {"exactly the holding", "acc", "2025-06-15", "6", "6", false},
      {"one hair over", "acc", "2025-06-15", "6,0000000001", "6", true},
      {"a hair beyond a double's digits", "acc", "2025-06-15", "6,000000000000000001", "6", true},
      {"far over", "acc", "2025-06-15", "100", "6", true},
      {"before the later sale, within what it leaves", "acc", "2025-06-07", "6", "6", false},
      {"before the later sale, taking units it needs", "acc", "2025-06-07", "7", "6", true},
      {"on the day of the purchase", "acc", "2025-06-05", "6", "6", false},
      {"before the purchase", "acc", "2025-06-04", "1", "0", true},
      {"exact decimals", "dec", "2025-06-15", "0.2", "0.2", false},
      {"exact decimals, a hair over", "dec", "2025-06-15", "0.2000000001", "0.2", true},
      {"a correction downwards", "acc", "2025-06-15", "7", "6", true, "ADJUSTMENT"},
      {"an unreadable date gives no limit", "acc", "2025-02-30", "1", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the accepted sale of the first case would use up the 6 units that the next
    // cases count on.
    SetUp();
    const Json limit = ok(
        *core_, "assetHub.sellLimit",
        {{"assetId", "a1"}, {"accountId", c.account}, {"date", c.date}, {"quantity", c.quantity}});
    // The limit query reports `exceeds` only when it has a limit to compare with. For the
    // unreadable date it answers normally with null and false, although adding the transaction is
    // refused.
    EXPECT_EQ(limit, (Json{{"available", c.available},
                           {"exceeds", c.refused && !limit["available"].is_null()}}));
    const Json before = transactions();
    // One request serves both operations; the direction is what makes the correction a decrease.
    const Json response = call(*core_, "assetHub.addTransaction",
                               {{"assetId", "a1"},
                                {"operation", c.operation},
                                {"direction", "decrease"},
                                {"accountId", c.account},
                                {"quantity", c.quantity},
                                {"price", "100"},
                                {"date", c.date},
                                {"now", kJune15}});
    if (!c.refused) {
      EXPECT_TRUE(response["ok"].get<bool>()) << response.dump();
      continue;
    }
    // The unreadable date is refused on other grounds than the holding, so its error is not
    // compared with the holding message.
    if (!c.available.is_null()) {
      EXPECT_EQ(response["error"]["name"], "ValidationError");
      EXPECT_EQ(response["error"]["message"], kOverHolding);
    }
    EXPECT_EQ(transactions(), before);
  }
}

TEST_F(HoldingGuardTest, EditsAndDeletesKeepLaterSalesCovered) {
  account("acc2", "Puste", "REGULAR");
  // The date in the message is the day on which the holding would fall below zero, that of the
  // later sale, and not the date of the edited row.
  const std::string uncovered =
      "Po tej zmianie stan posiadania na tym koncie spadłby poniżej zera (10.06.2025).";
  // Repeats s1 as stored, so each case differs from the saved row in one field only.
  const Json sale{{"id", "s1"},      {"date", "2025-06-10"}, {"price", "120"},
                  {"quantity", "4"}, {"accountId", "acc"},   {"today", "2025-06-15"},
                  {"now", kJune15}};
  Json purchase = sale;
  // Turns the request into b1 as stored. No deposit exists on "acc", so the purchase is marked as
  // funded from outside.
  purchase.update({{"id", "b1"},
                   {"date", "2025-06-05"},
                   {"price", "100"},
                   {"quantity", "10"},
                   {"fundFromOutside", true}});
  // An edited row first gives back its own units, so the sale may grow to 6 + 4 = 10 and no
  // further. The purchase may shrink to the 4 units sold later; at 3.9 the holding would be -0.1
  // on 10 June. Moving it to 11 June or to another account leaves that sale with nothing. An
  // edited sale that asks too much gets the holding message, an edited purchase the one about the
  // later sale.
  struct Case {
    Json edit;
    std::string message;  // "" when it is written
  } cases[] = {
      {with(sale, {{"quantity", "10"}}), ""},
      {with(sale, {{"quantity", "10,0000000001"}}), kOverHolding},
      {with(sale, {{"date", "2025-06-04"}}), kOverHolding},
      {with(sale, {{"accountId", "acc2"}}), kOverHolding},
      {with(purchase, {{"quantity", "4"}}), ""},
      {with(purchase, {{"quantity", "3,9"}}), uncovered},
      {with(purchase, {{"date", "2025-06-11"}}), uncovered},
      {with(purchase, {{"accountId", "acc2"}}), uncovered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit.dump());
    SetUp();
    // The fresh start drops the extra account, so it has to be created again for the cases that
    // move a row to it.
    account("acc2", "Puste", "REGULAR");
    const Json before = transactions();
    const Json response = call(*core_, "assetHub.editTransaction", c.edit);
    if (c.message.empty()) {
      EXPECT_TRUE(response["ok"].get<bool>()) << response.dump();
      continue;
    }
    EXPECT_EQ(response["error"]["message"], c.message);
    EXPECT_EQ(transactions(), before);
  }

  // Deleting the purchase first would leave the sale of 4 uncovered. Once the sale is gone, both
  // deletions pass, so the order of the two calls below matters.
  SetUp();
  EXPECT_EQ(call(*core_, "assetHub.deleteTransaction", {{"id", "b1"}})["error"]["message"],
            uncovered);
  ok(*core_, "assetHub.deleteTransaction", {{"id", "s1"}});
  ok(*core_, "assetHub.deleteTransaction", {{"id", "b1"}});
  EXPECT_EQ(count("SELECT COUNT(*) FROM transactions WHERE account_id = 'acc'"), 0);

  // A holding that was short already does not stop a change that takes nothing from it.
  SetUp();
  // Takes the holding down to 6 - 20 = -14 on 13 June, before any edit is made.
  tx({"j1", "a1", "acc", "PRICE_ADJUSTMENT", kJune15Midnight - 2 * kDay, "-20", "0", "PLN", "0"});
  // Only the price changes, so the units on each day are the same before and after. A check that
  // looked just for a negative holding would refuse this edit.
  Json price = purchase;
  price["price"] = "90";
  ok(*core_, "assetHub.editTransaction", price);
  EXPECT_EQ(count("SELECT price FROM transactions WHERE id = 'b1'"), 90.0);
}

TEST_F(AssetHubTest, TransferPoolsInExactDecimals) {
  sql("INSERT INTO sub_portfolios (id, name, created_at, updated_at) VALUES "
      "('sp', 'Emerytura', 0, 0), ('empty', 'Pusty', 0, 0)");
  sql("UPDATE assets SET management_mode = 'GRANULAR' WHERE id = 'a1'");
  // The general pool gets 3 units and "sp" gets 0.3 - 0.1 = 0.2, a difference that doubles cannot
  // hold exactly.
  tx({"p1", "a1", "acc", "BUY", kJune15Midnight - kDay, "3", "10"});
  tx({"p2", "a1", "acc", "BUY", kJune15Midnight - kDay, "0.3", "10", "PLN", "1", "0", "sp"});
  tx({"p3", "a1", "acc", "SELL", kJune15Midnight, "0.1", "10", "PLN", "1", "0", "sp"});
  // An empty source asks for the list of pools alone, while a named source also reports what it
  // holds and whether the quantity fits.
  const auto pools = [&](const char* source, const char* quantity) {
    return ok(*core_, "assetHub.transferPools",
              {{"assetId", "a1"}, {"source", source}, {"quantity", quantity}});
  };
  // Pools that hold nothing are left out, which is why "empty" is missing from the list, although
  // asking for it by name gives "0".
  const Json sources = Json::array(
      {Json{{"id", "__GENERAL__"}, {"available", "3"}}, Json{{"id", "sp"}, {"available", "0.2"}}});
  EXPECT_EQ(pools("", ""), (Json{{"sources", sources}, {"available", nullptr}, {"fits", false}}));
  EXPECT_EQ(pools("sp", "0,2"), (Json{{"sources", sources}, {"available", "0.2"}, {"fits", true}}));
  // Too much, zero and unreadable text all come back as "does not fit" in a normal answer. The
  // query raises no error, unlike the transfer itself.
  for (const char* quantity : {"0.2000000001", "0", "abc"}) {
    EXPECT_FALSE(pools("sp", quantity)["fits"].get<bool>()) << quantity;
  }
  EXPECT_EQ(pools("empty", "1")["available"], "0");

  const Json move{{"assetId", "a1"},
                  {"source", "sp"},
                  {"target", "__GENERAL__"},
                  {"today", "2025-06-15"},
                  {"now", kJune15}};
  EXPECT_EQ(fails("assetHub.transfer", with(move, {{"quantity", "0.2000000001"}}))["message"],
            "Ilość przekracza stan w portfelu źródłowym");
  // Moving the full 0.2 empties "sp", so it drops out of the list and the general pool shows 3 +
  // 0.2 = 3.2.
  ok(*core_, "assetHub.transfer", with(move, {{"quantity", "0.2"}}));
  EXPECT_EQ(pools("", "")["sources"],
            Json::array({Json{{"id", "__GENERAL__"}, {"available", "3.2"}}}));
}

TEST_F(AssetHubTest, CloseOfTheDayAsTheRowsPrice) {
  // A close quoted in hundredths is divided by 100 when the row uses the main unit: 1250 GBp gives
  // 12.5 GBP. The result is rounded to six places, so 0.1234564999 / 100 = 0.001234564999 becomes
  // 0.001235. The conversion runs one way only: GBP to GBp is refused, just like USD to PLN.
  struct Case {
    const char* close;
    const char* closeCurrency;
    const char* rowCurrency;
    const char* price;  // "" when refused
  } cases[] = {
      {"1250", "GBp", "GBP", "12.5"},
      {"1250.5", "GBX", "GBP", "12.505"},
      {"1999", "ZAc", "ZAR", "19.99"},
      {"7", "ILA", "ILS", "0.07"},
      {"12.3456785", "PLN", "PLN", "12.345679"},
      {"0.1234564999", "GBp", "GBP", "0.001235"},
      {"10", "USD", "PLN", ""},
      {"10", "GBP", "GBp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.close) + " " + c.closeCurrency);
    const Json response = call(
        *core_, "assetHub.closePrice",
        {{"close", c.close}, {"closeCurrency", c.closeCurrency}, {"rowCurrency", c.rowCurrency}});
    // An empty expected price marks a refusal. Its message repeats both currency codes as they
    // were sent and asks for the price to be typed in.
    if (*c.price) {
      EXPECT_EQ(response["result"], (Json{{"price", c.price}})) << response.dump();
    } else {
      EXPECT_EQ(response["error"]["message"], std::string("Cena zamknięcia jest w ") +
                                                  c.closeCurrency + ", a transakcja w " +
                                                  c.rowCurrency + " — wpisz cenę ręcznie");
    }
  }
}

// ---- proposals from the inventory ------------------------------------------------------------

Json bondRow(const char* accountId, const char* quantity, Json bond) {
  Json row{{"accountId", accountId}, {"accountName", accountId}, {"quantity", quantity}};
  // Without bond data the key is left out altogether instead of being set to null.
  if (!bond.is_null()) row["bond"] = std::move(bond);
  return row;
}

// Every lot has a quantity of 1 whatever the row holds, since the cases using it vary only the
// price and the purchase dates.
Json bondValue(const char* netPerBond, std::initializer_list<const char*> dates) {
  Json lots = Json::array();
  for (const char* date : dates) lots.push_back({{"purchaseDate", date}, {"quantity", "1"}});
  return {{"netPerBond", {{"amount", netPerBond}, {"currency", "PLN"}}}, {"lots", lots}};
}

TEST_F(AssetHubTest, BondSaleProposesNetValuePerBondAndWarnsOfMixedPurchaseDates) {
  // "one" has two lots bought on the same day and "two" has lots from different days; the warning
  // depends on the dates, not on the number of lots.
  const Json entry{
      {"assetId", "a1"},
      {"breakdown",
       Json::array({bondRow("one", "3", bondValue("101.235", {"2024-01-02", "2024-01-02"})),
                    bondRow("two", "5", bondValue("99.5", {"2024-01-02", "2024-03-02"})),
                    bondRow("sold", "0", bondValue("0", {})), bondRow("plain", "2", nullptr)})}};
  // The price is text with two places, so 99.5 becomes "99.50". When there is nothing to propose
  // it is empty and the command still succeeds, also for an account that is not in the breakdown.
  struct Case {
    Json entry;
    const char* account;
    const char* price;
    bool fifo;
  } cases[] = {
      {entry, "one", "101.24", false},  // half away from zero, one purchase date
      {entry, "two", "99.50", true},
      {entry, "sold", "", false},   // no units left
      {entry, "plain", "", false},  // no bond data
      {entry, "missing", "", false},
      {nullptr, "one", "", false},  // the net worth has not come yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    EXPECT_EQ(
        ok(*core_, "assetHub.bondSaleProposal", {{"entry", c.entry}, {"accountId", c.account}}),
        (Json{{"price", c.price}, {"fifoWarning", c.fifo}}));
  }
  // A null entry counts as not loaded yet, but an entry of the wrong shape is an error: text
  // instead of an object, a breakdown that is no list, a quantity that is no number, a net value
  // that is no amount with a currency.
  for (const Json& damaged :
       {Json("x"), Json{{"breakdown", 1}},
        Json{{"breakdown", Json::array({bondRow("one", "abc", nullptr)})}},
        Json{{"breakdown", Json::array({bondRow("one", "1", Json{{"netPerBond", 5}})})}}}) {
    EXPECT_EQ(
        fails("assetHub.bondSaleProposal", {{"entry", damaged}, {"accountId", "one"}})["name"],
        "InvalidArgumentError");
  }
}

TEST_F(AssetHubTest, DividendProposesTheFirstHoldingAccountThatIsNotCash) {
  // Leaves "acc" as the only account before two more are added, so no other account can be picked
  // as the first.
  sql("DELETE FROM accounts WHERE id <> 'acc'");
  account("cash", "Gotówka", "CASH");
  account("ike", "IKE", "IKE");
  const auto proposed = [&](Json entry) {
    return ok(*core_, "assetHub.dividendAccount", {{"entry", std::move(entry)}})["accountId"];
  };
  // "cash" is passed over despite its 4 units because of its type, and "acc" because it holds 0,
  // which leaves "ike".
  EXPECT_EQ(proposed({{"breakdown",
                       {bondRow("cash", "4", nullptr), bondRow("acc", "0", nullptr),
                        bondRow("ike", "2", nullptr)}}}),
            "ike");
  // With no suitable holder the proposal falls back to a non-cash account, even one that holds
  // nothing. Json::array is spelled out because braces around a single Json may be read as a copy
  // of it instead of a list of one.
  EXPECT_EQ(proposed({{"breakdown", Json::array({bondRow("cash", "4", nullptr)})}}), "acc");
  EXPECT_EQ(proposed(nullptr), "acc");
  // With only the cash account left there is nothing to fall back on, so the answer is null and
  // not an error.
  sql("DELETE FROM accounts WHERE type <> 'CASH'");
  EXPECT_EQ(proposed(nullptr), nullptr);
}

// ---- account move ---------------------------------------------------------------------------

TEST_F(AssetHubTest, MoveToAccountRefusalsAndCount) {
  account("acc2", "Drugie", "REGULAR");
  account("cash", "Gotówka", "CASH");
  account("eur", "Euro", "REGULAR", "EUR");
  tx({"p1", "a1", "acc", "BUY", kJune15Midnight, "1", "10"});
  // Tied to the purchase p1, while the next deposit has no link. The difference decides which of
  // them follows the move.
  tx({"d1", "", "acc", "DEPOSIT", kJune15Midnight, "1", "10", "PLN", "1", "0", "", "p1"});
  tx({"d2", "", "acc", "DEPOSIT", kJune15Midnight, "1", "5"});
  tx({"s1", "a1", "acc", "SELL", kJune15Midnight, "1", "12"});
  // The target is spoiled in a different way each time: the source itself, an unknown id, a cash
  // account, an account in another currency. The last message names both accounts and their
  // currencies.
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"acc", "acc", "Konto docelowe musi być inne niż źródłowe."},
      {"acc", "gone", "Nie znaleziono konta."},
      {"acc", "cash",
       "Konta gotówkowe i zobowiązania nie mogą być źródłem ani celem przeniesienia."},
      {"acc", "eur",
       "Konto \"Konto\" jest w PLN, a konto \"Euro\" w EUR — przeniesienie możliwe tylko między "
       "kontami w tej samej walucie."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    EXPECT_EQ(fails("assetHub.moveToAccount", {{"assetId", "a1"},
                                               {"fromAccountId", c.from},
                                               {"toAccountId", c.to},
                                               {"now", kJune15}})["message"],
              c.message);
  }
  // Counts the purchase and the sale. The deposits carry no asset, so they are not included.
  EXPECT_EQ(ok(*core_, "assetHub.countOnAccount", {{"assetId", "a1"}, {"accountId", "acc"}}),
            (Json{{"count", 2}}));
  // The answer again counts only rows of the asset, 2, although three rows change account: the
  // linked deposit goes along uncounted.
  EXPECT_EQ(
      ok(*core_, "assetHub.moveToAccount",
         {{"assetId", "a1"}, {"fromAccountId", "acc"}, {"toAccountId", "acc2"}, {"now", kJune15}}),
      (Json{{"moved", 2}}));
  // d1 follows the purchase it funds, so that purchase and its money stay on one account. The
  // unlinked d2 remains on "acc".
  EXPECT_EQ(rows("SELECT id, account_id FROM transactions ORDER BY id"),
            table({{"d1", "acc2"}, {"d2", "acc"}, {"p1", "acc2"}, {"s1", "acc2"}}));
}

}  // namespace
}  // namespace kwintar
