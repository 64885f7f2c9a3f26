// GTK 4 takes window icons from the icon theme: the icon is a compiled resource of the theme.
#include "window/window_icon.h"

#include <gtk/gtk.h>

// From the resource compiler's output; registered by hand so that the static library keeps it.
extern "C" void kwintar_icon_register_resource(void);

namespace kwintar::window {

void installWindowIcon(const std::string& iconName) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
  static const bool registered = [] {
    kwintar_icon_register_resource();
    return true;
  }();
  (void)registered;
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(display),
                                   "/pl/kwintar/Kwintar/icons");
  gtk_window_set_default_icon_name(iconName.c_str());
}

GdkTexture* windowIconTexture() {
  GBytes* bytes = g_bytes_new_static(kWindowIconRgba.data(), kWindowIconRgba.size());
  GdkTexture* texture = gdk_memory_texture_new(32, 32, GDK_MEMORY_R8G8B8A8, bytes, 32 * 4);
  g_bytes_unref(bytes);
  return texture;
}

}  // namespace kwintar::window
