// SPDX-License-Identifier: MIT
// WaitForDescriptors on a real pseudo-terminal and a pipe, as the terminal
// layer and the input watcher use it: with low descriptors (select) and
// with descriptors past FD_SETSIZE (poll), which must answer alike.
#include "console/posix/fd_wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace morvane {
namespace {

using detail::WaitedFd;
using detail::WaitForDescriptor;
using detail::WaitForDescriptors;

// The terminal's two sides and a wake pipe; with `high`, each descriptor the
// waits see is moved past FD_SETSIZE.
class FdWait : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    termios raw{};
    cfmakeraw(&raw);  // each byte readable at once, as the console sets it
    ASSERT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
    ASSERT_EQ(pipe(wake), 0);
    if (!GetParam()) return;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    rlim_t wanted = FD_SETSIZE + 16;
    if (limit.rlim_cur < wanted) {
      if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) GTEST_SKIP() << "too few descriptors allowed";
      limit.rlim_cur = wanted;
      ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    slave = MoveHigh(slave, FD_SETSIZE + 1);
    wake[0] = MoveHigh(wake[0], FD_SETSIZE + 2);
  }
  void TearDown() override {
    for (int fd : {master, slave, wake[0], wake[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  static int MoveHigh(int fd, int to) {
    int moved = dup2(fd, to);
    close(fd);
    return moved;
  }
  void CloseMaster() {
    close(master);
    master = -1;
  }

  int master = -1;
  int slave = -1;
  int wake[2] = {-1, -1};
};

TEST_P(FdWait, TimesOutWhenNothingWasTyped) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForDescriptor(slave, false, 30), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}

TEST_P(FdWait, TellsWhichDescriptorIsReady) {
  ASSERT_EQ(write(master, "k", 1), 1);
  WaitedFd fds[2] = {{slave, false, false}, {wake[0], false, false}};
  EXPECT_EQ(WaitForDescriptors(fds, 2, 1000), 1);
  EXPECT_TRUE(fds[0].ready);
  EXPECT_FALSE(fds[1].ready);
  char byte = 0;
  EXPECT_EQ(read(slave, &byte, 1), 1);
  EXPECT_EQ(byte, 'k');

  ASSERT_EQ(write(wake[1], "w", 1), 1);
  EXPECT_EQ(WaitForDescriptors(fds, 2, 1000), 1);
  EXPECT_FALSE(fds[0].ready);
  EXPECT_TRUE(fds[1].ready);
}

TEST_P(FdWait, LeavesOutNegativeDescriptors) {
  ASSERT_EQ(write(master, "k", 1), 1);
  WaitedFd fds[2] = {{-1, false, false}, {slave, false, false}};
  EXPECT_EQ(WaitForDescriptors(fds, 2, 1000), 1);
  EXPECT_FALSE(fds[0].ready);
  EXPECT_TRUE(fds[1].ready);
}

TEST_P(FdWait, TerminalIsWritable) { EXPECT_EQ(WaitForDescriptor(slave, true, 1000), 1); }

// A hang-up wakes the wait as readable; the read then fails or ends.
TEST_P(FdWait, HangUpReadsAsReadable) {
  CloseMaster();
  EXPECT_EQ(WaitForDescriptor(slave, false, 1000), 1);
  char byte = 0;
  EXPECT_LE(read(slave, &byte, 1), 0);
}

TEST_P(FdWait, ClosedDescriptorFails) {
  int closed = slave;
  close(slave);
  slave = -1;
  errno = 0;
  EXPECT_EQ(WaitForDescriptor(closed, false, 1000), -1);
  EXPECT_EQ(errno, EBADF);
}

INSTANTIATE_TEST_SUITE_P(LowAndHigh, FdWait, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PastFdSetSize" : "Low"; });

}  // namespace
}  // namespace morvane
