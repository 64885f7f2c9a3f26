// The bond data file: validation messages, the built-in copy, precedence and the seam commands.
#include "market/bond_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace kwintar::market {
namespace {

// A small valid file; each case below breaks one thing in it.
Json validFile() {
  // The three series cover a capitalizing bond with a margin, an annual-payout bond with two
  // periods and a fixed-rate one whose margin is null. Rates, fees and margins are decimal texts
  // while n and periodsTotal are integers; inflation may be negative. Each call parses a new Json,
  // so a test can change its copy without touching another's.
  return Json::parse(R"({
    "asOf": "2026-12-01",
    "inflation": {"2026-11": "4.10", "2026-12": "-0.5"},
    "series": {
      "EDO0136": {"series": "EDO0136", "type": "EDO", "model": "CAPITALIZING",
                  "firstSaleDay": "2026-01-01", "periodsTotal": 10, "margin": "2.00",
                  "earlyRedemptionFee": "3.00", "periods": [{"n": 1, "rate": "5.60", "source": "pekao"}]},
      "COI0127": {"series": "COI0127", "type": "COI", "model": "ANNUAL_PAYOUT",
                  "firstSaleDay": "2023-01-01", "periodsTotal": 4, "margin": "1.00",
                  "earlyRedemptionFee": "0.70", "periods": [{"n": 1, "rate": "7.00", "source": "pekao"},
                                                            {"n": 2, "rate": "7.60", "source": "derived"}]},
      "TOS1129": {"series": "TOS1129", "type": "TOS", "model": "CAPITALIZING",
                  "firstSaleDay": "2026-11-01", "periodsTotal": 3, "margin": null,
                  "earlyRedemptionFee": "1.00", "periods": [{"n": 1, "rate": "4.40", "source": "pko"}]}
    }})");
}

// Flattens each problem to "path: message" and keeps the order, so a comparison pins which
// problems are found, how many and in what sequence. A problem of the root has an empty path, so
// its text begins with the colon.
std::vector<std::string> problemTexts(const Json& file) {
  std::vector<std::string> out;
  for (const BondDataProblem& p : validateBondDataFile(file).problems) {
    out.push_back(p.path + ": " + p.message);
  }
  return out;
}

// The round trip compares with the source Json, so a field lost while reading or writing shows up
// as a difference. The null margin of TOS1129 must come back as null rather than vanish.
TEST(BondDataFile, AcceptsAValidFileAndRoundTripsIt) {
  const BondDataValidation checked = validateBondDataFile(validFile());
  ASSERT_TRUE(checked.file) << ::testing::PrintToString(problemTexts(validFile()));
  EXPECT_EQ(bondDataFileToJson(*checked.file), validFile());
  const BondSeries* tos = checked.file->find("TOS1129");
  ASSERT_NE(tos, nullptr);
  EXPECT_FALSE(tos->margin);
  EXPECT_EQ(checked.file->find("TOS1229"), nullptr);
}

