// Resolution of the application data folder through GLib's user directories.
#include "storage/data_dir.h"

#include <glib.h>

#include <string>

namespace kwintar::storage {

DataDir dataDir(std::string_view identifier) {
  // GLib owns this string, so it must not be freed here.
  const char* base = g_get_user_data_dir();
  if (base == nullptr || base[0] == '\0') {
    return {.error = "no app data folder: the user data folder is unknown"};
  }
  const std::filesystem::path folder(base);
  // A relative folder would make the location of the data depend on the directory the shell was
  // started from.
  if (!folder.is_absolute()) {
    return {.error = "no app data folder: the user data folder is not an absolute path: " +
                     std::string(base)};
  }
  return {.folder = folder / std::string(identifier)};
}

}  // namespace kwintar::storage
