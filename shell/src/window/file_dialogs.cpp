// The dialogs: the request's parsing, the GTK chooser and the two commands.
#include "window/file_dialogs.h"

#include <nlohmann/json.hpp>

namespace kwintar::window {
namespace {

using commands::Answer;
using nlohmann::json;

// Turns a command body into a dialog request, shows the GTK chooser for it and answers the path
// the user picked. A body that fails parsing is answered at once. Otherwise the command handler
// returns while the dialog is open, and the answer is sent later from the dialog's response
// signal. A heap record carries the callback across that gap. A picked path enters the file scope
// before the reply, so the page can use it in a file command as soon as it has the answer.
constexpr std::size_t kFilterLimit = 64;

// Created when a dialog is shown and deleted by onResponse, which is its only owner once the
// signal is connected.
struct PendingDialog {
  std::function<void(std::optional<std::string>)> done;
  gulong handler = 0;
};

void onResponse(GtkNativeDialog* dialog, int response, gpointer userData) {
  auto* pending = static_cast<PendingDialog*>(userData);
  std::optional<std::string> path;
  // Cancelling or closing the dialog leaves path empty. So does a chosen file without a local
  // path, for which g_file_get_path returns null.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))) {
      if (char* text = g_file_get_path(file)) {
        path = text;
        g_free(text);
      }
      g_object_unref(file);
    }
  }
  // Disconnected before the record is deleted, so that a further response cannot reach freed
  // memory.
  g_signal_handler_disconnect(dialog, pending->handler);
  // The callback is moved out because the record holding it is deleted next. It runs last, when
  // the dialog's own state is already released.
  auto done = std::move(pending->done);
  delete pending;
  // Drops the reference obtained from gtk_file_chooser_native_new, which the caller owns and which
  // kept the dialog alive while it was shown.
  g_object_unref(dialog);
  done(std::move(path));
}

Answer pathAnswer(const std::optional<std::string>& path) {
  if (!path) return Answer::null();
  // Dumping through JSON adds the quotes and escapes: the path /tmp/a"b becomes "/tmp/a\"b".
  const std::string text = json(*path).dump();
  return {.ok = true, .contentType = "application/json", .body = {text.begin(), text.end()}};
}

}  // namespace

// The chooser keeps the outer pointer and reads the window through it at each call, so the window
// may be created later. The pointed-to variable must outlive the chooser.
FileChooser nativeFileChooser(GtkWindow* const* parent) {
  return
      [parent](const DialogRequest& request, std::function<void(std::optional<std::string>)> done) {
        GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
            request.save ? "Zapisz plik" : "Otwórz plik", parent != nullptr ? *parent : nullptr,
            request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
            request.save ? "_Zapisz" : "_Otwórz", "_Anuluj");
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
        for (const DialogFilter& filter : request.filters) {
          GtkFileFilter* gtkFilter = gtk_file_filter_new();
          gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
          for (const std::string& extension : filter.extensions) {
            gtk_file_filter_add_suffix(gtkFilter, extension.c_str());
          }
          gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), gtkFilter);
          g_object_unref(gtkFilter);
        }
        // "/data/report.txt" proposes the name report.txt in the folder /data, while plain
        // "report.txt" sets only the name. An open dialog ignores defaultPath.
        if (request.save && !request.defaultPath.empty()) {
          char* name = g_path_get_basename(request.defaultPath.c_str());
          gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name);
          g_free(name);
          if (g_path_is_absolute(request.defaultPath.c_str())) {
            char* folder = g_path_get_dirname(request.defaultPath.c_str());
            GFile* file = g_file_new_for_path(folder);
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), file, nullptr);
            g_object_unref(file);
            g_free(folder);
          }
        }
        auto* pending = new PendingDialog{.done = std::move(done), .handler = 0};
        // The handler id exists only after connecting, so it is stored afterwards, but before the
        // dialog is shown and can respond.
        pending->handler = g_signal_connect(dialog, "response", G_CALLBACK(onResponse), pending);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
      };
}

std::optional<DialogRequest> dialogRequestOf(const commands::Request& request, bool save,
                                             std::string& error) {
  // An empty body counts as an empty object and gives a dialog with no filters or proposed name.
  const json body = request.body.empty()
                        ? json::object()
                        : json::parse(request.body.begin(), request.body.end(), nullptr, false);
  // Set in advance so that each plain nullopt return below carries this text. The more specific
  // cases overwrite it, and success clears it.
  error = "invalid dialog options";
  if (!body.is_object()) return std::nullopt;
  DialogRequest out;
  out.save = save;
  // Only a missing field or a literal false passes. Null and 0 differ from false in this
  // comparison and are refused.
  if (body.contains("multiple") && body["multiple"] != false) {
    error = "only one file can be chosen";
    return std::nullopt;
  }
  if (body.contains("directory") && body["directory"] != false) {
    error = "folders cannot be chosen";
    return std::nullopt;
  }
  if (body.contains("defaultPath") && !body["defaultPath"].is_null()) {
    if (!body["defaultPath"].is_string()) return std::nullopt;
    out.defaultPath = body["defaultPath"].get<std::string>();
  }
  if (body.contains("filters")) {
    const json& filters = body["filters"];
    // 64 filters are accepted and 65 refused. The same limit applies to the extensions of each
    // filter, so one request holds at most 4096 of them.
    if (!filters.is_array() || filters.size() > kFilterLimit) return std::nullopt;
    for (const json& filter : filters) {
      if (!filter.is_object() || !filter.contains("name") || !filter["name"].is_string() ||
          !filter.contains("extensions") || !filter["extensions"].is_array() ||
          filter["extensions"].size() > kFilterLimit) {
        return std::nullopt;
      }
      DialogFilter parsed{.name = filter["name"].get<std::string>(), .extensions = {}};
      for (const json& extension : filter["extensions"]) {
        if (!extension.is_string()) return std::nullopt;
        parsed.extensions.push_back(extension.get<std::string>());
      }
      out.filters.push_back(std::move(parsed));
    }
  }
  error.clear();
  return out;
}

void addDialogCommands(commands::CommandTable& table, FileChooser chooser,
                       storage::FileScope& scope) {
  for (const bool save : {false, true}) {
    // GTK may only be used from the main thread, so these commands are registered to run there.
    table.addOnMainThread(
        save ? "dialog:save" : "dialog:open",
        [save, chooser, &scope](commands::Request request, commands::Reply reply) {
          std::string error;
          const std::optional<DialogRequest> dialog = dialogRequestOf(request, save, error);
          if (!dialog) {
            reply(Answer::error(error));
            return;
          }
          // The reply is captured by copy because this callback can run after the handler has
          // returned. The scope is captured by reference and must outlive any open dialog.
          chooser(*dialog, [&scope, reply](std::optional<std::string> path) {
            if (path) scope.allow(*path);
            reply(pathAnswer(path));
          });
        });
  }
}

}  // namespace kwintar::window