TEST(BondDataFile, RefusesTheWholeFileWithEachRulesMessage) {
  struct Case {
    const char* name;
    const char* pointer;  // where the valid file is changed
    Json value;
    // The full list, in order. One changed value can break two rules: EDO0136 retyped as COI
    // disagrees with its code and also with its CAPITALIZING model.
    std::vector<std::string> problems;
  } cases[] = {
      {"asOf not a date", "/asOf", "2026-12-1", {"asOf: Expected YYYY-MM-DD"}},
      {"inflation value a number",
       "/inflation/2026-11",
       4.1,
       {"inflation.2026-11: Expected a decimal string"}},
      {"inflation value with a comma",
       "/inflation/2026-11",
       "4,10",
       {"inflation.2026-11: Expected a decimal string"}},
      {"inflation value with a plus sign",
       "/inflation/2026-11",
       "+4.10",
       {"inflation.2026-11: Expected a decimal string"}},
      {"series not an object", "/series", Json::array(), {"series: Expected an object"}},
      {"type of another code",
       "/series/EDO0136/type",
       "COI",
       {"series.EDO0136: Type COI does not match series EDO0136",
        "series.EDO0136: Model CAPITALIZING does not match type COI"}},
      {"COI that capitalises",
       "/series/COI0127/model",
       "CAPITALIZING",
       {"series.COI0127: Model CAPITALIZING does not match type COI"}},
      {"EDO paying out",
       "/series/EDO0136/model",
       "ANNUAL_PAYOUT",
       {"series.EDO0136: Model ANNUAL_PAYOUT does not match type EDO"}},
      {"TOS with a margin",
       "/series/TOS1129/margin",
       "0.50",
       {"series.TOS1129: Fixed-rate TOS has no margin"}},
      {"period beyond the term",
       "/series/COI0127/periods/1/n",
       5,
       {"series.COI0127: Period 5 duplicated or beyond 4"}},
      {"period repeated",
       "/series/COI0127/periods/1/n",
       1,
       {"series.COI0127: Period 1 duplicated or beyond 4"}},
      {"key of another series",
       "/series/EDO0136/series",
       "EDO0236",
       {"series.EDO0136: Key EDO0136 does not match series EDO0236"}},
      {"lower-case code",
       "/series/EDO0136/series",
       "edo0136",
       {"series.EDO0136.series: Expected three upper-case letters and four digits"}},
      {"unknown type",
       "/series/EDO0136/type",
       "ROR",
       {"series.EDO0136.type: Expected EDO, COI, TOS, ROS or ROD"}},
      {"zero periods",
       "/series/EDO0136/periodsTotal",
       0,
       {"series.EDO0136.periodsTotal: Expected a positive integer"}},
      {"fractional periods",
       "/series/EDO0136/periodsTotal",
       2.5,
       {"series.EDO0136.periodsTotal: Expected a positive integer"}},
      {"fee missing its digits",
       "/series/EDO0136/earlyRedemptionFee",
       "3.",
       {"series.EDO0136.earlyRedemptionFee: Expected a decimal string"}},
      {"margin a number",
       "/series/EDO0136/margin",
       2,
       {"series.EDO0136.margin: Expected a decimal string or null"}},
      {"unknown rate source",
       "/series/EDO0136/periods/0/source",
       "mf",
       {"series.EDO0136.periods.0.source: Expected pekao, pko or derived"}},
      {"sale day as a month",
       "/series/EDO0136/firstSaleDay",
       "2026-01",
       {"series.EDO0136.firstSaleDay: Expected YYYY-MM-DD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json file = validFile();
    // Assigning through the pointer replaces that one value. Array positions count from 0, so
    // /periods/1/n of COI0127 is the n of its second period: 5 lies beyond periodsTotal 4, and 1
    // repeats the first period.
    file[Json::json_pointer(c.pointer)] = c.value;
    EXPECT_FALSE(validateBondDataFile(file).file);
    // Equality also shows that no follow-on problems appear. "edo0136" differs from its key too,
    // yet just the format is reported, and type "ROR" brings no complaint about the model: the
    // rules that compare fields add nothing once a field has the wrong form.
    EXPECT_EQ(problemTexts(file), c.problems);
  }
  Json badMonth = validFile();
  // The month is a key, so this adds a third entry beside the two valid ones, and the path carries
  // the faulty key itself.
  badMonth["inflation"]["2026-1"] = "1.0";
  EXPECT_EQ(problemTexts(badMonth), std::vector<std::string>{"inflation.2026-1: Expected YYYY-MM"});
  EXPECT_EQ(problemTexts(Json::array()), std::vector<std::string>{": Expected an object"});
}

TEST(BondDataFile, BuiltInCopyIsValidAndHoldsTheKnownRows) {
  db::Log log;
  const BondDataFile* builtIn = builtInBondData(log);
  ASSERT_NE(builtIn, nullptr);
  EXPECT_TRUE(log.lines().empty());
  // The commands test at the end of the file expects this same day from bonds.data, so newer
  // built-in data means changing both.
  EXPECT_EQ(builtIn->asOf, "2026-11-02");
  const Json json = bondDataFileToJson(*builtIn);
  // The committed text is the file exactly as validated: no field is dropped on the way.
  EXPECT_EQ(json, Json::parse(builtInBondDataText()));
  for (const auto& [month, value] : std::vector<std::pair<std::string, std::string>>{
           {"2017-09", "1.70"}, {"2022-07", "13.90"}, {"2023-04", "18.40"}, {"2026-11", "4.10"}}) {
    EXPECT_EQ(json["inflation"][month], value) << month;
  }
  // The whole row is compared because bonds.value is tested below on this series: 7.00 and 7.60
  // give the payout and the second-period rate there. The row of the same code in validFile() is
  // shorter and marks its second period derived.
  EXPECT_EQ(json["series"]["COI0127"], Json::parse(R"({"series":"COI0127","type":"COI",
      "model":"ANNUAL_PAYOUT","firstSaleDay":"2023-01-01","periodsTotal":4,"margin":"1.00",
      "earlyRedemptionFee":"0.70","periods":[{"n":1,"rate":"7.00","source":"pekao"},
      {"n":2,"rate":"7.60","source":"pekao"},{"n":3,"rate":"5.70","source":"pekao"},
      {"n":4,"rate":"3.50","source":"pekao"}]})"));
  EXPECT_EQ(json["series"]["TOS1129"]["margin"], nullptr);
  // A series may list fewer periods than its term has; periods without a rate are absent rather
  // than null.
  EXPECT_EQ(json["series"]["EDO0136"]["periods"],
            Json::parse(R"([{"n":1,"rate":"5.60","source":"pekao"}])"));
  const Json& edo1126 = json["series"]["EDO1126"]["periods"];
  ASSERT_EQ(edo1126.size(), 10u);
  EXPECT_EQ(edo1126[6], Json::parse(R"({"n":7,"rate":"18.70","source":"pko"})"));
  const Json& edo1127 = json["series"]["EDO1127"]["periods"];
  ASSERT_EQ(edo1127.size(), 10u);
  EXPECT_EQ(edo1127[8], Json::parse(R"({"n":9,"rate":"4.40","source":"pko"})"));
  EXPECT_EQ(edo1127[9], Json::parse(R"({"n":10,"rate":"5.60","source":"derived"})"));
}

TEST(BondDataFile, InvalidBuiltInCopyIsLoggedAndCountsAsNone) {
  Json broken = validFile();
  broken["series"]["TOS1129"]["margin"] = "0.10";
  db::Log log;
  // The parser takes text, hence dump(). A broken copy yields an empty result and one log line
  // instead of an exception, so the caller can go on without bond data.
  EXPECT_FALSE(parseBuiltInBondData(broken.dump(), log));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].message,
            "[BONDS] Invalid bond data file, bonds fall back to nominal: "
            "series.TOS1129: Fixed-rate TOS has no margin");
  // With no usable built-in copy a valid download is used, else there is no data at all.
  const auto downloaded = validateBondDataFile(validFile()).file;
  // A null pointer stands for no built-in copy. The download is then taken without a date to beat.
  EXPECT_EQ(effectiveBondData(nullptr, downloaded)->asOf, "2026-12-01");
  EXPECT_FALSE(effectiveBondData(nullptr, std::nullopt));
}

