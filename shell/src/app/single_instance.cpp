// POSIX side of single instance: the lock, the socket and the hand-over message.
#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace kwintar::app {
namespace {

constexpr std::size_t kMessageLimit = 64 * 1024;
constexpr int kWaitMs = 1000;

std::string errorText(const std::string& what) { return what + ": " + std::strerror(errno); }

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool addressOf(const std::filesystem::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

bool waitFor(int fd, short events) {
  pollfd entry{.fd = fd, .events = events, .revents = 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, kWaitMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Sends `message` to a running instance; false when none listens at `address`.
bool handOver(const sockaddr_un& address, std::string_view message) {
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return false;
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  std::size_t sent = 0;
  while (sent < message.size()) {
    const ssize_t n =
        ::send(socket.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(socket.get(), SHUT_WR);
  // The running instance closes the connection once it has read the message; the launch is
  // handed over either way, so a slow answer only ends the wait.
  char byte;
  if (waitFor(socket.get(), POLLIN)) (void)::recv(socket.get(), &byte, 1, 0);
  return true;
}

}  // namespace

InstanceListener::~InstanceListener() {
  ::close(fd_);
  ::unlink(socketPath_.c_str());
}

std::optional<std::string> InstanceListener::acceptLaunch() const {
  Fd client(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (client.get() < 0) return std::nullopt;
  std::string message;
  char buffer[4096];
  while (message.size() < kMessageLimit && waitFor(client.get(), POLLIN)) {
    const ssize_t n = ::recv(client.get(), buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    message.append(buffer, static_cast<std::size_t>(n));
  }
  return message;
}

std::filesystem::path instanceSocketPath(const std::filesystem::path& folder,
                                         std::string_view identifier) {
  return folder / (std::string(identifier) + ".sock");
}

InstanceClaim claimInstance(const std::filesystem::path& socketPath, std::string_view message) {
  InstanceClaim claim;
  sockaddr_un address{};
  if (!addressOf(socketPath, address)) {
    claim.error = "socket path too long: " + socketPath.string();
    return claim;
  }
  std::error_code ignored;
  std::filesystem::create_directories(socketPath.parent_path(), ignored);
  const std::string lockPath = socketPath.string() + ".lock";
  Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) {
    claim.error = errorText("cannot open " + lockPath);
    return claim;
  }
  int locked;
  do {
    locked = ::flock(lock.get(), LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    claim.error = errorText("cannot lock " + lockPath);
    return claim;
  }

  if (handOver(address, message)) {
    claim.forwarded = true;
    return claim;
  }
  // Nobody listens: whatever socket file is there was left by an instance that ended.
  ::unlink(socketPath.c_str());
  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listener.get() < 0) {
    claim.error = errorText("cannot create the instance socket");
    return claim;
  }
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listener.get(), 8) != 0) {
    claim.error = errorText("cannot listen on " + socketPath.string());
    return claim;
  }
  claim.listener = std::make_unique<InstanceListener>(listener.release(), socketPath);
  return claim;
}

}  // namespace kwintar::app
