// SPDX-License-Identifier: MIT
// The key queue (key_queue.h).
#include "console/keys/key_queue.h"

#include <algorithm>

namespace morvane::detail {

namespace {

constexpr unsigned char kPasted = 1;
constexpr unsigned char kHeldClick = 2;
constexpr std::size_t kHeader = 3;  // length (two bytes, low first), flags
constexpr std::size_t kLongestKey = 0xFFFF;

std::size_t LengthAt(const KeyQueue& q, std::size_t at) {
  // Without the step through unsigned char, a byte of 0x80 or more would sign-extend where char is
  // signed.
  auto byte = [&q](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(q.records[i])); };
  // A length of 300 is stored as 0x2C, 0x01 and comes back as 44 + 256.
  return byte(at) | byte(at + 1) << 8;
}

unsigned char FlagsAt(const KeyQueue& q, std::size_t at) { return static_cast<unsigned char>(q.records[at + 2]); }

}  // namespace

void QueueKey(KeyQueue& q, std::string key, bool pasted, bool heldClick) {
  // The same capped size goes into the header and the append, so the next record is still found
  // after a cut key.
  std::size_t size = std::min(key.size(), kLongestKey);  // a key is a few bytes
  unsigned char flags = (pasted ? kPasted : 0) | (heldClick ? kHeldClick : 0);
  q.records.push_back(static_cast<char>(size & 0xFF));
  q.records.push_back(static_cast<char>(size >> 8));
  q.records.push_back(static_cast<char>(flags));
  q.records.append(key.data(), size);
  WipeString(key);
}

std::string TakeKey(KeyQueue& q) {
  std::size_t size = LengthAt(q, q.next);
  q.lastPasted = (FlagsAt(q, q.next) & kPasted) != 0;
  char* bytes = q.records.data() + q.next + kHeader;
  std::string key(bytes, size);
  WipeBytes(bytes, size);
  // A two-byte key moves next by 5; taken records keep their room until the last key goes.
  q.next += kHeader + size;
  if (q.next == q.records.size()) ClearKeys(q);
  return key;
}

// Stops at the first key that is not a held click, leaving held clicks behind it queued. Each drop
// also sets lastPasted.
void DropHeldClicks(KeyQueue& q, bool reporting) {
  while (!reporting && HaveKey(q) && (FlagsAt(q, q.next) & kHeldClick) != 0) TakeKey(q);
}

void ClearKeys(KeyQueue& q) {
  WipeBytes(q.records.data(), q.records.size());
  q.records.clear();
  q.next = 0;
}

}  // namespace morvane::detail
