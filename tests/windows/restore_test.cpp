// SPDX-License-Identifier: MIT
// The console as it was found, after the program closes it and after every
// other way out: exit(), an abort (an exception leaving main), a crash.
// The ways out run in GoogleTest's death-test children, which share the
// console with the test.
#include "tests/windows/console_fixture.h"

#include "console/keyboard.h"

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace morvane::test {
namespace {

class ConsoleGivenBack : public WindowsConsole {
 protected:
  void SetUp() override {
    WindowsConsole::SetUp();
    // A user's console: a buffer with room below its window, the cursor
    // somewhere in it, output modes of the user's.
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(SetConsoleScreenBufferSize(out, {80, 40}));
    SetConsoleCursorPosition(out, {7, 2});
    GetConsoleMode(out, &outputModeFound);
    CloseHandle(out);
    cursorFound = CursorInfo();
  }

  // The modes and the cursor's looks as found; the page left where it was
  // drawn, the cursor on the line below it (`pageTop` its first row now).
  void ExpectAsFound(int pageTop = 0) {
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    EXPECT_EQ(mode, modeFound);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    GetConsoleMode(out, &mode);
    CloseHandle(out);
    EXPECT_EQ(mode, outputModeFound);
    EXPECT_EQ(TextAt(29, pageTop + 11, 5), L"drawn") << "the page stays";
    EXPECT_EQ(CellAt(29, pageTop + 11).Attributes, 0x17);
    EXPECT_EQ(BufferInfo().dwCursorPosition.X, 0);
    EXPECT_EQ(BufferInfo().dwCursorPosition.Y, pageTop + 25);
    EXPECT_EQ(CursorInfo().dwSize, cursorFound.dwSize);
    EXPECT_EQ(CursorInfo().bVisible, cursorFound.bVisible);
  }

  // What the program does before it leaves: a page drawn, a key waited for.
  void Draw() {
    Open();
    SetColor(7, 1);
    ClearScreen();
    Locate(12, 30, 1, kShapeHalfTop, kShapeBottom);
    WriteText("drawn");
    UpdateScreen();
  }

  DWORD outputModeFound = 0;
  CONSOLE_CURSOR_INFO cursorFound{};
};

TEST_F(ConsoleGivenBack, OnClose) {
  Draw();
  CloseConsole();
  ExpectAsFound();
}

// A buffer no taller than the page: the line break below it scrolls the
// page up a line, as on a terminal of 25 rows.
TEST_F(ConsoleGivenBack, OnCloseAtTheBuffersBottom) {
  SetConsoleSize(80, 25);
  Draw();
  CloseConsole();
  ExpectAsFound(-1);
}

TEST_F(ConsoleGivenBack, OnExit) {
  EXPECT_EXIT(
      {
        Draw();
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  ExpectAsFound();
}

TEST_F(ConsoleGivenBack, WhenAnExceptionLeavesTheProgram) {
  EXPECT_EXIT(
      {
        Draw();
        std::thread([] { throw std::runtime_error("left unhandled"); }).join();
      },
      ::testing::ExitedWithCode(3), "");
  ExpectAsFound();
}

TEST_F(ConsoleGivenBack, OnACrash) {
  EXPECT_EXIT(
      {
        Draw();
        // Outside the test body's own exception handling, as in a program.
        std::thread([] { RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr); }).join();
      },
      [](int status) { return status != 0; }, "");
  ExpectAsFound();
}

// Every process on the console gets the Ctrl-C event: the test lives on.
BOOL WINAPI IgnoreCtrlC(DWORD type) { return type == CTRL_C_EVENT; }

TEST_F(ConsoleGivenBack, OnATypedCtrlC) {
  ASSERT_TRUE(SetConsoleCtrlHandler(IgnoreCtrlC, TRUE));
  EXPECT_EXIT(
      {
        // The child runs the test from its start: only the parent ignores it.
        SetConsoleCtrlHandler(IgnoreCtrlC, FALSE);
        Draw();
        detail::KeepKeyboard(true);
        PollKey();
        Type({'C', LEFT_CTRL_PRESSED, 3});
        WaitKey();
      },
      // Windows ends it with STATUS_CONTROL_C_EXIT, wine with 0: either way
      // it must end, not live on.
      [](int) { return true; }, "");
  SetConsoleCtrlHandler(IgnoreCtrlC, FALSE);
  ExpectAsFound();
}

}  // namespace
}  // namespace morvane::test
