// The native open and save dialogs, and the page's commands dialog:open and dialog:save on them.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "storage/text_files.h"

namespace kwintar::window {

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct DialogRequest {
  bool save = false;
  std::string defaultPath;  // save only: the proposed file name, possibly with a folder
  std::vector<DialogFilter> filters;
};

// Shows a dialog and answers the chosen path, or nothing when the user cancelled; the answer
// may come later, on the main loop.
using FileChooser =
    std::function<void(const DialogRequest&, std::function<void(std::optional<std::string>)>)>;

// The GTK dialogs (GtkFileChooserNative), modal to `*parent` when it is set at the time of the
// call.
FileChooser nativeFileChooser(GtkWindow* const* parent);

// The dialog request in a command body: {"defaultPath"?, "filters"?: [{name, extensions}],
// "multiple"?: false, "directory"?: false}. Nothing, with `error` set, for anything else (the
// shell chooses one file, never a folder).
std::optional<DialogRequest> dialogRequestOf(const commands::Request& request, bool save,
                                             std::string& error);

// Adds dialog:open and dialog:save: each answers the chosen path as a JSON string, or null, and
// adds a chosen path to `scope` before answering.
void addDialogCommands(commands::CommandTable& table, FileChooser chooser,
                       storage::FileScope& scope);

}  // namespace kwintar::window
