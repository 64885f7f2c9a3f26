// A command's result handed to the dispatcher as JSON text already written: for results too
// large to build as a tree and then write (the net-worth breakdown). Single-threaded per thread.
#pragma once

#include <optional>
#include <string>

namespace kwintar::seam {

// The handler's result is this text (one complete JSON value); its returned value is ignored.
void setRawResult(std::string text);
// The text set during the current call, once; nothing when the handler returned its result.
std::optional<std::string> takeRawResult();

}  // namespace kwintar::seam
