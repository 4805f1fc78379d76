#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "animation/load_animation.h"
#include "animation/prepare_animation.h"
#include "common/picture_limits.h"
#include "engine/tick.h"
#include "reload/live_reload.h"
#include "reload/reload_animation.h"
#include "reload/settle_rule.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "sheet/sheet_description.h"
#include "support/hostile_files.h"
#include "support/picture_files.h"
#include "support/playback_fixture.h"
#include "support/scratch_dir.h"
#include "support/test_sheet.h"
#include "timeline/frame_tags.h"

namespace tamblin::test {
namespace {

// TakeOver of a load made at once, on this thread: a reload without the settle time.
reload::ReloadOutcome ReloadNow(settings::PlayState& state, display::AnimArea& area) {
  const std::unique_ptr<reload::LoadedAnimation> loaded =
      reload::LoadForReload(reload::ReloadRequestNow(state));
  return reload::TakeOver(*loaded, state, area);
}

// ReloadIfDue at `now_ms` until the load it waits for is done, at most ten seconds of real time.
bool ReloadWhenLoaded(reload::LiveReload& live, std::uint32_t now_ms) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!live.ReloadIfDue(now_ms)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Holds a reload's loader until the test opens it, or until the load is told to stop.
class Gate {
 public:
  // The loader: waits at the gate, then loads as the player does.
  reload::LiveReload::Loader Loader() {
    return [this](const reload::ReloadRequest& request, const std::atomic<bool>& stop) {
      Wait(stop);
      return reload::LoadForReload(request, &stop);
    };
  }
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Waits (at most ten seconds) until a load waits at the gate.
  bool AwaitLoad() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return waiting_ > 0; });
  }
  bool held() const { return waiting_ > 0; }
  int loads() const { return loads_; }
  int stopped() const { return stopped_; }

 private:
  void Wait(const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    ++loads_;
    ++waiting_;
    changed_.notify_all();
    // Ten seconds at most: a reload that loads on the UI thread would hold the test for ever.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!open_ && !stop && std::chrono::steady_clock::now() < give_up) {
      changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
    if (stop) ++stopped_;
    --waiting_;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  std::atomic<int> waiting_{0};
  std::atomic<int> loads_{0};
  std::atomic<int> stopped_{0};
};

TEST(SettleRuleTest, AFinishedSaveIsDueAtOnceAWrittenFileAfterItsQuietTimeOrItsClose) {
  // Each step: a change to `file` (none when empty) at `at`, then what the rule says at `at`.
  struct Step {
    const char* file;
    bool finished;
    std::uint32_t at;
    bool due;
    std::optional<std::uint32_t> until;
  };
  const std::uint32_t base = 0xFFFFFFC0u;  // the clock wraps during the run
  const Step steps[] = {
      {"", false, base, false, std::nullopt},  // nothing changed yet
      {"a", false, base, false, 100},
      {"a", false, base + 50, false, 100},  // a second write starts the wait again
      {"", false, base + 149, false, 1},
      {"", false, base + 150, true, 0},
      {"a", false, base + 160, false, 100},  // a write after it settled: wait again
      {"a", true, base + 170, true, 0},      // ... until its close
      {"b", false, base + 200, false, 100},
      {"a", true, base + 250, false, 50},  // one file done, the other still written
      {"b", true, base + 260, true, 0},
      {"", false, base + 500, true, 0},  // still due until cleared
  };
  reload::SettleRule rule;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at - base);
    if (*step.file != '\0') rule.NoteChange(step.file, step.at, step.finished);
    EXPECT_EQ(rule.Due(step.at), step.due);
    EXPECT_EQ(rule.MsUntilDue(step.at), step.until);
  }
  rule.Clear();
  EXPECT_FALSE(rule.Due(base + 1000));
  EXPECT_EQ(rule.MsUntilDue(base + 1000), std::nullopt);
  // A file written before the clear waits no more: only what came after counts.
  rule.NoteChange("b", base + 1000, true);
  EXPECT_TRUE(rule.Due(base + 1000));
}

// A started animation from real files, as the player has it after Start.
class ReloadTest : public PlaybackTest {
 protected:
  void WriteSettings(const std::string& background, const std::string& extra) {
    dir.Write("run.tmb", "[Filename]\nanim=" + dir.File("sheet.bmp") + "\nbackground=" +
                             background + "\n[Animation]\ntime=40\nstart_x=3\nstart_y=2\n" +
                             "accelerator_x=0\naccelerator_y=0\nchange_position=0\n" + extra +
                             "\n[Window]\nwidth=60\nheight=30\nbackcol=5\n[Colors]\npalette=0\n");
  }
  void Start() {
    settings::ReadSettings(dir.File("run.tmb"));
    ASSERT_EQ(settings::ValidateSettings(settings::current_settings, play_state), 1);
    ASSERT_EQ(animation::LoadAnimation(play_state), 1);
    animation::PrepareAnimation(play_state, anim_area);
    ASSERT_NE(anim_area.window, nullptr);
  }
  // The editor's usual save: a new file written beside the old one, then renamed over it.
  void SaveByRename(const std::string& name, const std::string& bytes) {
    dir.Write(name + ".new", bytes);
    std::filesystem::rename(dir.File(name + ".new"), dir.File(name));
  }
  ScratchDir dir;
};

