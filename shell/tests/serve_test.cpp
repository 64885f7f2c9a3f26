// Serving of asset requests against a table packed from tests/fixtures.
#include "assets/serve.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_table.h"
#include "assets/perfect_hash_builder.h"

namespace kwintar::assets {

// Follows an asset request from its path to the response: decoding, lookup through a perfect hash,
// fallback to a page, media type and policy header. Expected bodies are read from the fixture
// folder, so the packed table and that folder must hold the same files. HandTable builds small
// tables around damaged or absent entries, and the later tests check lookup, percentDecode,
// pathOfUri and mimeTypeFor on their own. fixtureAssets() is declared outside the anonymous
// namespace because it needs external linkage.
const AssetTable& fixtureAssets();

namespace {

// script-src stands between two other directives, so the header test can tell hashes added to that
// directive from hashes appended to the end of the policy.
constexpr std::string_view kPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'";
// SHA-256 of the fixture modules, computed with `openssl dgst -sha256 -binary | base64`.
constexpr std::string_view kAppHash = "'sha256-qJ0BsitNxPEd//BVN1tRE+86WiF4tY21QQwGJGgj+kM='";
// The single quotes are part of the value, as the policy syntax wants them. This hash sorts before
// kAppHash because "o" comes before "q", and the tests rely on that order.
constexpr std::string_view kChunkHash = "'sha256-ogmL2SsQv4uBbSS3VWsc6MSah50TBIkGXvEFHBfgQvY='";

std::string fixture(const std::string& path) {
  std::ifstream in(std::string(KWINTAR_FIXTURES_DIR) + "/" + path, std::ios::binary);
  // A missing fixture is reported by its path without ending the test; the function then returns
  // an empty string.
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string text(const AssetResponse& response) {
  return {response.body.begin(), response.body.end()};
}

// Gives the first header whose name matches exactly, case included. No value means the header is
// absent, which differs from a header with empty text.
std::optional<std::string> header(const AssetResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

TEST(ServeAsset, AnswersFilesRoutesAndMissingFiles) {
  struct Case {
    std::string_view request;
    std::string file;
    std::string_view mimeType;
    // Follows the file served, not the media type: "/assets/missing.js" is typed as JavaScript but
    // carries the policy, because its body is index.html.
    bool withPolicy;
  };
  const Case cases[] = {
      {"/", "index.html", "text/html", true},
      {"", "index.html", "text/html", true},
      {"/index.html", "index.html", "text/html", true},
      {"/portfolio", "index.html", "text/html", true},
      {"/portfolio/", "index.html", "text/html", true},
      {"/help", "help.html", "text/html", true},
      {"/about/", "about/index.html", "text/html", true},
      // A missing module gets the page, typed by the requested extension.
      {"/assets/missing.js", "index.html", "text/javascript", true},
      {"/assets/app.js", "assets/app.js", "text/javascript", false},
      {"/assets/style.css", "assets/style.css", "text/css", false},
      {"/assets/style.css/", "assets/style.css", "text/css", false},
      {"/favicon.svg", "favicon.svg", "image/svg+xml", false},
      {"/src/lib/db/seeds/assets_seed.json", "src/lib/db/seeds/assets_seed.json",
       "application/json", false},
      // No extension rule knows "wasm" or "woff2": these come from the content's signature.
      {"/sql-wasm-browser.wasm", "sql-wasm-browser.wasm", "application/wasm", false},
      {"/assets/latin.woff2", "assets/latin.woff2", "font/woff2", false},
      {"/assets%2Fapp.js", "assets/app.js", "text/javascript", false},
      {"/notes%202026.txt", "notes 2026.txt", "text/plain", false},
      {"/assets/app.js?v=2#top", "assets/app.js", "text/javascript", false},
      {"/?route=1", "index.html", "text/html", true},
      {"/help#section", "help.html", "text/html", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const std::optional<AssetResponse> response = serveAsset(fixtureAssets(), kPolicy, c.request);
    // Must be fatal, since the lines below dereference the optional.
    ASSERT_TRUE(response);
    EXPECT_EQ(text(*response), fixture(c.file));
    EXPECT_EQ(response->mimeType, c.mimeType);
    EXPECT_EQ(header(*response, "Content-Security-Policy").has_value(), c.withPolicy);
    EXPECT_EQ(header(*response, "X-Content-Type-Options"), "nosniff");
  }
}

TEST(ServeAsset, PolicyHeaderAddsTheSortedScriptHashesToScriptSrc) {
  const std::optional<AssetResponse> response = serveAsset(fixtureAssets(), kPolicy, "/");
  ASSERT_TRUE(response);
  EXPECT_EQ(header(*response, "Content-Security-Policy"),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' " + std::string(kChunkHash) +
                " " + std::string(kAppHash) + "; object-src 'none'");
}

TEST(ServeAsset, LogsEachFallbackStep) {
  std::vector<std::string> notes;
  // The trailing slash is removed before the first lookup, so "/about/" is tried as "/about", then
  // "/about.html", then "/about/index.html". The last note names the request as it came in.
  const auto response = serveAsset(fixtureAssets(), kPolicy, "/about/",
                                   [&](std::string_view note) { notes.emplace_back(note); });
  ASSERT_TRUE(response);
  EXPECT_EQ(response->foundPath, "/about/index.html");
  EXPECT_EQ(notes,
            (std::vector<std::string>{"asset not found: /about", "asset not found: /about.html",
                                      "serving /about/index.html for /about/"}));
}

// A table assembled by hand, for entries the packer would never write.
struct HandTable {
  // The table refers to this vector rather than holding its own entries, so the vector must stay
  // unchanged while the table is in use. In a copied HandTable the table would still refer to the
  // source's entries.
  std::vector<AssetEntry> entries;
  PerfectHashData hash;
  AssetTable table;

  explicit HandTable(std::vector<AssetEntry> list) : entries(std::move(list)) {
    std::vector<std::string> keys;
    for (const AssetEntry& entry : entries) keys.emplace_back(entry.path);
    hash = buildPerfectHash(keys);
    // The script hashes are left empty, so these tables suit tests of lookup and fallback, not of
    // the policy header.
    table = {entries, hash.seeds, hash.slots, {}};
  }
};

TEST(ServeAsset, EntryThatDoesNotDecompressCountsAsMissing) {
  const AssetEntry* index = fixtureAssets().find("/index.html");
  const AssetEntry* app = fixtureAssets().find("/assets/app.js");
  ASSERT_TRUE(index && app);
  static const unsigned char kGarbage[] = {0xff, 0x00, 0x13, 0x37, 0x42};
  // The intact index.html is included so that each damaged entry has a page to fall back to. One
  // byte too few and one byte too many both have to be rejected.
  const HandTable hand({
      *index,
      {"/assets/garbage.js", kGarbage, sizeof kGarbage},
      {"/assets/truncated.js", app->data, app->size - 1},
      {"/assets/trailing.js", app->data, app->size + 1},  // next entry's first byte follows
  });
  for (std::string_view request :
       {"/assets/garbage.js", "/assets/truncated.js", "/assets/trailing.js"}) {
    SCOPED_TRACE(request);
    const std::optional<AssetResponse> response = serveAsset(hand.table, kPolicy, request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->foundPath, "/index.html");
    EXPECT_EQ(text(*response), fixture("index.html"));
    // The type still comes from the requested name, although the body is now the page.
    EXPECT_EQ(response->mimeType, "text/javascript");
  }
}

TEST(ServeAsset, FailsWhenNotEvenIndexHtmlCanBeServed) {
  const AssetEntry* app = fixtureAssets().find("/assets/app.js");
  ASSERT_TRUE(app);
  static const unsigned char kGarbage[] = {0xff, 0xff};
  // Two ways to lose the last fallback: no index.html in the table, or one whose data does not
  // decompress. The final check shows that a direct hit does not need the page.
  const HandTable withoutIndex({*app});
  const HandTable brokenIndex({{"/index.html", kGarbage, sizeof kGarbage}});
  EXPECT_FALSE(serveAsset(withoutIndex.table, kPolicy, "/"));
  EXPECT_FALSE(serveAsset(brokenIndex.table, kPolicy, "/portfolio"));
  EXPECT_TRUE(serveAsset(withoutIndex.table, kPolicy, "/assets/app.js"));
}

TEST(AssetTable, ScriptHashesAreTheSortedSha256OfEveryModule) {
  const auto hashes = fixtureAssets().scriptHashes;
  EXPECT_EQ(std::vector<std::string_view>(hashes.begin(), hashes.end()),
            (std::vector<std::string_view>{kChunkHash, kAppHash}));
}

TEST(AssetTable, FindsEveryEntryAndNothingElse) {
  const AssetTable& table = fixtureAssets();
  // Adding or removing a fixture changes this count.
  EXPECT_EQ(table.entries.size(), 11u);
  for (const AssetEntry& entry : table.entries) {
    // Compares addresses, so a hit has to be the very entry in the table and not merely one with
    // equal content.
    EXPECT_EQ(table.find(entry.path), &entry) << entry.path;
  }
  // Lookup takes the key literally: the leading slash is required, and a trailing one is not
  // removed here as it is in serveAsset.
  for (std::string_view absent : {"", "/", "index.html", "/index.htm", "/index.html/", "/x"}) {
    EXPECT_EQ(table.find(absent), nullptr) << absent;
  }
}

TEST(AssetTable, PerfectHashPlacesLargeKeySets) {
  std::vector<std::string> keys;
  for (int i = 0; i < 2000; ++i) keys.push_back("/assets/chunk-" + std::to_string(i) + ".js");
  const PerfectHashData hash = buildPerfectHash(keys);
  std::vector<AssetEntry> entries;
  // Null data is enough because the test only looks paths up and never serves them.
  for (const std::string& key : keys) entries.push_back({key, nullptr, 0});
  const AssetTable table{entries, hash.seeds, hash.slots, {}};
  // Fatal, so a broken hash stops at the first wrong key instead of reporting up to 2000.
  for (const AssetEntry& entry : entries) ASSERT_EQ(table.find(entry.path), &entry);
  EXPECT_EQ(table.find("/assets/chunk-2000.js"), nullptr);
  // Two equal keys can't be given separate slots, so the builder throws.
  EXPECT_THROW(buildPerfectHash({"/a", "/b", "/a"}), std::runtime_error);
}

TEST(PercentDecode, DecodesEscapesAndReplacesInvalidUtf8) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  // An incomplete or non-hexadecimal escape stays as written. For invalid UTF-8, a cut-off but
  // valid beginning such as E2 82 becomes one replacement character, whereas in C0 AF neither byte
  // can start a sequence, so each gets its own.
  const Case cases[] = {
      {"/a%2Fb", "/a/b"},
      {"/a%20b", "/a b"},
      {"/%7e%7E", "/~~"},
      {"/100%", "/100%"},
      {"/%2", "/%2"},
      {"/%zz%2G", "/%zz%2G"},
      {"/za%C5%BC%C3%B3%C5%82%C4%87", "/zażółć"},
      {"/%F0%9F%98%80", "/\xF0\x9F\x98\x80"},
      {"/%FF", "/\uFFFD"},
      {"/%E2%82", "/\uFFFD"},                          // truncated sequence
      {"/%E2%82x", "/\uFFFDx"},                        // interrupted sequence
      {"/%C0%AF", "/\uFFFD\uFFFD"},                    // overlong form
      {"/%ED%A0%80", "/\uFFFD\uFFFD\uFFFD"},           // surrogate
      {"/%F4%90%80%80", "/\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"/\xC5", "/\uFFFD"},                            // raw invalid bytes too
  };
  for (const Case& c : cases) EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
}

TEST(PathOfUri, StripsOriginQueryAndFragment) {
  struct Case {
    std::string_view uri;
    std::string_view path;
  };
  // The path comes back still encoded: "/a%20b" keeps its escape. With no slash after the host the
  // path is empty, which serveAsset answers with index.html just as it does "/".
  const Case cases[] = {
      {"kwintar://localhost/", "/"},
      {"kwintar://localhost", ""},
      {"kwintar://localhost?x=1", ""},
      {"kwintar://localhost/a%20b?x=1#y", "/a%20b"},
      {"kwintar://localhost/portfolio/#top", "/portfolio/"},
      {"kwintar://localhost/a/b?c/d", "/a/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(pathOfUri(c.uri), c.path) << c.uri;
}

TEST(MimeType, SignatureBeatsExtensionWhichBeatsDefault) {
  struct Case {
    std::string_view path;
    std::string_view content;
    std::string_view mimeType;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of literals with zero bytes; converted from a plain literal,
  // "\0asm" would be empty. "wOF" is too short for a signature, so the extension decides, and the
  // dot in "v1.2/readme" belongs to a folder and gives no extension.
  const Case cases[] = {
      {"module.wasm", "\0asm\1\0\0\0"sv, "application/wasm"},
      {"assets/app.js", "\0asm\1\0\0\0"sv, "application/wasm"},
      {"f.woff2", "wOF2...", "font/woff2"},
      {"f.woff", "wOFF...", "font/woff"},
      {"f.ttf", "\0\1\0\0..."sv, "font/ttf"},
      {"f.otf", "OTTO...", "font/otf"},
      {"a.js", "x", "text/javascript"},
      {"a.css", "x", "text/css"},
      {"a.html", "x", "text/html"},
      {"a.svg", "x", "image/svg+xml"},
      {"a.json", "x", "application/json"},
      {"favicon.ico", "\0\0\1\0"sv, "image/vnd.microsoft.icon"},
      {"a.csv", "x", "text/csv"},
      {"a.txt", "x", "text/plain"},
      {"a.png", "x", "text/html"},
      {"portfolio", "x", "text/html"},
      {"v1.2/readme", "x", "text/html"},
      {"a.js", "", "text/javascript"},
      {"a.js", "wOF", "text/javascript"},
  };
  for (const Case& c : cases) {
    const std::span<const std::uint8_t> content(
        reinterpret_cast<const std::uint8_t*>(c.content.data()), c.content.size());
    EXPECT_EQ(mimeTypeFor(c.path, content), c.mimeType) << c.path;
  }
}

}  // namespace
}  // namespace kwintar::assets
