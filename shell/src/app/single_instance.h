// Single instance over a Unix domain socket in the user's runtime folder: the first launch listens,
// a later launch hands its arguments to it and ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kwintar::app {

class InstanceListener {
 public:
  explicit InstanceListener(int fd, std::filesystem::path socketPath)
      : fd_(fd), socketPath_(std::move(socketPath)) {}
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  // The listening socket, for the event loop to watch.
  int fd() const { return fd_; }
  // Accepts one waiting launch and reads its message (at most 64 KiB, waiting at most one
  // second); nothing when no launch was waiting or it sent nothing readable.
  std::optional<std::string> acceptLaunch() const;

 private:
  int fd_;
  std::filesystem::path socketPath_;
};

struct InstanceClaim {
  // Set when this process is the running instance.
  std::optional<std::unique_ptr<InstanceListener>> listener;
  // Set when another instance took the message; this launch should end with status 0.
  bool forwarded = false;
  // Set when neither worked (no folder, no socket): the launch runs without single instance.
  std::string error;
};

// The socket of `identifier` in `folder`: "<folder>/<identifier>.sock".
std::filesystem::path instanceSocketPath(const std::filesystem::path& folder,
                                         std::string_view identifier);

// Becomes the running instance at `socketPath`, or hands `message` to the one that runs. The
// decision is taken under an exclusive lock on "<socketPath>.lock", so that two launches at once
// cannot both listen; a socket left by a dead instance is replaced.
InstanceClaim claimInstance(const std::filesystem::path& socketPath, std::string_view message);

}  // namespace kwintar::app
