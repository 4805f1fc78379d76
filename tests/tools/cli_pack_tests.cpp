// tamblin-cli pack: the packed sheet and its description, read back through the player's own
// loader, give the frames the source gives, pixel for pixel, with their durations and tags; on
// every sample, under the sheet's own colours and under the halftone palette.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "animation/load_animation.h"
#include "display/orientation.h"
#include "picture/halftone.h"
#include "picture/pic_struct.h"
#include "picture_writers/png_form_writer.h"
#include "settings/play_state.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "support/scratch_dir.h"
#include "tools/cli_runner.h"

namespace tamblin::test {
namespace {

const std::filesystem::path kSamples = TAMBLIN_SOURCE_DIR "/samples";

// What the player shows of an animation's frames: each pixel as 0xFFRRGGBB, or 0 where it is
// transparent, and the frames' durations and the tags.
struct ShownFrames {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::vector<std::uint32_t>> frames;
  std::vector<std::int32_t> durations;
  std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t, std::int32_t>>
      tags;  // name, from, to, direction, repeat
  bool operator==(const ShownFrames&) const = default;
};

// Runs in `folder` while it lives, as the player runs in the folder a settings file names
// its pictures from.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

// Loads through LoadAnimation: a settings file's Animation with its [Frames] layout, or a
// sheet (cut by `frames`), every frame, plain and top-down, under colour policy `policy`.
bool Load(const std::string& source, bool settings_file, const settings::FramesChoice& frames,
          std::int32_t policy, ShownFrames* shown) {
  settings::PlayState state{};
  if (settings_file) {
    if (!settings::ReadNamedSettings("./" + source, nullptr) ||
        settings::ValidateSettings(settings::current_settings, state) == 0) {
      return false;
    }
    state.background_file[0] = '\0';
    state.frames.tag[0] = '\0';
  } else {
    std::snprintf(state.anim_file, sizeof state.anim_file, "%s", source.c_str());
    state.frames = frames;
  }
  state.colour_policy = policy;
  state.pack_mode = 0;
  state.first_frame_no = 0;
  state.last_frame_no = -1;
  display::orientation = -1;
  picture::PicListReset();
  const bool loaded = animation::LoadAnimation(state) != 0;
  if (loaded) {
    const picture::PicStruct* pic = state.anim_pic;
    *shown = ShownFrames{pic->width, pic->height, {}, {}, {}};
    for (const picture::FrameNode* node = pic->first_frame; node != nullptr; node = node->next) {
      std::vector<std::uint32_t> pixels;
      for (std::int32_t i = 0; i < pic->width * pic->height; ++i) {
        // Under policy 2 the frames' indices are the halftone palette's.
        const std::uint8_t index = node->data[i];
        const common::RgbQuad& own = pic->bitmap_info->colours[index];
        const picture::RgbTriple c = policy == 2 ? picture::halftone_rgb[index]
                                                 : picture::RgbTriple{own.red, own.green, own.blue};
        pixels.push_back(index == 0 ? 0
                                    : 0xff000000u | std::uint32_t{c.red} << 16 |
                                          std::uint32_t{c.green} << 8 | c.blue);
      }
      shown->frames.push_back(std::move(pixels));
      shown->durations.push_back(node->duration);
    }
    for (std::int32_t t = 0; t < pic->tag_count; ++t) {
      const picture::FrameTag& tag = pic->tags[t];
      shown->tags.emplace_back(tag.name, tag.from, tag.to, tag.direction, tag.repeat);
    }
  }
  picture::PicListClose();
  return loaded;
}

struct PackCase {
  std::string source;
  std::string options;  // the layout options of a sheet
  settings::FramesChoice frames;
};

std::vector<PackCase> EverySample() {
  std::vector<PackCase> cases;
  for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
    if (entry.path().extension() == ".tmb") cases.push_back({entry.path().filename(), "", {}});
  }
  std::sort(cases.begin(), cases.end(),
            [](const PackCase& a, const PackCase& b) { return a.source < b.source; });
  cases.push_back({"Gehen.pcx", "", {}});
  cases.push_back({"Gehen.png", "", {}});
  cases.push_back({"walk_grid.json", "", {}});
  cases.push_back({"walk_grid.png",
                   "--grid 64x128 --margin 4 --spacing 2",
                   {settings::kGridLayout, 64, 128, 4, 2, 0, {}, 1}});
  return cases;
}

class CliPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << "tamblin-cli not built";
  }
  // Packs in `folder`; stdout returned in `run.out`, stderr in the scratch folder's err.txt.
  CliRun Pack(const std::filesystem::path& folder, const std::string& arguments) {
    return RunShell("cd '" + folder.string() + "' && '" + kCli + "' pack " + arguments + " 2> '" +
                    dir.File("err.txt") + "'");
  }
  nlohmann::json Description() const { return nlohmann::json::parse(dir.Read("out.json")); }
  ScratchDir dir;
};

