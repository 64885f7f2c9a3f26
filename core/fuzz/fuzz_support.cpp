// The seeded database of the harnesses and the check of every response they receive.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <utility>

#include "seam/command_table.h"
#include "settings/settings.h"
#include "sources/source_errors.h"

namespace kwintar::fuzz {

// Builds database images by sending commands to a core, and checks the records that commands
// return. Seeding uses separate cores and aborts through must when a step fails; harness input
// goes through coreWithImage, which reopens one process-wide core. There callChecked passes a
// response to checkResponse, which lets a well-formed refusal through and aborts on a malformed
// record or an unlisted error name. The seeded images are static and built on first use. Building
// the sources image reopens the process-wide core, so its first use must come before a harness
// opens its own input.
std::string SequentialIds::next() {
  // An id is "f" and 23 zero-padded digits, 24 characters plus the terminator, so 32 bytes hold
  // it. The count is raised before printing: after a restart the first id ends in 1, not 0.
  char id[32];
  std::snprintf(id, sizeof(id), "f%023d", ++count_);
  return id;
}

// Each call gives a new core whose ids count from 1. The generator moves in without a pointer
// being kept, so unlike the core of coreWithImage its count cannot be restarted from here.
std::unique_ptr<seam::Core> makeCore() {
  return std::make_unique<seam::Core>(std::make_unique<SequentialIds>());
}

seam::Core& coreWithImage(std::span<const std::uint8_t> image) {
  // The raw pointer is taken before the generator moves into the core, and the static core keeps
  // the generator alive. Both are static because the initialiser runs only on the first call,
  // while later calls still need the pointer.
  static SequentialIds* ids = nullptr;
  static seam::Core core = [] {
    auto owned = std::make_unique<SequentialIds>();
    ids = owned.get();
    return seam::Core(std::move(owned));
  }();
  ids->restart();
  // A "sources.setDocumentHost" of an earlier input must not change what this one does.
  sources::resetDocumentHost();
  // A refused image is no finding as long as the refusal is well formed, so the caller gets the
  // core back either way. Since it is the same core each time, a reference from an earlier call
  // now sees the new image.
  checkResponse("open", core.open(image));
  return core;
}

// Callers rely on this never returning: checkResponse reads fields right after the checks that
// guard them, with no other branch.
void finding(const std::string& message) {
  std::cerr << "kwintar-fuzz: " << message << std::endl;
  std::abort();
}

// Binary mode keeps the bytes free of newline translation. An empty file gives an empty string;
// only a file that cannot be opened aborts.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) finding("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool succeeded(const Json& response) {
  // A missing "ok", or one that is not a boolean, counts as failure instead of throwing. The
  // lookup on a value that is not an object also finds nothing.
  const auto it = response.find("ok");
  return it != response.end() && it->is_boolean() && it->get<bool>();
}

