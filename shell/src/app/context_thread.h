// The context generation thread: builds the compiled context on a thread of its own with an
// 8 MiB stack, while the main thread waits for it.
#pragma once

#include <cstddef>
#include <functional>

namespace kwintar::app {

inline constexpr std::size_t kContextStackBytes = 8u * 1024 * 1024;

// Runs `build` on a new thread with a stack of `stackBytes` and joins it. A thread that cannot be
// created stops the process with "unable to create thread with 8MiB stack: <cause>"; an
// exception out of `build` ends the process with status 101 after a notice on standard error.
void runOnContextThread(const std::function<void()>& build,
                        std::size_t stackBytes = kContextStackBytes);

}  // namespace kwintar::app