TEST_F(CliPackTest, EverySampleReadsBackAsTheSameFramesDurationsAndTags) {
  for (const PackCase& sample : EverySample()) {
    SCOPED_TRACE(sample.source);
    const CliRun run = Pack(kSamples, "'" + sample.source + "' '" + dir.File("out.png") + "' '" +
                                          dir.File("out.json") + "' " + sample.options);
    ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
    // The packed sheet wastes less than a quarter of the trimmed frames' area.
    const nlohmann::json description = Description();
    std::int64_t trimmed = 0;
    for (const auto& [name, frame] : description["frames"].items()) {
      trimmed += frame["frame"]["w"].get<std::int64_t>() * frame["frame"]["h"].get<std::int64_t>();
    }
    const std::int64_t area = description["meta"]["size"]["w"].get<std::int64_t>() *
                              description["meta"]["size"]["h"].get<std::int64_t>();
    EXPECT_LE(double(area), 1.25 * double(trimmed));

    for (const std::int32_t policy : {0, 2}) {
      SCOPED_TRACE(policy);
      ShownFrames source, packed;
      {
        InFolder in_samples(kSamples);
        ASSERT_TRUE(Load(
            sample.source,
            sample.options.empty() && std::filesystem::path(sample.source).extension() == ".tmb",
            sample.frames, policy, &source));
      }
      ASSERT_TRUE(Load(dir.File("out.json"), false, {}, policy, &packed));
      ASSERT_FALSE(source.frames.empty());
      EXPECT_EQ(packed.width, source.width);
      EXPECT_EQ(packed.height, source.height);
      EXPECT_EQ(packed.durations, source.durations);
      EXPECT_EQ(packed.tags, source.tags);
      ASSERT_EQ(packed.frames.size(), source.frames.size());
      for (std::size_t f = 0; f < source.frames.size(); ++f) {
        std::size_t first = 0;
        while (first < source.frames[f].size() &&
               packed.frames[f][first] == source.frames[f][first])
          ++first;
        EXPECT_TRUE(packed.frames[f] == source.frames[f])
            << "frame " << f << " first differs at pixel " << first << ": "
            << (first < source.frames[f].size() ? source.frames[f][first] : 0) << " and "
            << (first < packed.frames[f].size() ? packed.frames[f][first] : 0);
      }
    }
  }
}

TEST_F(CliPackTest, PaddingKeepsFramesApartAndPotGivesPowersOfTwo) {
  const CliRun run = Pack(kSamples, "walk_grid.json '" + dir.File("out.png") + "' '" +
                                        dir.File("out.json") + "' --padding 3 --pot");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  const nlohmann::json description = Description();
  const std::int32_t w = description["meta"]["size"]["w"];
  const std::int32_t h = description["meta"]["size"]["h"];
  EXPECT_EQ(w & (w - 1), 0) << w;
  EXPECT_EQ(h & (h - 1), 0) << h;
  std::vector<std::tuple<int, int, int, int>> places;
  for (const auto& [name, frame] : description["frames"].items()) {
    const auto& r = frame["frame"];
    places.emplace_back(r["x"], r["y"], r["w"], r["h"]);
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1; j < places.size(); ++j) {
      const auto [ax, ay, aw, ah] = places[i];
      const auto [bx, by, bw, bh] = places[j];
      if (places[i] == places[j]) continue;  // frames alike, stored once
      EXPECT_TRUE(ax + aw + 3 <= bx || bx + bw + 3 <= ax || ay + ah + 3 <= by || by + bh + 3 <= ay)
          << i << " and " << j;
    }
  }
  EXPECT_EQ(description["meta"]["image"], "out.png");
}

