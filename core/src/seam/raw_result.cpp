// The slot of a result written as text: one per thread, emptied by every call.
#include "seam/raw_result.h"

#include <utility>

namespace kwintar::seam {

namespace {
thread_local std::optional<std::string> rawResult;
}  // namespace

void setRawResult(std::string text) { rawResult = std::move(text); }

std::optional<std::string> takeRawResult() { return std::exchange(rawResult, std::nullopt); }

}  // namespace kwintar::seam
