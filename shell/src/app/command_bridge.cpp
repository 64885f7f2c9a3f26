// The "ipc" scheme: access check, dispatch to worker threads and the answers to the page.
#include "app/command_bridge.h"

#include <gio/gio.h>

#include <exception>
#include <memory>
#include <utility>

#include "commands/access.h"

namespace kwintar::app {
namespace {

using commands::Answer;
using commands::Bytes;

constexpr char kScheme[] = "ipc";

struct BridgeData {
  std::string page_origin;
  std::shared_ptr<const commands::CommandTable> table;
};

// One command on its way through a worker thread.
struct Job {
  std::shared_ptr<const commands::CommandTable> table;  // keeps `handler` alive
  const commands::Handler* handler;
  std::string page_origin;
  commands::BodyKind kind;
  GInputStream* body;  // owned; null when the request has none
  Answer answer;
};

void free_job(gpointer data) {
  auto* job = static_cast<Job*>(data);
  g_clear_object(&job->body);
  delete job;
}

void free_bytes(gpointer data) { delete static_cast<Bytes*>(data); }

const char* reason_of(guint status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    default:
      return "Internal Server Error";
  }
}

void respond(WebKitURISchemeRequest* request, const std::string& page_origin, guint status,
             const std::string& content_type, Bytes body,
             std::initializer_list<std::pair<const char*, const char*>> extra_headers = {}) {
  auto* owned = new Bytes(std::move(body));
  const std::size_t size = owned->size();
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), size, free_bytes, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(reply, status, reason_of(status));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // With headers set, WebKit takes the content type from them.
  if (!content_type.empty()) {
    soup_message_headers_set_content_type(headers, content_type.c_str(), nullptr);
  }
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", page_origin.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  for (const auto& [name, value] : extra_headers) {
    soup_message_headers_append(headers, name, value);
  }
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
}

void respond_error(WebKitURISchemeRequest* request, const std::string& page_origin, guint status,
                   std::string_view text) {
  Answer error = Answer::error(text);
  respond(request, page_origin, status, error.content_type, std::move(error.body));
}

// Reads the whole request body; a read error leaves what was read so far and is reported.
bool read_all(GInputStream* stream, Bytes& out, std::string& error_text) {
  constexpr gsize kChunk = 1 << 16;
  for (;;) {
    const std::size_t old_size = out.size();
    out.resize(old_size + kChunk);
    gsize got = 0;
    GError* error = nullptr;
    const gboolean read =
        g_input_stream_read_all(stream, out.data() + old_size, kChunk, &got, nullptr, &error);
    out.resize(old_size + got);
    if (!read) {
      error_text = error != nullptr ? error->message : "unknown error";
      g_clear_error(&error);
      return false;
    }
    if (got < kChunk) return true;
  }
}

void run_job(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  auto* job = static_cast<Job*>(task_data);
  try {
    commands::Request request{.kind = job->kind, .body = {}};
    std::string error_text;
    if (job->body != nullptr && !read_all(job->body, request.body, error_text)) {
      job->answer = Answer::error("cannot read the command's body: " + error_text);
    } else {
      job->answer = (*job->handler)(std::move(request));
    }
  } catch (const std::exception& error) {
    job->answer = Answer::error(error.what());
  }
  g_task_return_boolean(task, TRUE);
}

// Runs on the main loop, where WebKit expects its requests to be finished.
void on_job_done(GObject* source, GAsyncResult* result, gpointer) {
  auto* request = WEBKIT_URI_SCHEME_REQUEST(source);
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
  Answer& answer = job->answer;
  respond(request, job->page_origin, answer.ok ? 200 : 400, answer.content_type,
          std::move(answer.body));
}

std::string header_of(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  return value != nullptr ? value : "";
}

void dispatch(WebKitURISchemeRequest* request, const BridgeData& data) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string_view command = path != nullptr ? path : "";
  if (command.starts_with('/')) command.remove_prefix(1);

  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* view_uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  const commands::Access access =
      commands::check_access(command, header_of(request, "Origin"),
                             view_uri != nullptr ? view_uri : "", data.page_origin, *data.table);
  if (access == commands::Access::kForeignOrigin) {
    respond_error(request, data.page_origin, 403, "command refused: not from the shell's page");
    return;
  }

  const char* method_text = webkit_uri_scheme_request_get_http_method(request);
  const std::string_view method = method_text != nullptr ? method_text : "";
  if (method == "OPTIONS") {
    respond(request, data.page_origin, 204, "", {},
            {{"Access-Control-Allow-Methods", "POST"},
             {"Access-Control-Allow-Headers", "Content-Type"},
             {"Access-Control-Max-Age", "600"}});
    return;
  }
  if (method != "POST") {
    respond(request, data.page_origin, 405, "text/plain; charset=utf-8",
            Answer::error("command bridge accepts POST only").body, {{"Allow", "POST, OPTIONS"}});
    return;
  }
  if (access == commands::Access::kUnknownCommand) {
    respond_error(request, data.page_origin, 404, "command not found: " + std::string(command));
    return;
  }

  auto* job = new Job{.table = data.table,
                      .handler = data.table->find(command),
                      .page_origin = data.page_origin,
                      .kind = commands::body_kind_of(header_of(request, "Content-Type")),
                      .body = webkit_uri_scheme_request_get_http_body(request),
                      .answer = {}};
  GTask* task = g_task_new(request, nullptr, on_job_done, nullptr);
  g_task_set_task_data(task, job, free_job);
  g_task_run_in_thread(task, run_job);
  g_object_unref(task);
}

void on_ipc_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& data = *static_cast<const BridgeData*>(user_data);
  // An exception must not unwind through WebKit's C frames.
  try {
    dispatch(request, data);
  } catch (const std::exception& error) {
    respond_error(request, data.page_origin, 500, error.what());
  }
}

void free_bridge_data(gpointer data) { delete static_cast<BridgeData*>(data); }

}  // namespace

void register_command_bridge(WebKitWebContext* context, std::string page_origin,
                             std::shared_ptr<const commands::CommandTable> table) {
  webkit_web_context_register_uri_scheme(
      context, kScheme, on_ipc_request,
      new BridgeData{.page_origin = std::move(page_origin), .table = std::move(table)},
      free_bridge_data);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace kwintar::app
