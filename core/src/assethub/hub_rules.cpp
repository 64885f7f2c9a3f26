// Pure rules of the Asset Hub.
#include "assethub/hub_rules.h"

#include <stdexcept>

#include "domain/calendar.h"
#include "domain/money.h"
#include "domain/value_parsing.h"
#include "market/bond_ticker.h"

namespace kwintar::assethub {

namespace {

// Checks typed values and works out the figures and texts for identity changes, dividends,
// purchase splits, sales and transfers, without touching stored data. The problem checks return
// the message of the first rule broken, so their order decides which message shows. Typed numbers
// go through domain::readTypedDecimal. Results are plain values or out parameters that the caller
// has to write.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isDateText(std::string_view text) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-' &&
         domain::parseCalendarDate(text).has_value();
}

}  // namespace

std::optional<Decimal> readTypedNumber(std::string_view text, bool allowNegative) {
  const domain::TypedDecimal typed = domain::readTypedDecimal(text, allowNegative);
  // An empty whole part refuses text such as ",5" even when the reader accepts it.
  if (!typed.ok() || typed.whole.empty()) return std::nullopt;
  return typed.value();
}

bool isPriceableType(std::string_view type) {
  for (std::string_view t : {"STOCK", "BOND", "ETF", "CRYPTO", "COMMODITY", "REAL_ESTATE"}) {
    if (t == type) return true;
  }
  return false;
}

std::optional<std::string> identityProblem(std::string& ticker, std::string_view type) {
  const std::size_t first = ticker.find_first_not_of(" \t\r\n");
  const std::size_t last = ticker.find_last_not_of(" \t\r\n");
  // The caller's string is rewritten before the checks, so it comes back trimmed and upper-cased
  // even when a problem is returned.
  ticker = first == std::string::npos ? std::string() : ticker.substr(first, last - first + 1);
  for (char& c : ticker) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  bool shape = !ticker.empty() && ticker.size() <= 20;
  for (std::size_t i = 0; shape && i < ticker.size(); ++i) {
    const char c = ticker[i];
    const bool alnum = isDigit(c) || (c >= 'A' && c <= 'Z');
    // The separators are allowed from the second character on, so "A.B" passes and ".AB" does not.
    shape = alnum || (i > 0 && (c == '.' || c == '-' || c == '_'));
  }
  if (!shape) return "Ticker: litery, cyfry, kropka, myślnik (do 20 znaków)";
  if (market::isTreasuryBondTicker(ticker)) {
    return "Obligacji skarbowych nie dodaje się przez zmianę tickera";
  }
  if (!isPriceableType(type)) return "Wybierz typ instrumentu";
  return std::nullopt;
}

std::optional<std::string> dividendPerShareText(std::string_view text) {
  const domain::TypedDecimal typed = domain::readTypedDecimal(text);
  if (typed.problem == domain::TypedDecimal::Problem::kEmpty) return std::string();
  if (!typed.ok() || typed.whole.empty()) return std::nullopt;
  return typed.value().toPlainString();
}

std::optional<std::string> dividendEntryProblem(std::string_view date, std::string_view today,
                                                std::string_view amountText,
                                                std::string_view accountId, Decimal& amount) {
  if (!isDateText(date)) return "Nieprawidłowa data";
  // Text comparison gives calendar order here because isDateText has fixed the YYYY-MM-DD shape;
  // `today` must have it too.
  if (date > today) return "Data dywidendy nie może być z przyszłości";
  const domain::TypedDecimal typed = domain::readTypedDecimal(amountText);
  if (!typed.ok() || typed.whole.empty()) return "Podaj kwotę, np. 12,50";
  if (typed.fraction.size() > 2) return "Maksymalnie 2 miejsca po przecinku";
  const Decimal value = typed.value();
  if (!value.isPositive()) return "Kwota musi być większa od zera";
  if (accountId.empty()) return "Wybierz konto";
  // Written only after the last check, so a refused entry leaves the caller's amount untouched.
  amount = value;
  return std::nullopt;
}

