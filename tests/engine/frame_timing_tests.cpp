// Per-frame durations in the tick, the speed keys' offset, and tags in their four directions.
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "animation/load_animation.h"
#include "common/picture_limits.h"
#include "engine/key_actions.h"
#include "engine/tick.h"
#include "reload/reload_animation.h"
#include "sheet/sheet_description.h"
#include "sprite/blit_object.h"
#include "support/hostile_files.h"
#include "support/picture_files.h"
#include "support/playback_fixture.h"
#include "support/scratch_dir.h"
#include "timeline/frame_tags.h"

namespace tamblin::test {
namespace {

// Both ends are frame numbers counted from 0 and belong to the tag: from 1 to 3 plays three
// frames. The direction is one of the picture::kTag values.
struct TagSpec {
  const char* name;
  int from;
  int to;
  int direction;
};

// The picture must have no tags yet: tag_count serves as the running index, and the new array has
// room for just the tags given here.
void AddTags(picture::PicStruct* pic, std::initializer_list<TagSpec> tags) {
  pic->tags =
      static_cast<picture::FrameTag*>(common::lcalloc(sizeof(picture::FrameTag) * tags.size()));
  for (const TagSpec& tag : tags) {
    pic->tags[pic->tag_count++] = {common::lstrdup(tag.name), tag.from, tag.to, tag.direction, 0};
  }
}

// Start builds an animation whose pixels tell which frame was drawn, and Ticks plays it and
// reports what each tick showed and how long it waited. Tests change play_state or press keys
// between calls to Ticks, and play goes on from the frame where the last call stopped.
class FrameTimingTest : public PlaybackTest {
 protected:
  // `durations.size()` solid frames (frame f drawn as index f + 1) in a 64 x 48 area, range all
  // frames, Standard, a tick time of 100 and the sheet's durations asked for.
  void Start(const std::vector<int>& durations) {
    play_state.anim_pic = MakeSolidAnimation(static_cast<int>(durations.size()), 8, 6);
    // After the loop f is the number of frames, so f - 1 below is the last one. The list has one
    // node for each duration, which keeps the index in range.
    int f = 0;
    for (picture::FrameNode* n = play_state.anim_pic->first_frame; n != nullptr; n = n->next) {
      n->duration = durations[f++];
    }
    // The range is set twice: as the one being played, and as the one to return to when no tag is
    // played any more.
    play_state.first_frame_no = play_state.tag.all_first = 0;
    play_state.last_frame_no = play_state.tag.all_last = f - 1;
    play_state.new_frame_after = -1;
    play_state.new_pos_after = -1;
    play_state.change_frame = 1;
    // Differs from the durations used in the tests, so a wait of 100 can only come from the tick
    // time.
    play_state.delay = 100;
    play_state.frames.durations = 1;
    MakeArea(64, 48);
  }

