// The demo tabs. The history's intermediate closes run between fixed first and last values
// with a fixed wobble, so every build gives the same text.
#include "demo/demo_data.h"

#include <cstdint>
#include <cstdio>

#include "domain/calendar.h"

namespace kwintar::demo {

namespace {

// Builds the demo sheet tabs as CSV text, each opening with its marker line. Catalogue and prices
// are literals, while the history is computed in whole cents from a start value, an end value and
// a shared wobble table. Integer arithmetic keeps the text identical on every platform. The
// benchmark appears in the history alone, so it has closes but no catalogue entry or current
// price.
struct HistoryPath {
  std::string_view ticker;
  std::int64_t firstCents;
  std::int64_t lastCents;
  int wobblePermille;  // size of the swings around the straight path
};

constexpr HistoryPath kPaths[] = {
    {"DEMOSWIAT", 10000, 14441, 30},    {"DEMOUSA", 20000, 21509, 35},
    {"DEMOEUROPA", 5000, 5802, 30},     {"DEMOEM", 4000, 4259, 45},
    {"DEMOPOLSKA", 8000, 10144, 50},    {"DEMOOBLIG", 10000, 10530, 8},
    {"DEMOZLOTO", 12000, 16958, 40},    {"DEMOTECH", 6000, 10498, 80},
    {"DEMOINDEKS", 100000, 117417, 30},
};

// Swings in units of the path's wobble, zero at both ends.
constexpr int kWobble[25] = {0,  1, -1, 2, 1,  -2, 0, 2, 3, 1,  -1, -3, -2,
                             -1, 1, 2,  0, -2, -1, 1, 2, 1, -1, 1,  0};

// Twenty-five months from October 2024 end in October 2026; kWobble needs one entry for each
// month.
constexpr int kFirstYear = 2024;
constexpr int kFirstMonth = 10;
constexpr int kMonths = 25;

std::string lastWeekday(int year, int month) {
  int day = domain::daysInMonth(year, month);
  const std::int64_t days = domain::daysFromCivil({year, month, day});
  // 1970-01-01 was a Thursday: (days + 4) % 7 gives 0 for Sunday.
  const std::int64_t weekday = ((days + 4) % 7 + 7) % 7;
  // Both steps land on Friday: 2026-10-31 is a Saturday and becomes 2026-10-30.
  if (weekday == 0) day -= 2;
  if (weekday == 6) day -= 1;
  return domain::formatCalendarDate({year, month, day});
}

// Expects a non-negative amount, because the remainder of a negative one would print a second
// minus sign. 14441 becomes "144.41".
std::string cents(std::int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%lld.%02lld", static_cast<long long>(value / 100),
                static_cast<long long>(value % 100));
  return buffer;
}

std::string buildHistoryTab() {
  std::string text = "#kwintar:historia_mies:v1\nTicker,Data,Cena,Waluta\n";
  for (const HistoryPath& path : kPaths) {
    for (int i = 0; i < kMonths; ++i) {
      // Counted from zero so that division carries the year: i = 3 gives 12, which is January
      // 2025.
      const int monthIndex = kFirstMonth - 1 + i;
      const int year = kFirstYear + monthIndex / 12;
      const int month = monthIndex % 12 + 1;
      // Multiplies before dividing to keep the fraction until the end. DEMOSWIAT at i = 12 gives
      // 10000 + 4441 * 12 / 24 = 12220; its wobble of -2 then takes off 600, so the close is
      // 116.20.
      const std::int64_t straight =
          path.firstCents + (path.lastCents - path.firstCents) * i / (kMonths - 1);
      const std::int64_t close =
          straight + path.firstCents * path.wobblePermille * kWobble[i] / 1000;
      text +=
          std::string(path.ticker) + "," + lastWeekday(year, month) + "," + cents(close) + ",PLN\n";
    }
  }
  return text;
}

}  // namespace

std::string_view demoCatalogTab() {
  return "#kwintar:katalog:v1\n"
         "Ticker,Ticker Google,ISIN,Nazwa,Typ,Waluta notowania,Klasa aktywów,Region,Typ rynku,"
         "Temat,Waluta ekspozycji\n"
         "DEMOSWIAT,,,DEMO Świat Akcje ETF,ETF,PLN,Akcje,Globalnie,Rozwinięte,Szeroki rynek,USD\n"
         "DEMOUSA,,,DEMO USA 500 ETF,ETF,PLN,Akcje,Ameryka Północna,Rozwinięte,Szeroki rynek,"
         "USD\n"
         "DEMOEUROPA,,,DEMO Europa Akcje ETF,ETF,PLN,Akcje,Europa,Rozwinięte,Szeroki rynek,EUR\n"
         "DEMOEM,,,DEMO Rynki Wschodzące ETF,ETF,PLN,Akcje,Globalnie,Wschodzące,Szeroki rynek,"
         "Mieszana\n"
         "DEMOPOLSKA,,,DEMO Polska Akcje ETF,ETF,PLN,Akcje,Polska,Wschodzące,Szeroki rynek,PLN\n"
         "DEMOOBLIG,,,DEMO Obligacje Skarbowe ETF,ETF,PLN,Obligacje,Polska,Wschodzące,Skarbowe,"
         "PLN\n"
         "DEMOZLOTO,,,DEMO Złoto ETC,Surowce,PLN,Surowce,Globalnie,Rozwinięte i wschodzące,,USD\n"
         "DEMOTECH,,,DEMO Spółka Technologiczna SA,Akcje,PLN,Akcje,Polska,Wschodzące,"
         "Technologia,PLN\n";
}

std::string_view demoPricesTab() {
  return "#kwintar:ceny:v1\n"
         "Ticker,Cena,Waluta,Data\n"
         "DEMOSWIAT,145.60,PLN,2026-11-06\n"
         "DEMOUSA,219.96,PLN,2026-11-06\n"
         "DEMOEUROPA,57.90,PLN,2026-11-06\n"
         "DEMOEM,41.76,PLN,2026-11-06\n"
         "DEMOPOLSKA,100.79,PLN,2026-11-06\n"
         "DEMOOBLIG,106.79,PLN,2026-11-06\n"
         "DEMOZLOTO,165.38,PLN,2026-11-06\n"
         "DEMOTECH,103.93,PLN,2026-11-06\n";
}

const std::string& demoHistoryTab() {
  // Built on the first call and kept until the program ends, so the returned reference and views
  // into it stay valid.
  static const std::string text = buildHistoryTab();
  return text;
}

}  // namespace kwintar::demo
