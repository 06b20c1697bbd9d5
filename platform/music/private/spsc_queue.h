#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <type_traits>

namespace platform {

// A bounded queue from one producer thread to one consumer thread, without
// locks or allocation: how the program thread hands work to the audio thread,
// whose callback must never wait on the program.
template <typename T, size_t Capacity>
class SpscQueue {
  static_assert(std::has_single_bit(Capacity), "the capacity is a power of two");
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // Producer: false when the queue is full.
  bool push(const T& item) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
    items_[tail % Capacity] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer: the oldest item, or null when the queue is empty.
  const T* front() const {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return nullptr;
    return &items_[head % Capacity];
  }
  // Consumer: drops the item front() gave.
  void pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

 private:
  static constexpr size_t kLine = 64;  // the two ends on cache lines of their own
  std::array<T, Capacity> items_{};
  alignas(kLine) std::atomic<size_t> head_{0};
  alignas(kLine) std::atomic<size_t> tail_{0};
};

}  // namespace platform
