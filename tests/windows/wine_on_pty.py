#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a Windows program under wine with its standard input on a pty.

wine gives a console only to a process whose standard input is a terminal;
without a display its console then draws on that terminal. This wrapper is
the build's CMAKE_CROSSCOMPILING_EMULATOR: each test runs as

    wine_on_pty.py PROGRAM [ARGS...]

on a fresh 25x80 pty whose output is read and dropped (so that the console
never blocks on a full pty), and exits with the program's status.

The program's standard output and error both reach our standard output,
through a pipe of the wrapper's read until the program ends: wine's own
background processes (started by the first program a wine server runs)
inherit them and keep them open, and a caller that waits for our output to
end (CTest, CMake's test listing) must not wait for those.
"""
import fcntl
import os
import select
import struct
import sys
import termios


def main():
    if len(sys.argv) < 2:
        print("usage: wine_on_pty.py PROGRAM [ARGS...]", file=sys.stderr)
        return 2
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    out_read, out_write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        os.dup2(slave, 0)
        os.dup2(out_write, 1)
        os.dup2(out_write, 2)
        for fd in (master, slave, out_read, out_write):
            os.close(fd)
        wine = os.environ.get("WINE", "wine")
        os.execvp(wine, [wine] + sys.argv[1:])
    os.close(slave)
    os.close(out_write)

    def relay(timeout):
        ready, _, _ = select.select([master, out_read], [], [], timeout)
        for fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            if fd == out_read and data:
                os.write(1, data)

    status = None
    while status is None:
        relay(0.05)
        done, code = os.waitpid(pid, os.WNOHANG)
        if done:
            status = code
    # What the program wrote just before it ended.
    while select.select([out_read], [], [], 0)[0]:
        try:
            data = os.read(out_read, 65536)
        except OSError:
            break
        if not data:
            break
        os.write(1, data)
    os.close(master)
    os.close(out_read)
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
