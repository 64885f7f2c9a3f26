// Single instance over a Unix domain socket in the user's runtime folder: the first launch holds
// the instance lock and listens, a later launch hands its arguments to it and ends.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kwintar::app {

class InstanceListener {
 public:
  // Takes ownership of the three descriptors: the runtime folder, the held lock and the socket.
  InstanceListener(int folderFd, int lockFd, int fd, std::string socketName)
      : folderFd_(folderFd), lockFd_(lockFd), fd_(fd), socketName_(std::move(socketName)) {}
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  // The listening socket, for the event loop to watch.
  int fd() const { return fd_; }
  // Accepts one waiting launch and reads its message (at most 64 KiB, waiting at most one
  // second); nothing when no launch was waiting or it sent nothing readable.
  std::optional<std::string> acceptLaunch() const;

 private:
  int folderFd_;
  int lockFd_;
  int fd_;
  std::string socketName_;
};

struct InstanceClaim {
  // Set when this process is the running instance.
  std::unique_ptr<InstanceListener> listener;
  // Set when another instance took the message; this launch should end with status 0.
  bool forwarded = false;
  // Set when neither worked (no folder, no socket, a running instance that never answered).
  std::string error;
};

// Becomes the running instance of `identifier` in `folder`, or hands `message` to the one that
// runs. The running instance holds an exclusive lock on "<identifier>.sock.lock" for its whole
// life and listens on "<identifier>.sock"; a socket file found by the lock's new holder was left
// by an instance that ended and is replaced. A folder whose path is too long for a socket
// address is reached through the process's own descriptor of it, so any path works.
InstanceClaim claimInstance(const std::filesystem::path& folder, std::string_view identifier,
                            std::string_view message);

}  // namespace kwintar::app
