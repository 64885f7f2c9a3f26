// Cash ledger and cash form rows; every value a bound parameter.
#include "db/cash_rows.h"

#include "db/accounts.h"
#include "db/portfolio_rows.h"
#include "db/schema.h"
#include "domain/money.h"

namespace kwintar::db {

// Supplies the cash ledger with transactions and accounts and rewrites a single cash movement.
// Both reads are all or nothing: a damaged row throws and no partial list is returned. The rewrite
// changes one row by id and leaves the decision whether it may be edited to its caller.
std::vector<CashTransaction> readCashTransactions(Database& db) {
  // The amounts come through the portfolio reader, which classes damaged values; the remaining
  // columns follow in the same order, so the two reads line up row by row.
  std::vector<domain::TransactionRow> rows = readTransactionsNewestFirst(db);
  Statement stmt =
      db.prepare("SELECT id, notes, funded_tx_id, created_at FROM " +
                 std::string(tables::transactions.sqlName) + " ORDER BY date DESC, rowid");
  std::vector<CashTransaction> out;
  out.reserve(rows.size());
  for (domain::TransactionRow& row : rows) {
    // Guards the pairing of the two reads: a missing row or a different id would attach notes and
    // links to the wrong transaction. A NULL id is compared as an empty text.
    if (!stmt.step() || (stmt.isNull(0) ? std::string() : stmt.columnText(0)) != row.id) {
      throw dataError("transactions", "id", row.id);
    }
    CashTransaction t;
    // The row is moved only now, because the check above and its error still need the id.
    t.row = std::move(row);
    if (!stmt.isNull(1)) t.notes = stmt.columnText(1);
    if (!stmt.isNull(2)) t.fundedTxId = stmt.columnText(2);
    // Type code 1 is SQLite's integer; a text or real value gives 0 instead of a converted number.
    t.createdAt = stmt.columnType(3) == 1 ? stmt.columnInt(3) : 0;
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<domain::AccountRow> readAccountsInStoredOrder(Database& db) {
  std::vector<domain::AccountRow> accounts;
  for (const Json& row : listAccounts(db)) {
    domain::AccountRow account = domain::accountFromRow(row);
    if (!domain::isCurrencyCode(account.currency)) {
      throw dataError("accounts", "currency", account.id);
    }
    accounts.push_back(std::move(account));
  }
  return accounts;
}

void rewriteCashMovement(Database& db, std::string_view id, const CashMovementWrite& values,
                         std::int64_t now) {
  // The amount goes into price, and the fixed quantity, rate and fee keep the total equal to it:
  // 250.50 is stored as 1 × 250.50 at rate 1 with fee 0. Type, funded_tx_id and created_at keep
  // their values.
  Statement stmt = db.prepare(
      "UPDATE " + std::string(tables::transactions.sqlName) +
      " SET account_id = ?, date = ?, quantity = 1, price = ?, currency = ?, fx_rate = 1, "
      "fee = 0, sub_portfolio_id = ?, notes = ?, updated_at = ? WHERE id = ?");
  stmt.bindText(1, values.accountId);
  stmt.bindInt(2, values.date);
  stmt.bindReal(3, values.amount);
  stmt.bindText(4, values.currency);
  if (values.subPortfolioId) {
    stmt.bindText(5, *values.subPortfolioId);
  } else {
    // Binding NULL clears a sub-portfolio set earlier, so an absent value means none and not
    // unchanged; the notes below follow the same rule.
    stmt.bindNull(5);
  }
  if (values.notes) {
    stmt.bindText(6, *values.notes);
  } else {
    stmt.bindNull(6);
  }
  stmt.bindInt(7, now);
  stmt.bindText(8, id);
  stmt.step();
}

}  // namespace kwintar::db