Json checkResponse(std::string_view command, std::string_view response) {
  const std::string context = "response to " + std::string(command) + ": ";
  // The last argument turns parse exceptions off, so broken JSON comes back as a discarded value
  // and is reported with its command's name instead of as an uncaught exception.
  Json record = Json::parse(response, nullptr, false);
  if (record.is_discarded() || !record.is_object()) finding(context + "not a JSON object");
  if (!record.contains("ok") || !record["ok"].is_boolean() || !record.contains("logs") ||
      !record["logs"].is_array()) {
    finding(context + "not a response record: " + std::string(response.substr(0, 400)));
  }
  if (record["ok"].get<bool>()) return record;
  // The record is not const, so a missing "error" is added here as null and then fails the object
  // check below. A failed response without any error therefore ends in a finding too.
  const Json& error = record["error"];
  if (!error.is_object() || !error.contains("name") || !error["name"].is_string() ||
      !error.contains("message") || !error["message"].is_string()) {
    finding(context + "error without name and message: " + std::string(response.substr(0, 400)));
  }
  // The environment is read once, at the first failed response; a later change of the variable has
  // no effect. Any value other than "allow" keeps the strict behaviour.
  static const bool allowPlain = [] {
    const char* value = std::getenv("KWINTAR_FUZZ_PLAIN_ERRORS");
    return value && std::string_view(value) == "allow";
  }();
  // The list is loaded at the first failed response and kept for the process, so a run with
  // successes alone never opens the file. If it cannot be read, that counts as a finding.
  static const std::set<std::string, std::less<>> known = [] {
    const Json list = Json::parse(
        readFile(std::string(KWINTAR_FUZZ_FIXTURES) + "/error_classes.json"))["classes"];
    return std::set<std::string, std::less<>>(list.begin(), list.end());
  }();
  const std::string& name = error["name"].get_ref<const std::string&>();
  const std::string& message = error["message"].get_ref<const std::string&>();
  if (!known.contains(name)) {
    if (!allowPlain) {
      finding(context + "an error lost its class: " + name + ": " + message.substr(0, 400));
    }
    // Allowed: each kind is reported once, so that the run still lists what it met.
    static std::set<std::string> reported;
    // The message is cut to 60 characters so that errors differing only further on count as one
    // kind. The command is part of the kind, so the same error from two commands is listed twice.
    const std::string kind = std::string(command) + ": " + name + ": " + message.substr(0, 60);
    // The size is tested first: after 100 kinds nothing more is stored or printed, which bounds
    // both memory and output on a long run. Later errors still pass.
    if (reported.size() < 100 && reported.insert(kind).second) {
      std::cerr << "kwintar-fuzz: unclassed error (allowed): " << kind << std::endl;
    }
  }
  return record;
}

namespace {

// A command that reports a known error still returns its record, so a sequence of calls runs on
// after a refusal. Only a badly shaped or unclassed response stops it.
Json callChecked(seam::Core& core, std::string_view name, const Json& args = Json::object()) {
  return checkResponse(name, core.call(name, args.dump()));
}

// The ids of a list command's rows; none when it failed or a row has no text id.
std::vector<std::string> idsOf(const Json& response) {
  std::vector<std::string> ids;
  if (!succeeded(response) || !response["result"].is_array()) return ids;
  for (const Json& row : response["result"]) {
    // The row is const, where indexing a missing key is not allowed, so contains has to come
    // before the index. In a damaged database a row may lack a usable id; it is skipped and the
    // others are kept.
    if (row.is_object() && row.contains("id") && row["id"].is_string()) {
      ids.push_back(row["id"].get<std::string>());
    }
  }
  return ids;
}

struct Listed {
  std::vector<std::string> accounts;
  std::vector<std::string> subPortfolios;
};

// Only the two lists are kept; the other calls are made for the check of their responses. If a
// list command fails, its vector is empty and the loop over its ids at the end does nothing.
Listed readEverything(seam::Core& core) {
  Listed listed;
  callChecked(core, "db.summary");
  callChecked(core, "seed.check");
  listed.accounts = idsOf(callChecked(core, "accounts.list"));
  listed.subPortfolios = idsOf(callChecked(core, "subPortfolios.list"));
  callChecked(core, "limits.read");
  callChecked(core, "limits.statuses", {{"today", kToday}});
  callChecked(core, "guide.decide", {{"localMidnight", kNow}});
  callChecked(core, "dividends.report",
              {{"subPortfolioId", nullptr}, {"today", kToday}, {"utcOffsetMinutes", 60}});
  callChecked(core, "performance.data",
              {{"subPortfolioId", nullptr}, {"period", "1Y"}, {"today", kToday}, {"now", kNow}});
  for (const std::string_view key : settings::SETTING_KEYS) {
    callChecked(core, "settings.get", {{"key", key}});
  }
  callChecked(core, "settings.allBenchmarkTickers");
  callChecked(core, "settings.benchmarkFor");
  callChecked(core, "prices.status", {{"now", kNow}});
  callChecked(core, "prices.nbpStatus", {{"nbpHost", "api.nbp.pl"}});
  callChecked(core, "prices.backoff", {{"now", kNow}});
  callChecked(core, "prices.sourcelessAssets");
  callChecked(core, "market.stats");
  callChecked(core, "market.search", {{"query", "a"}});
  for (const std::string& id : listed.subPortfolios) {
    callChecked(core, "settings.benchmarkFor", {{"subPortfolioId", id}});
    callChecked(core, "dividends.report",
                {{"subPortfolioId", id}, {"today", kToday}, {"utcOffsetMinutes", 60}});
    callChecked(core, "performance.data",
                {{"subPortfolioId", id}, {"period", "ALL"}, {"today", kToday}, {"now", kNow}});
  }
  for (const std::string& id : listed.accounts) {
    callChecked(core, "cash.accountBalance", {{"accountId", id}, {"date", kToday}});
  }
  return listed;
}

}  // namespace

