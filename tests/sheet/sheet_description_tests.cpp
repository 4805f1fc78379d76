/*
 * Checks how a sheet's JSON text becomes a SheetDescription: the image name, the frame size,
 * frames in file order, tags and notes. Small helpers assemble JSON strings, which the tests hand
 * to ParseSheetDescription with an output and a problem string. Good texts are checked field by
 * field; refused ones must return false, and the wording of the problem is compared too, so
 * changing a message in the parser means changing it here. Two further tests cover reading from a
 * path and checking the parsed rectangles against the size of a sheet, which the parser itself is
 * not given.
 */
#include "sheet/sheet_description.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/pic_struct.h"
#include "support/hostile_files.h"
#include "support/scratch_dir.h"

namespace tamblin::sheet {
namespace {

// A frame entry with rectangle x, y, w, h and the extra members `more` (", ..." or empty).
std::string Entry(int x, int y, int w, int h, const std::string& more = "") {
  // `more` lands after the closing brace of "frame" but inside the entry, so it must begin with a
  // comma. Entry(1, 0, 1, 1) gives {"frame": {"x": 1, "y": 0, "w": 1, "h": 1}}. Nothing is checked
  // here, so negative or zero sizes can be written to provoke a refusal.
  return "{\"frame\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
         ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}" + more + "}";
}

// The "meta" member alone, without braces around it, so that it can be joined to "frames" in a top
// object. `more` goes inside meta, after "image", and must begin with a comma.
std::string Meta(const std::string& more = "") {
  return "\"meta\": {\"image\": \"sheet.png\"" + more + "}";
}

// Two 1 x 1 frames "a" and "b", then `tail` inside the top object.
std::string TwoFrames(const std::string& a_more = "", const std::string& tail = Meta()) {
  // Only "a" takes extra members; "b" stays plain, at x = 1, so the two fill a 2 x 1 sheet. A
  // caller's `tail` replaces the default meta entirely, which is how a description without "meta",
  // or with a damaged one, is made.
  return "{\"frames\": {\"a\": " + Entry(0, 0, 1, 1, a_more) + ", \"b\": " + Entry(1, 0, 1, 1) +
         "}, " + tail + "}";
}

// The three entries differ on purpose: one untrimmed with a duration, one trimmed with an explicit
// duration of 0, and one that says "trimmed": false and gives no duration. The tags go through the
// four directions and then leave both direction and repeat out.
TEST(ParseSheetDescription, ObjectFormKeepsTheFileOrderDurationsTagsAndTrimming) {
  // Sorted keys would put "walk 10" before "walk 9".
  const std::string text =
      "{\"frames\": {"
      "\"walk 9\": " +
      Entry(0, 0, 4, 3, ", \"duration\": 120") +
      ","
      "\"walk 10\": " +
      Entry(4, 0, 2, 1,
            ", \"duration\": 0, \"trimmed\": true, \"rotated\": false,"
            " \"spriteSourceSize\": {\"x\": 1, \"y\": 2, \"w\": 2, \"h\": 1},"
            " \"sourceSize\": {\"w\": 4, \"h\": 3}") +
      ","
      "\"walk 11\": " +
      Entry(8, 0, 4, 3, ", \"trimmed\": false") +
      "}, \"meta\": {\"app\": \"ours\", \"image\": \"art/walk sheet.png\", \"frameTags\": ["
      "{\"name\": \"idle\", \"from\": 0, \"to\": 0, \"direction\": \"forward\"},"
      "{\"name\": \"walk\", \"from\": 1, \"to\": 2, \"direction\": \"reverse\","
      " \"repeat\": \"3\"},"
      "{\"name\": \"bounce\", \"from\": 0, \"to\": 2, \"direction\": \"pingpong\","
      " \"repeat\": 65535},"
      "{\"name\": \"back\", \"from\": 0, \"to\": 2, \"direction\": \"pingpong_reverse\"},"
      "{\"name\": \"plain\", \"from\": 2, \"to\": 2}]}}";
  SheetDescription d;
  std::string problem;
  ASSERT_TRUE(ParseSheetDescription(text, &d, &problem)) << problem;
  EXPECT_EQ(d.image, "art/walk sheet.png");
  // The common frame size is the untrimmed one. "walk 10" occupies only 2 x 1 on the sheet, but
  // its sourceSize is 4 x 3, which agrees with its neighbours' rectangles.
  EXPECT_EQ(d.frame_w, 4);
  EXPECT_EQ(d.frame_h, 3);
  ASSERT_EQ(d.frames.size(), 3u);
  EXPECT_EQ(d.frames[0].name, "walk 9");
  EXPECT_EQ(d.frames[1].name, "walk 10");
  EXPECT_EQ(d.frames[2].name, "walk 11");
  EXPECT_EQ(d.frames[0].duration, 120);
  EXPECT_EQ(d.frames[1].duration, 0);
  // A missing duration must stay distinguishable from the 0 that "walk 10" states, hence the
  // marker value.
  EXPECT_EQ(d.frames[2].duration, picture::kNoDuration);
  const FramePlacement& trimmed = d.frames[1].place;
  // x, y, w and h come from "frame", the position on the sheet; left and top come from the x and y
  // of "spriteSourceSize", the offset of the trimmed pixels inside the 4 x 3 frame.
  EXPECT_EQ(
      (std::vector<int>{trimmed.x, trimmed.y, trimmed.w, trimmed.h, trimmed.left, trimmed.top}),
      (std::vector<int>{4, 0, 2, 1, 1, 2}));
  EXPECT_EQ(d.frames[2].place.left, 0);
  ASSERT_EQ(d.tags.size(), 5u);
  // Expected directions by tag index. The last tag names no direction and is read as forward.
  const int directions[] = {picture::kTagForward, picture::kTagReverse, picture::kTagPingPong,
                            picture::kTagPingPongReverse, picture::kTagForward};
  // The editor writes a repeat count as text; a number is read too, and none is 0.
  const int repeats[] = {0, 3, 65535, 0, 0};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.tags[i].direction, directions[i]) << i;
    EXPECT_EQ(d.tags[i].repeat, repeats[i]) << i;
  }
  EXPECT_EQ(d.tags[1].name, "walk");
  EXPECT_EQ(d.tags[1].from, 1);
  EXPECT_EQ(d.tags[1].to, 2);
}

