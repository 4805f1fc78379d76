/*
 * Picks a PNG filter for one row by trial and writes the type byte followed by the filtered bytes.
 * FilterRow makes one summing pass per filter type, storing nothing but the running sum, then a
 * last pass that writes the winner's bytes. Both kinds of pass go through ForEachFiltered, so the
 * bytes measured are the bytes written. Neighbours are read from the unfiltered row and the row
 * above, never from the output.
 */
#include "png/png_row_filter.h"

#include <cstdlib>
#include <cstring>

namespace tamblin::png {
namespace {

// The filter types of the PNG standard.
enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// Ties go to a, then b, then c; a decoder breaks them the same way, so reordering the tests would
// corrupt pictures. For a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is
// picked.
inline std::uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

// The filtered byte of x given its left neighbour a, the byte above b and the one above-left c.
template <Filter kFilter>
inline std::uint8_t Filtered(int x, int a, int b, int c) {
  // Differences are taken in int and cut to a byte, so they wrap: 3 - 5 becomes 254, and adding 5
  // modulo 256 gives 3 back. The Average sum can reach 510 and would lose its top bit in a byte.
  switch (kFilter) {
    case kNone:
      return static_cast<std::uint8_t>(x);
    case kSub:
      return static_cast<std::uint8_t>(x - a);
    case kUp:
      return static_cast<std::uint8_t>(x - b);
    case kAverage:
      return static_cast<std::uint8_t>(x - ((a + b) >> 1));
    case kPaeth:
      return static_cast<std::uint8_t>(x - PaethPredictor(a, b, c));
  }
  return 0;
}

// A byte of 254 counts as -2 and costs 2; 128 is the dearest at 128, which is why the negation is
// done in int.
inline unsigned Cost(std::uint8_t filtered) {
  const int value = static_cast<std::int8_t>(filtered);
  return static_cast<unsigned>(value < 0 ? -value : value);
}

// Calls visit(i, filtered byte) for every byte of the row; the first pixel has no left
// neighbours, so it gets a loop of its own and the main loop no test.
template <Filter kFilter, typename Visit>
inline void ForEachFiltered(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n,
                            std::size_t bpp, Visit visit) {
  // A row shorter than one pixel ends in the first loop, so i - bpp cannot go below zero.
  const std::size_t first = bpp < n ? bpp : n;
  for (std::size_t i = 0; i < first; ++i) visit(i, Filtered<kFilter>(row[i], 0, prior[i], 0));
  for (std::size_t i = first; i < n; ++i) {
    visit(i, Filtered<kFilter>(row[i], row[i - bpp], prior[i], prior[i - bpp]));
  }
}

template <Filter kFilter>
std::uint64_t SumOfCosts(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n,
                         std::size_t bpp) {
  std::uint64_t sum = 0;
  ForEachFiltered<kFilter>(row, prior, n, bpp,
                           [&](std::size_t, std::uint8_t value) { sum += Cost(value); });
  return sum;
}

template <Filter kFilter>
void Apply(const std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::size_t bpp,
           std::uint8_t* out) {
  ForEachFiltered<kFilter>(row, prior, n, bpp,
                           [&](std::size_t i, std::uint8_t value) { out[i] = value; });
}

}  // namespace

void FilterRow(const std::uint8_t* row, const std::uint8_t* prior, std::size_t row_bytes,
               std::size_t bpp, std::uint8_t* out) {
  Filter best = kNone;
  std::uint64_t best_sum = SumOfCosts<kNone>(row, prior, row_bytes, bpp);
  const auto consider = [&](Filter filter, std::uint64_t sum) {
    // Strictly smaller, so a tie keeps the filter tried earlier: an all-zero row under a zero
    // prior sums to 0 for every type and stays None.
    if (sum < best_sum) {
      best = filter;
      best_sum = sum;
    }
  };
  consider(kSub, SumOfCosts<kSub>(row, prior, row_bytes, bpp));
  consider(kUp, SumOfCosts<kUp>(row, prior, row_bytes, bpp));
  consider(kAverage, SumOfCosts<kAverage>(row, prior, row_bytes, bpp));
  consider(kPaeth, SumOfCosts<kPaeth>(row, prior, row_bytes, bpp));
  out[0] = best;
  switch (best) {
    case kNone:
      std::memcpy(out + 1, row, row_bytes);
      break;
    case kSub:
      Apply<kSub>(row, prior, row_bytes, bpp, out + 1);
      break;
    case kUp:
      Apply<kUp>(row, prior, row_bytes, bpp, out + 1);
      break;
    case kAverage:
      Apply<kAverage>(row, prior, row_bytes, bpp, out + 1);
      break;
    case kPaeth:
      Apply<kPaeth>(row, prior, row_bytes, bpp, out + 1);
      break;
  }
}

}  // namespace tamblin::png
