// Account, sub-portfolio, limit and cash commands through the seam: what they write, what they
// refuse, and that each write stands or falls as a whole.
#include <gtest/gtest.h>

#include "seam/test_only/test_command_table.h"
#include "test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::ok;

// Drives the account, sub-portfolio, limit and cash commands by name and compares their JSON
// answers. The fixture gives each test a fresh core with a migrated database and one default
// account, so a created account is read at index 1 of the list. Two extra SQL commands plant rows
// and triggers and read back tables the tests want to see directly. Refusals go through
// expectRefused, which compares the exported database image before and after the command.
constexpr std::int64_t kNow = 1'780'000'000'000;

// Plain SQL for test fixtures only; registered into a table that holds the real commands too.
std::unique_ptr<seam::Core> coreWithSql() {
  // The SQL commands join the same table as the tested ones, so both work on the one database the
  // core holds.
  seam::CommandTable table = seam::makeTestCommandTable();
  table.add("test.sql", seam::Access::Write, [](seam::CommandContext& ctx, const Json& args) {
    ctx.database().exec(seam::stringArg(args, "sql"));
    return Json(nullptr);
  });
  // Returns the first column of the first row as text and does not look at whether a row came. The
  // queries used here are aggregates or a bare SELECT of subqueries, which yield exactly one row.
  table.add("test.scalar", seam::Access::Read, [](seam::CommandContext& ctx, const Json& args) {
    db::Statement stmt = ctx.database().prepare(seam::stringArg(args, "sql"));
    stmt.step();
    return Json(stmt.columnText(0));
  });
  return std::make_unique<seam::Core>(std::make_unique<testing::SequentialIds>(), std::move(table));
}

class AccountCommandsTest : public ::testing::Test {
 protected:
  // The order matters: the migration creates the tables that the default account is written to,
  // and the account must exist before its id can be read at index 0.
  void SetUp() override {
    core_ = coreWithSql();
    testing::expectOk(core_->open({}));
    ok(*core_, "db.migrate");
    ok(*core_, "db.ensureDefaultAccount", {{"now", kNow}});
    general_ = ok(*core_, "accounts.list")[0]["id"].get<std::string>();
  }

  // exported() is read after exportImage has filled it. The bytes are returned by value, so an
  // earlier image survives the next export.
  std::vector<std::uint8_t> image() {
    testing::expectOk(core_->exportImage());
    return core_->exported();
  }

  // A failed ASSERT leaves this helper but not the test that called it. The response is dumped so
  // that the SQL error shows.
  void sql(const std::string& text) {
    const Json response = call(*core_, "test.sql", {{"sql", text}});
    ASSERT_TRUE(response["ok"].get<bool>()) << response.dump();
  }

  std::string scalar(const std::string& text) {
    return ok(*core_, "test.scalar", {{"sql", text}}).get<std::string>();
  }

  // A null `limits` leaves the argument out altogether. The fixed "today" decides the year that a
  // limit is stored under, here 2026.
  std::string createAccount(const Json& values, const Json& limits = nullptr) {
    Json args = {{"values", values}, {"now", kNow}, {"today", "2026-06-01"}};
    if (!limits.is_null()) args["limits"] = limits;
    return ok(*core_, "accounts.create", args)["id"].get<std::string>();
  }

  // Runs a refused command and checks the error and that the image did not change.
  void expectRefused(std::string_view name, const Json& args, const std::string& errorName,
                     const std::string& message) {
    // The image is taken before the call. Comparing whole images catches a change in any table,
    // including ones the command is not expected to touch.
    const std::vector<std::uint8_t> before = image();
    const Json response = call(*core_, name, args);
    ASSERT_FALSE(response["ok"].get<bool>()) << response.dump();
    EXPECT_EQ(response["error"]["name"], errorName);
    EXPECT_EQ(response["error"]["message"], message);
    EXPECT_TRUE(image() == before) << name << " wrote something";
  }

  std::unique_ptr<seam::Core> core_;
  // The id of the default account, which SetUp reads from the list.
  std::string general_;
};

