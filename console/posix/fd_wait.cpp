// SPDX-License-Identifier: MIT
// WaitForDescriptors (fd_wait.h): select(), or poll() when a descriptor is
// past what an fd_set holds. Both are async-signal-safe, so the signal
// handlers' bounded writes wait here too.
#include "console/posix/fd_wait.h"

#include <poll.h>
#include <sys/select.h>
#include <sys/time.h>

#include <cerrno>

namespace morvane::detail {
namespace {

// poll() works on terminals where select() cannot be used at all, except
// on systems whose poll() refuses devices; there such a descriptor fails
// with EBADF, as a closed one does.
int WaitWithPoll(WaitedFd* fds, int count, int timeoutMs) {
  pollfd polled[kMaxWaitedFds];
  for (int i = 0; i < count; ++i) {
    polled[i] = {fds[i].fd, static_cast<short>(fds[i].forWrite ? POLLOUT : POLLIN), 0};
  }
  int ready = poll(polled, static_cast<nfds_t>(count), timeoutMs);
  if (ready <= 0) return ready;
  int readyCount = 0;
  for (int i = 0; i < count; ++i) {
    if (polled[i].revents & POLLNVAL) {
      errno = EBADF;
      return -1;
    }
    short wanted = static_cast<short>((fds[i].forWrite ? POLLOUT : POLLIN) | POLLHUP | POLLERR);
    fds[i].ready = (polled[i].revents & wanted) != 0;
    readyCount += fds[i].ready ? 1 : 0;
  }
  return readyCount;
}

}  // namespace

int WaitForDescriptors(WaitedFd* fds, int count, int timeoutMs) {
  if (count < 0 || count > kMaxWaitedFds) {
    errno = EINVAL;
    return -1;
  }
  int highest = -1;
  for (int i = 0; i < count; ++i) {
    fds[i].ready = false;
    if (fds[i].fd >= FD_SETSIZE) return WaitWithPoll(fds, count, timeoutMs);
    if (fds[i].fd > highest) highest = fds[i].fd;
  }
  fd_set readable;
  fd_set writable;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  for (int i = 0; i < count; ++i) {
    if (fds[i].fd >= 0) FD_SET(fds[i].fd, fds[i].forWrite ? &writable : &readable);
  }
  timeval limit{};
  if (timeoutMs >= 0) {
    limit.tv_sec = timeoutMs / 1000;
    limit.tv_usec = static_cast<decltype(limit.tv_usec)>((timeoutMs % 1000) * 1000);
  }
  int ready = select(highest + 1, &readable, &writable, nullptr, timeoutMs >= 0 ? &limit : nullptr);
  if (ready <= 0) return ready;
  for (int i = 0; i < count; ++i) {
    if (fds[i].fd >= 0) fds[i].ready = FD_ISSET(fds[i].fd, fds[i].forWrite ? &writable : &readable);
  }
  return ready;
}

int WaitForDescriptor(int fd, bool forWrite, int timeoutMs) {
  WaitedFd one{fd, forWrite, false};
  return WaitForDescriptors(&one, 1, timeoutMs);
}

}  // namespace morvane::detail
