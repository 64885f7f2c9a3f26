// Commands of the retirement limit statuses: each IKE and IKZE account against its limit.
#include <string>
#include <vector>

#include "db/accounts.h"
#include "db/dates.h"
#include "db/portfolio_rows.h"
#include "db/retirement_limits.h"
#include "domain/accounts.h"
#include "limits/limit_status.h"
#include "seam/command_table.h"
#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

// An amount that is absent becomes JSON null instead of a left-out key, so a status object has the
// same keys whether or not a limit is known.
Json optionalMoney(const std::optional<domain::Money>& money) {
  return money ? moneyJson(*money) : Json(nullptr);
}

// The progress is worked out here from the finished status and goes out as decimal text, like the
// amounts, or as null when limitProgress gives none.
Json statusJson(const limits::RetirementLimitStatus& status) {
  const std::optional<domain::Decimal> progress = limits::limitProgress(status);
  return Json{{"accountId", status.accountId},
              {"kind", status.kind},
              {"year", status.year},
              {"limit", optionalMoney(status.limit)},
              {"limitYear", status.limitYear ? Json(*status.limitYear) : Json(nullptr)},
              {"contributed", moneyJson(status.contributed)},
              {"remaining", optionalMoney(status.remaining)},
              {"overBy", optionalMoney(status.overBy)},
              {"state", status.state},
              {"ignoredForeignDeposits", status.ignoredForeignDeposits},
              {"progress", progress ? Json(progress->toString()) : Json(nullptr)}};
}

}  // namespace

void registerLimitStatusCommands(CommandTable& table) {
  // {today} -> {statuses, limits}: today is the local calendar date "YYYY-MM-DD".
  table.add("limits.statuses", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& today = stringArg(args, "today");
    // The date travels on as text, so its form is checked here; a malformed one ends the command
    // before a table is read.
    if (!db::parseIsoDate(today)) throw invalidArgument("Argument \"today\" must be a date");
    db::Database& database = ctx.database();
    // One read of the limits serves both the computation and the "limits" part of the answer, so
    // the two cannot disagree.
    const std::vector<domain::RetirementLimit> rows =
        domain::retirementLimitsFromRows(db::readRetirementLimitRows(database));
    std::vector<domain::AccountRow> accounts;
    for (const Json& row : db::listAccounts(database))
      accounts.push_back(domain::accountFromRow(row));
    // Withdrawals, purchases and other types are dropped before the computation. The deposits keep
    // the newest-first order of the read.
    std::vector<domain::TransactionRow> deposits;
    for (domain::TransactionRow& t : db::readTransactionsNewestFirst(database)) {
      if (t.type == "DEPOSIT") deposits.push_back(std::move(t));
    }
    Json statuses = Json::array();
    for (const limits::RetirementLimitStatus& status :
         limits::computeRetirementLimitStatuses(accounts, deposits, rows, today)) {
      statuses.push_back(statusJson(status));
    }
    // These amounts are bare decimal text without a currency, unlike the amounts inside the
    // statuses, which go through moneyJson.
    Json limitRows = Json::array();
    for (const domain::RetirementLimit& limit : rows) {
      limitRows.push_back(
          Json{{"kind", limit.kind}, {"amount", limit.amount.toString()}, {"year", limit.year}});
    }
    return Json{{"statuses", std::move(statuses)}, {"limits", std::move(limitRows)}};
  });
}

}  // namespace kwintar::seam
