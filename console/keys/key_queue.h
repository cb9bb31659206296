// SPDX-License-Identifier: MIT
// The keys decoded or scripted and not yet handed to the program, in
// order, each with whether it came from a paste. The queue wipes the room
// its keys took as they move on (keys/input_wipe.h): any of them may be a
// piece of a hidden field's text.
#pragma once

#include "console/keys/input_wipe.h"

#include <cstddef>
#include <string>

namespace morvane::detail {

// The keys are kept packed, one record after another: the key's length in
// two bytes, a byte of flags, then the key's bytes. A read's worth of
// pasted text queues thousands of keys at once; packed they take a few
// bytes each rather than a string object each.
struct KeyQueue {
  InputBytes records;
  std::size_t next = 0;     // where the next key's record starts
  bool lastPasted = false;  // of the key taken last
};

inline bool HaveKey(const KeyQueue& q) { return q.next < q.records.size(); }

// Queues `key` (wiping the string it came in). A held click is a click fed
// headless while reporting was off: it is handed out only if reporting is
// on when it comes up.
void QueueKey(KeyQueue& q, std::string key, bool pasted, bool heldClick = false);

// The next key; the queue must have one. The last one taken empties it.
std::string TakeKey(KeyQueue& q);

// Held clicks that come up while reporting is off are taken as no keys.
void DropHeldClicks(KeyQueue& q, bool reporting);

// Empties the queue, zeroing the room its keys took.
void ClearKeys(KeyQueue& q);

}  // namespace morvane::detail
