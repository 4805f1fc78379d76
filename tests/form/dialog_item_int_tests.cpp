/*
 * Checks how whole numbers are read from text and written back, for signed and unsigned fields.
 * One table drives ReadDialogInt alone; the second test sends values through DialogIntText and
 * back, so both must agree on how a negative value looks without a sign.
 */
#include "form/dialog_item_int.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tamblin::form {
namespace {

struct IntCase {
  const char* text;
  bool is_signed;
  std::int32_t expected;  // the field's value; 0 for text that cannot be read
  bool readable;
};

TEST(ReadDialogIntTest, ReadsWholeNumbersAndRefusesEverythingElse) {
  const IntCase cases[] = {
      {"42", false, 42, true},
      {"   42", false, 42, true},
      {"42  ", false, 42, true},
      {"-35", true, -35, true},
      {" -0", true, 0, true},
      {"-35", false, 0, false},  // no sign in an unsigned field
      {"+5", true, 0, false},
      {"abc", false, 0, false},
      {"12abc", false, 0, false},
      {"1 2", false, 0, false},
      {"", false, 0, false},
      {"   ", true, 0, false},
      {"-", true, 0, false},
      {"2147483647", true, INT32_MAX, true},
      {"-2147483648", true, INT32_MIN, true},
      {"2147483648", true, 0, false},
      {"-2147483649", true, 0, false},
      {"4294967295", false, -1, true},  // wraps into the signed field
      {"4294967296", false, 0, false},
      {"00000000000000000000007", false, 7, true},
      {"99999999999999999999999", false, 0, false},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + (c.is_signed ? "\" signed" : "\" unsigned"));
    const auto read = ReadDialogInt(c.text, c.is_signed);
    EXPECT_EQ(read.has_value(), c.readable);
    // Text that is refused falls back to 0, which " -0" also gives, so readability is checked
    // apart from the value.
    EXPECT_EQ(static_cast<std::int32_t>(read.value_or(0)), c.expected);
  }
}

TEST(DialogIntTextTest, UnsignedTextOfNegativeValueReadsBackToTheSameValue) {
  for (const std::int32_t value : {0, 1, -1, 300, -50, INT32_MIN, INT32_MAX}) {
    for (const bool is_signed : {true, false}) {
      const std::string text = DialogIntText(value, is_signed);
      // The fallback 12345 is none of the values tried, so a refused text cannot pass as a match.
      EXPECT_EQ(static_cast<std::int32_t>(ReadDialogInt(text, is_signed).value_or(12345)), value)
          << text;
    }
  }
  // -1 as 32 unsigned bits is 4294967296 - 1.
  EXPECT_EQ(DialogIntText(-1, false), "4294967295");
  EXPECT_EQ(DialogIntText(-50, true), "-50");
}

}  // namespace
}  // namespace tamblin::form
