// The default menu and the Quit replacement.
#include "app/app_menu.h"

namespace kwintar::app {
namespace {

// Menus are put together here as plain values, with no GTK call. An entry is either an action,
// known by its id, or a submenu with children and no id. appMenu takes its menu by value, edits
// that copy and returns it, so the calls nest as appMenu(defaultMenu(name), warnings).
MenuItem predefined(std::string id, std::string text, std::string accelerator = {}) {
  return {.id = std::move(id),
          .text = std::move(text),
          .predefined = true,
          .accelerator = std::move(accelerator),
          .isSubmenu = false,
          .items = {}};
}

MenuItem submenu(std::string text, std::vector<MenuItem> items) {
  return {.id = {},
          .text = std::move(text),
          .predefined = false,
          .accelerator = {},
          .isSubmenu = true,
          .items = std::move(items)};
}

}  // namespace

Menu defaultMenu(const std::string& productName) {
  return {
      submenu(productName, {predefined("about", "About " + productName),
                            predefined("quit", "Quit " + productName, "<Control>q")}),
      submenu(
          "Edit",
          {predefined("undo", "Undo", "<Control>z"),
           predefined("redo", "Redo", "<Control><Shift>z"), predefined("cut", "Cut", "<Control>x"),
           predefined("copy", "Copy", "<Control>c"), predefined("paste", "Paste", "<Control>v"),
           predefined("select-all", "Select All", "<Control>a")}),
      submenu("Window",
              {predefined("minimize", "Minimize", "<Control>m"), predefined("maximize", "Maximize"),
               predefined("close-window", "Close Window", "<Control>w")}),
  };
}

// predefined stays false, so appMenu does not match its own replacement: run on its own result, it
// would warn and append a second Quit.
MenuItem quitItem() {
  return {.id = kQuitItemId,
          .text = "Quit Kwintar",
          .predefined = false,
          .accelerator = "<Control>q",
          .isSubmenu = false,
          .items = {}};
}

Menu appMenu(Menu menu, std::ostream& warnings) {
  if (menu.empty() || !menu.front().isSubmenu) return menu;
  std::vector<MenuItem>& items = menu.front().items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    // The text is tested before it is read, because an unreadable label holds no value.
    if (item.predefined && item.text && item.text->starts_with("Quit")) {
      // For the default menu i is 1, after About, so the new item lands at index 1 again. The
      // erase ends the validity of `item`, which is not used afterwards.
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), quitItem());
      return menu;
    }
  }
  warnings << kNoQuitItemWarning << "\n";
  items.push_back(quitItem());
  return menu;
}

}  // namespace kwintar::app
