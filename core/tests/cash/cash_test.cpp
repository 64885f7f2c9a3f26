// Deposits, withdrawals and the cash ledger through their commands: the guards with their texts,
// the rewritten rows, the ledger order and balances, and the negative-balance check.
#include <gtest/gtest.h>

#include "portfolio_fixture.h"

namespace kwintar {
namespace {

using testing::call;
using testing::kDay;
using testing::kJune15;
using testing::ok;

// The clock handed to the commands, ten days after the usual booking date of the rows, so
// created_at and updated_at cannot be mistaken for that date.
constexpr std::int64_t kNow = kJune15 + 10 * kDay;

class CashTest : public testing::PortfolioFixture {
 protected:
  // The fixture's own set-up comes first because the helpers write into what it prepares. Accounts
  // given no currency are in PLN, as the expected rows show. "ike" and "loan" serve the refusals
  // and the exceptions in the ledger.
  void SetUp() override {
    PortfolioFixture::SetUp();
    account("acc", "Gotówka", "CASH");
    account("bro", "Makler", "REGULAR");
    account("ike", "Emerytura", "IKE");
    account("usd", "Dolary", "REGULAR", "USD");
    account("loan", "Kredyt", "LIABILITY");
    asset("a1", "ABC", "STOCK");
  }

  static Json values(const std::string& accountId, const Json& amount, const std::string& date,
                     const Json& notes = nullptr) {
    return Json{{"accountId", accountId},
                {"amount", amount},
                {"date", date},
                {"subPortfolioId", nullptr},
                {"notes", notes}};
  }

  Json insert(const std::string& type, const Json& movement) {
    Json m = movement;
    m["type"] = type;
    return call(*core_, "cash.insert", {{"movement", m}, {"now", kNow}});
  }

  // Overwrites created_at directly, which lets a test give several rows the same instant and so
  // reach the tie-breaks of the ledger order.
  void stamp(const std::string& id, std::int64_t createdAt) {
    sql("UPDATE transactions SET created_at = " + std::to_string(createdAt) + " WHERE id = '" + id +
        "'");
  }

  // Takes all columns of all rows in rowid order, so comparing two snapshots also catches a
  // changed timestamp.
  Json table() { return rows("SELECT * FROM transactions ORDER BY rowid"); }

  Json ledger(const Json& accountId = nullptr) {
    return ok(*core_, "cash.ledger", {{"accountId", accountId}})["rows"];
  }

  // [id, kind, delta, balanceAfter] of each ledger row.
  Json summary(const Json& accountId = nullptr) {
    // Rows come newest first, so running balances are read from the bottom up. A null account
    // takes in the rows of several accounts.
    Json out = Json::array();
    for (const Json& row : ledger(accountId)) {
      out.push_back(
          {row["tx"]["id"], row["kind"], row["delta"]["amount"], row["balanceAfter"]["amount"]});
    }
    return out;
  }