TEST_F(AccountCommandsTest, AStoredOkiLimitReadsBackUnderItsOwnRule) {
  // 10^21 and beyond once came back in exponent form, which the same rule then refused.
  const std::string limit = "1" + std::string(21, '0');
  // The text is 1 with 21 zeros and ",50"; the comma becomes a point and the last zero goes, so
  // the stored form ends in ".5".
  const std::string id = createAccount({{"name", "OKI"},
                                        {"institution", "mBank"},
                                        {"type", "OKI"},
                                        {"currency", "PLN"},
                                        {"okiLimit", limit + ",50"}},
                                       nullptr);
  const Json account = ok(*core_, "accounts.list")[1];
  EXPECT_EQ(account["okiLimit"], limit + ".5");
  // Sending the stored text back must be accepted and must leave it unchanged, or an untouched
  // form could not be saved.
  ok(*core_, "accounts.update",
     {{"id", id}, {"values", {{"okiLimit", account["okiLimit"]}}}, {"now", kNow + 1}});
  EXPECT_EQ(ok(*core_, "accounts.list")[1]["okiLimit"], limit + ".5");
}

TEST_F(AccountCommandsTest, CreateAndUpdateStoreNormalisedValuesAndLimits) {
  const std::string id = createAccount({{"name", "OKI mBank"},
                                        {"institution", "mBank"},
                                        {"type", "OKI"},
                                        {"currency", "PLN"},
                                        {"okiLimit", "120 000,50"},
                                        {"ikzeBusiness", true}},
                                       Json::parse(R"([{"kind":"IKE","amount":"28 260"}])"));
  Json account = ok(*core_, "accounts.list")[1];
  EXPECT_EQ(account["id"], id);
  // "120 000,50" loses its space, gets a decimal point and drops the trailing zero. The flag true
  // is stored as 1.
  EXPECT_EQ(account["okiLimit"], "120000.5");
  EXPECT_EQ(account["ikzeBusiness"], 1);
  EXPECT_EQ(account["subPortfolioId"], nullptr);
  EXPECT_EQ(ok(*core_, "limits.read"),
            Json::parse(R"([{"kind":"IKE","amount":"28260","year":2026}])"));

  // An empty okiLimit clears the stored one, while the institution, which is not sent, stays. The
  // later "today" moves the IKE limit to 2027, and limits.read then gives that one row.
  ok(*core_, "accounts.update",
     {{"id", id},
      {"values", {{"okiLimit", ""}, {"name", "OKI"}}},
      {"limits", Json::parse(R"([{"kind":"IKE","amount":"26019,00"}])")},
      {"now", kNow + 5},
      {"today", "2027-01-02"}});
  account = ok(*core_, "accounts.list")[1];
  EXPECT_EQ(account["name"], "OKI");
  EXPECT_EQ(account["institution"], "mBank");
  EXPECT_EQ(account["okiLimit"], nullptr);
  // The update runs at kNow + 5 so that a changed createdAt would show.
  EXPECT_EQ(account["updatedAt"], kNow + 5);
  EXPECT_EQ(account["createdAt"], kNow);
  EXPECT_EQ(ok(*core_, "limits.read"),
            Json::parse(R"([{"kind":"IKE","amount":"26019","year":2027}])"));
}

TEST_F(AccountCommandsTest, RefusalsWriteNothing) {
  const std::string id = createAccount(
      {{"name", "Konto"}, {"institution", "Bank"}, {"type", "REGULAR"}, {"currency", "PLN"}});
  // This one deposit is what makes both accounts.delete and accounts.clearAll refuse further down.
  sql("INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, "
      "currency, fx_rate, fee, created_at, updated_at) VALUES ('t1', '', '" +
      id + "', 'DEPOSIT', 0, 1, 100, 'PLN', 1, 0, 0, 0)");
  // Gives a delete something to remove early: if this row went before the refusal, the image would
  // differ.
  sql("INSERT INTO rebalancing_availability (account_id, ticker) VALUES ('" + id + "', 'VWCE')");

  expectRefused(
      "accounts.create",
      {{"values", {{"name", "X"}, {"institution", "Y"}, {"type", "REGULAR"}, {"currency", "pln"}}},
       {"now", kNow}},
      "ValidationError", "Kod waluty: tylko wielkie litery");
  expectRefused("accounts.delete", {{"id", general_}}, "RefusedError",
                "Nie można usunąć konta „Ogólne” — jest wymagane do działania aplikacji.");
  expectRefused("accounts.delete", {{"id", id}}, "RefusedError",
                "Nie można usunąć konta „Konto” — są na nim zapisane transakcje. Najpierw usuń "
                "transakcje.");
  expectRefused("accounts.clearAll", Json::object(), "RefusedError",
                "Nie można usunąć kont, na których są zapisane transakcje. Najpierw usuń "
                "transakcje.");
  // "#12345" has five hex digits, one short of the six in the message's example.
  expectRefused("subPortfolios.create",
                {{"values", {{"name", "A"}, {"color", "#12345"}}}, {"now", kNow}},
                "ValidationError", "Kolor w formacie HEX, np. #3b82f6");
  // The amount is 0.01 over the limit, so the test sits right at the edge.
  expectRefused("limits.upsert",
                {{"kind", "IKZE"}, {"amount", "1000000,01"}, {"year", 2026}, {"now", kNow}},
                "ValidationError", "Limit nie może przekraczać 1 000 000 zł");
}