TEST_F(CliPackTest, FramesDrawnToTheirEdgesStillLeaveAKey) {
  // Two cells drawn full, a third (no frame) transparent: packed without a gap, the sheet
  // would hold no transparent pixel for the loader to key.
  picture_writers::PngPicture sheet;
  sheet.width = 12;
  sheet.height = 4;
  sheet.color_type = 6;
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 12; ++x) {
      const bool drawn = x < 8;
      sheet.samples.insert(sheet.samples.end(),
                           {std::uint16_t(x < 4 ? 200 : 30), std::uint16_t(y * 40), 90,
                            std::uint16_t(drawn ? 255 : 0)});
    }
  }
  const std::vector<std::uint8_t> bytes = picture_writers::EncodePngForm(sheet);
  dir.Write("sheet.png", bytes);
  const CliRun run = Pack(dir.path(), "sheet.png out.png out.json --grid 4x4 --count 2");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  ShownFrames source, packed;
  const settings::FramesChoice grid{settings::kGridLayout, 4, 4, 0, 0, 2, {}, 1};
  ASSERT_TRUE(Load(dir.File("sheet.png"), false, grid, 0, &source));
  ASSERT_TRUE(Load(dir.File("out.json"), false, {}, 0, &packed));
  ASSERT_EQ(source.frames.size(), 2u);
  EXPECT_TRUE(packed == source);
}

TEST_F(CliPackTest, HalftoneDitherOfEveryPixelIsKept) {
  // Colours between the halftone palette's are dithered by place (an 8 x 8 pattern): cells
  // at columns 3, 18 and 33 of the sheet, and blocks at other places inside each.
  picture_writers::PngPicture sheet;
  sheet.width = 46;
  sheet.height = 16;
  sheet.color_type = 3;
  sheet.palette_rgb = {0, 0, 0, 100, 140, 180, 37, 211, 90, 240, 120, 10};
  sheet.palette_alpha = {0};
  sheet.samples.assign(46 * 16, 0);
  for (int cell = 0; cell < 3; ++cell) {
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 6; ++x) {
        const int sx = 3 + cell * 15 + cell + x, sy = 3 + cell + y;
        sheet.samples[static_cast<std::size_t>(sy * 46 + sx)] =
            static_cast<std::uint16_t>(1 + (x + y + cell) % 3);
      }
    }
  }
  dir.Write("sheet.png", picture_writers::EncodePngForm(sheet));
  const CliRun run =
      Pack(dir.path(), "sheet.png out.png out.json --grid 10x10 --margin 3 --spacing 5");
  ASSERT_EQ(run.exit_code, 0) << dir.Read("err.txt");
  const settings::FramesChoice grid{settings::kGridLayout, 10, 10, 3, 5, 0, {}, 1};
  for (const std::int32_t policy : {0, 2}) {
    ShownFrames source, packed;
    ASSERT_TRUE(Load(dir.File("sheet.png"), false, grid, policy, &source));
    ASSERT_TRUE(Load(dir.File("out.json"), false, {}, policy, &packed));
    ASSERT_EQ(source.frames.size(), 3u);
    EXPECT_TRUE(packed == source) << "policy " << policy;
  }
}

TEST_F(CliPackTest, UsageErrors) {
  const std::string out = " '" + dir.File("a.png") + "' '" + dir.File("a.json") + "'";
  const std::pair<std::string, std::string> cases[] = {
      {"walk.tmb", "a settings file or frame sheet"},
      {"walk.tmb" + out + " extra", "too many file names"},
      {"walk.tmb" + out + " --grid 64x128", "--grid is for a picture"},
      {"walk_grid.json" + out + " --grid 64x128", "--grid is for a picture"},
      {"Gehen.pcx" + out + " --margin 2", "need --grid"},
      {"Gehen.pcx" + out + " --padding -1", "--padding takes"},
      {"Gehen.pcx" + out + " --padding 5000", "--padding takes"},
      {"Gehen.pcx '" + dir.File("a.png") + "' '" + dir.File("a.png") + "'", "one file"},
  };
  for (const auto& [arguments, message] : cases) {
    const CliRun run = Pack(kSamples, arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments;
    EXPECT_NE(dir.Read("err.txt").find(message), std::string::npos)
        << arguments << ": " << dir.Read("err.txt");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.png")));
  // A sheet that is not there is refused, and nothing is written.
  const CliRun missing = Pack(kSamples, "nothing.pcx" + out);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.json")));
}

}  // namespace
}  // namespace tamblin::test
