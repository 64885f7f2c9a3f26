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
#include <chrono>
#include <cstring>
#include <thread>

namespace kwintar::app {
namespace {

constexpr std::size_t kMessageLimit = 64 * 1024;
constexpr int kWaitMs = 1000;
// How long a launch waits for a running instance that holds the lock but does not listen yet.
constexpr auto kHandOverPatience = std::chrono::seconds(5);
constexpr auto kHandOverRetry = std::chrono::milliseconds(50);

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

bool setPath(sockaddr_un& address, const std::string& path) {
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The address of `name` in the folder open as `folderFd` at `folder`. A socket address holds
// at most 107 bytes of path; a longer folder path is reached through /proc/self/fd, which
// resolves to the same folder for bind and connect alike.
bool addressOf(const std::filesystem::path& folder, int folderFd, const std::string& name,
               sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  return setPath(address, (folder / name).string()) ||
         setPath(address, "/proc/self/fd/" + std::to_string(folderFd) + "/" + name);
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

// Takes the instance lock without waiting: 1 taken, 0 held by another process, -1 error.
int tryLock(int fd) {
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return 1;
  return errno == EWOULDBLOCK ? 0 : -1;
}

}  // namespace

InstanceListener::~InstanceListener() {
  ::close(fd_);
  // Removed before the lock goes, so that the next holder never finds this socket alive.
  ::unlinkat(folderFd_, socketName_.c_str(), 0);
  ::close(lockFd_);
  ::close(folderFd_);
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

InstanceClaim claimInstance(const std::filesystem::path& folder, std::string_view identifier,
                            std::string_view message) {
  InstanceClaim claim;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  Fd folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() < 0) {
    claim.error = errorText("cannot open " + folder.string());
    return claim;
  }
  const std::string socketName = std::string(identifier) + ".sock";
  sockaddr_un address{};
  if (!addressOf(folder, folderFd.get(), socketName, address)) {
    claim.error = "socket name too long: " + socketName;
    return claim;
  }
  const std::string lockName = socketName + ".lock";
  Fd lock(
      ::openat(folderFd.get(), lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) {
    claim.error = errorText("cannot open " + (folder / lockName).string());
    return claim;
  }

  // The lock's holder binds its socket right after taking it; a launch that finds the lock
  // held waits a little for that socket, and takes over if the holder ends meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + kHandOverPatience;
  for (;;) {
    const int locked = tryLock(lock.get());
    if (locked < 0) {
      claim.error = errorText("cannot lock " + (folder / lockName).string());
      return claim;
    }
    if (locked == 1) break;
    if (handOver(address, message)) {
      claim.forwarded = true;
      return claim;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      claim.error = "the running instance does not answer at " + (folder / socketName).string();
      return claim;
    }
    std::this_thread::sleep_for(kHandOverRetry);
  }

  // The lock is ours: whatever socket file is there was left by an instance that ended.
  ::unlinkat(folderFd.get(), socketName.c_str(), 0);
  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listener.get() < 0) {
    claim.error = errorText("cannot create the instance socket");
    return claim;
  }
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::fchmodat(folderFd.get(), socketName.c_str(), 0600, 0) != 0 ||
      ::listen(listener.get(), 8) != 0) {
    claim.error = errorText("cannot listen on " + (folder / socketName).string());
    ::unlinkat(folderFd.get(), socketName.c_str(), 0);
    return claim;
  }
  claim.listener = std::make_unique<InstanceListener>(folderFd.release(), lock.release(),
                                                      listener.release(), socketName);
  return claim;
}

}  // namespace kwintar::app
