// The filter chosen for a row, and that every filter's bytes undo to the row (libpng undoes
// them in the encoder tests; here the choice itself).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "png/png_row_filter.h"

namespace tamblin::png {
namespace {

struct FilterCase {
  const char* what;
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> prior;
  std::size_t bpp;
  std::uint8_t filter;
};

TEST(PngRowFilterTest, TheFilterWithTheSmallestDifferencesWins) {
  const std::vector<std::uint8_t> ramp = {10, 20, 30, 40, 50, 60, 70, 80};
  const std::vector<std::uint8_t> zeros(8, 0);
  const FilterCase cases[] = {
      {"a row of zeros stays unfiltered", zeros, zeros, 1, 0},
      {"a ramp is a constant step from its left", ramp, zeros, 1, 1},
      {"a row like the one above",
       {200, 7, 99, 13, 250, 1, 77, 140},
       {200, 7, 99, 13, 250, 1, 77, 140},
       1,
       2},
      {"steps measured a pixel of three bytes back",
       {9, 100, 200, 19, 110, 210, 29, 120},
       zeros,
       3,
       1},
      {"each byte halfway between its left and the one above",
       {100, 150, 175, 187, 193, 196, 198},
       {200, 200, 200, 200, 200, 200, 200},
       1,
       3},
  };
  for (const FilterCase& c : cases) {
    std::vector<std::uint8_t> out(c.row.size() + 1);
    FilterRow(c.row.data(), c.prior.data(), c.row.size(), c.bpp, out.data());
    EXPECT_EQ(out[0], c.filter) << c.what;
  }
}

TEST(PngRowFilterTest, PaethWinsWhereLeftAndAboveEachMisleadHalfTheRow) {
  // The left half repeats the row above, the right half repeats its own left neighbour.
  const std::vector<std::uint8_t> prior = {200, 200, 200, 200, 0, 40, 80, 120};
  const std::vector<std::uint8_t> row = {200, 200, 200, 200, 60, 60, 60, 60};
  std::vector<std::uint8_t> out(row.size() + 1);
  FilterRow(row.data(), prior.data(), row.size(), 1, out.data());
  ASSERT_EQ(out[0], 4);
  // The filtered bytes are the differences to Paeth's predictions: they undo to the row.
  std::vector<std::uint8_t> undone(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int a = i > 0 ? undone[i - 1] : 0, b = prior[i], c = i > 0 ? prior[i - 1] : 0;
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    undone[i] = static_cast<std::uint8_t>(out[1 + i] + predicted);
  }
  EXPECT_EQ(undone, row);
}

}  // namespace
}  // namespace tamblin::png
