// The transactions table's one row writer: a typed row of its columns, inserted through the
// table description so every value is bound as its column's mode stores it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "domain/decimal.h"

namespace kwintar::db {

// One row of the transactions table, in column order. The REAL columns hold doubles: a
// decimal is converted once, where the row is made, exactly as the column will keep it.
struct TransactionRow {
  std::string id;
  std::string assetId;  // "" for cash movements
  std::string accountId;
  std::string type;
  std::int64_t date = 0;  // epoch ms
  double quantity = 0;
  double price = 0;
  std::string currency = "PLN";
  double fxRate = 1.0;
  double fee = 0.0;
  std::optional<std::string> notes;
  std::int64_t createdAt = 0;  // epoch ms
  std::int64_t updatedAt = 0;  // epoch ms
  std::optional<std::string> subPortfolioId;
  std::optional<std::string> fundedTxId;
};

// The row under program names, as the table returns it.
Json transactionRowJson(const TransactionRow& row);
// A stored row as the table returned it (program names); a NULL in a column that may not hold
// one is a DataError naming the column.
TransactionRow transactionRowFromJson(const Json& row);

void insertTransaction(Database& db, const TransactionRow& row);

// {date, currency, account currency, account type} of every transaction, for the rate series
// the portfolio needs; the account's fields are empty when no account matches.
struct TransactionCurrencyRow {
  std::int64_t date = 0;
  std::string currency;
  std::optional<std::string> accountCurrency;
  std::optional<std::string> accountType;
};
std::vector<TransactionCurrencyRow> readTransactionCurrencies(Database& db);

// The units of every BUY, SELL and PRICE_ADJUSTMENT that names an asset, in stored order; a
// quantity that is not a finite number is a DataError.
struct AssetUnitsRow {
  std::string assetId;
  std::string type;
  domain::Decimal quantity;
};
std::vector<AssetUnitsRow> readAssetUnitRows(Database& db);

}  // namespace kwintar::db
