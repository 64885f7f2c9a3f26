// The C functions the WebAssembly module exports; each returned pointer is owned by the core
// and stays valid until the next kw_* call.
#pragma once

#include <cstdint>

extern "C" {

// Closes any open database and opens one from the image (size 0 or null: empty database).
const char* kw_open(const std::uint8_t* data, std::uint32_t size);
// Serialises the open database; the bytes are then at kw_out_data() / kw_out_size().
const char* kw_export(void);
const std::uint8_t* kw_out_data(void);
std::uint32_t kw_out_size(void);
// Runs a named command with JSON arguments (null or "" for none).
const char* kw_call(const char* name, const char* args_json);
}