  // "frame/wait" per tick: the frame read back from the draw buffer, the wait the tick took.
  std::string Ticks(int count) {
    std::string seen;
    for (int i = 0; i < count; ++i) {
      const std::uint32_t before = clock.now();
      engine::Tick(play_state, anim_area);
      // Subtracting one undoes the f + 1 that the frames are drawn with. The pixel is read at
      // old_x and old_y, the place of the frame just drawn, so a moving object is still found.
      const int frame = SurfacePixel(anim_area.draw_bits, play_state.old_x, play_state.old_y) - 1;
      // The clock costs a millisecond a reading, so the tick lasts the wait or a little more.
      EXPECT_GE(clock.now() - before, play_state.last_wait);
      // Three milliseconds allow for the clock readings made during the tick. A larger gap would
      // mean that it waited longer than last_wait says.
      EXPECT_LE(clock.now() - before, play_state.last_wait + 3);
      if (!seen.empty()) seen += ' ';
      seen += std::to_string(frame) + "/" + std::to_string(play_state.last_wait);
    }
    return seen;
  }
};

TEST_F(FrameTimingTest, EachFrameWaitsItsOwnDurationUnlessTheSettingsOrKeypressSayOtherwise) {
  Start({30, 0, 70, 10});
  // A duration of 0 is a real wait of nothing and doesn't fall back to the tick time. The fifth
  // tick wraps round to frame 0.
  EXPECT_EQ(Ticks(5), "0/30 1/0 2/70 3/10 0/30");
  play_state.frames.durations = 0;
  EXPECT_EQ(Ticks(2), "1/100 2/100");
  play_state.frames.durations = 1;
  // Durations are on again, yet in keypress mode the wait is the tick time. The step request lets
  // this tick move on to frame 3.
  play_state.keypress_mode = 1;
  play_state.step_request = 1;
  EXPECT_EQ(Ticks(1), "3/100");
}

TEST_F(FrameTimingTest, SpeedKeysMoveAnOffsetThatNeverMakesAWaitNegative) {
  Start({30, 0, 70, 10});
  engine::ApplyKey(engine::Key::Down, play_state, anim_area);  // 50 slower
  // The offset of 50 is added to each duration: 30, 0, 70 and 10 become 80, 50, 120 and 60.
  EXPECT_EQ(Ticks(4), "0/80 1/50 2/120 3/60");
  engine::ApplyKey(engine::Key::Right, play_state, anim_area);  // 1 faster
  EXPECT_EQ(Ticks(1), "0/79");
  // The offset is 49 before these presses. Four steps of 50 would take it to -151, but it stops at
  // minus the longest duration, 70, where every wait is already 0.
  for (int i = 0; i < 4; ++i)
    engine::ApplyKey(engine::Key::Up, play_state, anim_area);  // stops at -70
  EXPECT_EQ(play_state.duration_offset, -70);
  EXPECT_EQ(Ticks(4), "1/0 2/0 3/0 0/0");
  engine::ApplyKey(engine::Key::Left, play_state,
                   anim_area);  // the first press back is felt at once
  // With the offset at -69 the frame of 70 waits 1 and the shorter ones stay at 0. Had the offset
  // run on to -151, it would take 82 presses of this key to get here.
  EXPECT_EQ(Ticks(3), "1/0 2/1 3/0");
  // The tick time is left alone while durations play, and takes the keys again after.
  EXPECT_EQ(play_state.delay, 100);
  play_state.frames.durations = 0;
  engine::ApplyKey(engine::Key::Up, play_state, anim_area);
  EXPECT_EQ(play_state.delay, 50);
  // The key just pressed went to the tick time alone, so the offset still holds the -69 from
  // before.
  EXPECT_EQ(play_state.duration_offset, -69);
}

TEST_F(FrameTimingTest, TagsPlayTheirRangeInTheirDirection) {
  struct Case {
    int direction;
    const char* frames;
    int play_mode;
  };
  // Seven ticks show more than one full round: three frames going one way, four in ping-pong,
  // where the end frames are not repeated. Both ping-pong directions share one play mode and
  // differ in the end they start from.
  const Case cases[] = {
      {picture::kTagForward, "1 2 3 1 2 3 1", settings::kPlayStandard},
      {picture::kTagReverse, "3 2 1 3 2 1 3", settings::kPlayReverse},
      {picture::kTagPingPong, "1 2 3 2 1 2 3", settings::kPlayPingPong},
      {picture::kTagPingPongReverse, "3 2 1 2 3 2 1", settings::kPlayPingPong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    // Start makes a new animation and a new area, so those of the previous round are closed first.
    display::CloseAnimArea(anim_area);
    picture::PicListClose();
    picture::PicListReset();
    Start({10, 10, 10, 10, 10, 10});
    // The tag leaves frames 0, 4 and 5 outside, so play that ignored the tag's range would show
    // one of them.
    AddTags(play_state.anim_pic, {{"walk", 1, 3, c.direction}});
    timeline::PlayTag(play_state, 0);
    EXPECT_EQ(play_state.play_mode, c.play_mode);
    std::string frames;
    for (int i = 0; i < 7; ++i) {
      engine::Tick(play_state, anim_area);
      if (!frames.empty()) frames += ' ';
      frames +=
          std::to_string(SurfacePixel(anim_area.draw_bits, play_state.old_x, play_state.old_y) - 1);
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(timeline::PlayingTagName(play_state), "walk");
  }
}

TEST_F(FrameTimingTest, TCyclesTheTagsThenAllFramesKeepingThePosition) {
  Start({10, 10, 10, 10, 10});
  // This is the play mode that must come back once T has gone past the last tag. It differs from
  // both tags' modes, so a mode left over from a tag would be noticed.
  play_state.tag.all_mode = settings::kPlayReverse;
  AddTags(play_state.anim_pic,
          {{"idle", 0, 1, picture::kTagForward}, {"run", 2, 4, picture::kTagPingPongReverse}});
  play_state.pos_x = 17;
  play_state.pos_y = 9;
  engine::ApplyKey(engine::Key::T, play_state, anim_area);
  EXPECT_EQ(timeline::PlayingTagName(play_state), "idle");
  EXPECT_EQ(play_state.frame_no, 0);
  EXPECT_EQ(play_state.last_frame_no, 1);
  engine::ApplyKey(engine::Key::T, play_state, anim_area);
  EXPECT_EQ(timeline::PlayingTagName(play_state), "run");
  // A reversed ping-pong begins at the tag's last frame and runs backward, so "run" starts at 4,
  // not 2.
  EXPECT_EQ(play_state.frame_no, 4);
  EXPECT_EQ(play_state.direction, settings::kBackward);
  // The third press goes past the last tag: no name, the whole range 0 to 4, and the mode stored
  // in all_mode.
  engine::ApplyKey(engine::Key::T, play_state, anim_area);
  EXPECT_EQ(timeline::PlayingTagName(play_state), "");
  EXPECT_EQ(play_state.first_frame_no, 0);
  EXPECT_EQ(play_state.last_frame_no, 4);
  EXPECT_EQ(play_state.play_mode, settings::kPlayReverse);
  EXPECT_EQ(play_state.direction, settings::kBackward);
  EXPECT_EQ(play_state.pos_x, 17);
  EXPECT_EQ(play_state.pos_y, 9);

  // Without tags T changes nothing.
  picture::PicFreeTags(play_state.anim_pic);
  const settings::PlayState before = play_state;
  engine::ApplyKey(engine::Key::T, play_state, anim_area);
  // Comparing the bytes of the whole struct covers each field without naming it. Pointers are
  // compared as addresses, so what they point to is not checked.
  EXPECT_EQ(std::memcmp(&before, &play_state, sizeof before), 0);
}

class GridLoadTest : public PlaybackTest {
 protected:
  // A 3 x 2 grid of 4 x 3 cells with margin 1 and spacing 2 on a sheet of key colour 7, cell f
  // filled with index 10 + f; the last cell is left empty.
  void LoadGrid(const char* tag, int count = 0) {
    // A cell and the spacing after it take 4 + 2 = 6 pixels across and 3 + 2 = 5 down. Three
    // columns and two rows after the margin make the sheet 19 x 11.
    TestPicture sheet(1 + 3 * 6, 1 + 2 * 5, 7);
    for (int f = 0; f < 5; ++f) {
      for (int y = 0; y < 3; ++y) {
        // Cell 4 is in column 1 of row 1, so its top left pixel is at 1 + 6 = 7 across and 1 + 5 =
        // 6 down, with index 14.
        for (int x = 0; x < 4; ++x) sheet.At(1 + (f % 3) * 6 + x, 1 + (f / 3) * 5 + y) = 10 + f;
      }
    }
    std::strcpy(play_state.anim_file, dir.Write("grid.bmp", BmpBytes(sheet)).c_str());
    play_state.colour_policy = 0;
    play_state.pack_mode = 1;
    // A successful load replaces the -1 with the number of the last frame, 4 for this sheet.
    play_state.last_frame_no = -1;
    play_state.frames.layout = settings::kGridLayout;
    play_state.frames = {settings::kGridLayout, 4, 3, 1, 2, count, {}, 1};
    // The assignment above replaces the whole struct, so the tag has to be copied in after it.
    std::strcpy(play_state.frames.tag, tag);
  }
  ScratchDir dir;
};

TEST_F(GridLoadTest, AGridSheetIsCutAndAMissingTagSendsTheUserBack) {
  LoadGrid("");
  // Starts as a failure so that the check for None proves that a successful load sets it.
  animation::LoadFailure failure = animation::LoadFailure::Files;
  ASSERT_EQ(animation::LoadAnimation(play_state, &failure), 1);
  EXPECT_EQ(failure, animation::LoadFailure::None);
  const picture::PicStruct* pic = play_state.anim_pic;
  // The grid has six cells, but the empty one at the end gives no frame.
  EXPECT_EQ(pic->frame_count, 5);
  EXPECT_EQ(pic->width, 4);
  EXPECT_EQ(pic->height, 3);
  EXPECT_EQ(pic->packed, 1);
  EXPECT_EQ(play_state.last_frame_no, 4);
  // A grid holds no timing, so its frames stay marked as having no duration even though the
  // settings ask for durations.
  EXPECT_EQ(pic->first_frame->duration, picture::kNoDuration);

  // The picture loaded before is closed and the list reset ahead of each further load, so that the
  // loads don't affect each other.
  picture::PicListClose();
  picture::PicListReset();
  LoadGrid("walk");
  ASSERT_EQ(animation::LoadAnimation(play_state, &failure), 0);
  EXPECT_EQ(failure, animation::LoadFailure::Settings);
  EXPECT_EQ(sink.Lines().back(), "ERROR: [Frames] tag: " + dir.File("grid.bmp") +
                                     " has no tag \"walk\"; its tags: none");

  picture::PicListClose();
  picture::PicListReset();
  // The count is checked against all 3 x 2 = 6 cells of the grid, not against the five that are
  // filled.
  LoadGrid("", 7);
  ASSERT_EQ(animation::LoadAnimation(play_state, &failure), 0);
  EXPECT_EQ(failure, animation::LoadFailure::Settings);
  EXPECT_EQ(sink.Lines().back(), "ERROR: [Frames] count: the sheet holds 6 cells, not 7");
}

// A 6 x 2 BMP sheet of key colour 7 holding two 3 x 2 frames (indices 10.. and 20..), and a
// description of it beside it.
class DescribedLoadTest : public PlaybackTest {
 protected:
  void Write(const std::string& json) {
    TestPicture sheet(6, 2, 7);
    // Both rows hold 10 11 12 for the left frame and 23 24 25 for the right one, so a pixel's
    // index tells which frame and column it came from.
    for (int i = 0; i < 6; ++i) sheet.At(i, 0) = sheet.At(i, 1) = i < 3 ? 10 + i : 20 + i;
    sheet.At(5, 1) = 7;  // the key, bottom right
    std::filesystem::create_directories(dir.File("art"));
    dir.Write("art/sheet.bmp", BmpBytes(sheet));
    // The description is what gets loaded, not the picture. The sheet is found through the image
    // name inside it, which is relative to the description's folder.
    std::strcpy(play_state.anim_file, dir.Write("walk.json", json).c_str());
    play_state.colour_policy = 0;
    play_state.pack_mode = 1;
    play_state.last_frame_no = -1;
    play_state.delay = 90;
    play_state.frames.durations = 1;
  }
  // Whatever is passed as meta_more goes straight after the image name, so it must begin with its
  // own comma.
  static std::string Json(const std::string& frames, const std::string& meta_more = "",
                          const std::string& image = "art/sheet.bmp") {
    return "{\"frames\": {" + frames + "}, \"meta\": {\"image\": \"" + image + "\"" + meta_more +
           "}}";
  }
  ScratchDir dir;
};

TEST_F(DescribedLoadTest, FramesDurationsAndTagsComeFromTheDescription) {
  // "b" is listed first and so becomes frame 0. "a" is stored as 2 x 1 pixels, but its source size
  // makes it a 3 x 2 frame with those pixels at (1, 1).
  Write(
      Json("\"b\": {\"frame\": {\"x\": 3, \"y\": 0, \"w\": 3, \"h\": 2}, \"duration\": 40},"
           "\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 2, \"h\": 1}, \"trimmed\": true,"
           " \"spriteSourceSize\": {\"x\": 1, \"y\": 1, \"w\": 2, \"h\": 1},"
           " \"sourceSize\": {\"w\": 3, \"h\": 2}}",
           ", \"frameTags\": [{\"name\": \"one\", \"from\": 1, \"to\": 1}]"));
  std::strcpy(play_state.frames.tag, "one");
  animation::LoadFailure failure = animation::LoadFailure::Files;
  ASSERT_EQ(animation::LoadAnimation(play_state, &failure), 1)
      << ::testing::PrintToString(sink.Lines());
  const picture::PicStruct* pic = play_state.anim_pic;
  ASSERT_EQ(pic->frame_count, 2);
  EXPECT_EQ(pic->width, 3);
  EXPECT_EQ(pic->height, 2);
  // The file's order, not the keys' sorted order; the frame without a duration takes `time`.
  EXPECT_EQ(pic->first_frame->duration, 40);
  // "a" gives no duration, so it gets the 90 that Write puts in delay.
  EXPECT_EQ(pic->first_frame->next->duration, 90);
  ASSERT_EQ(pic->tag_count, 1);
  EXPECT_STREQ(pic->tags[0].name, "one");
  EXPECT_EQ(play_state.tag.index, 0);
  // The trimmed frame sits at (1, 1) of its canvas: 10 11 on the lower row only.
  MakeArea(8, 4);
  // Frame 1, the trimmed one, is drawn at the area's origin, so area coordinates equal those on
  // its canvas. The pixel at (0, 0) must stay 0, because the trimmed margin draws nothing.
  sprite::BlitObject(sprite::IndexedSurfaces(anim_area.draw_bits, nullptr, anim_area.width,
                                             anim_area.height, display::orientation),
                     pic, 1, 0, 0);
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 0, 0), 0);
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 1, 1), 10);
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 2, 1), 11);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(DescribedLoadTest, RefusalsNameTheFileAndLeaveNothingLoaded) {
  // A sound frame, for the cases whose fault lies in the image name or the tag.
  const std::string rect = "\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 3, \"h\": 2}}";
  // The padded description has 8388608 spaces and two more characters, just over 8 MiB. The frame
  // at x = 4 with width 3 would end at 7 on a sheet 6 wide. In the last case the files are good
  // and only the tag asked for is missing, so the failure is Settings and `problem` stays empty.
  const struct {
    std::string json;
    std::string tag;
    std::string problem;  // after "<file>: "
    animation::LoadFailure failure;
  } cases[] = {
      {"{\"frames\": 1}", "", "\"frames\" is neither an object nor an array",
       animation::LoadFailure::Files},
      // Refused by its size before it is read.
      {std::string(8 << 20, ' ') + "{}", "",
       "it is larger than 8 MiB, more than any sheet description needs",
       animation::LoadFailure::Files},
      {Json("\"a\": {\"frame\": {\"x\": 4, \"y\": 0, \"w\": 3, \"h\": 2}}"), "",
       "frame \"a\" (3 x 2 at 4, 0) lies outside the 6 x 2 sheet", animation::LoadFailure::Files},
      {"{\"frames\": {" + rect + "}, \"meta\": {\"image\": \"sheet.gif\"}}", "",
       "its image \"sheet.gif\" is no PCX, BMP, PNG or Aseprite picture",
       animation::LoadFailure::Files},
      {Json(rect,
            ", \"frameTags\": [{\"name\": \"idle\", \"from\": 0, \"to\": 0}, "
            "{\"name\": \"run\", \"from\": 0, \"to\": 0}]"),
       "walk", "", animation::LoadFailure::Settings},
  };
  for (const auto& c : cases) {
    // Cut to 200 characters because one of the descriptions is more than 8 MiB long.
    SCOPED_TRACE(c.json.substr(0, 200));
    // Without this the last line could be the message of the case before.
    sink.Clear();
    picture::PicListClose();
    picture::PicListReset();
    Write(c.json);
    std::strcpy(play_state.frames.tag, c.tag.c_str());
    animation::LoadFailure failure = animation::LoadFailure::None;
    EXPECT_EQ(animation::LoadAnimation(play_state, &failure), 0);
    EXPECT_EQ(failure, c.failure);
    ASSERT_FALSE(sink.Lines().empty());
    const std::string file = dir.File("walk.json");
    if (c.failure == animation::LoadFailure::Files) {
      EXPECT_EQ(sink.Lines().back(), "ERROR: " + file + ": " + c.problem);
    } else {
      EXPECT_EQ(sink.Lines().back(),
                "ERROR: [Frames] tag: " + file + " has no tag \"walk\"; its tags: idle, run");
    }
  }
}