  // Gives null when no account it looks at ends a day below zero, otherwise the lowest day-end
  // balance with its day and account.
  Json check(const Json& change) { return ok(*core_, "cash.checkNegative", {{"change", change}}); }
};

TEST_F(CashTest, GuardsRefuseWithTheirTextsAndWriteNothing) {
  cash("dep", "acc", "DEPOSIT", kJune15, "100");
  cash("ikeOut", "ike", "WITHDRAWAL", kJune15, "10");
  tx({"buy", "a1", "bro", "BUY", kJune15, "1", "50"});
  // The last value links this deposit to "buy", which makes it a top-up: it can be neither edited
  // nor deleted on its own.
  tx({"top", "", "bro", "DEPOSIT", kJune15, "1", "50", "PLN", "1", "0", "", "buy"});
  const Json before = table();

  struct Case {
    const char* what;
    // "update:dep" stands for cash.update on row "dep" and "delete:top" for cash.delete on "top";
    // "withdraw" is cash.insert with the type WITHDRAWAL.
    const char* command;
    Json args;
    const char* name;
    // An amount such as 1e3 gets the same text as zero, although it could be read as a number,
    // while 20,000.50 and 1.000,5 with their two marks have a text of their own. A liability
    // account is answered like one that does not exist.
    const char* message;
  };
  const Json good = values("acc", "10", "2025-06-15");
  const Case cases[] = {
      {"no account", "insert", values("", "10", "2025-06-15"), "ValidationError", "Wybierz konto"},
      {"zero", "insert", values("acc", "0", "2025-06-15"), "ValidationError",
       "Kwota musi być większa od zera"},
      {"negative", "insert", values("acc", "-5", "2025-06-15"), "ValidationError",
       "Kwota musi być większa od zera"},
      {"not a number", "insert", values("acc", "abc", "2025-06-15"), "ValidationError",
       "Kwota musi być większa od zera"},
      {"exponent", "insert", values("acc", "1e3", "2025-06-15"), "ValidationError",
       "Kwota musi być większa od zera"},
      {"two decimal marks", "insert", values("acc", "20,000.50", "2025-06-15"), "ValidationError",
       "Nieprawidłowa liczba — użyj jednego separatora dziesiętnego, np. 20000,50"},
      {"two decimal marks, edit", "update:dep", values("acc", "1.000,5", "2025-06-15"),
       "ValidationError",
       "Nieprawidłowa liczba — użyj jednego separatora dziesiętnego, np. 20000,50"},
      {"30 February", "insert", values("acc", "10", "2025-02-30"), "ValidationError",
       "Nieprawidłowa data"},
      {"short date", "insert", values("acc", "10", "2025-6-15"), "ValidationError",
       "Nieprawidłowa data"},
      {"unknown account", "insert", values("nope", "10", "2025-06-15"), "NotFoundError",
       "Nie znaleziono konta."},
      {"liability target", "insert", values("loan", "10", "2025-06-15"), "NotFoundError",
       "Nie znaleziono konta."},
      {"IKE withdrawal", "withdraw", values("ike", "10", "2025-06-15"), "RefusedError",
       "Wypłaty z IKE i IKZE się nie zapisuje."},
      {"edit unknown row", "update:gone", good, "NotFoundError", "Nie znaleziono operacji."},
      {"edit top-up", "update:top", good, "RefusedError", "Dopłatę zmienia się przez zakup."},
      {"edit purchase", "update:buy", good, "RefusedError",
       "Tu zmienia się tylko wpłaty i wypłaty."},
      {"edit IKE withdrawal", "update:ikeOut", values("ike", "5", "2025-06-15"), "RefusedError",
       "Wypłaty z IKE i IKZE się nie zapisuje."},
      {"edit onto liability", "update:dep", values("loan", "5", "2025-06-15"), "NotFoundError",
       "Nie znaleziono konta."},
      {"edit to 31 April", "update:dep", values("acc", "5", "2025-04-31"), "ValidationError",
       "Nieprawidłowa data"},
      {"delete top-up", "delete:top", nullptr, "RefusedError", "Dopłatę zmienia się przez zakup."},
      {"delete purchase", "delete:buy", nullptr, "RefusedError",
       "Tu zmienia się tylko wpłaty i wypłaty."},
      {"delete unknown row", "delete:gone", nullptr, "NotFoundError", "Nie znaleziono operacji."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string command = c.command;
    Json response;
    if (command == "insert") {
      response = insert("DEPOSIT", c.args);
    } else if (command == "withdraw") {
      response = insert("WITHDRAWAL", c.args);
    } else if (command.starts_with("update:")) {
      // Both "update:" and "delete:" are seven characters long, so substr(7) leaves the id.
      response = call(*core_, "cash.update",
                      {{"id", command.substr(7)}, {"values", c.args}, {"now", kNow}});
    } else {
      response = call(*core_, "cash.delete", {{"id", command.substr(7)}});
    }
    ASSERT_FALSE(response["ok"].get<bool>()) << response.dump();
    EXPECT_EQ(response["error"]["name"], c.name);
    EXPECT_EQ(response["error"]["message"], c.message);
    EXPECT_EQ(table(), before) << "a refusal writes nothing";
  }
}

TEST_F(CashTest, InsertUpdateAndDeleteWriteTheMovementInTheAccountCurrency) {
  // The space is read as a thousands gap and the comma as the decimal mark, giving "1234.50" in
  // the result and 1234.5 in the table.
  const Json inserted = insert("DEPOSIT", values("usd", "1 234,5", "2025-06-14", "przelew"));
  ASSERT_TRUE(inserted["ok"].get<bool>()) << inserted.dump();
  EXPECT_EQ(inserted["result"]["amount"], "1234.50");
  EXPECT_EQ(inserted["result"]["currency"], "USD");
  const std::string id = inserted["result"]["id"];
  // The amount is stored as a price with quantity 1, rate 1 and no fee. kJune15 is noon, so taking
  // off half a day and then a whole one gives midnight UTC at the start of 14 June, the form in
  // which a typed day is stored.
  EXPECT_EQ(rows("SELECT asset_id, account_id, type, date, quantity, price, currency, fx_rate, "
                 "fee, notes, sub_portfolio_id, funded_tx_id, created_at, updated_at FROM "
                 "transactions WHERE id = '" +
                 id + "'"),
            Json::parse(R"([["", "usd", "DEPOSIT", )" + std::to_string(kJune15 - kDay / 2 - kDay) +
                        R"(, 1.0, 1234.5, "USD", 1.0, 0.0, "przelew", null, null, )" +
                        std::to_string(kNow) + ", " + std::to_string(kNow) + "]]"));

  // A deposit stored in a foreign currency with a rate and a fee is rewritten in the target
  // account's currency with rate 1 and fee 0; "99,50" reads as 99.5.
  tx({"old", "", "usd", "DEPOSIT", kJune15, "1", "100", "EUR", "4.3", "2"});
  Json movedValues = values("acc", "99,50", "2025-06-01");
  movedValues["subPortfolioId"] = "sp";
  // The clock is one step later than kNow, so the updated_at read below can have come from this
  // edit alone. Account, currency and sub-portfolio change in the same write.
  ok(*core_, "cash.update", {{"id", "old"}, {"values", movedValues}, {"now", kNow + 1}});
  EXPECT_EQ(rows("SELECT account_id, date, quantity, price, currency, fx_rate, fee, notes, "
                 "sub_portfolio_id, updated_at FROM transactions WHERE id = 'old'"),
            Json::parse(R"([["acc", 1748736000000, 1.0, 99.5, "PLN", 1.0, 0.0, null, "sp", )" +
                        std::to_string(kNow + 1) + "]]"));

  // An IKE withdrawal cannot be edited but can be deleted.
  cash("ikeOut", "ike", "WITHDRAWAL", kJune15, "10");
  ok(*core_, "cash.delete", {{"id", "ikeOut"}});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM transactions WHERE id = 'ikeOut'")[0][0], 0);
}

TEST_F(CashTest, LedgerOrdersATopUpBeforeItsSameDayPurchase) {
  cash("d0", "bro", "DEPOSIT", kJune15 - kDay, "500");
  // Purchase "b" and its top-up "z" share date and created_at; "m", written in the same instant,
  // sorts between them by id, which must not separate the top-up from its purchase.
  tx({"b", "a1", "bro", "BUY", kJune15, "10", "60", "PLN", "1", "5"});
  tx({"z", "", "bro", "DEPOSIT", kJune15, "1", "105", "PLN", "1", "0", "", "b"});
  cash("m", "bro", "WITHDRAWAL", kJune15, "5");
  // With date and created_at equal, the id would decide: b, m, z. The top-up has to come before b
  // all the same, or the balance would dip to 500 - 605 = -105 before the money for the purchase
  // arrives.
  for (const char* id : {"b", "z", "m"}) stamp(id, kNow);
  stamp("d0", kNow - 1);

  // From the bottom: 500, then + 105 = 605, then - (10 x 60 + 5) = 0, then - 5 = -5. The fee is
  // part of the purchase's delta as well as being shown in its own field.
  EXPECT_EQ(summary("bro"), Json::parse(R"([
    ["m", "WITHDRAWAL", "-5", "-5"],
    ["b", "BUY", "-605", "0"],
    ["z", "TOP_UP", "105", "605"],
    ["d0", "DEPOSIT", "500", "500"]])"));

  const Json rowsOf = ledger("bro");
  EXPECT_EQ(rowsOf[2]["assetName"], "ABC") << "a top-up is named after the funded purchase";
  EXPECT_EQ(rowsOf[2]["editable"], false);
  EXPECT_EQ(rowsOf[2]["deletable"], false);
  EXPECT_EQ(rowsOf[1]["fee"], (Json{{"amount", "5"}, {"currency", "PLN"}}));
  EXPECT_EQ(rowsOf[3]["fee"], nullptr);
  EXPECT_EQ(rowsOf[0]["tx"]["cashAmount"], "5");
}

TEST_F(CashTest, LedgerRowsOfEveryKind) {
  cash("d", "bro", "DEPOSIT", kJune15, "100");
  tx({"div", "a1", "bro", "DIVIDEND", kJune15 + kDay, "1", "10", "EUR", "4.3", "2"});
  tx({"adj", "a1", "bro", "PRICE_ADJUSTMENT", kJune15 + kDay, "1", "3"});
  cash("ikeIn", "ike", "DEPOSIT", kJune15, "50");
  cash("ikeOut", "ike", "WITHDRAWAL", kJune15 + kDay, "20");
  cash("debt", "loan", "DEPOSIT", kJune15, "70");
  asset("mort", "HIP", "LIABILITY");
  tx({"repay", "mort", "acc", "BUY", kJune15, "1", "30"});

  struct Expected {
    const char* id;
    const char* kind;
    const char* fee;  // "" for none
    bool editable;
    bool deletable;
  };
  const Expected expected[] = {
      {"ikeOut", "WITHDRAWAL", "", false, true},
      {"div", "DIVIDEND", "8.6", false, false},
      {"ikeIn", "DEPOSIT", "", true, true},
      {"d", "DEPOSIT", "", true, true},
  };
  const Json all = ledger();
  // The count is asserted first because the loop reads expected[i] by the ledger's index. It also
  // shows that three rows set up above stay out of the ledger: the price adjustment, the deposit
  // on the liability account and the purchase of a liability asset.
  ASSERT_EQ(all.size(), std::size(expected)) << all.dump();
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(all[i]["tx"]["id"], expected[i].id);
    EXPECT_EQ(all[i]["kind"], expected[i].kind);
    const Json fee =
        *expected[i].fee ? Json{{"amount", expected[i].fee}, {"currency", "PLN"}} : Json(nullptr);
    EXPECT_EQ(all[i]["fee"], fee);
    EXPECT_EQ(all[i]["editable"], expected[i].editable);
    EXPECT_EQ(all[i]["deletable"], expected[i].deletable);
  }
  // 10 EUR less a fee of 2 EUR, at 4.3, is 43 - 8.6 = 34.4, added to the 100 on the same account.
  // The ike rows around it do not count, since a balance is kept per account.
  EXPECT_EQ(all[1]["balanceAfter"], (Json{{"amount", "134.4"}, {"currency", "PLN"}}));
  EXPECT_EQ(all[1]["assetName"], "ABC");
}

TEST_F(CashTest, DeletingADepositThatFundedLaterPurchasesReportsTheLowestDay) {
  cash("d0", "bro", "DEPOSIT", kJune15, "1000");
  tx({"p1", "a1", "bro", "BUY", kJune15 + kDay, "1", "600"});
  cash("d1", "bro", "DEPOSIT", kJune15 + 2 * kDay, "100");
  tx({"p2", "a1", "bro", "BUY", kJune15 + 3 * kDay, "1", "300"});
  // The same day's later deposit lifts the end-of-day balance: -800 during the day counts not.
  cash("d2", "bro", "DEPOSIT", kJune15 + 3 * kDay + 1000, "50");

  // Without d1 the days end at 1000, 400, 400 and 150, none below zero.
  EXPECT_EQ(check({{"kind", "delete"}, {"txId", "d1"}}), nullptr);
  // Without d0 they end at 0, -600, -500 and -750, so the lowest day is reported and not the first
  // one below zero.
  EXPECT_EQ(check({{"kind", "delete"}, {"txId", "d0"}}),
            (Json{{"amount", {{"amount", "-750"}, {"currency", "PLN"}}},
                  {"date", "2025-06-18"},
                  {"accountId", "bro"},
                  {"accountName", "Makler"}}));
  // Confirmed, the delete goes through.
  ok(*core_, "cash.delete", {{"id", "d0"}});
  // The check warns but does not block. After the delete, the balance on the newest row equals the
  // amount it gave.
  EXPECT_EQ(summary("bro")[0][3], "-750");
}

TEST_F(CashTest, MovingADepositBetweenAccountsChecksBoth) {
  // "acc" ends its two days at 200 and 50, while "bro" stands at -40 from a withdrawal that
  // nothing covers.
  cash("a", "acc", "DEPOSIT", kJune15, "200");
  cash("w", "acc", "WITHDRAWAL", kJune15 + kDay, "150");
  cash("b", "bro", "WITHDRAWAL", kJune15, "40");

  // The deposit leaves "acc" (150 short) and lands on "bro" (which it covers).
  const Json moved =
      check({{"kind", "edit"}, {"txId", "a"}, {"next", values("bro", "200", "2025-06-15")}});
  // Without the 200, "acc" is 150 short on the day of its withdrawal, 16 June, not on the day the
  // deposit leaves. "bro" rises from -40 to 160, so "acc" is the account named.
  EXPECT_EQ(moved["accountId"], "acc");
  EXPECT_EQ(moved["amount"]["amount"], "-150");
  EXPECT_EQ(moved["date"], "2025-06-16");

  // Staying on "acc" with a smaller amount: the already negative "bro" is not looked at.
  EXPECT_EQ(check({{"kind", "edit"},
                   {"txId", "a"},
                   {"next", values("acc", "100", "2025-06-15")}})["amount"]["amount"],
            "-50");
  // A deposit of 150 against the withdrawal of 150 ends at exactly 0, which does not count as
  // negative.
  EXPECT_EQ(check({{"kind", "edit"}, {"txId", "a"}, {"next", values("acc", "150", "2025-06-15")}}),
            nullptr);
  // An account that is already negative warns for any edit on it.
  EXPECT_EQ(check({{"kind", "edit"},
                   {"txId", "b"},
                   {"next", values("bro", "1", "2025-06-15")}})["amount"]["amount"],
            "-1");
  // The edit's values are checked like the write's.
  const Json bad = call(
      *core_, "cash.checkNegative",
      {{"change", {{"kind", "edit"}, {"txId", "a"}, {"next", values("acc", "0", "2025-06-15")}}}});
  // A zero amount gives an error with the same text as cash.insert, not a null that would read as
  // no shortfall.
  EXPECT_EQ(bad["error"]["message"], "Kwota musi być większa od zera");
}

}  // namespace
}  // namespace kwintar