// The names run "z" then "a", so a reader that sorted the frames would swap them. Only the first
// entry has a duration, which shows that the member is optional here as well.
TEST(ParseSheetDescription, ArrayFormNamesFramesByFilename) {
  const std::string text =
      "{\"frames\": [{\"filename\": \"z\", \"frame\": {\"x\": 3, \"y\": 4, "
      "\"w\": 5, \"h\": 6}, \"duration\": 7}, {\"filename\": \"a\", "
      "\"frame\": {\"x\": 0, \"y\": 0, \"w\": 5, \"h\": 6}}], " +
      Meta() + "}";
  SheetDescription d;
  std::string problem;
  ASSERT_TRUE(ParseSheetDescription(text, &d, &problem)) << problem;
  ASSERT_EQ(d.frames.size(), 2u);
  EXPECT_EQ(d.frames[0].name, "z");
  EXPECT_EQ(d.frames[0].place.x, 3);
  EXPECT_EQ(d.frames[0].duration, 7);
  EXPECT_EQ(d.frames[1].name, "a");
}

// Each case holds one description and the problem it must give. Since the texts are often wrong in
// more than one way, the table also fixes the order of the checks: {"frames": {"a": {}}} lacks
// "meta" too, yet the missing "frame" is what gets reported.
TEST(ParseSheetDescription, DamagedAndHostileDescriptionsAreRefusedSayingWhy) {
  const std::string nested = std::string(100000, '[') + std::string(100000, ']');
  // The loop includes 65536, so it writes 65537 keys, one above the limit. Their values are plain
  // zeros, not objects; as the expected problem is the count, the count has to be checked before
  // the entries are read.
  std::string many_keys = "{\"frames\": {";
  for (int i = 0; i <= 65536; ++i) many_keys += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
  many_keys += "}}";
  // The same one-too-many count for the array form, whose entries are likewise no objects.
  std::string many_entries = "{\"frames\": [";
  for (int i = 0; i <= 65536; ++i) many_entries += i ? ",0" : "0";
  many_entries += "]}";
  // Seventy frames, each of the largest permitted size, so no single one is refused. At one byte a
  // pixel a frame takes 2048 * 2048 bytes, or 4 MiB, and 70 of them 280 MiB, above the 256 MiB
  // that the message names.
  std::string big_frames = "{\"frames\": [";
  for (int i = 0; i < 70; ++i) {
    big_frames += (i ? "," : "") + std::string("{\"filename\": \"f\", \"frame\": ") +
                  "{\"x\": 0, \"y\": 0, \"w\": 2048, \"h\": 2048}}";
  }
  big_frames += "], " + Meta() + "}";
  // Messages count array entries and tags from 1 but name object entries by their key. The range
  // of a tag counts frames from 0 with both ends included, so with two frames 0 to 1 is good,
  // while 0 to 2 and the backward 1 to 0 are refused.
  const struct {
    std::string text;
    std::string problem;  // the start of the problem
  } cases[] = {
      {"walk.png", "it is not JSON: parse error at line 1, column 1"},
      {"{\"frames\": ", "it is not JSON: "},
      {"[1]", "it is not a JSON object"},
      {"{}", "the description has no \"frames\""},
      {"{\"frames\": 3}", "\"frames\" is neither an object nor an array"},
      {"{\"frames\": {}, " + Meta() + "}", "it lists no frames"},
      {"{\"frames\": [7]}", "frame 1 is not an object"},
      {"{\"frames\": [{\"frame\": {}}]}", "frame 1 has no \"filename\""},
      {"{\"frames\": {\"a\": []}}", "frame \"a\" is not an object"},
      {"{\"frames\": {\"a\": {}}}", "frame \"a\" has no \"frame\""},
      {"{\"frames\": {\"a\": {\"frame\": 1}}}", "frame \"a\": \"frame\" is not an object"},
      {"{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": \"1\", \"h\": 1}}}}",
       "frame \"a\" frame: w is not a whole number"},
      {"{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 1.5, \"h\": 1}}}}",
       "frame \"a\" frame: w is not a whole number"},
      {"{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"h\": 1}}}}",
       "frame \"a\" frame has no \"w\""},
      {"{\"frames\": {\"a\": " + Entry(-1, 0, 1, 1) + "}}", "frame \"a\" frame: x is -1, below 0"},
      {"{\"frames\": {\"a\": " + Entry(0, 0, 0, 1) + "}}", "frame \"a\" frame: w is 0, below 1"},
      {"{\"frames\": {\"a\": " + Entry(0, 0, 1, -5) + "}}", "frame \"a\" frame: h is -5, below 1"},
      {"{\"frames\": {\"a\": {\"frame\": {\"x\": 99999999999, \"y\": 0, \"w\": 1, \"h\": 1}}}}",
       "frame \"a\" frame: x is too large"},
      {"{\"frames\": {\"a\": " + Entry(0, 0, 2049, 1) + "}}",
       "frame \"a\" is 2049 x 1; frames may be 1 to 2048 pixels each way"},
      {TwoFrames(", \"rotated\": true"), "frame \"a\" is rotated on the sheet"},
      {TwoFrames(", \"rotated\": 1"), "frame \"a\": \"rotated\" is not true or false"},
      {TwoFrames(", \"trimmed\": true"), "frame \"a\" has no \"spriteSourceSize\""},
      {TwoFrames(", \"trimmed\": true, \"spriteSourceSize\": {\"x\": 0, \"y\": 0, \"w\": 1, "
                 "\"h\": 1}"),
       "frame \"a\" has no \"sourceSize\""},
      {TwoFrames(", \"trimmed\": true, \"spriteSourceSize\": {\"x\": 1, \"y\": 0, \"w\": 1, "
                 "\"h\": 1}, \"sourceSize\": {\"w\": 1, \"h\": 1}"),
       "frame \"a\": the trimmed rectangle does not fit in its sourceSize"},
      {TwoFrames(", \"trimmed\": true, \"spriteSourceSize\": {\"x\": 0, \"y\": 0, \"w\": 2, "
                 "\"h\": 1}, \"sourceSize\": {\"w\": 2, \"h\": 1}"),
       "frame \"a\": spriteSourceSize is not the size of its frame rectangle"},
      {"{\"frames\": {\"a\": " + Entry(0, 0, 1, 1) + ", \"b\": " + Entry(0, 0, 2, 1) + "}}",
       "frame \"b\" is 2 x 1, not 1 x 1 as the frames before it; all frames must be one size"},
      {TwoFrames(", \"duration\": -1"), "frame \"a\": duration is negative"},
      {TwoFrames(", \"duration\": \"fast\""), "frame \"a\": duration is not a whole number"},
      {"{\"frames\": {\"a\": " + Entry(0, 0, 1, 1) + ", \"a\": " + Entry(0, 0, 1, 1) + "}}",
       "frame \"a\" is listed twice"},
      {TwoFrames("", "\"x\": 1"), "the description has no \"meta\""},
      {TwoFrames("", "\"meta\": {}"), "meta has no \"image\""},
      {TwoFrames("", "\"meta\": {\"image\": 5}"), "meta: image is not text"},
      {TwoFrames("", "\"meta\": {\"image\": \"\"}"), "meta: image is empty"},
      {TwoFrames("", "\"meta\": {\"image\": \"a\\u0000.png\"}"), "meta: image holds a NUL"},
      {TwoFrames("", Meta(", \"frameTags\": {}")), "meta: frameTags is not an array"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"from\": 0, \"to\": 1}]")), "tag 1 has no \"name\""},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"\", \"from\": 0, \"to\": 1}]")),
       "tag 1 has an empty name"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"a\\nb\", \"from\": 0, \"to\": 1}]")),
       "tag 1's name holds a control character"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"" + std::string(256, 'n') +
                          "\", \"from\": 0, \"to\": 1}]")),
       "tag 1's name is longer than 255 bytes"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"w\", \"from\": 1, \"to\": 0}]")),
       "tag \"w\" runs from 1 to 0, which is no range of the 2 frames"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"w\", \"from\": 0, \"to\": 2}]")),
       "tag \"w\" runs from 0 to 2, which is no range of the 2 frames"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"w\", \"from\": 0, \"to\": 1, "
                          "\"direction\": \"sideways\"}]")),
       "tag \"w\": direction \"sideways\" is none of forward, reverse, pingpong and "
       "pingpong_reverse"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"w\", \"from\": 0, \"to\": 1, "
                          "\"repeat\": \"twice\"}]")),
       "tag \"w\": repeat \"twice\" is not a count of 0 to 65535"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"w\", \"from\": 0, \"to\": 1, "
                          "\"repeat\": \"\"}]")),
       "tag \"w\": repeat \"\" is not a count of 0 to 65535"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"w\", \"from\": 0, \"to\": 1, "
                          "\"repeat\": \"65536\"}]")),
       "tag \"w\": repeat \"65536\" is not a count of 0 to 65535"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"w\", \"from\": 0, \"to\": 1, "
                          "\"repeat\": -1}]")),
       "tag \"w\": repeat -1 is not a count of 0 to 65535"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"w\", \"from\": 0, \"to\": 1, "
                          "\"repeat\": 2.5}]")),
       "tag \"w\": repeat 2.5 is not a count of 0 to 65535"},
      {TwoFrames("", Meta(", \"frameTags\": [{\"name\": \"w\", \"from\": 0, \"to\": 1, "
                          "\"repeat\": 18446744073709551615}]")),
       "tag \"w\": repeat 18446744073709551615 is not a count of 0 to 65535"},
      {TwoFrames("", Meta(", \"layers\": " + nested)), "it nests deeper than 32 levels"},
      {many_keys, "it lists more than 65536 frames"},
      {many_entries, "it lists more than 65536 frames"},
      {big_frames, "its 70 frames of 2048 x 2048 would need more than 256 MiB"},
  };
  for (const auto& c : cases) {
    // The nested and the oversized texts run to many thousands of characters, so the trace shows
    // only the first 120.
    SCOPED_TRACE(c.text.substr(0, 120));
    SheetDescription d;
    std::string problem;
    EXPECT_FALSE(ParseSheetDescription(c.text, &d, &problem));
    // Only the start is compared, so that a case can stop at "it is not JSON: " and leave the
    // parser's own wording open. The full text is printed on failure.
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
    // A refusal must leave no half-read result. This matters most for the tag cases, where good
    // frames and a good image stand in the same text as the fault.
    EXPECT_TRUE(d.frames.empty());
    EXPECT_TRUE(d.image.empty());
  }
}

