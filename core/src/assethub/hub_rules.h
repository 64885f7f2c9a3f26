// Pure rules of the Asset Hub: typed numbers, the identity and dividend checks, the split of a
// purchase and the plan of a transfer between sub-portfolios.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/decimal.h"

namespace kwintar::assethub {

using domain::Decimal;

// A typed number as domain::readTypedDecimal reads it, with at least one digit before the
// mark ("12", "12,5", "12."); a leading minus only when `allowNegative`. Nothing otherwise.
std::optional<Decimal> readTypedNumber(std::string_view text, bool allowNegative = false);

// The first problem of a ticker and type as the identity form checks them, or nothing.
// `ticker` comes back trimmed and upper-cased.
std::optional<std::string> identityProblem(std::string& ticker, std::string_view type);
bool isPriceableType(std::string_view type);

// The dividend per share as stored: "" for empty, else the number in plain notation; nothing
// when the text is not a number.
std::optional<std::string> dividendPerShareText(std::string_view text);

// The first problem of a dividend entry (date YYYY-MM-DD, not after `today`; amount above zero
// with at most 2 decimals; an account), or nothing. `amount` receives the plain decimal.
std::optional<std::string> dividendEntryProblem(std::string_view date, std::string_view today,
                                                std::string_view amountText,
                                                std::string_view accountId, Decimal& amount);

struct SplitFees {
  Decimal fee1;
  Decimal fee2;
};
// Splits a row of `quantity` with `fee` into parts q1 and q2: part 1's fee is fee x q1 /
// quantity rounded to 10 places, part 2 takes the rest. Throws std::invalid_argument with the
// Polish message when a part is not above zero or the parts do not add up.
SplitFees splitFees(const Decimal& quantity, const Decimal& fee, const Decimal& q1,
                    const Decimal& q2);

// One candidate row of a transfer, oldest first.
struct TransferCandidate {
  std::string id;
  Decimal quantity;
};
struct TransferStep {
  std::string id;
  bool whole = true;
  Decimal stay;  // part that stays in the source (split rows only)
  Decimal move;  // part that moves
};
// Takes `quantity` from the candidates in order: whole rows while they fit, then one split.
std::vector<TransferStep> planTransfer(const std::vector<TransferCandidate>& candidates,
                                       const Decimal& quantity);

// What a sale of a valued bond from one account proposes: the account's net value per bond with
// 2 decimals ("" without bond data or units), and whether its lots were bought on two or more
// dates, where the value assumes the oldest lots are sold.
struct BondSaleProposal {
  std::string price;
  bool fifoWarning = false;
};
BondSaleProposal bondSaleProposal(const Decimal& quantity, const std::optional<Decimal>& netPerBond,
                                  const std::vector<std::string>& lotPurchaseDates);

// A close as the price of a row in `rowCurrency`: a close in a minor unit whose major currency is
// the row's is divided by 100 exactly; the price is rounded to 6 decimal places. Nothing when
// the close is in another currency.
std::optional<Decimal> closeAsRowPrice(const Decimal& close, std::string_view closeCurrency,
                                       std::string_view rowCurrency);

// "[TRANSFER] Przesunięto z portfela <source> do <target> - <DD.MM.YYYY>".
std::string transferNoteLine(std::string_view source, std::string_view target,
                             std::string_view todayIso);
// The notes with the line appended on a line of its own.
std::string notesWithLine(const std::optional<std::string>& notes, std::string_view line);

}  // namespace kwintar::assethub
