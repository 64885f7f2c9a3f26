// POSIX thread with a chosen stack size for building the context.
#include "app/context_thread.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace kwintar::app {
namespace {

// Runs a callable to completion on a separate pthread whose stack size the caller picks.
// runOnContextThread hands runBuild a pointer to the caller's function and then blocks, so
// whatever the callable wrote can be read once the call returns. Failures do not come back to the
// caller: an exception exits the process with status 101, and an error while setting up the thread
// aborts it.
void* runBuild(void* data) {
  const auto& build = *static_cast<const std::function<void()>*>(data);
  try {
    build();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the generated context failed during creation: %s\n", error.what());
    std::fflush(stderr);
    _exit(101);
  } catch (...) {
    std::fprintf(stderr, "the generated context failed during creation\n");
    std::fflush(stderr);
    _exit(101);
  }
  return nullptr;
}

[[noreturn]] void fatal(int error) {
  std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(error));
  std::abort();
}

}  // namespace

void runOnContextThread(const std::function<void()>& build, std::size_t stackBytes) {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) fatal(error);
  if (const int error = pthread_attr_setstacksize(&attributes, stackBytes); error != 0) {
    fatal(error);
  }
  pthread_t thread;
  const int created =
      pthread_create(&thread, &attributes, runBuild, const_cast<std::function<void()>*>(&build));
  pthread_attr_destroy(&attributes);
  if (created != 0) fatal(created);
  // The thread holds only a pointer to `build`, so the join also keeps that object alive while it
  // runs.
  pthread_join(thread, nullptr);
}

}  // namespace kwintar::app
