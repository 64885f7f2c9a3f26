// Messages of the own-source and spreadsheet template errors, built from their detail records.
#include "sources/source_errors.h"

#include <utility>

namespace kwintar::sources {

namespace {

// Builds the errors of price sources and sheet templates as CoreError objects that carry a JSON
// detail. Each factory fills a record with a kind and its fields, then hands it to ownSourceError
// or sheetError, which derive the message from that same record. Fields are read through text,
// where a missing or null value becomes empty text and a number is written out, so a row of 12
// reads "12". The allowed document host is state shared by the whole program: setDocumentHost and
// resetDocumentHost change it, and the host messages quote the value in force when they are built.
std::string text(const Json& detail, const char* key) {
  const auto it = detail.find(key);
  if (it == detail.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// Rebuilt on each call from the current host, so isHostNotAllowedMessage recognises only messages
// made while that same host was in force.
std::string hostSuffix() {
  return " nie jest dozwolony — Kwintar pobiera ceny tylko z arkusza Google (" +
         std::string(documentHost()) + ")";
}

// An empty gid is stored as null, which text reads back as empty, and tabName then picks the
// wording for the first tab.
Json gidValue(std::string_view gid) { return gid.empty() ? Json(nullptr) : Json(gid); }

// "pierwsza zakładka" for the first tab, else "zakładka <gid>".
std::string tabName(const Json& detail) {
  const std::string gid = text(detail, "gid");
  return gid.empty() ? "pierwsza zakładka" : "zakładka " + gid;
}

}  // namespace

namespace {

// The product's host until the page names the one its build contacts (the ".test" stand-in in
// end-to-end builds), so that the core builds and allows the same addresses as the page.
std::string& configuredHost() {
  // Initialised on the first call and handed out by mutable reference, which is how the setter and
  // the reset replace it.
  static std::string host = KWINTAR_SHEETS_DOCUMENT_HOST;
  return host;
}

}  // namespace

// The view points into the shared string, so it must not be kept across a call to setDocumentHost
// or resetDocumentHost.
std::string_view documentHost() { return configuredHost(); }

void resetDocumentHost() { configuredHost() = KWINTAR_SHEETS_DOCUMENT_HOST; }

bool setDocumentHost(std::string_view host) {
  constexpr std::size_t kMaxHostLength = 253;
  if (host.empty() || host.size() > kMaxHostLength || host.front() == '.' || host.back() == '.') {
    return false;
  }
  // The lower-cased copy is checked to its end before it replaces the host, so a bad character
  // halfway leaves the old value in place. "Docs.Example" is stored as "docs.example", while
  // "docs.example:443" is refused for its colon.
  std::string lower;
  for (const char c : host) {
    const char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (!((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '-' || l == '.')) return false;
    lower.push_back(l);
  }
  configuredHost() = std::move(lower);
  return true;
}

std::string hostNotAllowedMessage(std::string_view host) {
  return "Host " + std::string(host) + hostSuffix();
}

bool isHostNotAllowedMessage(std::string_view message) {
  const std::string suffix = hostSuffix();
  // The length check keeps prefix and suffix from sharing a character. The suffix starts with a
  // space, so "Host" followed directly by the suffix would pass both text tests with one space
  // counted twice; it is one character too short here.
  return message.starts_with("Host ") && message.size() >= 5 + suffix.size() &&
         message.ends_with(suffix);
}

std::string ownSourceMessage(const Json& detail) {
  const std::string kind = text(detail, "kind");
  if (kind == "PathNotFound")
    return "Nie znaleziono ścieżki " + text(detail, "path") + " w odpowiedzi";
  if (kind == "ColumnNotFound") {
    return "Nie znaleziono kolumny „" + text(detail, "column") + "” w nagłówku";
  }
  if (kind == "BadDate") {
    return "Nieczytelna data w wierszu " + text(detail, "row") + ": „" + text(detail, "value") +
           "”";
  }
  if (kind == "BadNumber") {
    return "Cena nie jest liczbą w wierszu " + text(detail, "row") + ": „" + text(detail, "value") +
           "”";
  }
  if (kind == "NoRowsForTicker") {
    // A nested dropped record selects the longer message, which names the row and the unusable
    // cell; without it the ticker simply has no rows.
    const auto dropped = detail.find("dropped");
    if (dropped != detail.end() && dropped->is_object()) {
      return "Brak ceny dla tickera " + text(detail, "ticker") + ": wiersz " +
             text(*dropped, "row") + " zawiera „" + text(*dropped, "value") + "”";
    }
    return "Brak wierszy dla tickera " + text(detail, "ticker");
  }
  if (kind == "MissingApiKey") return "Adres używa {KEY}, ale klucz API nie jest wpisany";
  if (kind == "TooManyActiveRows") {
    return "Arkusz ma " + text(detail, "active") + " aktywnych wierszy cen (limit " +
           text(detail, "limit") + ") — wyłącz część w kolumnie Aktywny lub w zakładce grupy";
  }
  if (kind == "BadResponse") return "Nieprawidłowa odpowiedź: " + text(detail, "reason");
  if (kind == "HostNotAllowed") return hostNotAllowedMessage(text(detail, "host"));
  // An unknown or missing kind still gives a readable message instead of failing.
  return "Nieprawidłowa odpowiedź";
}

CoreError ownSourceError(Json detail) {
  // The message is built in its own statement because detail is moved in the next one; within a
  // single call the move could happen before the read.
  const std::string message = ownSourceMessage(detail);
  return CoreError(std::string(kOwnSourceErrorName), message, std::move(detail));
}

CoreError pathNotFound(std::string_view path) {
  return ownSourceError({{"kind", "PathNotFound"}, {"path", path}});
}
CoreError columnNotFound(std::string_view column) {
  return ownSourceError({{"kind", "ColumnNotFound"}, {"column", column}});
}
CoreError badDate(std::int64_t row, std::string_view value) {
  return ownSourceError({{"kind", "BadDate"}, {"row", row}, {"value", value}});
}
CoreError badNumber(std::int64_t row, std::string_view value) {
  return ownSourceError({{"kind", "BadNumber"}, {"row", row}, {"value", value}});
}
CoreError noRowsForTicker(std::string_view ticker, const std::optional<DroppedCell>& dropped) {
  Json detail{{"kind", "NoRowsForTicker"}, {"ticker", ticker}};
  // The key is added only when there is a dropped cell, since its presence alone decides which
  // message is built.
  if (dropped) detail["dropped"] = Json{{"row", dropped->row}, {"value", dropped->value}};
  return ownSourceError(std::move(detail));
}
CoreError missingApiKey() { return ownSourceError({{"kind", "MissingApiKey"}}); }
CoreError tooManyActiveRows(std::int64_t active) {
  // The limit is copied into the record so that the message can be built from the detail alone.
  return ownSourceError(
      {{"kind", "TooManyActiveRows"}, {"active", active}, {"limit", kActiveRowLimit}});
}
CoreError badResponse(std::string_view reason) {
  return ownSourceError({{"kind", "BadResponse"}, {"reason", reason}});
}
CoreError hostNotAllowed(std::string_view host) {
  return ownSourceError({{"kind", "HostNotAllowed"}, {"host", host}});
}

// The name is compared as well as the kind, because sheet template errors keep their kind under
// the same key.
bool isOwnSourceError(const CoreError& error, std::string_view kind) {
  return error.name() == kOwnSourceErrorName && error.detail().is_object() &&
         text(error.detail(), "kind") == kind;
}

std::string sheetTemplateMessage(const Json& detail) {
  const std::string kind = text(detail, "kind");
  const std::string role = text(detail, "role");
  if (kind == "NotPublishedLink") {
    const auto editor = detail.find("editorLink");
    // Only a real boolean true selects the editor link wording; a missing, null or text value
    // falls through to the general one.
    if (editor != detail.end() && editor->is_boolean() && editor->get<bool>()) {
      return "To link do edycji arkusza, nie opublikowany — " + std::string(kPublishStepsText) +
             " i wklej link, który pokaże Google";
    }
    return "To nie jest link do opublikowanego arkusza Google — " + std::string(kPublishStepsText);
  }
  if (kind == "NoMarker") {
    return tabName(detail) + " nie jest " + role + " (brak znacznika #kwintar:" + role +
           ":v1 w A1)";
  }
  if (kind == "WrongMarker") {
    return tabName(detail) + " nie jest " + role + " (znacznik „" + text(detail, "found") + "”)";
  }
  if (kind == "NewerVersion") {
    return "Zakładka " + role + ": szablon w nowszej wersji — zaktualizuj Kwintar (v" +
           text(detail, "version") + ")";
  }
  if (kind == "DuplicateRole") return "Spis zawiera rolę " + role + " więcej niż raz";
  if (kind == "BadGid") {
    return "Spis: nieprawidłowy gid „" + text(detail, "gid") + "” dla roli " + role;
  }
  if (kind == "MissingColumn") {
    return "Zakładka " + role + ": brak kolumny „" + text(detail, "column") + "” w nagłówku";
  }
  if (kind == "MissingRole") return "Spis arkusza nie wskazuje zakładki " + role;
  return "Nieprawidłowy arkusz";
}

namespace {
CoreError sheetError(Json detail) {
  // As in ownSourceError, the text must be taken before the record is moved away.
  const std::string message = sheetTemplateMessage(detail);
  return CoreError(std::string(kSheetTemplateErrorName), message, std::move(detail));
}
}  // namespace

CoreError notPublishedLink(bool editorLink) {
  return sheetError({{"kind", "NotPublishedLink"}, {"editorLink", editorLink}});
}
CoreError noMarker(std::string_view role, std::string_view gid) {
  return sheetError({{"kind", "NoMarker"}, {"role", role}, {"gid", gidValue(gid)}});
}
CoreError wrongMarker(std::string_view role, std::string_view gid, std::string_view found) {
  return sheetError(
      {{"kind", "WrongMarker"}, {"role", role}, {"gid", gidValue(gid)}, {"found", found}});
}
CoreError newerVersion(std::string_view role, std::int64_t version) {
  return sheetError({{"kind", "NewerVersion"}, {"role", role}, {"version", version}});
}
CoreError duplicateRole(std::string_view role) {
  return sheetError({{"kind", "DuplicateRole"}, {"role", role}});
}
CoreError badGid(std::string_view role, std::string_view gid) {
  // The gid stays as given, even when empty, because this message quotes the value instead of
  // naming a tab.
  return sheetError({{"kind", "BadGid"}, {"role", role}, {"gid", gid}});
}
CoreError missingColumn(std::string_view role, std::string_view column) {
  return sheetError({{"kind", "MissingColumn"}, {"role", role}, {"column", column}});
}
CoreError missingRole(std::string_view role) {
  return sheetError({{"kind", "MissingRole"}, {"role", role}});
}

}  // namespace kwintar::sources
