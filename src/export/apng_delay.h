#pragma once

#include <cstdint>
#include <vector>

namespace tamblin::export_ {

// A frame's delay as fcTL stores it: num/den seconds, each a 16-bit number.
struct ApngDelay {
  std::uint16_t num;
  std::uint16_t den;
};

// The delays that show a picture for exactly `ms` milliseconds: one, ms/1000 (a wait of 0
// stays 0), whenever a 16-bit numerator can hold it, reduced if need be (70000 ms is 70/1);
// otherwise whole seconds in pieces of at most 65535/1 and the rest in thousandths
// (65537 ms is 65/1 and then 537/1000). The picture is then repeated, unchanged, for each
// piece after the first.
std::vector<ApngDelay> ApngDelays(std::uint64_t ms);

}  // namespace tamblin::export_
