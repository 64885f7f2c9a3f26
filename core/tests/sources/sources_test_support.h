// Forms and fixture bodies shared by the own price source tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "db/errors.h"

namespace kwintar::testing {

inline std::string sourceFixture(const std::string& name) {
  std::ifstream in(KWINTAR_TEST_FIXTURES "/sources/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs fn and returns the error it throws as {name, message, detail}.
template <typename Fn>
Json errorOf(Fn&& fn) {
  try {
    fn();
  } catch (const CoreError& error) {
    return Json{{"name", error.name()}, {"message", error.what()}, {"detail", error.detail()}};
  }
  ADD_FAILURE() << "nothing was thrown";
  return nullptr;
}

inline constexpr const char* kSheetKey = "2PACX-1vT_key";

// A sheet source as the connection dialog sends it.
inline Json sheetForm() {
  return Json{
      {"name", "Arkusz Kwintara"},
      {"kind", "sheet"},
      {"urlTemplate",
       "https://docs.google.com/spreadsheets/d/e/2PACX-1vT_key/pub?gid=0&single=true&output=csv"},
      {"apiKey", nullptr},
      {"headers", nullptr},
      {"mapping",
       {{"priceColumn", "Cena"},
        {"tickerColumn", "Ticker"},
        {"dateColumn", "Data"},
        {"currencyColumn", "Waluta"},
        {"delimiter", ","},
        {"hasHeader", true},
        {"sheet",
         {{"key", kSheetKey},
          {"roles", {{"spis", "0"}, {"ceny", "0"}, {"katalog", "111"}}},
          {"version", 1}}}}},
      {"decimalSeparator", ","},
      {"assetTypes", {"STOCK", "ETF"}}};
}

// A per-ticker JSON source with a range and a key.
inline Json jsonForm() {
  return Json{
      {"name", "Moje API"},
      {"kind", "json"},
      {"urlTemplate", "https://docs.google.com/q/{TICKER}?from={FROM}&to={TO}&key={KEY}"},
      {"apiKey", "tajny klucz"},
      {"headers", {{"Authorization", "Bearer {KEY}"}}},
      {"mapping", {{"rowsPath", "$.data.quotes"}, {"datePath", "$.day"}, {"pricePath", "$.close"}}},
      {"currency", "PLN"},
      {"factor", "1"},
      {"decimalSeparator", "."},
      {"assetTypes", {"CRYPTO"}}};
}

}  // namespace kwintar::testing
