/*
 * Feeds JSON texts to ParseSheetDescription and checks either the description it fills in or the
 * problem it reports. The text comes as an object keyed by frame name or as an array of entries
 * with filenames, and both forms keep the order of the text. The last test passes a parsed
 * description to RectanglesFitSheet, which compares the rectangles with the size of the sheet,
 * something the parser is not given.
 */
#include "sprite/sheet_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/pic_struct.h"

namespace tamblin::sprite {
namespace {

// A frame entry with rectangle x, y, w, h and the extra members `more` (", ..." or empty).
std::string Entry(int x, int y, int w, int h, const std::string& more = "") {
  // Numbers are written unchecked, so refused cases can send -1 or 2049 through here.
  return "{\"frame\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
         ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}" + more + "}";
}

std::string Meta(const std::string& more = "") {
  return "\"meta\": {\"image\": \"sheet.png\"" + more + "}";
}

// Two 1 x 1 frames "a" and "b", then `tail` inside the top object.
std::string TwoFrames(const std::string& a_more = "", const std::string& tail = Meta()) {
  // Frame b sits directly right of a, so the pair needs a sheet of at least 2 x 1. Only a takes
  // extra members, which keeps b valid, and a tail given by the caller replaces the meta object
  // instead of adding to it.
  return "{\"frames\": {\"a\": " + Entry(0, 0, 1, 1, a_more) + ", \"b\": " + Entry(1, 0, 1, 1) +
         "}, " + tail + "}";
}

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
      "{\"name\": \"walk\", \"from\": 1, \"to\": 2, \"direction\": \"reverse\"},"
      "{\"name\": \"bounce\", \"from\": 0, \"to\": 2, \"direction\": \"pingpong\"},"
      "{\"name\": \"back\", \"from\": 0, \"to\": 2, \"direction\": \"pingpong_reverse\"},"
      "{\"name\": \"plain\", \"from\": 2, \"to\": 2}]}}";
  SheetDescription d;
  std::string problem;
  ASSERT_TRUE(ParseSheetDescription(text, &d, &problem)) << problem;
  EXPECT_EQ(d.image, "art/walk sheet.png");
  // The size is that of the untrimmed picture: walk 10 fills only 2 x 1 on the sheet, but its
  // sourceSize of 4 x 3 agrees with its neighbours, so the one-size rule holds.
  EXPECT_EQ(d.frame_w, 4);
  EXPECT_EQ(d.frame_h, 3);
  ASSERT_EQ(d.frames.size(), 3u);
  EXPECT_EQ(d.frames[0].name, "walk 9");
  EXPECT_EQ(d.frames[1].name, "walk 10");
  EXPECT_EQ(d.frames[2].name, "walk 11");
  EXPECT_EQ(d.frames[0].duration, 120);
  // An explicit 0 is kept as a duration, while the missing one in the next frame becomes
  // kNoDuration.
  EXPECT_EQ(d.frames[1].duration, 0);
  EXPECT_EQ(d.frames[2].duration, picture::kNoDuration);
  // The first four numbers come from the frame rectangle and the last two from spriteSourceSize.
  // The 2 x 1 piece at (1, 2) just fits the 4 x 3 picture, since 2 + 1 reaches the bottom edge
  // exactly.
  const FramePlacement& trimmed = d.frames[1].place;
  EXPECT_EQ(
      (std::vector<int>{trimmed.x, trimmed.y, trimmed.w, trimmed.h, trimmed.left, trimmed.top}),
      (std::vector<int>{4, 0, 2, 1, 1, 2}));
  EXPECT_EQ(d.frames[2].place.left, 0);
  ASSERT_EQ(d.tags.size(), 5u);
  // The fifth tag gives no direction and must read as forward. Tag ranges count from 0 and include
  // both ends, so 0 to 0 is one frame and 0 to 2 is all three.
  const int directions[] = {picture::kTagForward, picture::kTagReverse, picture::kTagPingPong,
                            picture::kTagPingPongReverse, picture::kTagForward};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(d.tags[i].direction, directions[i]) << i;
  EXPECT_EQ(d.tags[1].name, "walk");
  EXPECT_EQ(d.tags[1].from, 1);
  EXPECT_EQ(d.tags[1].to, 2);
}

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
  // The names z and a are out of alphabetical order so that sorting would show; in this form the
  // name is a member of the entry and not its key.
  EXPECT_EQ(d.frames[0].name, "z");
  EXPECT_EQ(d.frames[0].place.x, 3);
  EXPECT_EQ(d.frames[0].duration, 7);
  EXPECT_EQ(d.frames[1].name, "a");
}

