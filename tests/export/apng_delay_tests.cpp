/*
 * Checks how ApngDelays splits a wait in milliseconds into fractions of a second whose parts fit
 * 16 bits, without losing a millisecond.
 */
#include <gtest/gtest.h>

#include <vector>

#include "export/apng_delay.h"

namespace tamblin::export_ {
namespace {

struct DelayCase {
  std::uint64_t ms;
  std::vector<std::pair<int, int>> pieces;
};

TEST(ApngDelaysTest, EveryWaitIsKeptToTheMillisecond) {
  // 65536/1000 is too large for 16 bits but reduces to 8192/125. 65537/1000 does not reduce, so it
  // becomes 65 whole seconds and 537/1000.
  const DelayCase cases[] = {
      {0, {{0, 1000}}},
      {1, {{1, 1000}}},
      {33, {{33, 1000}}},
      {65535, {{65535, 1000}}},
      {65536, {{8192, 125}}},  // reduced by 8
      {70000, {{70, 1}}},
      {65537, {{65, 1}, {537, 1000}}},
      {65535000, {{65535, 1}}},
      {65535001, {{65535, 1}, {1, 1000}}},
      {131070000, {{65535, 1}, {65535, 1}}},
  };
  for (const DelayCase& c : cases) {
    std::vector<std::pair<int, int>> pieces;
    for (const ApngDelay& delay : ApngDelays(c.ms)) pieces.emplace_back(delay.num, delay.den);
    EXPECT_EQ(pieces, c.pieces) << c.ms << " ms";
  }
}

TEST(ApngDelaysTest, PiecesAddUpForTheLongestWaits) {
  for (const std::uint64_t ms : {std::uint64_t{4294967295u}, std::uint64_t{1} << 40}) {
    std::uint64_t thousandths = 0;
    for (const ApngDelay& delay : ApngDelays(ms)) {
      // The denominator must divide 1000 for the whole-number sum to be exact: 8192/125 counts as
      // 8192 * 8 = 65536.
      ASSERT_EQ(1000 % delay.den, 0);
      thousandths += std::uint64_t{delay.num} * (1000 / delay.den);
    }
    EXPECT_EQ(thousandths, ms);
  }
}

}  // namespace
}  // namespace tamblin::export_