// What the player loads must be a file: a description, the picture it names or a sheet that is
// a device, a FIFO, a folder or too large is refused at once, naming the file and why.
TEST_F(DescribedLoadTest, HostileDescriptionsAndPicturesAreRefusedAtOnce) {
  // Only the end of the log is compared, so other lines may come before the refusal. The size
  // check must come first, as the subtraction from end() needs that many lines.
  const auto load_fails = [&](const std::vector<std::string>& last_lines) {
    sink.Clear();
    picture::PicListClose();
    picture::PicListReset();
    animation::LoadFailure failure = animation::LoadFailure::None;
    EXPECT_EQ(animation::LoadAnimation(play_state, &failure), 0);
    EXPECT_EQ(failure, animation::LoadFailure::Files);
    EXPECT_EQ(play_state.anim_pic, nullptr);
    const std::vector<std::string> lines = sink.Lines();
    ASSERT_GE(lines.size(), last_lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - last_lines.size(), lines.end()), last_lines);
  };
  for (const HostileFile& file :
       MakeHostileFiles(dir, "walk", ".json", sheet::kMaxDescriptionBytes,
                        "it is larger than 8 MiB, more than any sheet description needs")) {
    SCOPED_TRACE("description: " + file.kind);
    // Write sets anim_file to its own walk.json, so the hostile path has to be put in after it.
    Write(Json(""));
    std::strcpy(play_state.anim_file, file.path.c_str());
    // An oversized description is reported with its reason alone, while the other kinds get "it
    // cannot be read" in front.
    const std::string problem =
        file.kind == "too large" ? file.reason : "it cannot be read: " + file.reason;
    load_fails({"ERROR: " + file.path + ": " + problem});
  }
  for (const HostileFile& file :
       MakeHostileFiles(dir, "sheet", ".png", common::kMaxPictureFileBytes, "larger than 1 GiB")) {
    SCOPED_TRACE("picture: " + file.kind);
    const std::vector<std::string> refusal = {"ERROR: Could not open file: " + file.reason + ".",
                                              "ERROR: " + file.path};
    // The image is named without a folder because the hostile picture lies beside walk.json.
    const std::string name = std::filesystem::path(file.path).filename().string();
    Write(Json("\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 3, \"h\": 2}}", "", name));
    load_fails(refusal);
    // Both files are listed although the load has just failed.
    EXPECT_EQ(reload::AnimationFiles(play_state),
              (std::vector<std::string>{dir.File("walk.json"), file.path}));
    // The same picture is now loaded directly, without a description, and must give the same two
    // lines.
    std::strcpy(play_state.anim_file, file.path.c_str());
    load_fails(refusal);
  }
}

