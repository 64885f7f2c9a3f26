// The module's exports: each a few lines over the one Core instance of this module.
#include "abi.h"

#include <span>
#include <string>

#include "seam/core.h"

namespace {

kwintar::seam::Core& core() {
  static kwintar::seam::Core instance;
  return instance;
}

// The last response, kept alive until the next call.
std::string& lastResponse() {
  static std::string response;
  return response;
}

const char* keep(std::string response) {
  lastResponse() = std::move(response);
  return lastResponse().c_str();
}

}  // namespace

extern "C" {

const char* kw_open(const std::uint8_t* data, std::uint32_t size) {
  // A size without bytes is memory the caller did not get, never an empty image: opening an empty
  // database here would let its first save replace the stored one. The open database stays.
  if (data == nullptr && size > 0) {
    return keep(R"({"ok":false,"error":{"name":"Error","message":"No bytes for an image of )" +
                std::to_string(size) + R"( bytes","detail":null},"logs":[]})");
  }
  const std::span<const std::uint8_t> image =
      data ? std::span<const std::uint8_t>(data, size) : std::span<const std::uint8_t>();
  return keep(core().open(image));
}

const char* kw_export(void) { return keep(core().exportImage()); }

const std::uint8_t* kw_out_data(void) { return core().exported().data(); }

std::uint32_t kw_out_size(void) { return static_cast<std::uint32_t>(core().exported().size()); }

const char* kw_call(const char* name, const char* args_json) {
  return keep(core().call(name ? name : "", args_json ? args_json : ""));
}
}
