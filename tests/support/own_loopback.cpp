// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/own_loopback.h"

#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lexomar::test {

// Gives a test a private network namespace and checks whether a port in it takes connections. Call
// OwnLoopback before other threads start: unshare moves the calling thread, and only what it
// starts afterwards inherits the namespace.
std::optional<std::string> OwnLoopback() {
  if (::unshare(CLONE_NEWNET) != 0) return std::string("unshare: ") + std::strerror(errno);
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return std::string("socket: ") + std::strerror(errno);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  // The flags are read first so that adding IFF_UP keeps the others.
  bool up = ::ioctl(socket, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = ::ioctl(socket, SIOCSIFFLAGS, &request) == 0;
  }
  // Saved before close, which may overwrite errno.
  const int error = errno;
  ::close(socket);
  if (!up) return std::string("loopback: ") + std::strerror(error);
  return std::nullopt;
}

bool LoopbackAccepts(unsigned short port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The kernel completes the connection for a listening socket, even before the server calls
  // accept.
  const bool connected =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);
  return connected;
}

}  // namespace lexomar::test
