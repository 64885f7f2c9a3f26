// Serving of asset requests; see serve.h.
#include "assets/serve.h"

#include <brotli/decode.h>

#include <array>
#include <cstring>

namespace kwintar::assets {
namespace {

// Returns -1 for anything but a hex digit, so that percentDecode can tell a broken escape from the
// digit 0.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Copies `bytes` to `out`, replacing each maximal invalid UTF-8 subpart by U+FFFD.
void appendUtf8Lossy(const std::string& bytes, std::string& out) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only begin overlong two-byte forms, so they keep length 0, as do stray
    // continuation bytes and leads above F4.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // The narrowed second-byte ranges refuse overlong forms (E0 80, F0 80), surrogates (ED A0)
      // and values above U+10FFFF (F4 90).
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t valid = 1;
    // Counts the bytes that fit the sequence, up to the first misfit or the end of the text. For
    // E2 82 41 it stops at 2: one U+FFFD stands for E2 82, and 41 is then read afresh as the
    // letter A.
    while (valid < length && i + valid < bytes.size()) {
      const unsigned char c = byte(i + valid);
      const bool ok = valid == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
      if (!ok) break;
      ++valid;
    }
    if (valid == length) {
      out.append(bytes, i, length);
    } else {
      out += kReplacement;
    }
    i += valid;
  }
}

// Searches for the dot only after the last slash, so "a.b/c" has no extension while "app.min.js"
// has "js".
std::string_view extensionOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

// The size is compared first, because memcmp would read past the end of content shorter than the
// signature.
bool startsWithBytes(std::span<const std::uint8_t> content, std::string_view signature) {
  return content.size() >= signature.size() &&
         std::memcmp(content.data(), signature.data(), signature.size()) == 0;
}

}  // namespace

std::string_view pathOfUri(std::string_view uri) {
  std::size_t start = 0;
  const std::size_t colon = uri.find(':');
  const std::size_t firstSeparator = uri.find_first_of("/?#");
  // A colon ends a scheme only when it precedes every separator; in "/a:b" it belongs to the path.
  // Without a separator, npos is the largest value and the comparison still holds.
  if (colon != std::string_view::npos && colon < firstSeparator) start = colon + 1;
  if (uri.substr(start, 2) == "//") {
    start = uri.find_first_of("/?#", start + 2);
    if (start == std::string_view::npos) return {};
  }
  const std::size_t end = uri.find_first_of("?#", start);
  return uri.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Works in two passes: escapes become raw bytes first, and only the whole result is checked as
// UTF-8, since one character may be spread over several escapes, as in "%C3%A9". Decoding happens
// once, so "%2541" gives "%41".
std::string percentDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  std::string out;
  out.reserve(bytes.size());
  appendUtf8Lossy(bytes, out);
  return out;
}

std::string_view mimeTypeFor(std::string_view requestedPath,
                             std::span<const std::uint8_t> content) {
  struct Signature {
    std::string_view bytes;
    std::string_view mimeType;
  };
  // The signatures that contain a zero byte need an explicit length; a view built from the bare
  // literal would end at that byte.
  static constexpr std::array<Signature, 5> kSignatures{{
      {std::string_view("\0asm", 4), "application/wasm"},
      {"wOF2", "font/woff2"},
      {"wOFF", "font/woff"},
      {std::string_view("\0\1\0\0", 4), "font/ttf"},
      {"OTTO", "font/otf"},
  }};
  for (const Signature& signature : kSignatures) {
    if (startsWithBytes(content, signature.bytes)) return signature.mimeType;
  }
  struct ByExtension {
    std::string_view extension;
    std::string_view mimeType;
  };
  static constexpr std::array<ByExtension, 8> kExtensions{{
      {"js", "text/javascript"},
      {"css", "text/css"},
      {"html", "text/html"},
      {"svg", "image/svg+xml"},
      {"json", "application/json"},
      {"ico", "image/vnd.microsoft.icon"},
      {"csv", "text/csv"},
      {"txt", "text/plain"},
  }};
  // The comparison is case-sensitive and the extension comes without its dot; an unknown or
  // missing one falls through to "text/html".
  const std::string_view extension = extensionOf(requestedPath);
  for (const ByExtension& known : kExtensions) {
    if (known.extension == extension) return known.mimeType;
  }
  return "text/html";
}

