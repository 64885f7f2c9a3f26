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

// Answers the page's calls to the custom scheme. onIpcRequest passes a request to dispatch, which
// checks origin, method and permission and refuses or starts a GTask with a Job. runJob reads the
// body on a worker thread and runs worker commands there; onJobDone, back on the main loop, sends
// their answer or calls the main-thread handler, which may reply later. The Job travels with the
// task and is touched by one thread at a time, so it needs no lock.
constexpr char kScheme[] = "ipc";

struct BridgeData {
  std::string pageOrigin;
  BridgeCommands commands;
};

// One command on its way: its body is read on a worker thread, where a worker command also runs;
// a main-thread command runs once the body is there.
struct Job {
  BridgeCommands commands;  // keeps `command` alive
  // Points into one of the tables held above. runJob sets it to null when the body could not be
  // read, and onJobDone takes that as a sign that the answer is already there.
  const commands::Command* command;
  std::string pageOrigin;
  commands::BodyKind kind;
  GInputStream* body;  // owned; null when the request has none
  Answer answer;
  commands::Request request;  // for a main-thread command, once read
};

// Destroy function of the task data, so body and job are released with the task on success and
// failure alike.
void freeJob(gpointer data) {
  auto* job = static_cast<Job*>(data);
  g_clear_object(&job->body);
  delete job;
}

void freeBytes(gpointer data) { delete static_cast<Bytes*>(data); }

const char* reasonOf(guint status) {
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

// Builds and finishes one response. The body moves to the heap and is lent to GBytes without a
// copy; freeBytes deletes it when the last reader lets go. Each request may be finished once, so a
// caller must return after this.
void respond(WebKitURISchemeRequest* request, const std::string& pageOrigin, guint status,
             const std::string& contentType, Bytes body,
             std::initializer_list<std::pair<const char*, const char*>> extraHeaders = {}) {
  auto* owned = new Bytes(std::move(body));
  const std::size_t size = owned->size();
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), size, freeBytes, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(reply, status, reasonOf(status));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // With headers set, WebKit takes the content type from them.
  if (!contentType.empty()) {
    soup_message_headers_set_content_type(headers, contentType.c_str(), nullptr);
  }
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", pageOrigin.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  for (const auto& [name, value] : extraHeaders) {
    soup_message_headers_append(headers, name, value);
  }
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
}

void respondError(WebKitURISchemeRequest* request, const std::string& pageOrigin, guint status,
                  std::string_view text) {
  // Wraps the text in the same error form that failed commands use, so the page reads both kinds
  // alike.
  Answer error = Answer::error(text);
  respond(request, pageOrigin, status, error.contentType, std::move(error.body));
}

// Reads the whole request body; a read error leaves what was read so far and is reported.
bool readAll(GInputStream* stream, Bytes& out, std::string& errorText) {
  constexpr gsize kChunk = 1 << 16;
  for (;;) {
    const std::size_t oldSize = out.size();
    // Grows by one chunk of 65536 bytes and is cut to what arrived below. A body of 70000 bytes
    // takes two rounds: 65536, then 4464, which is short and ends the loop. With exactly 65536
    // bytes the second round reads 0 and ends it.
    out.resize(oldSize + kChunk);
    gsize got = 0;
    GError* error = nullptr;
    const gboolean read =
        g_input_stream_read_all(stream, out.data() + oldSize, kChunk, &got, nullptr, &error);
    out.resize(oldSize + got);
    if (!read) {
      errorText = error != nullptr ? error->message : "unknown error";
      g_clear_error(&error);
      return false;
    }
    if (got < kChunk) return true;
  }
}

// Runs on a worker thread. A command with a worker function is carried out here; for the others
// the request is just stored. Exceptions become error answers, since they must not leave a C
// callback.
void runJob(GTask* task, gpointer, gpointer taskData, GCancellable*) {
  auto* job = static_cast<Job*>(taskData);
  try {
    commands::Request request{.kind = job->kind, .body = {}};
    std::string errorText;
    if (job->body != nullptr && !readAll(job->body, request.body, errorText)) {
      job->answer = Answer::error("cannot read the command's body: " + errorText);
      // Keeps onJobDone from calling a main-thread handler with half a body.
      job->command = nullptr;
    } else if (job->command->worker) {
      job->answer = job->command->worker(std::move(request));
    } else {
      job->request = std::move(request);
    }
  } catch (const std::exception& error) {
    job->answer = Answer::error(error.what());
  }
  // Failure travels in the job's answer, not in the task result, so TRUE is returned in both
  // cases; it is what brings onJobDone to the main loop.
  g_task_return_boolean(task, TRUE);
}

// Runs on the main loop, where WebKit expects its requests to be finished.
void onJobDone(GObject* source, GAsyncResult* result, gpointer) {
  auto* request = WEBKIT_URI_SCHEME_REQUEST(source);
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
  // The answer is ready if reading failed or the command has no main-thread function.
  if (job->command == nullptr || !job->command->main) {
    Answer& answer = job->answer;
    respond(request, job->pageOrigin, answer.ok ? 200 : 400, answer.contentType,
            std::move(answer.body));
    return;
  }
  // The handler may answer later (a dialog): the request stays alive until it does.
  g_object_ref(request);
  // Shared by all copies of the reply, so a second call is ignored and the request is finished and
  // unreferenced once. A handler has to call one of them, now or later, or the page's request
  // stays open.
  auto answered = std::make_shared<bool>(false);
  commands::Reply reply = [request, pageOrigin = job->pageOrigin, answered](Answer answer) {
    if (*answered) return;
    *answered = true;
    respond(request, pageOrigin, answer.ok ? 200 : 400, answer.contentType, std::move(answer.body));
    g_object_unref(request);
  };
  try {
    job->command->main(std::move(job->request), reply);
  } catch (const std::exception& error) {
    // If the handler had already replied before it threw, the flag turns this into a no-op.
    reply(Answer::error(error.what()));
  }
}