TEST_F(AccountCommandsTest, DeletingAnAccountRemovesItsAvailabilityOnly) {
  const std::string id = createAccount(
      {{"name", "Konto"}, {"institution", "Bank"}, {"type", "IKE"}, {"currency", "PLN"}});
  // Both accounts get the same ticker, so a delete that matched on the ticker instead of the
  // account would lose both rows.
  sql("INSERT INTO rebalancing_availability (account_id, ticker) VALUES ('" + id +
      "', 'VWCE'), ('" + general_ + "', 'VWCE')");
  EXPECT_EQ(ok(*core_, "accounts.delete", {{"id", id}}), Json::parse(R"({"deleted":true})"));
  const Json accounts = ok(*core_, "accounts.list");
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0]["id"], general_);
  // group_concat joins all remaining account ids, so the plain id of the default account proves
  // that one row is left.
  EXPECT_EQ(scalar("SELECT group_concat(account_id) FROM rebalancing_availability"), general_);
}

TEST_F(AccountCommandsTest, AFailingLaterStatementUndoesTheWholeWrite) {
  // The trigger makes the limit insert fail inside accounts.create. If the account row were kept,
  // the image comparison would show it.
  sql("CREATE TRIGGER no_limits BEFORE INSERT ON retirement_limits BEGIN "
      "SELECT RAISE(ABORT, 'limits refused'); END");
  expectRefused(
      "accounts.create",
      {{"values", {{"name", "IKE"}, {"institution", "B"}, {"type", "IKE"}, {"currency", "PLN"}}},
       {"limits", Json::parse(R"([{"kind":"IKE","amount":"100"}])")},
       {"now", kNow},
       {"today", "2026-01-01"}},
      "SqliteError", "limits refused");

  // The triggers stay in the database for the rest of the test. This account is created without
  // limits, so no_limits does not fire.
  const std::string id = createAccount(
      {{"name", "Konto"}, {"institution", "Bank"}, {"type", "IKE"}, {"currency", "PLN"}});
  sql("INSERT INTO rebalancing_availability (account_id, ticker) VALUES ('" + id + "', 'VWCE')");
  // Here the account row itself cannot be deleted, so the availability row planted above must
  // still be there after the failure.
  sql("CREATE TRIGGER keep_accounts BEFORE DELETE ON accounts BEGIN "
      "SELECT RAISE(ABORT, 'delete refused'); END");
  expectRefused("accounts.delete", {{"id", id}}, "SqliteError", "delete refused");

  sql("CREATE TRIGGER keep_sub BEFORE DELETE ON sub_portfolios BEGIN "
      "SELECT RAISE(ABORT, 'sub refused'); END");
  const std::string sub = ok(*core_, "subPortfolios.create",
                             {{"values", {{"name", "Emerytura"}}}, {"now", kNow}})["id"];
  // The account must point at the sub-portfolio, so that a reference cleared before the failing
  // delete would have to come back.
  ok(*core_, "accounts.updateSubPortfolio", {{"id", id}, {"subPortfolioId", sub}, {"now", kNow}});
  expectRefused("subPortfolios.delete", {{"id", sub}}, "SqliteError", "sub refused");
}

