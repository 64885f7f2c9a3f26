// Registration of the asset scheme and the answer to each of its requests.
#include "app/web_context.h"

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_bridge.h"
#include "assets/serve.h"
#include "storage/data_dir.h"
#include "storage/db_commands.h"

namespace kwintar::app {
namespace {

// Answers page loads on a custom URI scheme from an asset table and attaches the command bridge to
// the same web context. The shorter constructors delegate to the last one, which registers the
// scheme with a heap-allocated SchemeData. WebKit passes that pointer to onSchemeRequest for each
// request, and answer turns the URI into a path, the path into an asset response and that into a
// WebKit reply. SchemeData borrows the config and the assets, so freeing it leaves both untouched.
struct SchemeData {
  const config::AppConfig* config;
  const assets::AssetTable* assets;
};

// The request does not take over the error, so it is freed here after the call.
void finishWithError(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void freeBody(gpointer body) { delete static_cast<std::vector<std::uint8_t>*>(body); }

void answer(WebKitURISchemeRequest* request, const SchemeData& data) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // A null URI is treated as an empty one, since a string cannot be built from null.
  const std::string path(assets::pathOfUri(uri != nullptr ? uri : ""));
  // The note is a string_view with no promised terminator, so its length is passed to the format.
  std::optional<assets::AssetResponse> response = assets::serveAsset(
      *data.assets, data.config->contentSecurityPolicy, path,
      [](std::string_view note) { g_debug("%.*s", static_cast<int>(note.size()), note.data()); });
  if (!response) {
    finishWithError(request, "no page to serve for " + path);
    return;
  }

  // Moved to the heap so that GBytes can wrap the bytes without copying them. Ownership passes at
  // release(), and freeBody deletes the vector when the last reference to the bytes goes.
  auto body = std::make_unique<std::vector<std::uint8_t>>(std::move(response->body));
  const std::uint8_t* bytes = body->data();
  const std::size_t size = body->size();
  GBytes* gbytes = g_bytes_new_with_free_func(bytes, size, freeBody, body.release());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(gbytes);
  // The stream keeps its own reference, so the body lives on until the stream is done with it.
  g_bytes_unref(gbytes);

  WebKitURISchemeResponse* reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(reply, 200, "OK");
  webkit_uri_scheme_response_set_content_type(reply, response->mimeType.c_str());
  // With headers set, WebKit takes the type from them rather than from setContentType.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_set_content_type(headers, response->mimeType.c_str(), nullptr);
  // Appending keeps earlier values, so a name listed twice is sent twice.
  for (const auto& [name, value] : response->headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
}

void onSchemeRequest(WebKitURISchemeRequest* request, gpointer userData) {
  // An exception must not unwind through WebKit's C frames; the page gets a failed load instead.
  try {
    answer(request, *static_cast<const SchemeData*>(userData));
  } catch (const std::exception& error) {
    finishWithError(request, error.what());
  }
}

void freeSchemeData(gpointer data) { delete static_cast<SchemeData*>(data); }

}  // namespace

std::shared_ptr<const commands::CommandTable> shellCommands(const config::AppConfig& config) {
  auto table = std::make_shared<commands::CommandTable>();
  // The lambda owns a copy of the identifier, so it does not depend on `config` staying alive, and
  // the folder is worked out when the lambda is called.
  storage::addDbCommands(*table, [identifier = std::string(config.identifier)] {
    return storage::dataDir(identifier);
  });
  return table;
}

ShellWebContext::ShellWebContext(const config::AppConfig& config, const assets::AssetTable& assets)
    : ShellWebContext(config, assets, shellCommands(config)) {}

ShellWebContext::ShellWebContext(const config::AppConfig& config, const assets::AssetTable& assets,
                                 std::shared_ptr<const commands::CommandTable> commands)
    : ShellWebContext(config, assets,
                      BridgeCommands{.shell = std::move(commands),
                                     .platform = nullptr,
                                     .permissions = &config.permissions,
                                     .window = "main"}) {}

ShellWebContext::ShellWebContext(const config::AppConfig& config, const assets::AssetTable& assets,
                                 BridgeCommands commands)
    : context_(webkit_web_context_new()) {
  const std::string scheme(config.scheme);
  // WebKit owns the SchemeData from here and releases it through freeSchemeData.
  webkit_web_context_register_uri_scheme(context_, scheme.c_str(), onSchemeRequest,
                                         new SchemeData{&config, &assets}, freeSchemeData);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context_), scheme.c_str());
  registerCommandBridge(context_, config.origin(), std::move(commands));
}

ShellWebContext::~ShellWebContext() { g_object_unref(context_); }

}  // namespace kwintar::app