TEST_F(ReloadTest, NewSheetTakesOverKeepingTheRunningValues) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(4, 5)));
  WriteSettings("", "lastframe=0\n");
  Start();
  for (int i = 0; i < 3; ++i) engine::Tick(play_state, anim_area);
  // What the keys may have changed meanwhile.
  play_state.delay = 70;
  play_state.play_mode = settings::kPlayPingPong;
  play_state.pos_x = 17;
  play_state.step_x = 2;
  const picture::PicStruct* old_pic = play_state.anim_pic;
  ASSERT_EQ(play_state.frame_no, 3);

  // Two frames now, and the key colour's entry changed: the surfaces take the new table.
  TestPicture sheet = FrameSheet(2, 5);
  sheet.colours[5] = {1, 2, 3, 0};
  SaveByRename("sheet.bmp", BmpBytes(sheet));
  const reload::ReloadOutcome outcome = ReloadNow(play_state, anim_area);
  ASSERT_TRUE(outcome.reloaded) << outcome.text;
  EXPECT_EQ(outcome.text, "");
  EXPECT_NE(play_state.anim_pic, old_pic);
  EXPECT_EQ(play_state.anim_pic->frame_count, 2);
  EXPECT_EQ(picture::PicListCount(), 1);   // the old sheet is gone
  EXPECT_EQ(play_state.last_frame_no, 1);  // "the sheet's last" resolved again
  EXPECT_EQ(play_state.frame_no, 1);       // clamped into the new range
  EXPECT_EQ(play_state.delay, 70);
  EXPECT_EQ(play_state.play_mode, settings::kPlayPingPong);
  EXPECT_EQ(play_state.pos_x, 17);
  EXPECT_EQ(play_state.step_x, 2);
  EXPECT_EQ(anim_area.colours[0].blue, 1);
  // The fill colour 5 is the key: it stays index 0, not swapped a second time.
  EXPECT_EQ(anim_area.draw_bits[0], 0);
  EXPECT_EQ(play_state.background_colour, 0);
  EXPECT_TRUE(sink.boxes.empty());

  // Frame 2 was on screen at (3, 2): the new sheet's last frame is there at once, shown.
  EXPECT_EQ(play_state.shown_frame, 1);
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 3 + 1, 2), 21);
  EXPECT_EQ(Screen().indices()[2 * Screen().width() + 3 + 1], 21);
  engine::Tick(play_state, anim_area);
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 17 + 1, 2), 21);  // new frame 1
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 3 + 1, 2), 0);    // moved away
}

// Paused with the onion skin: the save shows at once with the skin under the frame.
TEST_F(ReloadTest, APausedTakeOverShowsTheOnionSkin) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  WriteSettings("", "lastframe=0\n");
  Start();
  for (int i = 0; i < 2; ++i) engine::Tick(play_state, anim_area);
  play_state.paused = 1;
  play_state.onion_shown = 1;
  // Frame 1 (on screen at (3, 2)) keeps only its left half; frames 0 and 2 lie under the rest.
  TestPicture sheet = FrameSheet(3, 5);
  for (int y = 2; y < 8; ++y) {
    for (int x = 17; x < 21; ++x) sheet.At(x, y) = 5;
  }
  SaveByRename("sheet.bmp", BmpBytes(sheet));
  const reload::ReloadOutcome outcome = ReloadNow(play_state, anim_area);
  ASSERT_TRUE(outcome.reloaded) << outcome.text;
  ASSERT_EQ(play_state.shown_frame, 1);
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 3 + 1, 3), 21);  // the frame itself
  const std::uint8_t under = SurfacePixel(anim_area.draw_bits, 3 + 6, 3);
  EXPECT_NE(under, 0);  // not the fill (the key, index 0)
  EXPECT_NE(under, 21);
  EXPECT_EQ(Screen().indices()[3 * Screen().width() + 3 + 6], under);
}