TEST_F(AccountCommandsTest, DeletingASubPortfolioClearsEveryReferenceToIt) {
  const std::string keep =
      ok(*core_, "subPortfolios.create", {{"values", {{"name", "Zostaje"}}}, {"now", kNow}})["id"];
  const std::string gone =
      ok(*core_, "subPortfolios.create",
         {{"values", {{"name", "Znika"}, {"color", "#3b82f6"}}}, {"now", kNow}})["id"];
  ok(*core_, "accounts.updateSubPortfolio",
     {{"id", general_}, {"subPortfolioId", gone}, {"now", kNow}});
  // One asset points at the sub-portfolio to be deleted and one at the other, so clearing too much
  // shows as well as clearing too little.
  sql("INSERT INTO assets (id, ticker, name, type, sub_portfolio_id, created_at, updated_at) "
      "VALUES ('a1', 'AAA', 'A', 'ETF', '" +
      gone + "', 0, 0), ('a2', 'BBB', 'B', 'ETF', '" + keep + "', 0, 0)");
  sql("INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, "
      "created_at, updated_at, sub_portfolio_id) VALUES ('t1', 'a1', '" +
      general_ + "', 'BUY', 0, 1, 1, 0, 0, '" + gone + "')");

  ok(*core_, "subPortfolios.delete", {{"id", gone}});
  const Json subs = ok(*core_, "subPortfolios.list");
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0]["id"], keep);
  EXPECT_EQ(ok(*core_, "accounts.list")[0]["subPortfolioId"], nullptr);
  // Reads as assets without a sub-portfolio, transactions without one, and all assets. "1/1/2"
  // means a1 and t1 were cleared, a2 kept its link and no asset was deleted.
  EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM assets WHERE sub_portfolio_id IS NULL) || '/' || "
                   "(SELECT count(*) FROM transactions WHERE sub_portfolio_id IS NULL) || '/' || "
                   "(SELECT count(*) FROM assets)"),
            "1/1/2");
}

TEST_F(AccountCommandsTest, TheAccountFormSendsATypedLimitOnceAndThenShowsItStored) {
  const Json form = {{"name", "Moje IKE"},
                     {"institution", "Bossa"},
                     {"type", "IKE"},
                     {"currency", "PLN"},
                     {"ikzeBusiness", false},
                     {"okiLimit", "5"},
                     {"limits", {{"IKE", "26019,60"}}}};
  // Nothing is stored yet, so the typed limit counts as new. It is passed on as typed, "26019,60",
  // and is normalised when the account is created.
  const Json submission =
      ok(*core_, "accounts.formSubmission",
         {{"form", form}, {"stored", ok(*core_, "limits.read")}, {"today", "2026-06-01"}});
  EXPECT_EQ(submission["limits"], Json::parse(R"([{"kind":"IKE","amount":"26019,60"}])"));
  // The form still carries "5" for okiLimit, but its type is IKE, so the value is not sent.
  EXPECT_FALSE(submission["values"].contains("okiLimit"));
  createAccount(submission["values"], submission["limits"]);

  const Json stored = ok(*core_, "limits.read");
  // The current amount comes back for the form with a comma, "26019,6". In the 2027 answer below,
  // the same amount sits under "other" with a point.
  EXPECT_EQ(
      ok(*core_, "accounts.limitFields",
         {{"type", "IKE"}, {"stored", stored}, {"today", "2026-06-01"}}),
      Json::parse(R"({"year":2026,"fields":[{"kind":"IKE","current":"26019,6","other":null}]})"));
  // Opened again and saved untouched, or with the shown text typed back: nothing to send.
  Json again = form;
  again["limits"] = {{"IKE", "26019,6"}};
  EXPECT_EQ(ok(*core_, "accounts.formSubmission",
               {{"form", again}, {"stored", stored}, {"today", "2026-06-01"}})["limits"],
            Json::array());
  // A year later the stored amount is only the placeholder.
  EXPECT_EQ(ok(*core_, "accounts.limitFields",
               {{"type", "IKE"}, {"stored", stored}, {"today", "2027-01-01"}}),
            Json::parse(R"({"year":2027,"fields":[{"kind":"IKE","current":null,)"
                        R"("other":{"year":2026,"amount":"26019.6"}}]})"));
}

