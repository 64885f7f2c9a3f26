// The default window icon: 32 x 32 RGBA pixels generated from the page's favicon, and its
// installation as the icon of every window.
#pragma once

#include <gdk/gdk.h>

#include <array>
#include <cstdint>
#include <string>

namespace kwintar::window {

inline constexpr std::size_t kWindowIconBytes = 32 * 32 * 4;
extern const std::array<std::uint8_t, kWindowIconBytes> kWindowIconRgba;

// Makes the compiled icon (also a resource of the hicolor theme) the default window icon, named
// `iconName` (the application identifier). Needs a display.
void installWindowIcon(const std::string& iconName);

// The icon's pixels as a texture (for the About dialog); the caller owns it.
GdkTexture* windowIconTexture();

}  // namespace kwintar::window
