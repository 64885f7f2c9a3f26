// The demo portfolio as the text of three sheet tabs in the template format, read by the same
// readers as a real sheet, and its fixed constants.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kwintar::demo {

inline constexpr std::string_view DEMO_SOURCE_NAME = "Arkusz DEMO";
inline constexpr std::string_view DEMO_BENCHMARK = "DEMOINDEKS";
inline constexpr std::string_view DEMO_SHEET_KEY = "DEMO";
inline constexpr std::string_view DEMO_PRICES_GID = "1";
inline constexpr std::string_view DEMO_CATALOG_GID = "2";
inline constexpr std::string_view DEMO_HISTORY_GID = "3";
inline constexpr std::array<std::string_view, 2> DEMO_SATELLITE_TICKERS = {"DEMOZLOTO", "DEMOTECH"};
inline constexpr std::string_view DEMO_IKE_LIMIT = "10000";

struct DemoTarget {
  std::string_view ticker;
  std::string_view percent;
};
inline constexpr std::array<DemoTarget, 7> DEMO_TARGETS = {{{"DEMOSWIAT", "35"},
                                                            {"DEMOUSA", "20"},
                                                            {"DEMOEUROPA", "10"},
                                                            {"DEMOEM", "10"},
                                                            {"DEMOPOLSKA", "5"},
                                                            {"DEMOOBLIG", "15"},
                                                            {"DEMOZLOTO", "5"}}};

// "#kwintar:katalog:v1": the eight instruments, all listed in PLN.
std::string_view demoCatalogTab();
// "#kwintar:ceny:v1": one current price per instrument.
std::string_view demoPricesTab();
// "#kwintar:historia_mies:v1": 25 month-end closes (2024-10-31 to 2026-10-30) of the eight
// instruments and the benchmark, 225 rows grouped by ticker.
const std::string& demoHistoryTab();

}  // namespace kwintar::demo