TEST_F(AccountCommandsTest, TheAccountFormCommandsRefuseMalformedArguments) {
  struct Case {
    const char* command;
    Json args;
  };
  // Each case breaks one argument: `stored` as text, a date that is not a date, the form as text,
  // and the form's limits as an array instead of an object.
  const Case cases[] = {
      {"accounts.limitFields", {{"type", "IKE"}, {"stored", "x"}, {"today", "2026-06-01"}}},
      {"accounts.limitFields", {{"type", "IKE"}, {"stored", Json::array()}, {"today", "jutro"}}},
      {"accounts.formSubmission",
       {{"form", "x"}, {"stored", Json::array()}, {"today", "2026-06-01"}}},
      {"accounts.formSubmission",
       {{"form", {{"type", "IKE"}, {"limits", Json::array()}}},
        {"stored", Json::array()},
        {"today", "2026-06-01"}}},
  };
  for (const Case& c : cases) {
    // Puts the arguments into the failure message, since the cases share the same assertions.
    SCOPED_TRACE(c.args.dump());
    const Json response = call(*core_, c.command, c.args);
    ASSERT_FALSE(response["ok"].get<bool>());
    EXPECT_EQ(response["error"]["name"], "InvalidArgumentError");
  }
}

TEST_F(AccountCommandsTest, AnEditClearsASubPortfolioColourAndDescriptionWithNull) {
  const std::string id =
      ok(*core_, "subPortfolios.create",
         {{"values", {{"name", "Emerytura"}, {"color", "#3B82F6"}, {"description", "Długo"}}},
          {"now", kNow}})["id"];
  // Empty text keeps what is stored; null clears it.
  ok(*core_, "subPortfolios.update",
     {{"id", id}, {"values", {{"name", "Emerytura"}, {"color", ""}}}, {"now", kNow}});
  // The colour also keeps its upper-case letters, so it is stored as typed.
  EXPECT_EQ(ok(*core_, "subPortfolios.list")[0]["color"], "#3B82F6");
  ok(*core_, "subPortfolios.update",
     {{"id", id},
      {"values", {{"name", "Emerytura"}, {"color", nullptr}, {"description", nullptr}}},
      {"now", kNow + 1}});
  const Json row = ok(*core_, "subPortfolios.list")[0];
  EXPECT_EQ(row["color"], nullptr);
  EXPECT_EQ(row["description"], nullptr);
  // The second update runs a millisecond later, which tells its time apart from that of the first.
  EXPECT_EQ(row["updatedAt"], kNow + 1);
}

TEST_F(AccountCommandsTest, AccountBalanceAddsCashEffectsUpToTheDate) {
  const std::string usd = createAccount(
      {{"name", "Konto USD"}, {"institution", "IBKR"}, {"type", "REGULAR"}, {"currency", "USD"}});
  // 2026-05-05T00:00:00Z is 1777939200000.
  sql("INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, currency, "
      "fx_rate, fee, created_at, updated_at) VALUES "
      "('t1', '', '" +
      usd +
      "', 'DEPOSIT', 1777939200000, 1, 1000.1, 'USD', 4, 0, 0, 0), "
      "('t2', 'x', '" +
      usd +
      "', 'BUY', 1778025599999, 10, 25.5, 'USD', 4, 4, 0, 0), "
      "('t3', '', '" +
      usd + "', 'DEPOSIT', 1778025600000, 1, 5, 'USD', 4, 0, 0, 0)");
  // 1000.1 - (10 * 25.5 + 4) = 741.1. Counting t3 would give 746.1. The rate of 4 plays no part,
  // as the amounts are already in the account's currency.
  EXPECT_EQ(ok(*core_, "cash.accountBalance", {{"accountId", usd}, {"date", "2026-05-05"}}),
            Json::parse(R"({"amount":"741.1","currency":"USD"})"));

  // Dated 0, this deposit falls within the range. Its currency differs from the account's, and the
  // command reports both instead of converting at the stored rate.
  sql("INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, currency, "
      "fx_rate, fee, created_at, updated_at) VALUES "
      "('t4', '', '" +
      usd + "', 'DEPOSIT', 0, 1, 5, 'EUR', 4.3, 0, 0, 0)");
  const Json response =
      call(*core_, "cash.accountBalance", {{"accountId", usd}, {"date", "2026-05-05"}});
  EXPECT_EQ(response["error"]["name"], "CurrencyMismatchError");
  EXPECT_EQ(response["error"]["detail"],
            Json::parse(R"({"transactionCurrency":"EUR","accountCurrency":"USD"})"));
}

}  // namespace
}  // namespace kwintar
