#pragma once

#include <cstdint>
#include <vector>

#include "workload.h"

namespace tamblin::bench {

// Registers the true-colour cases of our own code.
void RegisterTrueColourCases();
// Registers the same blend through pixman (Pixman/over/<position>), when built with it.
void RegisterPixmanCases();

// The whole 32-bit draw buffer after one BlitObject of the true-colour sprite, for the
// comparison libraries' cross-checks.
std::vector<std::uint32_t> OurTrueColourBlit(SpriteForm form, const Position& at);

}  // namespace tamblin::bench
