// SPDX-License-Identifier: MIT
// The keys decoded or scripted and not yet handed to the program, in
// order, each with whether it came from a paste. The queue wipes the room
// its keys took as they move on (keys/input_wipe.h): any of them may be a
// piece of a hidden field's text.
#pragma once

#include "console/keys/input_wipe.h"

#include <cstddef>
#include <string>
#include <vector>

namespace morvane::detail {

struct KeyQueue {
  std::vector<std::string, WipingAllocator<std::string>> keys;
  std::vector<bool> pasted;  // per queued key: it came from a paste
  // Where in `keys` the clicks fed headless while reporting was off are:
  // each is handed out only if reporting is on when it comes up.
  std::vector<std::size_t> heldClicks;
  std::size_t next = 0;
  bool lastPasted = false;  // of the key taken last
};

inline bool HaveKey(const KeyQueue& q) { return q.next < q.keys.size(); }

void QueueKey(KeyQueue& q, std::string key, bool pasted, bool heldClick = false);
// The next key; the queue must have one. The last one taken empties it.
std::string TakeKey(KeyQueue& q);
// Held clicks that come up while reporting is off are taken as no keys.
void DropHeldClicks(KeyQueue& q, bool reporting);
// Empties the queue, zeroing the room its keys took (short keys live
// inside it, and a taken key's bytes may outlive the move).
void ClearKeys(KeyQueue& q);

}  // namespace morvane::detail