// Copies the policy directive by directive, keeping blanks and semicolons, and adds the hashes at
// the end of script-src. With one hash H, "default-src A; script-src B" becomes "default-src A;
// script-src B H". A policy without that directive comes back unchanged.
std::string policyWithScriptHashes(std::string_view policy,
                                   std::span<const std::string_view> hashes) {
  std::string out;
  std::size_t start = 0;
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    const std::string_view directive = policy.substr(start, end - start);
    out += directive;
    const std::size_t nameStart = directive.find_first_not_of(' ');
    if (nameStart != std::string_view::npos) {
      const std::string_view rest = directive.substr(nameStart);
      const std::size_t nameEnd = rest.find(' ');
      // The whole name must match, so script-src-elem gets no hashes. When the directive has no
      // value, nameEnd is npos and substr takes all of it.
      if (rest.substr(0, nameEnd) == "script-src") {
        for (std::string_view hash : hashes) {
          out += ' ';
          out += hash;
        }
      }
    }
    if (end == policy.size()) break;
    out += ';';
    start = end + 1;
  }
  return out;
}

// Decodes through a fixed 64 KiB buffer, because the uncompressed size is not known beforehand. A
// valid stream of nothing gives an empty vector, which differs from the nullopt of a failure.
std::optional<std::vector<std::uint8_t>> decompressBrotli(const unsigned char* data,
                                                          std::size_t size) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, std::size_t{64} * 1024> chunk{};
  std::size_t availableIn = size;
  const std::uint8_t* nextIn = data;
  // This start value lets the loop run at least once. The decoder advances nextIn and availableIn
  // itself, while the output pointers are reset to the emptied chunk in each round.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t availableOut = chunk.size();
    std::uint8_t* nextOut = chunk.data();
    result = BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut,
                                           nullptr);
    out.insert(out.end(), chunk.data(), nextOut);
  }
  BrotliDecoderDestroyInstance(state);
  // A stream that needs more input is truncated; trailing bytes after its end are corrupt too.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || availableIn != 0) return std::nullopt;
  return out;
}

// Tries four table paths in order and answers with the first that is present and decompresses. A
// request for "/settings/?tab=1" tries "/settings", "/settings.html", "/settings/index.html" and
// then "/index.html".
std::optional<AssetResponse> serveAsset(const AssetTable& table, std::string_view policy,
                                        std::string_view requestPath, const DebugLog& log) {
  // The query is cut before decoding, so that an escaped "?" (%3F) stays part of the file name.
  std::string_view raw = requestPath.substr(0, requestPath.find_first_of("?#"));
  if (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
  std::string requested = percentDecode(raw);
  // Drops the leading slash, which the candidates below add again. The root "/" is already empty
  // here, because its only slash was removed as a trailing one.
  requested = requested.empty() ? std::string("index.html") : requested.substr(1);

  const std::array<std::string, 4> candidates{
      "/" + requested,
      "/" + requested + ".html",
      "/" + requested + "/index.html",
      "/index.html",
  };
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string& candidate = candidates[i];
    const AssetEntry* entry = table.find(candidate);
    std::optional<std::vector<std::uint8_t>> body;
    if (entry != nullptr) body = decompressBrotli(entry->data, entry->size);
    // A missing entry and a corrupt one both lead on to the next candidate; only the log text
    // tells them apart.
    if (!body) {
      if (log) {
        log((entry == nullptr ? "asset not found: " : "asset does not decompress: ") + candidate);
      }
      continue;
    }
    if (i > 0 && log) log("serving " + candidate + " for " + std::string(requestPath));

    AssetResponse response;
    // The type must be found before the body is moved into the response, as it reads the content.
    // It goes by the requested path, so "settings" answered by "/settings.html" has no extension
    // and gets the default type.
    response.mimeType = mimeTypeFor(requested, *body);
    response.body = std::move(*body);
    response.foundPath = candidate;
    // Here the path that answered decides, not the requested one, so a page reached through a
    // fallback carries the policy too.
    if (candidate.ends_with(".html")) {
      response.headers.emplace_back("Content-Security-Policy",
                                    policyWithScriptHashes(policy, table.scriptHashes));
    }
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return response;
  }
  return std::nullopt;
}

}  // namespace kwintar::assets
