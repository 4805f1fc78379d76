/*
 * Keeps the pixel buffers made while a sheet is cut in a growing per-thread list, together with
 * one scratch buffer for packing. Buffers enter the list as they are allocated, and FreeCutFrames
 * later frees those not marked as attached. All calls for one cut must run on the same thread,
 * since another thread sees its own table.
 */
#include "sheet/cut_table.h"

#include <cstddef>
#include <cstring>

#include "common/memory.h"

namespace tamblin::sheet {

namespace {

constexpr std::int32_t kFirstCapacity = 100;

// One table per thread: a reload cuts its sheet on a thread of its own, apart from any cut of
// the UI thread.
thread_local std::uint8_t* first_slots[kFirstCapacity];
thread_local std::uint8_t** slots = first_slots;
thread_local std::int32_t capacity = kFirstCapacity;
thread_local std::int32_t count = 0;
// The first `attached` slots belong to someone else, and FreeCutFrames skips them.
thread_local std::int32_t attached = 0;
thread_local std::uint8_t* pack_scratch = nullptr;

bool Append(std::uint8_t* buffer) {
  if (count == capacity) {
    const std::int32_t grown = capacity * 2;
    auto* more = static_cast<std::uint8_t**>(
        common::lmalloc(static_cast<std::size_t>(grown) * sizeof(std::uint8_t*)));
    // The old array, capacity and count are still intact here, so the listed frames can still be
    // freed.
    if (more == nullptr) return false;
    std::memcpy(more, slots, static_cast<std::size_t>(count) * sizeof(std::uint8_t*));
    if (slots != first_slots) common::lfree(slots);
    slots = more;
    capacity = grown;
  }
  slots[count++] = buffer;
  return true;
}

// Frees only a grown pointer array, not the buffers it lists; first_slots was never allocated and
// must not reach lfree.
void ReleaseSlots() {
  if (slots != first_slots) common::lfree(slots);
  slots = first_slots;
  capacity = kFirstCapacity;
  count = 0;
  attached = 0;
}

// A buffer that can't be listed is freed at once, so a non-null result is always in the table.
std::uint8_t* AppendOrFree(std::uint8_t* buffer) {
  if (buffer == nullptr) return nullptr;
  if (!Append(buffer)) {
    common::lfree(buffer);
    return nullptr;
  }
  return buffer;
}

}  // namespace

// Forgets the frames and the scratch buffer without freeing them, unlike FreeCutFrames.
void ResetCutTable() {
  ReleaseSlots();
  pack_scratch = nullptr;
}

std::uint8_t* AllocFrameBuffer(std::int32_t w, std::int32_t h) {
  // Both sides count 2 less, so 10 by 6 takes 8 * 4 = 32 bytes; neither may be below 2.
  const std::size_t bytes = static_cast<std::size_t>(w - 2) * static_cast<std::size_t>(h - 2);
  return AppendOrFree(static_cast<std::uint8_t*>(common::lmalloc(bytes)));
}

bool AllocPackScratch(std::size_t bytes) {
  common::lfree(pack_scratch);
  pack_scratch = static_cast<std::uint8_t*>(common::lmalloc(bytes));
  return pack_scratch != nullptr;
}

std::uint8_t* PackScratch() { return pack_scratch; }

// Copies the first `length` scratch bytes into a buffer of exactly that size, leaving the scratch
// free for the next frame. The scratch must hold at least that many.
std::uint8_t* StorePackedFrame(std::int32_t length) {
  const std::size_t bytes = static_cast<std::size_t>(length);
  auto* buffer = static_cast<std::uint8_t*>(common::lmalloc(bytes));
  if (buffer != nullptr && bytes > 0) std::memcpy(buffer, pack_scratch, bytes);
  return AppendOrFree(buffer);
}

std::int32_t CutFrameCount() { return count; }

std::uint8_t* CutFrameAt(std::int32_t index) {
  return index >= 0 && index < count ? slots[index] : nullptr;
}

// Capped at the count: marking 5 of 3 frames attaches 3.
void MarkCutFramesAttached(std::int32_t n) { attached = n < count ? n : count; }

void FreeCutFrames() {
  for (std::int32_t i = attached; i < count; ++i) common::lfree(slots[i]);
  common::lfree(pack_scratch);
  pack_scratch = nullptr;
  ReleaseSlots();
}

}  // namespace tamblin::sheet