TEST_F(DescribedLoadTest, APackersAnimationsAreTagsAndTheOthersANoteNamingTheFile) {
  // "both" runs through frames 0 and 1 in order and becomes a tag. "back" goes from 1 to 0, so it
  // is reported and skipped without failing the load.
  Write(
      "{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 3, \"h\": 2}, "
      "\"duration\": 40.0}, \"b\": {\"frame\": {\"x\": 3, \"y\": 0, \"w\": 3, \"h\": 2}, "
      "\"duration\": 99.5}}, \"animations\": {\"both\": [\"a\", \"b\"], \"back\": [\"b\", "
      "\"a\"]}, \"meta\": {\"image\": \"art/sheet.bmp\"}}");
  std::strcpy(play_state.frames.tag, "both");
  ASSERT_EQ(animation::LoadAnimation(play_state), 1);
  const picture::PicStruct* pic = play_state.anim_pic;
  ASSERT_EQ(pic->tag_count, 1);
  EXPECT_STREQ(pic->tags[0].name, "both");
  EXPECT_EQ(pic->tags[0].from, 0);
  EXPECT_EQ(pic->tags[0].to, 1);
  EXPECT_EQ(play_state.tag.index, 0);
  EXPECT_EQ(pic->first_frame->duration, 40);
  // Durations may be fractions and are rounded to whole numbers: 99.5 gives 100.
  EXPECT_EQ(pic->first_frame->next->duration, 100);
  // The whole log is compared, so the note about "back" must be the only line.
  EXPECT_EQ(sink.Lines(), std::vector<std::string>{
                              "Message: " + dir.File("walk.json") +
                              ": animation \"back\" is no run of consecutive frames and gives "
                              "no tag"});
}

}  // namespace
}  // namespace tamblin::test