TEST_F(ReloadTest, FailureKeepsTheLastGoodAnimationAndTheNextSaveMendsIt) {
  const std::string good = BmpBytes(FrameSheet(3, 5));
  dir.Write("sheet.bmp", good);
  WriteSettings("", "lastframe=0\n");
  Start();
  engine::Tick(play_state, anim_area);
  const picture::PicStruct* old_pic = play_state.anim_pic;
  const display::MemoryAreaWindow* old_window = factory.last;
  const std::uint8_t* old_bits = anim_area.draw_bits;
  const settings::PlayState before = play_state;

  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } broken[] = {
      {"half-written", good.substr(0, good.size() / 2), "sheet.bmp: Short read"},
      {"no frames", BmpBytes(TestPicture(16, 16, 3)), "sheet.bmp: No animation-frames"},
      {"gone", "", "sheet.bmp: Could not open file."},
  };
  for (const auto& bad : broken) {
    SCOPED_TRACE(bad.what);
    if (bad.bytes.empty()) {
      std::filesystem::remove(dir.File("sheet.bmp"));
    } else {
      dir.Write("sheet.bmp", bad.bytes);  // written in place
    }
    const reload::ReloadOutcome outcome = ReloadNow(play_state, anim_area);
    EXPECT_FALSE(outcome.reloaded);
    EXPECT_NE(outcome.text.find(bad.reason), std::string::npos) << outcome.text;
    EXPECT_EQ(play_state.anim_pic, old_pic);
    EXPECT_EQ(anim_area.draw_bits, old_bits);
    EXPECT_EQ(anim_area.window, static_cast<const display::AreaWindow*>(old_window));
    EXPECT_EQ(play_state.frame_no, before.frame_no);
    EXPECT_EQ(play_state.last_frame_no, before.last_frame_no);
    EXPECT_EQ(play_state.area_width, before.area_width);
    EXPECT_EQ(play_state.transparent_index, before.transparent_index);
    EXPECT_EQ(play_state.background_colour, before.background_colour);
    EXPECT_EQ(picture::PicListCount(), 1);
    EXPECT_TRUE(sink.boxes.empty());
  }
  engine::Tick(play_state, anim_area);  // still plays
  EXPECT_EQ(play_state.anim_pic, old_pic);

  SaveByRename("sheet.bmp", BmpBytes(FrameSheet(5, 5)));
  EXPECT_TRUE(ReloadNow(play_state, anim_area).reloaded);
  EXPECT_EQ(play_state.anim_pic->frame_count, 5);
}

// A sample file as it is committed.
std::string SampleFile(const char* name) {
  std::ifstream in(std::string(TAMBLIN_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The editor rewrites an .aseprite file in place, in two halves. After the first the file is no
// good save, even when the writer closes it there: the last good animation plays on and the
// reason is what the title and the status strip show. After the second the new frames play.
TEST_F(ReloadTest, AnAsepriteFileRewrittenInPlaceInTwoHalvesTakesOverWhenWhole) {
  const std::string indexed = SampleFile("walk_indexed.aseprite");
  const std::string layers = SampleFile("walk_layers.aseprite");
  ASSERT_FALSE(indexed.empty());
  ASSERT_FALSE(layers.empty());
  const std::string path = dir.Write("walk.aseprite", indexed);
  dir.Write("run.tmb", "[Filename]\nanim=" + path +
                           "\nbackground=\n[Animation]\ntime=40\nstart_x=3\nstart_y=2\n"
                           "accelerator_x=0\naccelerator_y=0\nchange_position=0\nlastframe=0\n"
                           "[Window]\nwidth=100\nheight=160\nbackcol=5\n[Colors]\npalette=0\n");
  Start();
  engine::Tick(play_state, anim_area);
  const picture::PicStruct* old_pic = play_state.anim_pic;
  ASSERT_EQ(old_pic->tag_count, 2);
  reload::LiveReload live(play_state, anim_area);
  ASSERT_EQ(live.files(), std::vector<std::string>{path});

  const std::size_t half = layers.size() / 2;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(layers.data(), static_cast<std::streamsize>(half));
  }
  live.Changed({path, true}, 1000);
  ASSERT_TRUE(ReloadWhenLoaded(live, 1000));
  EXPECT_FALSE(live.last_reloaded());
  EXPECT_NE(live.error().find("Aseprite: file is shorter than its header says"), std::string::npos)
      << live.error();
  EXPECT_EQ(live.result(), "reload failed: " + live.error());
  EXPECT_EQ(play_state.anim_pic, old_pic);
  EXPECT_TRUE(sink.boxes.empty());
  engine::Tick(play_state, anim_area);  // plays on
  EXPECT_EQ(play_state.anim_pic, old_pic);

  // A header that already counts only the bytes written still leaves a chunk cut off.
  std::string cut = layers.substr(0, half);
  const std::uint32_t size = static_cast<std::uint32_t>(half);
  for (int i = 0; i < 4; ++i) cut[static_cast<std::size_t>(i)] = static_cast<char>(size >> (8 * i));
  SaveByRename("walk.aseprite", cut);
  live.Changed({path, true}, 2000);
  ASSERT_TRUE(ReloadWhenLoaded(live, 2000));
  EXPECT_FALSE(live.last_reloaded());
  EXPECT_NE(live.error().find("Aseprite: "), std::string::npos) << live.error();
  EXPECT_EQ(play_state.anim_pic, old_pic);

  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(layers.data(), static_cast<std::streamsize>(half));
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(layers.data() + half, static_cast<std::streamsize>(layers.size() - half));
  }
  live.Changed({path, true}, 3000);
  ASSERT_TRUE(ReloadWhenLoaded(live, 3000));
  EXPECT_TRUE(live.last_reloaded()) << live.error();
  EXPECT_NE(play_state.anim_pic, old_pic);
  EXPECT_EQ(play_state.anim_pic->frame_count, 12);
  EXPECT_EQ(play_state.anim_pic->tag_count, 4);
  EXPECT_STREQ(play_state.anim_pic->tags[3].name, "idle reverse");
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ReloadTest, BackgroundOfANewSizeResizesTheArea) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(2, 0)));
  dir.Write("back.bmp", BmpBytes(TestPicture(40, 20, 7)));
  WriteSettings(dir.File("back.bmp"), "lastframe=0\n");
  Start();
  EXPECT_EQ(factory.last->screen.width(), 40);

  SaveByRename("back.bmp", BmpBytes(TestPicture(52, 24, 8)));
  ASSERT_TRUE(ReloadNow(play_state, anim_area).reloaded);
  EXPECT_EQ(play_state.area_width, 52);
  EXPECT_EQ(play_state.area_height, 24);
  EXPECT_EQ(anim_area.width, 52);
  EXPECT_EQ(factory.created, 1);  // the window stays and takes the new size
  EXPECT_EQ(factory.last->screen.width(), 52);
  EXPECT_EQ(factory.last->screen.height(), 24);
  EXPECT_EQ(anim_area.clean_bits[52 * 24 - 1], 8);
  EXPECT_EQ(picture::PicListCount(), 1);  // the background is freed once copied

  // No room for the bigger surfaces: the smaller area plays on.
  SaveByRename("back.bmp", BmpBytes(TestPicture(80, 40, 9)));
  display::FailSurfacesAfter(1);
  const reload::ReloadOutcome outcome = ReloadNow(play_state, anim_area);
  EXPECT_FALSE(outcome.reloaded);
  EXPECT_EQ(outcome.text, "InitAnimArea-BackBuf2");
  EXPECT_EQ(anim_area.width, 52);
  EXPECT_EQ(play_state.area_width, 52);
  EXPECT_EQ(anim_area.clean_bits[52 * 24 - 1], 8);
  display::FailSurfacesAfter(-1);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ReloadTest, RangeBeyondTheNewSheetIsCorrectedWithoutABox) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(4, 5)));
  WriteSettings("", "firstframe=1\nlastframe=3\n");
  Start();
  SaveByRename("sheet.bmp", BmpBytes(FrameSheet(2, 5)));
  const reload::ReloadOutcome outcome = ReloadNow(play_state, anim_area);
  ASSERT_TRUE(outcome.reloaded);
  EXPECT_EQ(outcome.text, "lastframe-num. to high, setting to lastframe; Max frame-number 1");
  EXPECT_EQ(play_state.first_frame_no, 1);
  EXPECT_EQ(play_state.last_frame_no, 1);
  EXPECT_TRUE(sink.boxes.empty());
  // Back to four frames: the range is the one of the settings again.
  SaveByRename("sheet.bmp", BmpBytes(FrameSheet(4, 5)));
  ASSERT_TRUE(ReloadNow(play_state, anim_area).reloaded);
  EXPECT_EQ(play_state.last_frame_no, 3);
}

