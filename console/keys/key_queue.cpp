// SPDX-License-Identifier: MIT
// The key queue (key_queue.h).
#include "console/keys/key_queue.h"

#include <utility>

namespace morvane::detail {

void QueueKey(KeyQueue& q, std::string key, bool pasted, bool heldClick) {
  if (heldClick) q.heldClicks.push_back(q.keys.size());
  q.keys.push_back(std::move(key));
  q.pasted.push_back(pasted);
}

std::string TakeKey(KeyQueue& q) {
  q.lastPasted = q.pasted[q.next];
  if (!q.heldClicks.empty() && q.heldClicks.front() == q.next) q.heldClicks.erase(q.heldClicks.begin());
  std::string key = std::move(q.keys[q.next++]);
  if (q.next == q.keys.size()) ClearKeys(q);
  return key;
}

void DropHeldClicks(KeyQueue& q, bool reporting) {
  while (!reporting && !q.heldClicks.empty() && q.heldClicks.front() == q.next) TakeKey(q);
}

// The room past the used keys was zeroed when the queue last emptied.
void ClearKeys(KeyQueue& q) {
  std::size_t used = q.keys.size();
  q.keys.clear();
  q.pasted.clear();
  q.heldClicks.clear();
  q.next = 0;
  WipeBytes(q.keys.data(), used * sizeof(std::string));
}

}  // namespace morvane::detail
