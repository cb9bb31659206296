// SPDX-License-Identifier: MIT
// Helpers for decoder tests: build key strings and escape sequences, decode
// byte streams the way the console does, and show bytes and keys readably.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/vt/key_decoder.h"
#include "console/keys/key_names.h"
#include "morvane/console.h"

namespace morvane::detail::test {

// PC key strings: N(72) is NUL + scan code 72 (Up), B(8) the single byte 8.
inline std::string N(int scanCode) { return ExtendedKey(scanCode); }
inline std::string B(int code) { return std::string(1, static_cast<char>(code)); }
inline const std::string kNoKey;  // the bytes make no key (dropped)

// Sequences: Csi("1;5R") is ESC [ 1 ; 5 R, Ss3("P") is ESC O P, Esc("a") is ESC a.
inline std::string Esc(std::string_view rest) { return "\x1b" + std::string(rest); }
inline std::string Csi(std::string_view rest) { return "\x1b[" + std::string(rest); }
inline std::string Ss3(std::string_view rest) { return "\x1bO" + std::string(rest); }

// "ESC [ 1 ; 5 R", with controls and non-ASCII bytes in hex.
inline std::string Shown(std::string_view bytes) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string shown;
  for (unsigned char c : bytes) {
    if (!shown.empty()) shown += ' ';
    if (c == 0x1B) {
      shown += "ESC";
    } else if (c > 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    }
  }
  return shown;
}

inline std::string Names(const std::vector<std::string>& keys) {
  std::string names;
  for (const std::string& key : keys) names += (names.empty() ? "" : ", ") + KeyName(key);
  return "[" + names + "]";
}

struct Decoded {
  std::vector<std::string> keys;
  int dropped = 0;  // results that made no key
  int refused = 0;  // of those, characters the text mode cannot hold (a bell each)
};

// Feeds `chunks` as successive reads, decoding all that can be decoded after
// each, then settles what is left, as the console does once the Esc wait
// runs out. Fails the test if the decoder breaks its contract.
inline Decoded DecodeChunks(const std::vector<std::string>& chunks, DecoderState& state) {
  Decoded decoded;
  std::string pending;
  auto drain = [&](bool settle) {
    while (!pending.empty()) {
      DecodeResult result = DecodeKey(pending, settle, state);
      if (result.status == DecodeStatus::Incomplete) {
        EXPECT_FALSE(settle) << "Incomplete although settled: " << Shown(pending);
        return;
      }
      if (result.consumed == 0 || result.consumed > pending.size()) {
        ADD_FAILURE() << "consumed " << result.consumed << " of " << Shown(pending);
        pending.clear();
        return;
      }
      if (result.status == DecodeStatus::Key) {
        decoded.keys.push_back(result.key);
      } else {
        ++decoded.dropped;
        if (result.refused) ++decoded.refused;
      }
      pending.erase(0, result.consumed);
    }
  };
  for (const std::string& chunk : chunks) {
    pending += chunk;
    drain(false);
  }
  drain(true);
  return decoded;
}

// Decodes what is whole in `pending` without settling, as the console does
// after a read, and leaves the rest in it.
inline std::vector<std::string> DecodeWhole(std::string& pending, DecoderState& state) {
  std::vector<std::string> keys;
  while (!pending.empty()) {
    DecodeResult result = DecodeKey(pending, false, state);
    if (result.status == DecodeStatus::Incomplete) break;
    if (result.consumed == 0 || result.consumed > pending.size()) {
      ADD_FAILURE() << "consumed " << result.consumed << " of " << Shown(pending);
      pending.clear();
      break;
    }
    if (result.status == DecodeStatus::Key) keys.push_back(result.key);
    pending.erase(0, result.consumed);
  }
  return keys;
}

inline Decoded DecodeAll(std::string_view bytes, TermFamily family = TermFamily::Xterm) {
  DecoderState state{family};
  return DecodeChunks({std::string(bytes)}, state);
}

// The same bytes, one read per byte.
inline Decoded DecodeBytewise(std::string_view bytes, DecoderState& state) {
  std::vector<std::string> chunks;
  for (char c : bytes) chunks.emplace_back(1, c);
  return DecodeChunks(chunks, state);
}

}  // namespace morvane::detail::test