TEST(ParseSheetDescription, DamagedAndHostileDescriptionsAreRefusedSayingWhy) {
  const std::string nested = std::string(100000, '[') + std::string(100000, ']');
  std::string many_keys = "{\"frames\": {";
  // Counting to 65536 inclusive makes 65537 entries, one over the limit. The values are 0 and not
  // objects, yet the expected answer is the count, so the count has to be checked before the
  // entries are.
  for (int i = 0; i <= 65536; ++i) many_keys += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
  many_keys += "}}";
  std::string many_entries = "{\"frames\": [";
  for (int i = 0; i <= 65536; ++i) many_entries += i ? ",0" : "0";
  many_entries += "]}";
  std::string big_frames = "{\"frames\": [";
  // Each frame has the largest allowed size, 2048 x 2048, which is 4 MiB at one byte a pixel: 64
  // frames make exactly 256 MiB and 70 make 280, over the limit though no single frame is too
  // large.
  for (int i = 0; i < 70; ++i) {
    big_frames += (i ? "," : "") + std::string("{\"filename\": \"f\", \"frame\": ") +
                  "{\"x\": 0, \"y\": 0, \"w\": 2048, \"h\": 2048}}";
  }
  big_frames += "], " + Meta() + "}";
  // Several texts have a bad frame and no meta, and must report the frame, so frames are checked
  // first. Array entries and tags without a usable name are numbered from 1; named ones are
  // quoted. In the case that does not fit its sourceSize, x 1 plus w 1 gives 2, past the source
  // width of 1.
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
      {TwoFrames("", Meta(", \"layers\": " + nested)), "it nests deeper than 32 levels"},
      {many_keys, "it lists more than 65536 frames"},
      {many_entries, "it lists more than 65536 frames"},
      {big_frames, "its 70 frames of 2048 x 2048 would need more than 256 MiB"},
  };
  for (const auto& c : cases) {
    // Some texts run to hundreds of thousands of characters, so the trace shows only the start.
    SCOPED_TRACE(c.text.substr(0, 120));
    SheetDescription d;
    std::string problem;
    EXPECT_FALSE(ParseSheetDescription(c.text, &d, &problem));
    // Compares only as many characters as the table gives, since the JSON parser's own words may
    // follow.
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
    // A refused text leaves nothing behind in the description, even where a bad tag follows two
    // valid frames and an image.
    EXPECT_TRUE(d.frames.empty());
    EXPECT_TRUE(d.image.empty());
  }
}

TEST(RectanglesFitSheet, NamesTheFirstRectangleOffTheSheet) {
  SheetDescription d;
  std::string problem;
  ASSERT_TRUE(ParseSheetDescription(TwoFrames(), &d, &problem));
  // Touching the edge is allowed: frame b spans x 1 to 2 on a sheet 2 wide. On the 1 x 1 sheet a
  // still fits, so b is the first one named.
  EXPECT_TRUE(RectanglesFitSheet(d, 2, 1, &problem));
  EXPECT_FALSE(RectanglesFitSheet(d, 1, 1, &problem));
  EXPECT_EQ(problem, "frame \"b\" (1 x 1 at 1, 0) lies outside the 1 x 1 sheet");
}

}  // namespace
}  // namespace tamblin::sprite
