// The errors of own price sources and of the spreadsheet template, each a named CoreError whose
// detail record carries the kind and its fields, with the Polish message built from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/errors.h"

namespace kwintar::sources {

// The spreadsheet service's document host (lower case), the one host price sources may name.
std::string_view documentHost();
// Names the document host the page contacts (its configuration); false, changing nothing, for
// a text that is not a host name of letters, digits, hyphens and dots.
bool setDocumentHost(std::string_view host);
// Back to the product's host (the fuzzers start every input from it).
void resetDocumentHost();

inline constexpr std::string_view kOwnSourceErrorName = "OwnSourceError";
inline constexpr std::string_view kSheetTemplateErrorName = "SheetTemplateError";
inline constexpr std::int64_t kActiveRowLimit = 500;

// The message of an OwnSourceError detail ({kind, ...fields}).
std::string ownSourceMessage(const Json& detail);
CoreError ownSourceError(Json detail);

CoreError pathNotFound(std::string_view path);
CoreError columnNotFound(std::string_view column);
CoreError badDate(std::int64_t row, std::string_view value);
CoreError badNumber(std::int64_t row, std::string_view value);
struct DroppedCell {
  std::int64_t row;
  std::string value;
};
CoreError noRowsForTicker(std::string_view ticker, const std::optional<DroppedCell>& dropped);
CoreError missingApiKey();
CoreError tooManyActiveRows(std::int64_t active);
CoreError badResponse(std::string_view reason);
CoreError hostNotAllowed(std::string_view host);

// "Host <host> nie jest dozwolony — Kwintar pobiera ceny tylko z arkusza Google (<document host>)".
std::string hostNotAllowedMessage(std::string_view host);
// True for a text that begins with "Host " and ends with the suffix of hostNotAllowedMessage.
bool isHostNotAllowedMessage(std::string_view text);

// True when `error` is an OwnSourceError of that kind.
bool isOwnSourceError(const CoreError& error, std::string_view kind);

// Spreadsheet template errors. `gid` empty means the first tab of the document.
std::string sheetTemplateMessage(const Json& detail);
CoreError notPublishedLink(bool editorLink);
CoreError noMarker(std::string_view role, std::string_view gid);
CoreError wrongMarker(std::string_view role, std::string_view gid, std::string_view found);
CoreError newerVersion(std::string_view role, std::int64_t version);
CoreError duplicateRole(std::string_view role);
CoreError badGid(std::string_view role, std::string_view gid);
CoreError missingColumn(std::string_view role, std::string_view column);
CoreError missingRole(std::string_view role);

inline constexpr std::string_view kPublishStepsText =
    "opublikuj dokument: Plik → Udostępnij → Opublikuj w internecie";
inline constexpr std::string_view kNotPublishedText =
    "Dokument nie jest opublikowany albo link jest nieaktualny — Plik → Udostępnij → Opublikuj "
    "w internecie → Cały dokument";

}  // namespace kwintar::sources