void exerciseDatabase(seam::Core& core) {
  // The first pass meets the schema as the image brought it. Its ids are dropped, because the
  // migration and the default account may change the rows, and the second pass lists them again.
  readEverything(core);
  callChecked(core, "db.migrate");
  callChecked(core, "db.ensureDefaultAccount", {{"now", kNow}});
  const Listed listed = readEverything(core);
  for (const std::string& id : listed.accounts) {
    callChecked(
        core, "accounts.update",
        {{"id", id}, {"values", {{"name", "Zmienione"}}}, {"now", kNow}, {"today", kToday}});
    callChecked(core, "accounts.updateSubPortfolio",
                {{"id", id}, {"subPortfolioId", nullptr}, {"now", kNow}});
    // Deleting comes last in the loop, so that both updates before it still address an account
    // that was listed. Accounts go before the sub-portfolios they may belong to.
    callChecked(core, "accounts.delete", {{"id", id}});
  }
  for (const std::string& id : listed.subPortfolios) {
    callChecked(core, "subPortfolios.delete", {{"id", id}});
  }
  callChecked(core, "db.summary");
  checkResponse("export", core.exportImage());
}

namespace {

// A core with the page's commands plus plain SQL, used only to build the seeded image.
std::unique_ptr<seam::Core> builderCore() {
  seam::CommandTable table = seam::makeCommandTable();
  // The extra command is added before the table moves into the core. It answers with null, which
  // must then returns as an ordinary result.
  table.add("fuzz.sql", seam::Access::Write, [](seam::CommandContext& ctx, const Json& args) {
    ctx.database().exec(seam::stringArg(args, "sql"));
    return Json(nullptr);
  });
  return std::make_unique<seam::Core>(std::make_unique<SequentialIds>(), std::move(table));
}

// Stricter than callChecked: any refusal aborts, even one with a known class, because a
// half-seeded image would quietly weaken all the inputs built on it.
Json must(seam::Core& core, std::string_view name, const Json& args = Json::object()) {
  const Json response = Json::parse(core.call(name, args.dump()));
  if (!succeeded(response)) finding("seeding: " + std::string(name) + ": " + response.dump());
  return response["result"];
}

void sql(seam::Core& core, const std::string& text) { must(core, "fuzz.sql", {{"sql", text}}); }

// The export command returns only a record; the bytes are fetched from the core afterwards, so the
// success check has to stand between the two.
std::vector<std::uint8_t> exportOf(seam::Core& core) {
  must(core, "db.summary");
  const Json response = Json::parse(core.exportImage());
  if (!succeeded(response)) finding("seeding: export: " + response.dump());
  return core.exported();
}

struct Seeded {
  std::vector<std::uint8_t> image;
  SeededIds ids;
};

// Each build has its own core and counter, so the ids do not depend on the page size or on what
// the process-wide core did before. The ids of seededIds thus fit the images of other page sizes
// as well.
Seeded buildSeeded(int pageSize) {
  auto core = builderCore();
  Seeded out;
  if (!succeeded(Json::parse(core->open({})))) finding("seeding: open failed");
  // SQLite takes a new page size only while the database is still empty, so this must run before
  // the migration creates tables. Zero leaves the default size.
  if (pageSize) sql(*core, "PRAGMA page_size = " + std::to_string(pageSize));
  must(*core, "db.migrate");
  const Json records =
      Json::parse(readFile(std::string(KWINTAR_FUZZ_FIXTURES) + "/seed_assets.json"));
  must(*core, "seed.assets", {{"records", records}, {"now", kNow}});
  must(*core, "db.ensureDefaultAccount", {{"now", kNow}});
  // Taken while the default account is the only one created; once the accounts below exist, the
  // first row of the list need not be this one.
  out.ids.generalAccount = must(*core, "accounts.list")[0]["id"].get<std::string>();

  out.ids.subPortfolio =
      must(
          *core, "subPortfolios.create",
          {{"values", {{"name", "Emerytura"}, {"color", "#3b82f6"}, {"description", "IKE i IKZE"}}},
           {"now", kNow}})["id"]
          .get<std::string>();
  // The "limits" key is left out altogether when no limits are given, as for the OKI and USD
  // accounts, and is not sent as null. The other two pass an array with one entry.
  const auto account = [&](Json values, Json limits = nullptr) {
    Json args = {{"values", std::move(values)}, {"now", kNow}, {"today", kToday}};
    if (!limits.is_null()) args["limits"] = std::move(limits);
    return must(*core, "accounts.create", args)["id"].get<std::string>();
  };
  out.ids.okiAccount = account({{"name", "OKI mBank"},
                                {"institution", "mBank"},
                                {"type", "OKI"},
                                {"currency", "PLN"},
                                {"okiLimit", "120 000,50"}});
  account({{"name", "IKE Bossa"},
           {"institution", "Bossa"},
           {"type", "IKE"},
           {"currency", "PLN"},
           {"subPortfolioId", out.ids.subPortfolio}},
          Json::parse(R"([{"kind":"IKE","amount":"28 260"}])"));
  account({{"name", "IKZE firma"},
           {"institution", "XTB"},
           {"type", "IKZE"},
           {"currency", "PLN"},
           {"ikzeBusiness", true}},
          Json::parse(R"([{"kind":"IKZE_BUSINESS","amount":"16 956,00"}])"));
  out.ids.usdAccount = account(
      {{"name", "Konto USD"}, {"institution", "IBKR"}, {"type", "REGULAR"}, {"currency", "USD"}});
  // Adds a limit for 2025, a year before kToday, so the limits do not all belong to the current
  // year.
  must(*core, "limits.upsert",
       {{"kind", "IKE"}, {"amount", "26019"}, {"year", 2025}, {"now", kNow}});

  must(*core, "settings.set", {{"key", "auto_lock_minutes"}, {"value", 5}});
  must(*core, "settings.set", {{"key", "benchmark_ticker"}, {"value", "CSPX.AS"}});
  must(*core, "settings.set", {{"key", "fx_source"}, {"value", "proxy"}});
  must(*core, "settings.set",
       {{"key", "portfolio_view"},
        {"value", Json::parse(R"({"sort":"pnl-desc","types":["ETF","BOND"],"warningsOnly":true,
                                  "filtersOpen":false})")}});
  must(*core, "settings.set",
       {{"key", "display_settings"},
        {"value", Json::parse(R"({"nav":{"rebalancing":false,"dividends":true},
                                  "portfolioRow":{"dimensions":true,"quantityPrice":false,
                                  "priceOrigin":true,"profitLoss":true},
                                  "dashboard":{"contributions":false}})")}});
  must(*core, "settings.setSubPortfolioBenchmark",
       {{"subPortfolioId", out.ids.subPortfolio}, {"ticker", "SPOL.L"}, {"now", kNow}});

  // Rows that no command writes yet: instruments of every kind, cash, trades and bond lots,
  // prices, rates and the tables that later commands read.
  const std::string& pln = out.ids.okiAccount;
  const std::string& usd = out.ids.usdAccount;
  const std::string& sub = out.ids.subPortfolio;
  // The ids fa1 to fa3 are fixed by hand because the transactions below name them. Adjacent
  // literals join before any plus is applied, so only the spliced ids break up the text; each
  // needs its single quotes in the literals around it.
  sql(*core,
      "INSERT INTO assets (id, ticker, name, type, sub_portfolio_id, metadata, created_at, "
      "updated_at, management_mode) VALUES "
      "('fa1', 'EDO0136', 'EDO0136', 'BOND', NULL, '{\"currency\":\"PLN\"}', 0, 0, 'GLOBAL'), "
      "('fa2', 'MIESZKANIE', 'Mieszkanie', 'REAL_ESTATE', '" +
          sub +
          "', '{\"currency\":\"PLN\",\"dimensions\":{\"region\":\"PL\"}}', 0, 0, 'GRANULAR'), "
          "('fa3', 'KREDYT', 'Kredyt', 'LIABILITY', NULL, '{\"currency\":\"PLN\"}', 0, 0, "
          "'GLOBAL')");
  // Dates are milliseconds at midnight UTC on the first of a month: 1767225600000 is 2026-01-01
  // and 1777593600000 is 2026-05-01, all before kNow. The bond is bought 100 times and sold 10
  // times, which leaves 90 units, and ft4 names ft1 as its funding row, so ft1 must keep its id.
  sql(*core,
      "INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, currency, "
      "fx_rate, fee, notes, created_at, updated_at, sub_portfolio_id, funded_tx_id) VALUES "
      "('ft1', '', '" +
          pln +
          "', 'DEPOSIT', 1767225600000, 1, 50000, 'PLN', 1, 0, NULL, 0, 0, NULL, NULL), "
          "('ft2', 'fa1', '" +
          pln +
          "', 'BUY', 1769904000000, 100, 100, 'PLN', 1, 0, 'EDO', 0, 0, NULL, NULL), "
          "('ft3', '', '" +
          usd +
          "', 'DEPOSIT', 1767225600000, 1, 1000.1, 'USD', 4, 0, NULL, 0, 0, NULL, NULL), "
          "('ft4', 'fa2', '" +
          pln + "', 'BUY', 1772323200000, 1, 450000, 'PLN', 1, 1500.5, NULL, 0, 0, '" + sub +
          "', 'ft1'), "
          "('ft5', '', '" +
          pln +
          "', 'WITHDRAWAL', 1775001600000, 1, 250.25, 'PLN', 1, 0, NULL, 0, 0, NULL, NULL), "
          "('ft6', 'fa1', '" +
          pln +
          "', 'SELL', 1777593600000, 10, 102.5, 'PLN', 1, 0, NULL, 0, 0, NULL, NULL), "
          "('ft7', '', '" +
          usd + "', 'INTEREST', 1777593600000, 1, 3.21, 'USD', 4.05, 0, NULL, 0, 0, NULL, NULL)");
  // Four statements go through one call, so each needs its semicolon. The cached timestamp
  // 1779900000000 is 2026-05-27 16:40 UTC and agrees with its as_of_date and with the newer of the
  // two history rows.
  sql(*core,
      "INSERT INTO market_cache (ticker, price, currency, timestamp, as_of_date, source) VALUES "
      "('AAPL', 201.5, 'USD', 1779900000000, '2026-05-27', 'yahoo'); "
      "INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('AAPL', '2026-05-27', 201.5, 'USD', 'sync'), ('AAPL', '2026-05-26', 199.25, 'USD', "
      "'manual'); "
      "INSERT INTO fx_history (currency, date, mid) VALUES ('USD', '2026-05-27', 3.6512); "
      "INSERT INTO rebalancing_availability (account_id, ticker) VALUES ('" +
          pln + "', 'EDO0136');");
  out.image = exportOf(*core);
  return out;
}

// One instance serves both the image and the ids, so the two always come from the same build.
const Seeded& seeded() {
  static const Seeded instance = buildSeeded(0);
  return instance;
}

}  // namespace

const std::vector<std::uint8_t>& seededImage() { return seeded().image; }

const SeededIds& seededIds() { return seeded().ids; }

// Nothing is cached here: each call seeds a whole database again, so a harness should keep the
// result and not ask for it per input.
std::vector<std::uint8_t> seededImageWithPageSize(int pageSize) {
  return buildSeeded(pageSize).image;
}

// The sheet key stands both in the URL and in the mapping, so a change to one needs the other. The
// roles spis and ceny share tab 0, the gid of the URL.
Json sheetSourceForm() {
  return Json::parse(R"({"name":"Arkusz Kwintara","kind":"sheet",
    "urlTemplate":"https://docs.google.com/spreadsheets/d/e/2PACX-1vT_key/pub?gid=0&single=true&output=csv",
    "apiKey":null,"headers":null,
    "mapping":{"priceColumn":"Cena","tickerColumn":"Ticker","dateColumn":"Data",
      "currencyColumn":"Waluta","delimiter":",","hasHeader":true,
      "sheet":{"key":"2PACX-1vT_key","roles":{"spis":"0","ceny":"0","katalog":"111",
        "historia_mies":"222","historia_rok":"333"},"version":1}},
    "decimalSeparator":",","assetTypes":["STOCK","ETF"]})");
}

// The key placeholder occurs in the URL and in a header, so both uses of one stored key are
// covered. The key itself contains a space.
Json jsonSourceForm() {
  return Json::parse(R"({"name":"Moje API","kind":"json",
    "urlTemplate":"https://docs.google.com/q/{TICKER}?from={FROM}&to={TO}&key={KEY}",
    "apiKey":"tajny klucz","headers":{"Authorization":"Bearer {KEY}"},
    "mapping":{"rowsPath":"$.data.quotes","datePath":"$.day","pricePath":"$.close",
      "tickerPath":"$.symbol","currencyPath":"$.ccy"},
    "currency":"PLN","factor":"1","decimalSeparator":".","assetTypes":["CRYPTO"]})");
}

// Currency and factor are fixed in the form, as the mapping names no currency column; the sheet
// form does the opposite.
Json csvSourceForm() {
  return Json::parse(R"({"name":"Ceny CSV","kind":"csv",
    "urlTemplate":"https://docs.google.com/ceny.csv","apiKey":null,"headers":null,
    "mapping":{"priceColumn":"close","dateColumn":"date","tickerColumn":"symbol","delimiter":";",
      "hasHeader":true},
    "currency":"PLN","factor":"0.01","decimalSeparator":",","assetTypes":["ETF"]})");
}

namespace {

struct WithSources {
  std::vector<std::uint8_t> image;
  std::vector<Json> sources;
};

// Saves the forms into the seeded database and returns them as sources.list gives them.
std::vector<Json> saveSources(seam::Core& core, const std::vector<Json>& forms) {
  for (const Json& form : forms) {
    const Json saved = checkResponse(
        "sources.save",
        core.call("sources.save", Json{{"input", form}, {"id", nullptr}, {"now", kNow}}.dump()));
    if (!succeeded(saved)) finding("seeding: sources.save: " + saved.dump());
  }
  const Json listed = checkResponse("sources.list", core.call("sources.list", "{}"));
  // The count must equal the number of forms, so a source already in the opened image would abort
  // here instead of being taken for one of those just saved.
  if (!succeeded(listed) || listed["result"].size() != forms.size()) {
    finding("seeding: sources.list: " + listed.dump());
  }
  return {listed["result"].begin(), listed["result"].end()};
}

const WithSources& withSources() {
  static const WithSources instance = [] {
    WithSources out;
    // A database holds at most two own sources: the image keeps the sheet and the JSON source,
    // the CSV source is stored in a copy of its own only to read its stored form.
    seam::Core& core = coreWithImage(seededImage());
    out.sources = saveSources(core, {sheetSourceForm(), jsonSourceForm()});
    checkResponse("export", core.exportImage());
    // The image must be taken before the next coreWithImage call, which reopens the same core on
    // the plain seeded image and so drops the two sources just saved.
    out.image = core.exported();
    const std::vector<Json> csv = saveSources(coreWithImage(seededImage()), {csvSourceForm()});
    // The order is sheet, JSON, CSV. The last has no counterpart in the image, so its id must not
    // be looked up there.
    out.sources.push_back(csv.front());
    return out;
  }();
  return instance;
}

}  // namespace

const std::vector<std::uint8_t>& sourcesImage() { return withSources().image; }

const std::vector<Json>& storedSources() { return withSources().sources; }

// The reference points into the static list and stays valid for the whole process. An unknown kind
// aborts, which is why nothing is returned after the loop.
const Json& storedSource(std::string_view kind) {
  for (const Json& source : storedSources()) {
    if (source["kind"] == kind) return source;
  }
  finding("no stored " + std::string(kind) + " source");
}

// Uses the plain command set, since no SQL of its own is needed, and builds a new database on each
// call.
std::vector<std::uint8_t> migratedImage() {
  auto core = makeCore();
  if (!succeeded(Json::parse(core->open({})))) finding("seeding: open failed");
  must(*core, "db.migrate");
  return exportOf(*core);
}

}  // namespace kwintar::fuzz
