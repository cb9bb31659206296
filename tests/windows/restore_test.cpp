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
    // A user's screen: a mark, and the cursor where the user left it.
    PutCell(3, 3, L'U', 0x2E);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    SetConsoleCursorPosition(out, {7, 2});
    CloseHandle(out);
    cursorFound = CursorInfo();
  }

  void ExpectAsFound() {
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    EXPECT_EQ(mode, modeFound);
    EXPECT_EQ(CellAt(3, 3).Char.UnicodeChar, L'U') << "the user's screen buffer is the active one again";
    EXPECT_EQ(CellAt(3, 3).Attributes, 0x2E);
    EXPECT_EQ(BufferInfo().dwCursorPosition.X, 7);
    EXPECT_EQ(BufferInfo().dwCursorPosition.Y, 2);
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

  CONSOLE_CURSOR_INFO cursorFound{};
};

TEST_F(ConsoleGivenBack, OnClose) {
  Draw();
  EXPECT_NE(CellAt(3, 3).Char.UnicodeChar, L'U') << "the program draws on a screen buffer of its own";
  CloseConsole();
  ExpectAsFound();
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
