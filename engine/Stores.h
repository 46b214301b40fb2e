// Fixed tables with 1-based slots and a count, entries without gaps.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"

namespace orvel {

constexpr int kStoreSlots = 2048;

// Case-insensitive lookup of slots by a key text of their entries: a hash
// table of slot numbers beside the slots, so that a full store costs a name
// lookup no more than an empty one. The key of an entry is what KeyOf gives
// for it (none when it gives no value); the table keeps, for each key, the
// lowest slot that has it.
template <class Entry, class KeyOf>
class SlotIndex {
 public:
  // The lowest slot among `slots` whose key equals `key` case-insensitively;
  // 0 when none.
  template <class Slots>
  int Find(const Slots& slots, std::u32string_view key) const {
    if (buckets_.empty()) return 0;
    uint32_t hash = Hash(key);
    for (size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      const Bucket& bucket = buckets_[at];
      if (bucket.slot == 0) return 0;
      if (bucket.hash == hash) {
        std::optional<std::u32string_view> found = KeyOf{}(slots[static_cast<size_t>(bucket.slot)]);
        if (found && EqualText(*found, key)) return bucket.slot;
      }
    }
  }

  // Adds a slot above all the slots already added.
  template <class Slots>
  void Add(const Slots& slots, int slot) {
    std::optional<std::u32string_view> key = KeyOf{}(slots[static_cast<size_t>(slot)]);
    if (!key) return;
    if ((used_ + 1) * 2 > buckets_.size()) {
      Grow(slots, slot);
      return;
    }
    uint32_t hash = Hash(*key);
    for (size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      Bucket& bucket = buckets_[at];
      if (bucket.slot == 0) {
        bucket = {hash, static_cast<int16_t>(slot)};
        ++used_;
        return;
      }
      if (bucket.hash == hash) {
        std::optional<std::u32string_view> other = KeyOf{}(slots[static_cast<size_t>(bucket.slot)]);
        if (other && EqualText(*other, *key)) return;  // a lower slot keeps the key
      }
    }
  }

  // Made anew from slots 1..count.
  template <class Slots>
  void Rebuild(const Slots& slots, int count) {
    std::fill(buckets_.begin(), buckets_.end(), Bucket{});
    used_ = 0;
    for (int slot = 1; slot <= count; ++slot) Add(slots, slot);
  }

  void Clear() {
    std::fill(buckets_.begin(), buckets_.end(), Bucket{});
    used_ = 0;
  }

 private:
  struct Bucket {
    uint32_t hash = 0;
    int16_t slot = 0;  // 0: empty
  };

  // FNV-1a over the capitals, so that names equal but for case meet.
  static uint32_t Hash(std::u32string_view key) {
    uint32_t hash = 2166136261u;
    for (char32_t c : key) {
      hash ^= static_cast<uint32_t>(ToCapital(c));
      hash *= 16777619u;
    }
    return hash;
  }
  size_t Mask() const { return buckets_.size() - 1; }

  // Twice the buckets (at least 64), then slots 1..slot added again in order.
  template <class Slots>
  void Grow(const Slots& slots, int slot) {
    buckets_.assign(std::max<size_t>(64, buckets_.size() * 2), Bucket{});
    used_ = 0;
    for (int i = 1; i <= slot; ++i) Add(slots, i);
  }

  std::vector<Bucket> buckets_;
  size_t used_ = 0;
};

// Slots 1..2048; slot 0 never holds an entry and reads as empty. The slots
// are kept in room for all 2048 taken at the first entry, so that a
// reference to an entry stays good while others are added, and a store that
// is never filled never touches the memory of its empty slots.
// The key of an entry (see SlotIndex) must not be changed through
// operator[]: Replace does that and keeps the index.
template <class Entry, class KeyOf>
class SlotStore {
 public:
  SlotStore() : slots_(1) {}

  int16_t Count() const { return count_; }
  bool Full() const { return count_ >= kStoreSlots; }
  const Entry& operator[](int slot) const {
    size_t at = Index(slot);
    return at < slots_.size() ? slots_[at] : Empty();
  }
  Entry& operator[](int slot) {
    size_t at = Index(slot);
    if (at >= slots_.size()) Extend(at);
    return slots_[at];
  }

  // The lowest slot whose entry has this key, case-insensitively; 0 when none.
  int Find(std::u32string_view key) const { return index_.Find(slots_, key); }

  // Puts the entry after the last one and returns its slot; 0 when full.
  int Append(Entry entry) {
    if (Full()) return 0;
    size_t at = static_cast<size_t>(++count_);
    if (at >= slots_.size()) Extend(at);
    slots_[at] = std::move(entry);
    index_.Add(slots_, count_);
    return count_;
  }

  // Puts the entry in place of the one in `slot`.
  void Replace(int slot, Entry entry) {
    if (slot < 1 || slot > count_) return;
    Entry& old = slots_[static_cast<size_t>(slot)];
    std::optional<std::u32string_view> oldKey = KeyOf{}(old), newKey = KeyOf{}(entry);
    bool sameKey = oldKey.has_value() == newKey.has_value() && (!oldKey || EqualText(*oldKey, *newKey));
    old = std::move(entry);
    if (!sameKey) index_.Rebuild(slots_, count_);
  }

  // Moves every later entry one slot down and empties the former last slot.
  void RemoveAt(int slot) {
    if (slot < 1 || slot > count_) return;
    for (int i = slot; i < count_; ++i) slots_[static_cast<size_t>(i)] = std::move(slots_[static_cast<size_t>(i) + 1]);
    slots_[static_cast<size_t>(count_)] = Entry{};
    --count_;
    index_.Rebuild(slots_, count_);
  }

  void Clear() {
    for (int i = 1; i <= count_; ++i) slots_[static_cast<size_t>(i)] = Entry{};
    count_ = 0;
    index_.Clear();
  }

 private:
  static size_t Index(int slot) {
    return (slot >= 1 && slot <= kStoreSlots) ? static_cast<size_t>(slot) : 0;
  }
  static const Entry& Empty() {
    static const Entry empty{};
    return empty;
  }
  void Extend(size_t at) {
    if (slots_.capacity() < kStoreSlots + 1) slots_.reserve(kStoreSlots + 1);
    slots_.resize(at + 1);
  }

  std::vector<Entry> slots_;
  int16_t count_ = 0;
  SlotIndex<Entry, KeyOf> index_;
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
    // The slots beyond the lines in use are empty already.
    for (int slot = 1; slot <= count_; ++slot) ring_[Physical(slot)].clear();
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