TEST(BondDataFile, LaterDownloadWinsOverTheBuiltInCopy) {
  struct Case {
    const char* downloadAsOf;
    const char* builtInAsOf;
    bool downloadWins;
  } cases[] = {
      {"2026-12-01", "2026-11-02", true},
      {"2026-12-01", "2027-01-04", false},
      {"2026-11-02", "2026-11-02", false},  // an equal date keeps the built-in copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.downloadAsOf);
    BondDataFile builtIn = *validateBondDataFile(validFile()).file;
    builtIn.asOf = c.builtInAsOf;
    // Emptying the built-in series tells the two files apart. With equal dates asOf reads the same
    // whichever file was chosen, so in the third case the choice shows just in whether the result
    // has series.
    builtIn.series.clear();
    BondDataFile downloaded = *validateBondDataFile(validFile()).file;
    downloaded.asOf = c.downloadAsOf;
    const auto effective = effectiveBondData(&builtIn, downloaded);
    EXPECT_EQ(effective->asOf, c.downloadWins ? c.downloadAsOf : c.builtInAsOf);
    EXPECT_EQ(effective->series.empty(), !c.downloadWins);
  }
}

TEST(BondDataFile, StoredCopyThatIsNotJsonOrInvalidIsIgnored) {
  db::Log log;
  EXPECT_FALSE(readStoredBondData(std::nullopt, log));
  EXPECT_FALSE(readStoredBondData(std::string("{not json"), log));
  // Nothing stored and text that is not JSON both pass in silence. This check must stand before
  // the next read, because the same log then receives the line for the copy that parses but breaks
  // a rule.
  EXPECT_TRUE(log.lines().empty());
  Json invalid = validFile();
  invalid["asOf"] = "tomorrow";
  EXPECT_FALSE(readStoredBondData(invalid.dump(), log));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].message,
            "[BONDS] The published bond data file is invalid, ignored: asOf: Expected YYYY-MM-DD");
  EXPECT_EQ(readStoredBondData(validFile().dump(), log)->asOf, "2026-12-01");
}

