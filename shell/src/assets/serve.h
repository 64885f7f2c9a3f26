// Answers a request on the shell's asset origin from an asset table: path handling, fallbacks to
// the application page, decompression, MIME type and the security policy header.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.h"

namespace kwintar::assets {

struct AssetResponse {
  std::vector<std::uint8_t> body;  // uncompressed
  std::string mimeType;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string foundPath;  // the table path that answered, e.g. "/index.html"
};

// Receives the debug-level notes on fallbacks; may be empty.
using DebugLog = std::function<void(std::string_view)>;

// Serves `requestPath` (the path of the request URL, query and fragment allowed). Returns nothing
// only when neither the path nor any fallback, down to "index.html", is in the table and
// decompresses.
std::optional<AssetResponse> serveAsset(const AssetTable& table, std::string_view policy,
                                        std::string_view requestPath, const DebugLog& log = {});

// The raw path of a URL such as "kwintar://localhost/a%20b?x#y" ("/a%20b"); empty when it has
// none.
std::string_view pathOfUri(std::string_view uri);

// Decodes percent escapes; byte sequences that are not UTF-8 become U+FFFD, and a "%" that does
// not start an escape stays as it is.
std::string percentDecode(std::string_view text);

// The MIME type of `content` served for `requestedPath`: from a known signature of the content
// (WebAssembly, fonts), else from the path's extension, else "text/html".
std::string_view mimeTypeFor(std::string_view requestedPath, std::span<const std::uint8_t> content);

// `policy` with `hashes` appended to its script-src directive.
std::string policyWithScriptHashes(std::string_view policy,
                                   std::span<const std::string_view> hashes);

// Decompresses Brotli data; nothing when the data is not a complete, valid stream.
std::optional<std::vector<std::uint8_t>> decompressBrotli(const unsigned char* data,
                                                          std::size_t size);

}  // namespace kwintar::assets
