// How the shell draws: without a GPU, GL runs on the CPU, and setting it up costs GTK and WebKit
// seconds at every start, so the window and the page are then drawn without it.
#pragma once

#include <filesystem>

namespace kwintar::app {

// Whether `devices` (the kernel's DRM folder) holds a render node, the device a GPU draws through.
bool hasRenderNode(const std::filesystem::path& devices = "/dev/dri");

// Whether to draw without GL: there is no render node, and the person has chosen neither a GTK
// renderer nor GDK debug flags of their own (each null when unset).
bool drawWithoutGl(bool renderNode, const char* gskRenderer, const char* gdkDebug);

}  // namespace kwintar::app
