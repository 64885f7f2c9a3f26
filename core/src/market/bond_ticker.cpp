// Treasury savings bond series codes.
#include "market/bond_ticker.h"

#include <array>

namespace kwintar::market {

namespace {

// Each code must have three letters, because it is compared with exactly the first three
// characters of a ticker.
constexpr std::array<std::string_view, 8> kSeriesCodes = {"EDO", "COI", "DOR", "TOS",
                                                          "ROR", "OTS", "ROS", "ROD"};

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool isTreasuryBondTicker(std::string_view ticker) {
  // This must precede the indexing below, since string_view does not check bounds in operator[].
  if (ticker.size() != 7) return false;
  const char series[3] = {asciiUpper(ticker[0]), asciiUpper(ticker[1]), asciiUpper(ticker[2])};
  bool known = false;
  for (std::string_view code : kSeriesCodes) {
    if (code == std::string_view(series, 3)) known = true;
  }
  if (!known) return false;
  for (char c : ticker.substr(3)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool isValuedBondTicker(std::string_view ticker) {
  if (!isTreasuryBondTicker(ticker)) return false;
  const char series[3] = {asciiUpper(ticker[0]), asciiUpper(ticker[1]), asciiUpper(ticker[2])};
  const std::string_view code(series, 3);
  // The first check has already limited the code to kSeriesCodes, so excluding three is enough. A
  // code added to that list counts as valued unless it is excluded here.
  return code != "DOR" && code != "ROR" && code != "OTS";
}

}  // namespace kwintar::market
