// SPDX-License-Identifier: MIT
// The signal keys the input watcher finds in bytes read while the program
// works: the same ones the decoder would raise, never inside a paste.
#include "console/vt/signal_keys.h"
#include "decode_helpers.h"

#include <signal.h>

#include <string>
#include <vector>

namespace morvane::detail::test {
namespace {

const SignalChars kUsual{0x03, 0x1C, 0x1A};  // Ctrl-C, Ctrl-\, Ctrl-Z

// The signals found in `reads`, one call a read, scanning on from each key
// found; what a read leaves cut off waits for the next (settled after the last).
std::vector<int> ScannerSignals(const std::vector<std::string>& reads, const SignalChars& chars = kUsual) {
  std::vector<int> found;
  SignalScan scan;
  std::string bytes;
  for (std::size_t r = 0; r < reads.size(); ++r) {
    bytes += reads[r];
    bool settle = r + 1 == reads.size();
    for (;;) {
      SignalKeySpan span = FindSignalKey(bytes.data(), bytes.size(), settle, chars, scan);
      if (span.sig == 0) {
        bytes.erase(0, span.end);
        break;
      }
      found.push_back(span.sig);
      bytes.erase(0, span.end);
    }
  }
  return found;
}

// The signals the decoder raises for the same bytes, read at once.
std::vector<int> DecoderSignals(const std::string& bytes, const SignalChars& chars = kUsual) {
  std::vector<int> found;
  DecoderState state;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    bool pasted = state.inPaste;
    DecodeResult r = DecodeKey(rest, true, state);
    if (r.status == DecodeStatus::Key && !pasted && r.key.size() == 1) {
      if (int sig = SignalForCode(chars, static_cast<unsigned char>(r.key[0]))) found.push_back(sig);
    }
    rest.remove_prefix(r.consumed == 0 ? 1 : r.consumed);
  }
  return found;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<int> signals;
};

const Case kCases[] = {
    {"Ctrl-C alone", "\x03", {SIGINT}},
    {"among letters", "ab\x03" "cd", {SIGINT}},
    {"Ctrl-\\ and Ctrl-Z", "\x1c\x1a", {SIGQUIT, SIGTSTP}},
    {"kitty Ctrl-C", Csi("99;5u"), {SIGINT}},
    {"kitty Ctrl-Shift-C", Csi("99;6u"), {SIGINT}},
    {"kitty Ctrl-Z and Ctrl-\\", Csi("122;5u") + Csi("92;5u"), {SIGTSTP, SIGQUIT}},
    {"kitty release event", Csi("99;5:3u"), {}},
    {"kitty Ctrl-Alt-C", Csi("99;7u"), {}},
    {"kitty plain c", Csi("99u"), {}},
    {"xterm modifyOtherKeys Ctrl-C", Csi("27;5;99~"), {SIGINT}},
    {"inside a paste", Csi("200~") + "a\x03" "b\x1c\x1a" + Csi("99;5u") + Csi("201~"), {}},
    {"after a paste", Csi("200~") + "a\x03" + Csi("201~") + "\x03", {SIGINT}},
    {"Alt-Ctrl-C", Esc("\x03"), {}},
    {"Alt-Esc, then Ctrl-C", Esc("\x1b\x03"), {SIGINT}},
    {"Alt-[, then Ctrl-C", Csi("\x03"), {SIGINT}},
    {"after other sequences", Csi("A") + Ss3("P") + Csi("1;5R") + Csi("?1;2c") + "\x03", {SIGINT}},
    {"Alt with a sequence", Esc(Csi("99;5u")), {}},
    {"UTF-8 text", "\xc3\xa9\x03", {SIGINT}},
};

TEST(SignalKeys, FoundAsTheDecoderRaisesThem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + Shown(c.bytes));
    EXPECT_EQ(ScannerSignals({c.bytes}), c.signals);
    EXPECT_EQ(DecoderSignals(c.bytes), c.signals) << "the decoder disagrees";
  }
}

TEST(SignalKeys, EveryCutBetweenReadsFindsTheSame) {
  for (const Case& c : kCases) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      EXPECT_EQ(ScannerSignals({c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.signals);
    }
  }
}

TEST(SignalKeys, ALoneEscSettledIsTheEscKey) {
  SignalScan scan;
  std::string bytes = "a\x1b";
  SignalKeySpan open = FindSignalKey(bytes.data(), bytes.size(), false, kUsual, scan);
  EXPECT_EQ(open.sig, 0);
  EXPECT_EQ(open.end, 1u) << "the ESC waits for what may follow";
  SignalKeySpan settled = FindSignalKey(bytes.data() + 1, 1, true, kUsual, scan);
  EXPECT_EQ(settled.end, 1u);
  EXPECT_EQ(ScannerSignals({"\x1b", "\x03"}), std::vector<int>{}) << "unsettled: Alt-Ctrl-C";
}

TEST(SignalKeys, TheTerminalsOwnCharactersCount) {
  SignalChars custom{0x07, 0, 0};  // stty intr ^G, quit and susp undefined
  EXPECT_EQ(ScannerSignals({"\x03\x07\x1c\x1a"}, custom), std::vector<int>{SIGINT});
  EXPECT_EQ(ScannerSignals({"\x03\x1c\x1a"}, SignalChars{}), std::vector<int>{}) << "ISIG was off";
  EXPECT_EQ(SignalForCode(kUsual, 0), 0);
  EXPECT_EQ(SignalForCode(kUsual, 0x103), 0) << "an extended key";
}

}  // namespace
}  // namespace morvane::detail::test