TEST_F(ReloadTest, AFinishedSaveTakesOverOnceLoadedAWrittenFileOnceSettledOrClosed) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  dir.Write("back.bmp", BmpBytes(TestPicture(40, 20, 7)));
  WriteSettings(dir.File("back.bmp"), "lastframe=0\n");
  Start();
  std::atomic<int> loads{0};
  reload::LiveReload live(
      play_state, anim_area,
      {}, [&loads](const reload::ReloadRequest& request, const std::atomic<bool>& stop) {
        ++loads;
        return reload::LoadForReload(request, &stop);
      });
  const std::string sheet = dir.File("sheet.bmp");
  EXPECT_EQ(live.files(), (std::vector<std::string>{sheet, dir.File("back.bmp")}));
  EXPECT_EQ(live.MsUntilDue(1000), std::nullopt);

  // Renamed into place: complete at once, taken over as soon as the load is done.
  SaveByRename("sheet.bmp", BmpBytes(FrameSheet(2, 5)));
  live.Changed({sheet, true}, 1000);
  EXPECT_EQ(live.MsUntilDue(1000), 0u);
  EXPECT_TRUE(ReloadWhenLoaded(live, 1000));
  EXPECT_EQ(play_state.anim_pic->frame_count, 2);
  EXPECT_EQ(live.result(), "reloaded");
  EXPECT_FALSE(live.ReloadIfDue(1000));  // nothing new
  EXPECT_EQ(live.MsUntilDue(1000), std::nullopt);

  EXPECT_EQ(loads, 1);

  // Written in two parts and left open: nothing loads the half-written part; the load waits
  // for the quiet after the second.
  const std::string next = BmpBytes(FrameSheet(4, 5));
  dir.Write("sheet.bmp", next.substr(0, 100));
  live.Changed({sheet, false}, 2000);
  EXPECT_EQ(live.MsUntilDue(2000), 100u);
  EXPECT_FALSE(live.ReloadIfDue(2000));
  dir.Write("sheet.bmp", next);
  live.Changed({sheet, false}, 2080);
  EXPECT_FALSE(live.ReloadIfDue(2150));
  EXPECT_EQ(live.MsUntilDue(2150), 30u);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(play_state.anim_pic->frame_count, 2);
  EXPECT_TRUE(ReloadWhenLoaded(live, 2180));
  EXPECT_EQ(play_state.anim_pic->frame_count, 4);
  EXPECT_EQ(loads, 2);

  // Written and closed: the close completes it before the settle time is up.
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  live.Changed({sheet, false}, 3000);
  live.Changed({sheet, true}, 3001);
  EXPECT_TRUE(ReloadWhenLoaded(live, 3001));
  EXPECT_EQ(play_state.anim_pic->frame_count, 3);

  // Removed: the reload waits for it to come back, then fails and keeps the last good one.
  std::filesystem::remove(dir.File("back.bmp"));
  live.Changed({dir.File("back.bmp"), false}, 4000);
  EXPECT_FALSE(live.ReloadIfDue(4050));
  EXPECT_TRUE(ReloadWhenLoaded(live, 4100));
  EXPECT_FALSE(live.last_reloaded());
  EXPECT_NE(live.error().find("back.bmp"), std::string::npos) << live.error();
  EXPECT_EQ(live.result(), "reload failed: " + live.error());
  EXPECT_EQ(play_state.anim_pic->frame_count, 3);
  EXPECT_TRUE(sink.boxes.empty());
}

