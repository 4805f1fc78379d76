#pragma once

#include <cstddef>
#include <cstdint>

namespace tamblin::sheet {

// The frame cutter's module state: the buffers of the frames cut so far, in cutting order, and
// the scratch buffer frames are packed into. One instance per thread, not re-entrant. The table
// starts with room for 100 frames and grows on the heap beyond that, so a sheet may hold any
// number of frames that fits in memory.
//
// Allocation failures have shown their box when these return null or false; the cutter adds
// its own.

// Empties the table (without freeing anything) and forgets the scratch buffer; for the start
// of a cut, when nothing can be left from the last one.
void ResetCutTable();

// (W - 2) x (H - 2) bytes for a plain frame, appended to the table.
std::uint8_t* AllocFrameBuffer(std::int32_t w, std::int32_t h);

// The scratch buffer of `bytes` bytes that PackFrame writes into.
bool AllocPackScratch(std::size_t bytes);
std::uint8_t* PackScratch();

// A buffer of exactly `length` bytes holding the first `length` bytes of the scratch buffer,
// appended to the table.
std::uint8_t* StorePackedFrame(std::int32_t length);

std::int32_t CutFrameCount();
std::uint8_t* CutFrameAt(std::int32_t index);

// The first `count` buffers now belong to frame nodes; FreeCutFrames leaves them alone.
void MarkCutFramesAttached(std::int32_t count);

// Frees every buffer of the table that no frame node owns yet and the scratch buffer, and
// empties the table.
void FreeCutFrames();

}  // namespace tamblin::sheet
