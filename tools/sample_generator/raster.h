#pragma once

#include <cstdint>
#include <functional>

namespace tamblin::samples {

// Integer drawing helpers, so the samples come out byte for byte the same on every machine.

// Sine and cosine of an angle in whole degrees, scaled by 1024 (a rational approximation that
// is within 0.2 % of the true value).
std::int32_t SinDeg(std::int32_t degrees);
std::int32_t CosDeg(std::int32_t degrees);

// Called for every pixel a shape covers; the callee clips.
using Plot = std::function<void(std::int32_t x, std::int32_t y)>;

void FillDisc(std::int32_t cx, std::int32_t cy, std::int32_t radius, const Plot& plot);
// A line of discs of the given radius from one end to the other.
void ThickLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
               std::int32_t radius, const Plot& plot);

}  // namespace tamblin::samples