// A described animation: four 3 x 2 frames side by side on art/sheet.bmp, tagged by walk.json.
class DescribedReloadTest : public ReloadTest {
 protected:
  void WriteDescription(const std::string& tags) {
    std::string frames;
    for (int f = 0; f < 4; ++f) {
      frames += std::string(f == 0 ? "" : ", ") + "\"f" + std::to_string(f) +
                "\": {\"frame\": {\"x\": " + std::to_string(3 * f) +
                ", \"y\": 0, \"w\": 3, \"h\": 2}}";
    }
    dir.Write("walk.json", "{\"frames\": {" + frames +
                               "}, \"meta\": {\"image\": \"art/sheet.bmp\", \"frameTags\": [" +
                               tags + "]}}");
  }
  static std::string Tag(const char* name, int from, int to, const char* direction = nullptr) {
    return std::string("{\"name\": \"") + name + "\", \"from\": " + std::to_string(from) +
           ", \"to\": " + std::to_string(to) +
           (direction != nullptr ? std::string(", \"direction\": \"") + direction + "\"" : "") +
           "}";
  }
  // Started with `settings_tag` as the [Frames] tag (empty: all frames).
  void StartDescribed(const char* settings_tag = "", const std::string& tags = "") {
    TestPicture sheet(12, 2, 7);
    for (int x = 0; x < 11; ++x) sheet.At(x, 0) = sheet.At(x, 1) = 10 + x / 3;
    std::filesystem::create_directories(dir.File("art"));
    dir.Write("art/sheet.bmp", BmpBytes(sheet));
    WriteDescription(tags.empty() ? Tag("walk", 0, 1) + ", " + Tag("run", 2, 3) : tags);
    std::strcpy(play_state.anim_file, dir.File("walk.json").c_str());
    std::strcpy(play_state.frames.tag, settings_tag);
    play_state.colour_policy = 0;
    play_state.last_frame_no = -1;
    play_state.area_width = 40;
    play_state.area_height = 20;
    play_state.delay = 50;
    play_state.change_frame = 1;
    ASSERT_EQ(animation::LoadAnimation(play_state), 1);
    animation::PrepareAnimation(play_state, anim_area);
  }
};

