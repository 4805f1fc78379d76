#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace tamblin::test {

// Calls check(prefix, length) for every proper prefix of `file`, the empty one first: a file
// cut short at each length, as a save in progress or a broken copy leaves it. Each prefix is a
// heap block of exactly its length, so a read past its end is caught by AddressSanitizer; the
// block is the caller's to change (a header made to match the cut). A failure names the length.
template <typename Check>
void ForEveryPrefix(std::span<const std::uint8_t> file, Check check) {
  for (std::size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    const std::unique_ptr<std::uint8_t[]> prefix(new std::uint8_t[length]);
    if (length > 0) std::memcpy(prefix.get(), file.data(), length);
    check(prefix.get(), length);
  }
}

}  // namespace tamblin::test