// The cases sit on both sides of each rounding and range edge. 149.5 goes up to 150 and 0.4 down
// to 0; 2147483647.4 still rounds to the largest 32-bit value, while 2147483647.5 would round to
// one more. -0.5 is refused as negative rather than rounded to 0, but -0.0 counts as 0.
TEST(ParseSheetDescription, DurationsWithAFractionAreRoundedToTheNearestMillisecond) {
  const struct {
    const char* duration;
    std::int32_t milliseconds;  // -1: refused with `problem`
    const char* problem;
  } cases[] = {
      {"150.0", 150, ""},
      {"149.5", 150, ""},
      {"0.4", 0, ""},
      {"0.0", 0, ""},
      {"-0.0", 0, ""},
      {"1.5e2", 150, ""},
      {"2147483647.4", 2147483647, ""},
      // Above the largest whole duration, as for whole numbers.
      {"2147483647.5", -1, "frame \"a\": duration is too large"},
      {"1e300", -1, "frame \"a\": duration is too large"},
      {"2147483648", -1, "frame \"a\": duration is too large"},
      {"-0.5", -1, "frame \"a\": duration is negative"},
      {"-7", -1, "frame \"a\": duration is negative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    SheetDescription d;
    std::string problem;
    // The number is pasted in without quotes, as a JSON literal. Its spelling therefore reaches
    // the parser unchanged: "150.0" and "1.5e2" stay numbers written with a fraction or an
    // exponent.
    const bool read = ParseSheetDescription(TwoFrames(std::string(", \"duration\": ") + c.duration),
                                            &d, &problem);
    if (c.milliseconds < 0) {
      EXPECT_FALSE(read);
      // Unlike the table of damaged descriptions, this compares the whole message.
      EXPECT_EQ(problem, c.problem);
    } else {
      ASSERT_TRUE(read) << problem;
      EXPECT_EQ(d.frames[0].duration, c.milliseconds);
    }
  }
  // Only durations: a rectangle stays in whole pixels.
  SheetDescription d;
  std::string problem;
  // x is 0.0, equal to a whole number, and is still refused. The tolerance for fractions must not
  // spread from durations to coordinates.
  EXPECT_FALSE(ParseSheetDescription(
      "{\"frames\": {\"a\": {\"frame\": {\"x\": 0.0, \"y\": 0, \"w\": 1, \"h\": 1}}}}", &d,
      &problem));
  EXPECT_EQ(problem, "frame \"a\" frame: x is not a whole number");
}

// The limit is the depth the message names: 32 levels, the top-level object the first.
TEST(ParseSheetDescription, NestingOfThirtyTwoLevelsIsReadAndOfThirtyThreeRefused) {
  for (const int levels : {32, 33}) {
    SCOPED_TRACE(levels);
    // The top object is level 1 and meta level 2, so `levels - 2` brackets reach the wanted depth:
    // 30 for 32 levels and 31 for 33. "layers" is a member the description otherwise has no use
    // for, yet its depth counts.
    const std::string layers =
        std::string(static_cast<std::size_t>(levels - 2), '[') + std::string(levels - 2, ']');
    SheetDescription d;
    std::string problem;
    const bool read =
        ParseSheetDescription(TwoFrames("", Meta(", \"layers\": " + layers)), &d, &problem);
    EXPECT_EQ(read, levels == 32) << problem;
    if (!read) {
      EXPECT_EQ(problem, "it nests deeper than 32 levels");
    }
  }
}

// A packer's "animations": name -> the frames' names.
TEST(ParseSheetDescription, AnimationsOfConsecutiveFramesAreForwardTagsAndTheOthersANote) {
  // Six frames, "f0.png" to "f5.png", in file order. An animation becomes a tag only if its names
  // follow that order without a gap, so the digit in a name is also the frame index expected in
  // the tag.
  std::string frames;
  for (int i = 0; i < 6; ++i) {
    frames +=
        (i ? ", " : "") + std::string("\"f") + std::to_string(i) + ".png\": " + Entry(i, 0, 1, 1);
  }
  // The lists that give no tag fail in different ways: "back" runs downwards, "gap" skips f1,
  // "ghost" names f6, which does not exist, "empty" has no frames, "odd" is an object, "num" holds
  // numbers, and the last has a good list but an empty name. None of them makes the parse fail.
  const std::string text = "{\"frames\": {" + frames +
                           "}, \"animations\": {"
                           "\"walk\": [\"f1.png\", \"f2.png\", \"f3.png\"], "
                           "\"idle\": [\"f0.png\"], "
                           "\"back\": [\"f3.png\", \"f2.png\"], "
                           "\"gap\": [\"f0.png\", \"f2.png\"], "
                           "\"ghost\": [\"f5.png\", \"f6.png\"], "
                           "\"empty\": [], "
                           "\"odd\": {\"f0.png\": 1}, "
                           "\"num\": [4, 5], "
                           "\"\": [\"f4.png\"], "
                           "\"last\": [\"f4.png\", \"f5.png\"]}, " +
                           Meta(", \"frameTags\": [{\"name\": \"all\", \"from\": 0, \"to\": 5}]") +
                           "}";
  SheetDescription d;
  std::string problem;
  ASSERT_TRUE(ParseSheetDescription(text, &d, &problem)) << problem;
  // One tag from frameTags and three from animations. The frameTags one comes first although
  // "animations" stands earlier in the text; the others keep their file order. "idle" shows that a
  // single frame is a run of one.
  ASSERT_EQ(d.tags.size(), 4u);
  const struct {
    const char* name;
    int from;
    int to;
  } tags[] = {{"all", 0, 5}, {"walk", 1, 3}, {"idle", 0, 0}, {"last", 4, 5}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d.tags[i].name, tags[i].name);
    EXPECT_EQ(d.tags[i].from, tags[i].from);
    EXPECT_EQ(d.tags[i].to, tags[i].to);
    EXPECT_EQ(d.tags[i].direction, picture::kTagForward);
  }
  // All the rejected animations share one note, listed in file order.
  EXPECT_EQ(d.notes, std::vector<std::string>{
                         "animations \"back\", \"gap\", \"ghost\", \"empty\", \"odd\", \"num\", "
                         "\"\" are no runs of consecutive frames and give no tags"});

  // One entry, a long name, many entries, and no object at all.
  const std::string long_name(60, 'n');
  std::string many = "{\"frames\": {" + frames + "}, \"animations\": {";
  // Ten animations that give no tag: the note names the first eight and counts the other two.
  for (int i = 0; i < 10; ++i) many += (i ? ", \"" : "\"") + std::to_string(i) + "\": [1]";
  many += "}, " + Meta() + "}";
  // The single case also takes the singular wording, and its name of 60 letters is cut to 40 and
  // "...".
  const struct {
    std::string text;
    std::string note;
  } notes[] = {
      {"{\"frames\": {" + frames + "}, \"animations\": {\"" + long_name + "\": [\"f2.png\", " +
           "\"f1.png\"]}, " + Meta() + "}",
       "animation \"" + std::string(40, 'n') +
           "...\" is no run of consecutive frames and gives no tag"},
      {many,
       "animations \"0\", \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\" and 2 more are no runs "
       "of consecutive frames and give no tags"},
      {"{\"frames\": {" + frames + "}, \"animations\": [\"f0.png\"], " + Meta() + "}",
       "\"animations\" is not an object of frame lists and gives no tags"},
  };
  for (const auto& c : notes) {
    // `d` still holds the tags and note of the parse before, so these checks also prove that a new
    // parse replaces them instead of adding to them.
    ASSERT_TRUE(ParseSheetDescription(c.text, &d, &problem)) << problem;
    EXPECT_TRUE(d.tags.empty());
    EXPECT_EQ(d.notes, std::vector<std::string>{c.note});
  }
}

