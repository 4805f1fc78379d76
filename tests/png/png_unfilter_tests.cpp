// Every instruction set's unfilterers against the portable byte loops, forced one set after the
// other on this machine: every filter type, every pixel size a PNG has, random rows, widths on
// both sides of each vector width, first rows, rows apart, in place and moved down in place,
// with guard bytes around what may be written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "png/png_unfilter.h"
#include "png/png_unfilter_isa.h"

namespace tamblin::png {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 40;

std::vector<std::size_t> Widths() {
  std::vector<std::size_t> widths;
  for (std::size_t w = 1; w <= 70; ++w) widths.push_back(w);
  for (std::size_t w : {127, 128, 129, 255, 256, 640, 1001}) widths.push_back(w);
  return widths;
}

Bytes Random(std::mt19937& random, std::size_t n) {
  Bytes bytes(n);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

std::vector<UnfilterIsa> FastIsas() {
  std::vector<UnfilterIsa> isas;
  for (UnfilterIsa isa : kUnfilterIsas) {
    if (isa != UnfilterIsa::kScalar && UnfilterIsaSupported(isa)) isas.push_back(isa);
  }
  return isas;
}

// Where a routine writes its row: into a buffer of its own, over the filtered row itself, or
// below the filtered row by `shift` bytes (the reader's in-place layout).
enum class Layout { kApart, kInPlace, kMovedDown };

struct RowCase {
  std::uint8_t filter;
  std::size_t bpp;
  std::size_t width;
  bool with_prior;
  Layout layout;
  std::size_t shift;
};

std::string Describe(UnfilterIsa isa, const RowCase& c) {
  return std::string(UnfilterIsaName(isa)) + " filter " + std::to_string(c.filter) + " bpp " +
         std::to_string(c.bpp) + " width " + std::to_string(c.width) +
         (c.with_prior ? " prior" : " first row") + " layout " +
         std::to_string(static_cast<int>(c.layout)) + " shift " + std::to_string(c.shift);
}

// Runs UnfilterRow with the set in use; returns the whole buffer, guards included, and where in
// it the row went.
struct RowRun {
  Bytes buffer;
  std::size_t row_at;
};

RowRun RunRow(const RowCase& c, const Bytes& src, const Bytes& prior) {
  const std::size_t n = c.width * c.bpp;
  RowRun run;
  run.buffer.assign(kGuardBytes + n + c.shift + n + kGuardBytes, kGuard);
  std::uint8_t* base = run.buffer.data() + kGuardBytes;
  const std::uint8_t* above = c.with_prior ? prior.data() : nullptr;
  bool ok = false;
  switch (c.layout) {
    case Layout::kApart: {
      Bytes from = src;
      run.row_at = kGuardBytes;
      ok = UnfilterRow(c.filter, from.data(), base, above, n, c.bpp);
      EXPECT_EQ(from, src) << "the source row was changed";
      break;
    }
    case Layout::kInPlace:
      std::memcpy(base, src.data(), n);
      run.row_at = kGuardBytes;
      ok = UnfilterRow(c.filter, base, base, above, n, c.bpp);
      break;
    case Layout::kMovedDown:
      std::memcpy(base + c.shift, src.data(), n);
      run.row_at = kGuardBytes;
      ok = UnfilterRow(c.filter, base + c.shift, base, above, n, c.bpp);
      break;
  }
  EXPECT_TRUE(ok);
  return run;
}

TEST(PngUnfilterIsaTest, EverySetMatchesTheReferenceOnEveryRowForm) {
  const std::vector<UnfilterIsa> isas = FastIsas();
  ScopedUnfilterIsa restore;
  std::mt19937 random(24);
  int cases = 0;
  for (const std::size_t bpp : {1, 2, 3, 4, 6, 8}) {
    for (const std::size_t width : Widths()) {
      const std::size_t n = width * bpp;
      const Bytes src = Random(random, n);
      const Bytes prior = Random(random, n);
      for (std::uint8_t filter = 0; filter <= 4; ++filter) {
        for (const bool with_prior : {false, true}) {
          for (const Layout layout : {Layout::kApart, Layout::kInPlace, Layout::kMovedDown}) {
            for (const std::size_t shift : {std::size_t{1}, std::size_t{7}, n}) {
              if (layout != Layout::kMovedDown && shift != 1) continue;
              const RowCase c{filter, bpp, width, with_prior, layout, shift};
              ASSERT_TRUE(UseUnfilterIsa(UnfilterIsa::kScalar));
              const RowRun expected = RunRow(c, src, prior);
              for (const UnfilterIsa isa : isas) {
                SCOPED_TRACE(Describe(isa, c));
                ASSERT_TRUE(UseUnfilterIsa(isa));
                const RowRun got = RunRow(c, src, prior);
                // The row and everything around it: nothing written outside the row but what
                // the reference writes (in place, the source bytes it leaves).
                ASSERT_EQ(got.buffer, expected.buffer);
                ++cases;
              }
            }
          }
        }
      }
    }
  }
  // Forced sets really ran (SSE2 at least on every x86-64 machine).
#if defined(__x86_64__)
  EXPECT_GT(cases, 0);
#endif
}

// RGB rows spread to RGBA; the RGBA row above carries alpha values the routine must not read.
struct RgbRun {
  Bytes buffer;
};

RgbRun RunRgb(std::uint8_t filter, std::size_t width, bool with_prior, bool in_place,
              const Bytes& src, const Bytes& prior) {
  const std::size_t in = width * 3;
  const std::size_t out = width * 4;
  RgbRun run;
  const std::uint8_t* above = with_prior ? prior.data() : nullptr;
  if (in_place) {
    // The tightest layout allowed: the source starts `width` bytes above the target.
    run.buffer.assign(kGuardBytes + width + in + kGuardBytes, kGuard);
    std::uint8_t* target = run.buffer.data() + kGuardBytes;
    std::memcpy(target + width, src.data(), in);
    EXPECT_TRUE(UnfilterRgbRowToRgba(filter, target + width, target, above, width));
  } else {
    run.buffer.assign(kGuardBytes + out + kGuardBytes, kGuard);
    Bytes from = src;
    EXPECT_TRUE(
        UnfilterRgbRowToRgba(filter, from.data(), run.buffer.data() + kGuardBytes, above, width));
    EXPECT_EQ(from, src) << "the source row was changed";
  }
  return run;
}

TEST(PngUnfilterIsaTest, EverySetSpreadsRgbRowsAsTheReferenceDoes) {
  const std::vector<UnfilterIsa> isas = FastIsas();
  ScopedUnfilterIsa restore;
  std::mt19937 random(3);
  for (const std::size_t width : Widths()) {
    const Bytes src = Random(random, width * 3);
    const Bytes prior = Random(random, width * 4);
    for (std::uint8_t filter = 0; filter <= 4; ++filter) {
      for (const bool with_prior : {false, true}) {
        for (const bool in_place : {false, true}) {
          ASSERT_TRUE(UseUnfilterIsa(UnfilterIsa::kScalar));
          const RgbRun expected = RunRgb(filter, width, with_prior, in_place, src, prior);
          for (const UnfilterIsa isa : isas) {
            SCOPED_TRACE(std::string(UnfilterIsaName(isa)) + " filter " + std::to_string(filter) +
                         " width " + std::to_string(width) + (with_prior ? " prior" : "") +
                         (in_place ? " in place" : ""));
            ASSERT_TRUE(UseUnfilterIsa(isa));
            ASSERT_EQ(RunRgb(filter, width, with_prior, in_place, src, prior).buffer,
                      expected.buffer);
          }
        }
      }
    }
  }
}

// Paeth's pick for every (a, b, c) in every channel: pixel 2k + 1 of a row meets the triple
// (a, b, c) = (pixel 2k as reconstructed, the pixels above it and to its upper left); the
// filtered byte of pixel 2k is chosen so that it reconstructs to a.
TEST(PngUnfilterIsaTest, PaethPicksAsTheReferenceForEveryTriple) {
  const std::vector<UnfilterIsa> isas = FastIsas();
  ScopedUnfilterIsa restore;
  constexpr std::size_t kPairs = 2048;
  constexpr std::size_t kWidth = 2 * kPairs;
  std::mt19937 random(5);
  std::uint32_t triple = 0;  // a | b << 8 | c << 16, in step across the four channels
  const std::uint32_t kTriples = 1u << 24;
  while (triple < kTriples) {
    Bytes prior(kWidth * 4), src = Random(random, kWidth * 4);
    std::vector<std::uint8_t> wanted_a(kWidth * 4, 0);
    for (std::size_t k = 0; k < kPairs; ++k) {
      for (std::size_t channel = 0; channel < 4; ++channel, ++triple) {
        const std::uint32_t t = triple % kTriples;
        wanted_a[8 * k + channel] = static_cast<std::uint8_t>(t);
        prior[8 * k + 4 + channel] = static_cast<std::uint8_t>(t >> 8);  // b
        prior[8 * k + channel] = static_cast<std::uint8_t>(t >> 16);     // c
      }
    }
    // The even pixels' filtered bytes follow from the definition, pixel by pixel.
    Bytes row(kWidth * 4);
    for (std::size_t p = 0; p < kWidth; ++p) {
      for (std::size_t channel = 0; channel < 4; ++channel) {
        const std::size_t i = 4 * p + channel;
        const int a = p > 0 ? row[i - 4] : 0;
        const int b = prior[i];
        const int c = p > 0 ? prior[i - 4] : 0;
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        if (p % 2 == 0) src[i] = static_cast<std::uint8_t>(wanted_a[i] - predicted);
        row[i] = static_cast<std::uint8_t>(src[i] + predicted);
      }
    }
    Bytes expected(kWidth * 4);
    ASSERT_TRUE(UseUnfilterIsa(UnfilterIsa::kScalar));
    ASSERT_TRUE(UnfilterRow(4, src.data(), expected.data(), prior.data(), kWidth * 4, 4));
    ASSERT_EQ(expected, row) << "the reference differs from the definition";
    for (const UnfilterIsa isa : isas) {
      SCOPED_TRACE(UnfilterIsaName(isa));
      ASSERT_TRUE(UseUnfilterIsa(isa));
      Bytes got(kWidth * 4);
      ASSERT_TRUE(UnfilterRow(4, src.data(), got.data(), prior.data(), kWidth * 4, 4));
      ASSERT_EQ(got, expected) << "first triple of the row " << (triple - kWidth * 2);
    }
  }
}

TEST(PngUnfilterIsaTest, OnlySupportedSetsCanBeChosen) {
  ScopedUnfilterIsa restore;
  EXPECT_TRUE(UnfilterIsaSupported(UnfilterIsa::kScalar));
  for (UnfilterIsa isa : kUnfilterIsas) {
    EXPECT_EQ(UseUnfilterIsa(isa), UnfilterIsaSupported(isa)) << UnfilterIsaName(isa);
    if (UnfilterIsaSupported(isa)) {
      EXPECT_EQ(CurrentUnfilterIsa(), isa);
    }
  }
#if defined(__x86_64__)
  EXPECT_TRUE(UnfilterIsaSupported(UnfilterIsa::kSse2));
#endif
  Bytes row(4);
  EXPECT_FALSE(UnfilterRow(5, row.data(), row.data(), nullptr, 4, 1));
  EXPECT_FALSE(UnfilterRgbRowToRgba(5, row.data(), row.data(), nullptr, 1));
}

}  // namespace
}  // namespace tamblin::png
