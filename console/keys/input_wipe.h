// SPDX-License-Identifier: MIT
// Wiping the console's copies of input bytes: a key typed or pasted into a
// hidden field is a piece of a secret, and the console cannot tell which
// bytes those are, so every buffer that held input is cleared once its
// bytes have moved on, and when the console closes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace morvane::detail {

// Zeroes `size` bytes at `data`; the compiler may not drop it as a store
// that is never read.
void WipeBytes(void* data, std::size_t size);

// Zeroes every byte `s` has room for, then empties it.
template <class String>
void WipeString(String& s) {
  s.resize(s.capacity());
  WipeBytes(s.data(), s.size() * sizeof(s[0]));  // bytes, for wide strings too
  s.clear();
}

// An allocator whose blocks are zeroed before they are given back, so that
// a container that grows or is destroyed leaves none of its elements in
// freed memory.
template <class T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept {
    WipeBytes(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const WipingAllocator&, const WipingAllocator&) = default;
};

using InputBytes = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

}  // namespace morvane::detail