// A missing header and an empty one both give an empty string.
std::string headerOf(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  return value != nullptr ? value : "";
}

// The checks go from the caller to the command: origin, method, existence, permission. Each
// refusal answers and returns, so the lookup at the end sees only commands that passed.
void dispatch(WebKitURISchemeRequest* request, const BridgeData& data) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string_view command = path != nullptr ? path : "";
  // A path of "/quit_app" becomes "quit_app". The view points into the request's own path, so it
  // must not outlive the request.
  if (command.starts_with('/')) command.remove_prefix(1);

  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* viewUri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  const commands::AccessRules rules{.pageOrigin = data.pageOrigin,
                                    .shellCommands = data.commands.shell.get(),
                                    .platformCommands = data.commands.platform.get(),
                                    .permissions = data.commands.permissions};
  const commands::Access access =
      commands::checkAccess(command, headerOf(request, "Origin"), viewUri != nullptr ? viewUri : "",
                            data.commands.window, rules);
  // Tested before the method, so that a foreign page gets 403 even for a preflight and learns
  // nothing about which commands exist.
  if (access == commands::Access::kForeignOrigin) {
    respondError(request, data.pageOrigin, 403, "command refused: not from the shell's page");
    return;
  }

  const char* methodText = webkit_uri_scheme_request_get_http_method(request);
  const std::string_view method = methodText != nullptr ? methodText : "";
  // The CORS preflight is answered before the command is judged: an unknown name still gets 204
  // here and its 404 on the POST. The browser may reuse the answer for 600 seconds, which is ten
  // minutes.
  if (method == "OPTIONS") {
    respond(request, data.pageOrigin, 204, "", {},
            {{"Access-Control-Allow-Methods", "POST"},
             {"Access-Control-Allow-Headers", "Content-Type"},
             {"Access-Control-Max-Age", "600"}});
    return;
  }
  // The Allow header names the accepted methods, as HTTP asks of a 405 answer.
  if (method != "POST") {
    respond(request, data.pageOrigin, 405, "text/plain; charset=utf-8",
            Answer::error("command bridge accepts POST only").body, {{"Allow", "POST, OPTIONS"}});
    return;
  }
  if (access == commands::Access::kUnknownCommand) {
    respondError(request, data.pageOrigin, 404, "command not found: " + std::string(command));
    return;
  }
  if (access == commands::Access::kNotAllowed) {
    respondError(request, data.pageOrigin, 403,
                 "command not allowed by the permission set: " + std::string(command));
    return;
  }

  // The shell's table is searched first, so a name present in both tables runs the shell's
  // command.
  const commands::Command* found = data.commands.shell->find(command);
  if (found == nullptr) found = data.commands.platform->find(command);
  auto* job = new Job{.commands = data.commands,
                      .command = found,
                      .pageOrigin = data.pageOrigin,
                      .kind = commands::bodyKindOf(headerOf(request, "Content-Type")),
                      .body = webkit_uri_scheme_request_get_http_body(request),
                      .answer = {},
                      .request = {}};
  // The task keeps a reference to the request as its source object and, being created on the main
  // loop, calls onJobDone there. The worker run holds the task, so the local reference can go
  // straight after the start.
  GTask* task = g_task_new(request, nullptr, onJobDone, nullptr);
  g_task_set_task_data(task, job, freeJob);
  g_task_run_in_thread(task, runJob);
  g_object_unref(task);
}

void onIpcRequest(WebKitURISchemeRequest* request, gpointer userData) {
  const auto& data = *static_cast<const BridgeData*>(userData);
  // An exception must not unwind through WebKit's C frames.
  try {
    dispatch(request, data);
  } catch (const std::exception& error) {
    respondError(request, data.pageOrigin, 500, error.what());
  }
}

void freeBridgeData(gpointer data) { delete static_cast<BridgeData*>(data); }

}  // namespace

void registerCommandBridge(WebKitWebContext* context, std::string pageOrigin,
                           BridgeCommands commands) {
  // dispatch uses both tables without a null test, so an absent one is replaced by an empty table.
  if (!commands.shell) commands.shell = std::make_shared<commands::CommandTable>();
  if (!commands.platform) commands.platform = std::make_shared<commands::CommandTable>();
  // The context takes over the BridgeData and calls freeBridgeData when it no longer needs it.
  webkit_web_context_register_uri_scheme(
      context, kScheme, onIpcRequest,
      new BridgeData{.pageOrigin = std::move(pageOrigin), .commands = std::move(commands)},
      freeBridgeData);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // As a secure scheme its calls are not blocked as mixed content, and with CORS enabled the page
  // may call it from its own, different origin.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace kwintar::app