TEST_F(DescribedReloadTest, TheTagThatPlaysPlaysOnByItsName) {
  StartDescribed();
  EXPECT_EQ(reload::AnimationFiles(play_state),
            (std::vector<std::string>{dir.File("walk.json"), dir.File("art/sheet.bmp")}));
  timeline::PlayNextTag(play_state);
  ASSERT_EQ(timeline::PlayingTagName(play_state), "walk");
  play_state.frame_no = 1;
  play_state.play_mode = settings::kPlayPingPong;  // P while the tag plays

  // The tags trade places: walk is frames 2 and 3 now.
  WriteDescription(Tag("run", 0, 1) + ", " + Tag("walk", 2, 3));
  ASSERT_TRUE(ReloadNow(play_state, anim_area).reloaded);
  EXPECT_EQ(timeline::PlayingTagName(play_state), "walk");
  EXPECT_EQ(play_state.first_frame_no, 2);
  EXPECT_EQ(play_state.last_frame_no, 3);
  EXPECT_EQ(play_state.frame_no, 2);
  EXPECT_EQ(play_state.play_mode, settings::kPlayPingPong);
  // After the last tag, T comes back to all frames of the new sheet.
  timeline::PlayNextTag(play_state);
  EXPECT_EQ(timeline::PlayingTagName(play_state), "");
  EXPECT_EQ(play_state.first_frame_no, 0);
  EXPECT_EQ(play_state.last_frame_no, 3);

  // A tag the new description lacks: all frames play.
  timeline::PlayNextTag(play_state);
  ASSERT_EQ(timeline::PlayingTagName(play_state), "run");
  WriteDescription(Tag("walk", 0, 3));
  ASSERT_TRUE(ReloadNow(play_state, anim_area).reloaded);
  EXPECT_EQ(timeline::PlayingTagName(play_state), "");
  EXPECT_EQ(play_state.first_frame_no, 0);
  EXPECT_EQ(play_state.last_frame_no, 3);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(DescribedReloadTest, ASaveOfThePictureItNamesReloadsToo) {
  StartDescribed();
  reload::LiveReload live(play_state, anim_area);
  TestPicture wider(15, 2, 7);
  for (int x = 0; x < 14; ++x) wider.At(x, 0) = wider.At(x, 1) = 30;
  SaveByRename("art/sheet.bmp", BmpBytes(wider));
  live.Changed({dir.File("art/sheet.bmp"), true}, 500);
  ASSERT_TRUE(ReloadWhenLoaded(live, 600));
  EXPECT_EQ(live.result(), "reloaded");
  EXPECT_EQ(play_state.anim_pic->first_frame->data[0], 30);
  // The description names a picture that is not there yet: watched too, and its save mends it.
  const std::string walk = dir.File("walk.json");
  const std::string text = dir.Read("walk.json");
  const std::size_t image = text.find("art/sheet.bmp");
  ASSERT_NE(image, std::string::npos);
  dir.Write("walk.json", text.substr(0, image) + "art/later.bmp" + text.substr(image + 13));
  live.Changed({walk, true}, 600);
  ASSERT_TRUE(ReloadWhenLoaded(live, 600));
  EXPECT_FALSE(live.last_reloaded());
  EXPECT_EQ(live.files(),
            (std::vector<std::string>{walk, dir.File("art/sheet.bmp"), dir.File("art/later.bmp")}));
  dir.Write("art/later.bmp", BmpBytes(wider));
  live.Changed({dir.File("art/later.bmp"), true}, 650);
  ASSERT_TRUE(ReloadWhenLoaded(live, 650));
  EXPECT_EQ(live.result(), "reloaded");
  EXPECT_EQ(live.files(), (std::vector<std::string>{walk, dir.File("art/later.bmp")}));
  // A broken description names no picture: the reason says what is wrong with it.
  dir.Write("walk.json", "{\"frames\": 1}");
  live.Changed({dir.File("walk.json"), true}, 700);
  ASSERT_TRUE(ReloadWhenLoaded(live, 800));
  EXPECT_NE(live.error().find("walk.json: \"frames\" is neither"), std::string::npos)
      << live.error();
  EXPECT_TRUE(sink.boxes.empty());
}

// A save that points the playing description at a device, a FIFO, a folder or a huge file, or
// puts a FIFO in place of its picture, fails at once: the reason names the file, and the last
// good animation plays on.
TEST_F(DescribedReloadTest, ASaveNamingAFileThatIsNoPictureFailsAndPlaysOn) {
  StartDescribed();
  const picture::PicStruct* playing = play_state.anim_pic;
  for (const HostileFile& file : MakeHostileFiles(
           dir, "art/odd", ".bmp", common::kMaxPictureFileBytes, "larger than 1 GiB")) {
    SCOPED_TRACE(file.kind);
    const std::string name = std::filesystem::path(file.path).filename().string();
    std::string text = dir.Read("walk.json");
    dir.Write("walk.json", text.replace(text.find("art/sheet.bmp"), 13, "art/" + name));
    const reload::ReloadOutcome outcome = ReloadNow(play_state, anim_area);
    EXPECT_FALSE(outcome.reloaded);
    EXPECT_EQ(outcome.text, file.path + ": Could not open file: " + file.reason + ".");
    EXPECT_EQ(play_state.anim_pic, playing);
    WriteDescription(Tag("walk", 0, 1));
  }
  ::unlink(dir.File("art/sheet.bmp").c_str());
  ASSERT_EQ(::mkfifo(dir.File("art/sheet.bmp").c_str(), 0600), 0);
  EXPECT_FALSE(ReloadNow(play_state, anim_area).reloaded);
  EXPECT_EQ(play_state.anim_pic, playing);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(DescribedReloadTest, ATagRenamedInTheFilePlaysAllFramesAndReloadsGoOn) {
  StartDescribed("walk");
  ASSERT_EQ(timeline::PlayingTagName(play_state), "walk");
  WriteDescription(Tag("stroll", 0, 1) + ", " + Tag("run", 2, 3));
  const reload::ReloadOutcome outcome = ReloadNow(play_state, anim_area);
  ASSERT_TRUE(outcome.reloaded) << outcome.text;
  EXPECT_EQ(outcome.text, "no tag \"walk\" any more, all frames play");
  EXPECT_EQ(timeline::PlayingTagName(play_state), "");
  EXPECT_EQ(play_state.first_frame_no, 0);
  EXPECT_EQ(play_state.last_frame_no, 3);
  // Later saves reload as ever, and T finds the new names.
  WriteDescription(Tag("stroll", 1, 2) + ", " + Tag("run", 2, 3));
  ASSERT_TRUE(ReloadNow(play_state, anim_area).reloaded);
  timeline::PlayNextTag(play_state);
  EXPECT_EQ(timeline::PlayingTagName(play_state), "stroll");
  EXPECT_EQ(play_state.first_frame_no, 1);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(DescribedReloadTest, ATagsDirectionEditedInTheFileTakesOver) {
  const struct {
    const char* direction;
    std::int32_t play_mode;
    std::int32_t runs;
  } cases[] = {
      {"reverse", settings::kPlayReverse, settings::kBackward},
      {"forward", settings::kPlayStandard, settings::kForward},
      {"pingpong_reverse", settings::kPlayPingPong, settings::kBackward},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    StartDescribed("walk", Tag("walk", 0, 3, "pingpong"));
    ASSERT_EQ(play_state.play_mode, settings::kPlayPingPong);
    for (int i = 0; i < 2; ++i) engine::Tick(play_state, anim_area);
    WriteDescription(Tag("walk", 1, 3, c.direction));
    ASSERT_TRUE(ReloadNow(play_state, anim_area).reloaded);
    EXPECT_EQ(play_state.play_mode, c.play_mode);
    EXPECT_EQ(play_state.direction, c.runs);
    EXPECT_EQ(play_state.frame_no, 2);  // the frame it was at stays
    EXPECT_EQ(play_state.first_frame_no, 1);
    display::CloseAnimArea(anim_area);
    picture::PicListClose();
    picture::PicListReset();
  }
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ReloadTest, TheNewAreaIsCompleteBeforeItIsShownAndShownWhole) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(4, 5)));
  dir.Write("back.bmp", BmpBytes(TestPicture(40, 20, 7)));
  WriteSettings(dir.File("back.bmp"), "lastframe=0\n");
  Start();
  for (int i = 0; i < 3; ++i) engine::Tick(play_state, anim_area);
  ASSERT_EQ(play_state.shown_frame, 2);

  SaveByRename("back.bmp", BmpBytes(TestPicture(40, 20, 8)));
  const std::size_t presented = Screen().presented.size();
  ASSERT_TRUE(ReloadNow(play_state, anim_area).reloaded);
  // One copy of the whole area, made when everything was in place.
  ASSERT_EQ(Screen().presented.size(), presented + 1);
  const sprite::Rect whole = Screen().presented.back();
  EXPECT_EQ(std::vector<int>({whole.x, whole.y, whole.w, whole.h}),
            std::vector<int>({0, 0, 40, 20}));
  EXPECT_EQ(factory.created, 1);
  // Frame 2 (index 22, its top-left pixel the key's old colour 5) where it was at (3, 2), the
  // new background everywhere else, on screen and in the clean buffer.
  int wrong = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool sprite = x >= 3 && x < 11 && y >= 2 && y < 8;
      const std::uint8_t expected = !sprite ? 8 : (x == 3 && y == 2 ? 5 : 22);
      wrong += Screen().Index(x, y) != expected;
      wrong += SurfacePixel(anim_area.clean_bits, x, y) != 8;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ReloadTest, TheLoadTouchesNothingTheAnimationUses) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(4, 5)));
  WriteSettings("", "lastframe=0\n");
  Start();
  const picture::PicStruct* playing = play_state.anim_pic;
  const reload::ReloadRequest request = reload::ReloadRequestNow(play_state);
  // While the loads run on their own thread the animation plays on this one.
  std::unique_ptr<reload::LoadedAnimation> good;
  std::unique_ptr<reload::LoadedAnimation> broken;
  std::thread loading([&] {
    good = reload::LoadForReload(request);
    dir.Write("sheet.bmp", BmpBytes(TestPicture(16, 16, 3)));
    broken = reload::LoadForReload(request);
  });
  for (int i = 0; i < 200; ++i) engine::Tick(play_state, anim_area);
  loading.join();
  EXPECT_EQ(play_state.anim_pic, playing);
  EXPECT_EQ(picture::PicListCount(), 1);
  EXPECT_EQ(picture::PicListHead(), playing);
  EXPECT_TRUE(sink.boxes.empty());  // the messages went to each load, not to the program
  ASSERT_NE(good, nullptr);
  EXPECT_TRUE(good->made);
  EXPECT_EQ(good->pictures.count, 1);
  EXPECT_EQ(good->state.anim_pic->frame_count, 4);
  EXPECT_NE(good->area.draw_bits, anim_area.draw_bits);
  EXPECT_EQ(good->area.window, nullptr);
  ASSERT_NE(broken, nullptr);
  EXPECT_FALSE(broken->made);
  EXPECT_NE(broken->text.find("sheet.bmp: No animation-frames"), std::string::npos) << broken->text;
}

