// The application menu as data: the shell's default menu and the replacement of its predefined
// Quit item by the handshake's Quit, which lets the page save first.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kwintar::app {

struct MenuItem {
  std::string id;                   // the action activated, e.g. "quit" or "kwintar-quit"
  std::optional<std::string> text;  // nothing when the text cannot be read
  bool predefined = false;          // acts by itself (about, edit commands, window commands)
  std::string accelerator;          // GTK accelerator, e.g. "<Control>q"; empty for none
  bool isSubmenu = false;
  std::vector<MenuItem> items;  // of a submenu
};
using Menu = std::vector<MenuItem>;  // the top-level entries

inline constexpr char kQuitItemId[] = "kwintar-quit";
inline constexpr char kNoQuitItemWarning[] =
    "[menu] no predefined Quit item in the app menu; appending the handshake Quit";

// The platform's default menu for `productName`: the application submenu (About, Quit), then
// Edit and Window, each with predefined items.
Menu defaultMenu(const std::string& productName);

// The handshake's Quit item: "Quit Kwintar", Ctrl+Q.
MenuItem quitItem();

// Replaces, in the first submenu of `menu`, the first predefined item whose readable text begins
// with "Quit" by the handshake's Quit item at the same position; without one, writes
// kNoQuitItemWarning to `warnings` and appends it. A menu whose first entry is not a submenu is
// returned unchanged.
Menu appMenu(Menu menu, std::ostream& warnings);

}  // namespace kwintar::app