SplitFees splitFees(const Decimal& quantity, const Decimal& fee, const Decimal& q1,
                    const Decimal& q2) {
  if (!q1.isPositive() || !q2.isPositive()) {
    throw std::invalid_argument("Każda część musi mieć ilość większą od zera");
  }
  if (q1 + q2 != quantity) {
    throw std::invalid_argument("Suma podzielonych ilości musi być równa oryginałowi");
  }
  // The division cannot meet zero: both parts are positive and add up to quantity. Taking the rest
  // for part 2 keeps the total exact: a fee of 10 over 1 + 2 units gives 3.3333333333 and
  // 6.6666666667.
  const Decimal fee1 = (fee * q1 / quantity).roundToPlaces(10);
  return SplitFees{fee1, fee - fee1};
}

std::vector<TransferStep> planTransfer(const std::vector<TransferCandidate>& candidates,
                                       const Decimal& quantity) {
  std::vector<TransferStep> steps;
  Decimal remaining = quantity;
  for (const TransferCandidate& c : candidates) {
    if (!remaining.isPositive()) break;
    if (!c.quantity.isPositive()) continue;
    // For 7 units from rows of 5, 3 and 4, the 5 moves whole, the 3 splits into stay 1 and move 2,
    // and the 4 is not reached. If the rows hold less than asked, the steps cover just what is
    // there.
    if (c.quantity <= remaining) {
      steps.push_back(TransferStep{c.id, true, Decimal(), c.quantity});
      remaining = remaining - c.quantity;
    } else {
      steps.push_back(TransferStep{c.id, false, c.quantity - remaining, remaining});
      remaining = Decimal();
    }
  }
  return steps;
}

BondSaleProposal bondSaleProposal(const Decimal& quantity, const std::optional<Decimal>& netPerBond,
                                  const std::vector<std::string>& lotPurchaseDates) {
  BondSaleProposal proposal;
  for (const std::string& date : lotPurchaseDates) {
    if (date != lotPurchaseDates.front()) proposal.fifoWarning = true;
  }
  if (!netPerBond || !quantity.isPositive()) return proposal;
  std::string text = netPerBond->roundToPlaces(2).toPlainString();
  const std::size_t point = text.find('.');
  if (point == std::string::npos) text += ".";
  // Rounding left at most two decimals, so 2 - decimals cannot wrap: "12" becomes "12.00" and
  // "12.5" becomes "12.50".
  const std::size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
  proposal.price = text + std::string(2 - decimals, '0');
  return proposal;
}

std::optional<Decimal> closeAsRowPrice(const Decimal& close, std::string_view closeCurrency,
                                       std::string_view rowCurrency) {
  // Equal codes skip the conversion, so a row priced in a minor unit keeps its close as it is
  // instead of being refused under the major code.
  const domain::MajorAmount major = closeCurrency == rowCurrency
                                        ? domain::MajorAmount{close, std::string(closeCurrency)}
                                        : domain::toMajorUnit(close, closeCurrency);
  if (major.currency != rowCurrency) return std::nullopt;
  return major.amount.roundToPlaces(6);
}

std::string transferNoteLine(std::string_view source, std::string_view target,
                             std::string_view todayIso) {
  std::string day(todayIso);
  if (const auto date = domain::parseCalendarDate(todayIso)) {
    // Cutting by position needs the fixed-width form, so the parsed date is formatted again first;
    // text that does not parse goes into the note as given.
    const std::string iso = domain::formatCalendarDate(*date);
    day = iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
  }
  return "[TRANSFER] Przesunięto z portfela " + std::string(source) + " do " + std::string(target) +
         " - " + day;
}

std::string notesWithLine(const std::optional<std::string>& notes, std::string_view line) {
  if (!notes || notes->empty()) return std::string(line);
  return *notes + "\n" + std::string(line);
}

}  // namespace kwintar::assethub