TEST(BondCommands, DataAndValueUseTheEffectiveFile) {
  auto core = testing::makeCore();
  EXPECT_EQ(testing::ok(*core, "bonds.data")["asOf"], "2026-11-02");
  // "[]" is JSON but not an object, so it fails validation and the built-in file is used; the
  // command itself still succeeds.
  EXPECT_EQ(testing::ok(*core, "bonds.data", {{"storedFileText", "[]"}})["asOf"], "2026-11-02");
  const Json stored = {{"storedFileText", validFile().dump()}};
  EXPECT_EQ(testing::ok(*core, "bonds.data", stored), validFile());

  // COI0127 from the built-in data: 5 bonds, second period, one payout, full fee.
  const Json value =
      testing::ok(*core, "bonds.value",
                  {{"series", "coi0127"},
                   {"date", "2024-03-01"},
                   {"entries", {{{"type", "BUY"}, {"date", "2023-01-20"}, {"quantity", "5"}}}}});
  EXPECT_EQ(value["status"], "OK");
  EXPECT_EQ(value["period"], 2);
  EXPECT_EQ(value["rate"], "7.6");
  EXPECT_EQ(value["missingPeriod"], nullptr);
  // 100 + 7.60 x 41 / 366 = 100 + 0.85 per bond.
  EXPECT_EQ(value["grossValue"], Json::parse(R"({"amount":"504.25","currency":"PLN"})"));
  // 5 x 0.70 = 3.5, less than the 5 x 0.85 = 4.25 accrued, so the fee is not reduced.
  EXPECT_EQ(value["fee"], Json::parse(R"({"amount":"3.5","currency":"PLN"})"));
  // 7.00 per cent of 100 is 7 per bond, paid on the first anniversary. That money has left the
  // bond, so the gross value above holds interest of the second period alone.
  EXPECT_EQ(value["payouts"], Json::parse(R"([{"date":"2024-01-20","amountPerBond":"7",
      "quantity":"5"}])"));
  EXPECT_EQ(value["lots"][0]["purchaseDate"], "2023-01-20");

  // A series the data does not hold counts at face value.
  const Json unknown =
      testing::ok(*core, "bonds.value",
                  {{"series", "EDO0199"},
                   {"date", "2026-01-01"},
                   {"lots", {{{"quantity", "7"}, {"purchaseDate", "2025-01-01"}}}}});
  // An unknown series is a status in a normal result, not an error: 7 bonds at 100 give 700.
  EXPECT_EQ(unknown["status"], "UNKNOWN_SERIES");
  EXPECT_EQ(unknown["netValue"]["amount"], "700");

  // The date has the right form but the day does not exist. It is refused even with no lots to
  // value.
  const Json bad =
      testing::call(*core, "bonds.value",
                    {{"series", "EDO0136"}, {"date", "2026-02-30"}, {"lots", Json::array()}});
  EXPECT_EQ(bad["error"]["message"], "Invalid date: 2026-02-30");
  // Quantity is a JSON number this time; the text "7" in the same field was accepted above.
  const Json badLot =
      testing::call(*core, "bonds.value",
                    {{"series", "EDO0136"},
                     {"date", "2026-02-01"},
                     {"lots", {{{"quantity", 7}, {"purchaseDate", "2026-01-05"}}}}});
  EXPECT_EQ(badLot["error"]["message"],
            "Argument \"lots\" needs a decimal text \"quantity\" in every item");
}

}  // namespace
}  // namespace kwintar::market
