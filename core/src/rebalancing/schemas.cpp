// Checks of the numbers typed on the rebalancing page; every message is the one the user reads.
#include "rebalancing/schemas.h"

#include <array>

#include "domain/decimal.h"

namespace kwintar::rebalancing {

namespace {

using domain::Decimal;

// The characters JavaScript's trim and \s treat as white space, in UTF-8. The page's own number
// format groups digits with a no-break space, so these must go too.
constexpr std::array<std::string_view, 25> kWideSpaces = {
    "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87",
    "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
    "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80", "\xEF\xBB\xBF", " ",
    "\t",           "\n",           "\v",           "\f",           "\r"};

// The length of the white space starting at `pos`, 0 when there is none.
std::size_t spaceAt(std::string_view text, std::size_t pos) {
  for (std::string_view space : kWideSpaces) {
    if (text.substr(pos, space.size()) == space) return space.size();
  }
  return 0;
}

std::string trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t n = spaceAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = text.size();
  while (end > begin) {
    bool found = false;
    for (std::string_view space : kWideSpaces) {
      if (end - begin >= space.size() && text.substr(end - space.size(), space.size()) == space) {
        end -= space.size();
        found = true;
        break;
      }
    }
    if (!found) break;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string removeSpaces(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t n = spaceAt(text, pos);
    if (n > 0) {
      pos += n;
    } else {
      out.push_back(text[pos++]);
    }
  }
  return out;
}

void firstCommaToPoint(std::string& text) {
  if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
}

struct Digits {
  std::string whole;     // without leading zeros, "" for zero
  std::string fraction;  // as typed
};

// Digits with an optional fractional part ("12", "12.5"; not ".5", "12." or "-1").
std::optional<Digits> splitDigits(const std::string& text) {
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  const auto allDigits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!allDigits(whole)) return std::nullopt;
  if (point != std::string::npos && !allDigits(fraction)) return std::nullopt;
  const std::size_t first = whole.find_first_not_of('0');
  return Digits{first == std::string::npos ? "" : whole.substr(first), fraction};
}

// The canonical text of checked digits: the fraction's trailing zeros and the whole part's
// leading zeros go ("012.50" gives "12.5").
std::string canonical(const Digits& digits) {
  std::string fraction = digits.fraction;
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string whole = digits.whole.empty() ? "0" : digits.whole;
  return fraction.empty() ? whole : whole + "." + fraction;
}

std::string decimalsMessage(int n) {
  return "Maksymalnie " + std::to_string(n) + (n < 5 ? " miejsca" : " miejsc") + " po przecinku";
}

FieldResult refused(std::string message) { return {std::nullopt, std::move(message)}; }

FieldResult nonEmpty(std::string_view text, const char* message) {
  std::string trimmed = trim(text);
  if (trimmed.empty()) return refused(message);
  return {std::move(trimmed), ""};
}

}  // namespace

FieldResult targetPctSchema(std::string_view text) {
  std::string s = trim(text);
  firstCommaToPoint(s);
  const std::optional<Digits> digits = splitDigits(s);
  if (!digits) return refused("Podaj liczbę od 0 do 100, np. 12,5");
  if (digits->fraction.size() > 2) return refused(decimalsMessage(2));
  const std::string value = canonical(*digits);
  // At most three whole digits remain to be compared; longer whole parts are above 100 already.
  if (digits->whole.size() > 3 || Decimal::fromString(value) > Decimal(100)) {
    return refused("Cel nie może przekraczać 100%");
  }
  return {value, ""};
}

FieldResult decimalField(const DecimalFieldOptions& options, std::string_view text) {
  std::string s = removeSpaces(text);
  firstCommaToPoint(s);
  if (s.empty() && options.emptyAs) s = *options.emptyAs;
  const std::optional<Digits> digits = splitDigits(s);
  // Whole parts beyond a decimal's reach are no amount anyone types; they read as not a number.
  if (!digits || digits->whole.size() + digits->fraction.size() > 200) {
    return refused("Podaj liczbę, np. " + options.example);
  }
  if (static_cast<int>(digits->fraction.size()) > options.maxDecimals) {
    return refused(decimalsMessage(options.maxDecimals));
  }
  const std::string value = canonical(*digits);
  if (options.positive && value == "0") return refused("Wartość musi być większa od zera");
  return {value, ""};
}

FieldResult amountSchema(std::string_view text) {
  return decimalField({2, false, std::string("0"), "5000 lub 5000,50"}, text);
}

FieldResult thresholdSchema(std::string_view text) {
  return decimalField({2, false, std::nullopt, "5 lub 2,5"}, text);
}

FieldResult priceOverrideSchema(std::string_view text) {
  return decimalField({6, true, std::nullopt, "123,45"}, text);
}

FieldResult tickerSchema(std::string_view text) {
  return nonEmpty(text, "Ticker nie może być pusty");
}

FieldResult accountIdSchema(std::string_view text) { return nonEmpty(text, "Brak konta"); }

}  // namespace kwintar::rebalancing