// A description of `frames` frames of 4 x 4 on a sheet of 1024 pixels across, in its array form.
void WriteLargeDescription(const ScratchDir& dir, int frames) {
  const int across = 256;
  const int rows = (frames + across - 1) / across;
  TestPicture sheet(across * 4, rows * 4, 0);
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) sheet.At(x, y) = static_cast<std::uint8_t>(1 + x % 7);
  }
  dir.Write("large.bmp", BmpBytes(sheet));
  std::string text = "{\"frames\": [";
  for (int f = 0; f < frames; ++f) {
    text += std::string(f == 0 ? "" : ",") + "{\"filename\": \"f" + std::to_string(f) +
            "\", \"frame\": {\"x\": " + std::to_string(f % across * 4) +
            ", \"y\": " + std::to_string(f / across * 4) + ", \"w\": 4, \"h\": 4}}";
  }
  dir.Write("walk.json", text + "], \"meta\": {\"image\": \"large.bmp\"}}");
}

// As many frames as a description may list, as tamblin-reload-latency reloads on the real
// window: a load that lasts many ticks, and one that a parser slower than linear in the
// frames would not finish within the test's patience.
constexpr int kLargeFrames = static_cast<int>(sheet::kMaxDescribedFrames);

TEST_F(DescribedReloadTest, TicksGoOnWhileALargeDescriptionReloads) {
  StartDescribed();
  clock = clocks::VirtualClock(1000, 1);
  Gate gate;
  reload::LiveReload live(play_state, anim_area, {}, gate.Loader());
  WriteLargeDescription(dir, kLargeFrames);
  live.Changed({dir.File("walk.json"), true}, clock.now());

  const picture::PicStruct* old_sheet = play_state.anim_pic;
  std::uint32_t expected_start = clock.now();
  std::uint32_t latest = 0;
  int ticks_held = 0;
  int frames_seen = 0;
  bool took_over = false;
  // Each round is what the message loop does between two ticks, then the tick.
  const auto round = [&] {
    took_over = live.ReloadIfDue(clock.now());
    const std::uint32_t start = clock.now();
    latest = std::max(latest, start - expected_start);
    const std::int32_t frame = play_state.frame_no;
    engine::Tick(play_state, anim_area);
    frames_seen += play_state.shown_frame == frame;
    expected_start = start + play_state.last_wait;
  };
  round();
  ASSERT_TRUE(gate.AwaitLoad());
  for (int i = 0; i < 50; ++i) {
    round();
    ticks_held += gate.held();
  }
  EXPECT_EQ(ticks_held, 50);  // the load waited at the gate all the while
  EXPECT_FALSE(took_over);
  EXPECT_EQ(play_state.anim_pic, old_sheet);  // the old frames play on
  EXPECT_EQ(frames_seen, 51);

  gate.Open();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!took_over && std::chrono::steady_clock::now() < give_up) {
    round();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(took_over) << live.result();
  EXPECT_EQ(live.result(), "reloaded");
  // Taken over between two ticks: the next tick draws from the new sheet.
  EXPECT_EQ(play_state.anim_pic->frame_count, kLargeFrames);
  round();
  EXPECT_EQ(play_state.anim_pic->frame_count, kLargeFrames);
  EXPECT_LE(latest, 20u);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ReloadTest, ANewerSaveSupersedesALoadStillRunning) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(4, 5)));
  WriteSettings("", "lastframe=0\n");
  Start();
  Gate gate;
  reload::LiveReload live(play_state, anim_area, {}, gate.Loader());
  SaveByRename("sheet.bmp", BmpBytes(FrameSheet(2, 5)));
  live.Changed({dir.File("sheet.bmp"), true}, 1000);
  EXPECT_FALSE(live.ReloadIfDue(1000));
  ASSERT_TRUE(gate.AwaitLoad());

  // The next save comes while the first load still runs: that one stops, the new one is held.
  SaveByRename("sheet.bmp", BmpBytes(FrameSheet(3, 5)));
  live.Changed({dir.File("sheet.bmp"), true}, 1050);
  EXPECT_EQ(live.MsUntilDue(1050), 0u);
  EXPECT_FALSE(live.ReloadIfDue(1060));
  EXPECT_EQ(live.MsUntilDue(1060), std::nullopt);  // the load's end will tell
  const auto two_held = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (gate.loads() < 2 && std::chrono::steady_clock::now() < two_held) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(gate.stopped(), 1);
  gate.Open();
  ASSERT_TRUE(ReloadWhenLoaded(live, 1150));
  EXPECT_EQ(play_state.anim_pic->frame_count, 3);
  EXPECT_EQ(gate.loads(), 2);
  EXPECT_EQ(picture::PicListCount(), 1);
  EXPECT_FALSE(live.ReloadIfDue(5000));  // nothing left over
  EXPECT_EQ(live.MsUntilDue(5000), std::nullopt);
}

TEST_F(ReloadTest, ClosingWhileALoadRunsStopsItAndKeepsNothing) {
  dir.Write("sheet.bmp", BmpBytes(FrameSheet(4, 5)));
  WriteSettings("", "lastframe=0\n");
  Start();
  Gate gate;
  std::atomic<int> told{0};
  auto live = std::make_unique<reload::LiveReload>(play_state, anim_area, [&] { ++told; }, gate.Loader());
  SaveByRename("sheet.bmp", BmpBytes(FrameSheet(2, 5)));
  live->Changed({dir.File("sheet.bmp"), true}, 1000);
  live->ReloadIfDue(1000);
  ASSERT_TRUE(gate.AwaitLoad());
  live.reset();  // the window closes
  EXPECT_EQ(gate.stopped(), 1);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(play_state.anim_pic->frame_count, 4);
  EXPECT_EQ(picture::PicListCount(), 1);
}

}  // namespace
}  // namespace tamblin::test