TEST(ReadSheetDescriptionFile, DevicesFifosFoldersAndHugeFilesAreRefusedWithTheirReason) {
  test::ScratchDir dir;
  // The size limit handed to the helper is the reader's own constant, so the oversized file
  // follows it if it changes. The "8 MiB" in the message is fixed text and would have to be
  // changed by hand.
  for (const test::HostileFile& file :
       test::MakeHostileFiles(dir, "walk", ".json", kMaxDescriptionBytes,
                              "it is larger than 8 MiB, more than any sheet description needs")) {
    SCOPED_TRACE(file.kind);
    SheetDescription d;
    std::string problem;
    EXPECT_FALSE(ReadSheetDescriptionFile(file.path.c_str(), &d, &problem));
    // For what is not a regular file the reader puts "it cannot be read: " before the reason; the
    // other reasons are the whole message.
    EXPECT_EQ(problem, file.reason == "not a regular file" ? "it cannot be read: " + file.reason
                                                           : file.reason);
  }
}

// Frame "b" covers x from 1 up to 1 + 1 = 2. It just fits a sheet 2 wide and sticks out of one 1
// wide, while "a" at 0, 0 fits both, so "b" is the one named.
TEST(RectanglesFitSheet, NamesTheFirstRectangleOffTheSheet) {
  SheetDescription d;
  std::string problem;
  ASSERT_TRUE(ParseSheetDescription(TwoFrames(), &d, &problem));
  EXPECT_TRUE(RectanglesFitSheet(d, 2, 1, &problem));
  EXPECT_FALSE(RectanglesFitSheet(d, 1, 1, &problem));
  EXPECT_EQ(problem, "frame \"b\" (1 x 1 at 1, 0) lies outside the 1 x 1 sheet");
}

}  // namespace
}  // namespace tamblin::sheet
