#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a Windows program under wine with its standard input on a pty.

wine gives a console only to a process whose standard input is a terminal;
without a display its console then draws on that terminal. This wrapper is
the build's CMAKE_CROSSCOMPILING_EMULATOR: each test runs as

    wine_on_pty.py PROGRAM [ARGS...]

on a fresh 25x80 pty whose output is read and dropped (so that the console
never blocks on a full pty), with standard output and error left as they
are, and exits with the program's status.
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
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        os.dup2(slave, 0)
        os.close(master)
        os.close(slave)
        wine = os.environ.get("WINE", "wine")
        os.execvp(wine, [wine] + sys.argv[1:])
    os.close(slave)
    status = None
    while status is None:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                os.read(master, 65536)
            except OSError:
                pass
        done, code = os.waitpid(pid, os.WNOHANG)
        if done:
            status = code
    os.close(master)
    return os.waitstatus_to_exitcode(status) if hasattr(os, "waitstatus_to_exitcode") else status >> 8


if __name__ == "__main__":
    sys.exit(main())
