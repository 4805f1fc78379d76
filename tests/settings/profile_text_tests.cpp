/*
 * Pins down how settings text is read and edited in memory, without touching the disk. Lookups
 * must tolerate odd spelling, blanks, duplicates and stray lines, and the typed getters add
 * defaults and number rules on top. Edits must leave the surrounding text as it was and add a line
 * where a later lookup finds it. The last test feeds in large and binary texts to hold both to the
 * same rules and to a reasonable running time.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "settings/profile_text.h"

namespace tamblin::settings {
namespace {

TEST(ProfileTextReading, NamesBlanksCommentsLineEndsAndDuplicates) {
  const ProfileText profile(
      std::string("key=outside\r\n"
                  "; [Animation] a comment, not a section\n"
                  "  [ animation ]  \r\n"
                  "\t TIME\t =  250  \r\n"
                  ";time=1\n"
                  "time=999\n"
                  "no equals sign here\n"
                  "=nameless\n"
                  "empty =\n"
                  "[Other]\n"
                  "Time=3\n"
                  "[ANIMATION]\n"
                  "time=777\n"
                  "later=found"));
  // Section and key match without regard to case or surrounding blanks, and the first match wins
  // over 999 and 777. Blanks before the value are dropped, those after it stay.
  EXPECT_EQ(profile.Find("Animation", "time"), "250  ");
  EXPECT_EQ(profile.Find("Other", "time"), "3");
  EXPECT_EQ(profile.Find("animation", "empty"), "");
  // A section that appears again is still searched, and a last line without a line end counts.
  EXPECT_EQ(profile.Find("Animation", "later"), "found");
  // Keys before the first section header belong to no section.
  EXPECT_FALSE(profile.Find("Animation", "key"));
  EXPECT_FALSE(profile.Find("Animation", "no equals sign here"));
  EXPECT_FALSE(profile.Find("Missing", "time"));
  EXPECT_EQ(GetProfileString(profile, "Animation", "nothing", "Gehen.pcx"), "Gehen.pcx");
  // A key that is present but empty gives the empty text; the default is for an absent key.
  EXPECT_EQ(GetProfileString(profile, "Animation", "empty", "Gehen.pcx"), "");
}

TEST(ProfileTextReading, IntegersTakeSignAndLeadingDigitsAndSaturate) {
  struct Case {
    const char* value;  // null: key absent
    std::int32_t expected;
  };
  // Unlike the string getter, an empty or blank value gives the default here. Text without leading
  // digits gives 0, so "0x10" stops at the x and "--5" at the second sign.
  const Case cases[] = {
      {nullptr, 42},
      {"", 42},
      {"   ", 42},
      {"0", 0},
      {"300", 300},
      {"-50", -50},
      {"+7", 7},
      {"0012", 12},
      {"12abc", 12},
      {"12 34", 12},
      {"abc", 0},
      {"-", 0},
      {"--5", 0},
      {"0x10", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999999999999", INT32_MAX},
      {"-99999999999999999999999999999999", INT32_MIN},
  };
  for (const Case& c : cases) {
    const std::string text =
        c.value ? std::string("[S]\nn=") + c.value + "\n" : std::string("[S]\nother=1\n");
    // The default of 42 is not a result of any other case, so it shows when the fallback was
    // taken.
    EXPECT_EQ(GetProfileInt(ProfileText(text), "S", "n", 42), c.expected)
        << "value " << (c.value ? c.value : "(absent)");
  }
}

TEST(ProfileTextWriting, EditsTouchOnlyTheValueOrAddLinesWhereTheyBelong) {
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  // An edit changes the first duplicate, the one a lookup returns. A new key goes right after the
  // last key of its section, ahead of blank lines and comments that lead into the next one. A last
  // line without an end is closed before anything is added, and a value is cut at a line break,
  // since the rest would become a line of its own.
  const Case cases[] = {
      {"new text", "", "A", "k", "1", "[A]\nk=1\n"},
      {"value replaced, spelling and blanks kept", "[a]\n  K = old  \r\nz=2\n", "A", "k", "new",
       "[a]\n  K = new\r\nz=2\n"},
      {"first duplicate replaced", "[A]\nk=1\nk=2\n", "A", "k", "9", "[A]\nk=9\nk=2\n"},
      {"missing key after last key, before blank and comment",
       "[A]\nx=1\ny=2\n\n; about B\n[B]\nq=1\n", "A", "k", "3",
       "[A]\nx=1\ny=2\nk=3\n\n; about B\n[B]\nq=1\n"},
      {"missing key in empty section", "[A]\n[B]\n", "A", "k", "3", "[A]\nk=3\n[B]\n"},
      {"missing key into first of repeated sections", "[A]\nx=1\n[B]\n[A]\ny=2\n", "A", "k", "3",
       "[A]\nx=1\nk=3\n[B]\n[A]\ny=2\n"},
      {"missing section at end", "; notes\n[B]\nq=1\n", "A", "k", "3",
       "; notes\n[B]\nq=1\n[A]\nk=3\n"},
      {"no final line end", "[A]\nx=1", "A", "k", "3", "[A]\nx=1\nk=3\n"},
      {"no final line end, new section", "[B]\nq=1", "A", "k", "3", "[B]\nq=1\n[A]\nk=3\n"},
      {"CR LF text gets CR LF lines", "[B]\r\nq=1\r\n", "A", "k", "3",
       "[B]\r\nq=1\r\n[A]\r\nk=3\r\n"},
      {"value cut at a line break", "", "A", "k", "a\nb", "[A]\nk=a\n"},
      {"empty value kept as a key", "[A]\nk=x\n", "A", "k", "", "[A]\nk=\n"},
  };
  for (const Case& c : cases) {
    ProfileText profile(c.before);
    profile.Set(c.section, c.key, c.value);
    EXPECT_EQ(profile.text(), c.after) << c.name;
  }
}

// A quadratic scan over these texts would run for minutes and hit the test time-out.
TEST(ProfileTextHostile, AnyBytesReadAndKeepTheirPlace) {
  const std::string megabyte_line(1 << 20, 'x');
  // 200000 short lines, by turns without an equals sign and with an unclosed bracket, so no line
  // is a key or a section.
  const std::string many_lines = [] {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += i % 2 ? "[unclosed\n" : "no equals\n";
    return text;
  }();
  std::string binary;
  // A fixed formula and not random data, so a failure can be repeated.
  for (unsigned i = 0; i < (1u << 20); ++i)
    binary += static_cast<char>((i * 7919u + i / 251u) & 0xFFu);

  for (const std::string* hostile :
       std::initializer_list<const std::string*>{&megabyte_line, &many_lines, &binary}) {
    ProfileText profile(*hostile);
    EXPECT_FALSE(profile.Find("Animation", "time"));
    profile.Set("Animation", "time", "5");
    // The section is missing from these texts, so the edit has to append it and leave the original
    // as an exact prefix.
    EXPECT_EQ(profile.text().substr(0, hostile->size()), *hostile);
    EXPECT_EQ(profile.Find("Animation", "time"), "5");
  }

  using namespace std::string_literals;
  // The s suffix keeps the text's full length; a plain literal would end at the first NUL. For the
  // same reason the expected value is given with its length of 5.
  const ProfileText with_nul("[A]\nk=ab\0cd\n[B]\n\0junk=1\nq=1\n"s);
  EXPECT_EQ(with_nul.Find("A", "k"), std::string_view("ab\0cd", 5));
  EXPECT_EQ(with_nul.Find("B", "q"), "1");
}

}  // namespace
}  // namespace tamblin::settings
