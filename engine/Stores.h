// Fixed tables with 1-based slots and a count, entries without gaps.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvel {

constexpr int kStoreSlots = 2048;

// Slots 1..2048; slot 0 never holds an entry and reads as empty.
template <class Entry>
class SlotStore {
 public:
  int16_t Count() const { return count_; }
  bool Full() const { return count_ >= kStoreSlots; }
  const Entry& operator[](int slot) const { return slots_[Index(slot)]; }
  Entry& operator[](int slot) { return slots_[Index(slot)]; }

  // Puts the entry after the last one and returns its slot; 0 when full.
  int Append(Entry entry) {
    if (Full()) return 0;
    slots_[static_cast<size_t>(++count_)] = std::move(entry);
    return count_;
  }

  // Moves every later entry one slot down and empties the former last slot.
  void RemoveAt(int slot) {
    if (slot < 1 || slot > count_) return;
    for (int i = slot; i < count_; ++i) slots_[i] = std::move(slots_[i + 1]);
    slots_[static_cast<size_t>(count_)] = Entry{};
    --count_;
  }

  void Clear() {
    for (int i = 1; i <= count_; ++i) slots_[i] = Entry{};
    count_ = 0;
  }

 private:
  static size_t Index(int slot) {
    return (slot >= 1 && slot <= kStoreSlots) ? static_cast<size_t>(slot) : 0;
  }
  std::array<Entry, kStoreSlots + 1> slots_{};
  int16_t count_ = 0;
};

// The history keeps the newest 2048 lines: when it is full the oldest line
// gives way to the newest. Slot 1 is the oldest line, slot Count() the newest.
// Kept as a ring so that a full history does not shift 2048 lines per entry.
class HistoryStore {
 public:
  int16_t Count() const { return count_; }
  const std::u32string& operator[](int slot) const {
    static const std::u32string empty;
    if (slot < 1 || slot > count_) return empty;
    return ring_[Physical(slot)];
  }
  void Append(std::u32string_view line) {
    if (count_ == kStoreSlots) {
      first_ = (first_ + 1) % kStoreSlots;
      --count_;
    }
    ring_[Physical(++count_)].assign(line);
  }
  void RemoveAt(int slot) {
    if (slot < 1 || slot > count_) return;
    for (int i = slot; i < count_; ++i) ring_[Physical(i)].swap(ring_[Physical(i + 1)]);
    ring_[Physical(count_)].clear();
    --count_;
  }
  void Clear() {
    for (auto& line : ring_) line.clear();
    first_ = 0;
    count_ = 0;
  }

 private:
  size_t Physical(int slot) const { return (first_ + static_cast<size_t>(slot) - 1) % kStoreSlots; }
  std::array<std::u32string, kStoreSlots> ring_{};
  size_t first_ = 0;
  int16_t count_ = 0;
};

}  // namespace orvel
