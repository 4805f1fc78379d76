#include "settings/settings_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "settings/onion_setting.h"
#include "settings/play_state.h"
#include "settings/profile_file.h"
#include "settings/profile_text.h"
#include "settings/settings_path.h"

namespace tamblin::settings {
namespace {

struct NameKey {
  const char* section;
  const char* key;
  char (Settings::*field)[1024];
  const char* fallback;
};

struct NumberKey {
  const char* section;
  const char* key;
  std::int32_t Settings::*field;
  std::int32_t fallback;
};

// File order: the two names, then the numbers.
constexpr NameKey kNameKeys[] = {
    {"Filename", "anim", &Settings::anim, "Gehen.pcx"},
    {"Filename", "background", &Settings::background, "Tropen.bmp"},
};

constexpr NumberKey kNumberKeys[] = {
    {"Animation", "BitBlt", &Settings::BitBlt, 1},
    {"Animation", "start_x", &Settings::start_x, 0},
    {"Animation", "start_y", &Settings::start_y, 300},
    {"Animation", "accelerator_x", &Settings::accelerator_x, 50},
    {"Animation", "accelerator_y", &Settings::accelerator_y, 0},
    {"Animation", "time", &Settings::time, 100},
    {"Animation", "key", &Settings::key, 0},
    {"Animation", "change_frame", &Settings::change_frame, 1},
    {"Animation", "change_position", &Settings::change_position, 0},
    {"Animation", "new_pos_after", &Settings::new_pos_after, 5},
    {"Animation", "new_frame_after", &Settings::new_frame_after, 0},
    {"Animation", "firstframe", &Settings::firstframe, 0},
    {"Animation", "lastframe", &Settings::lastframe, 0},
    {"Animation", "reverse", &Settings::reverse, 0},
    {"Animation", "rle_encoding", &Settings::rle_encoding, 1},
    {"Window", "width", &Settings::width, 640},
    {"Window", "height", &Settings::height, 480},
    {"Window", "backcol", &Settings::backcol, 0},
    {"Window", "double", &Settings::output_double, 0},
    {"Window", "zoom", &Settings::zoom, 0},
    {"Window", "status", &Settings::status, 0},
    {"Window", "grid", &Settings::grid, 0},
    {"Colors", "palette", &Settings::palette, 2},
};

// The [Frames] section mixes texts and numbers; each entry has one of the two fields.
struct FramesKey {
  const char* key;
  std::span<char> (*text)(Settings&);
  std::int32_t Settings::*number;
  const char* text_fallback;
  std::int32_t number_fallback;
};

constexpr char kFramesSection[] = "Frames";

// The [Window] keys whose values are texts.
struct WindowTextKey {
  const char* key;
  std::span<char> (*text)(Settings&);
  const char* fallback;
};

constexpr char kWindowSection[] = "Window";

std::span<char> BackdropField(Settings& settings) { return settings.backdrop; }
std::span<char> BackdropColourField(Settings& settings) { return settings.backdrop_colour; }

constexpr WindowTextKey kWindowTextKeys[] = {
    {"backdrop", &BackdropField, kBackdropColourName},
    {"backdrop_colour", &BackdropColourField, "#000000"},
};

std::span<char> LayoutField(Settings& settings) { return settings.layout; }
std::span<char> TagField(Settings& settings) { return settings.tag; }
std::span<char> LayersField(Settings& settings) { return settings.layers; }

constexpr FramesKey kFramesKeys[] = {
    {"layout", &LayoutField, nullptr, kLayoutBorder, 0},
    {"cell_width", nullptr, &Settings::cell_width, nullptr, 0},
    {"cell_height", nullptr, &Settings::cell_height, nullptr, 0},
    {"margin", nullptr, &Settings::margin, nullptr, 0},
    {"spacing", nullptr, &Settings::spacing, nullptr, 0},
    {"count", nullptr, &Settings::count, nullptr, 0},
    {"tag", &TagField, nullptr, "", 0},
    {"layers", &LayersField, nullptr, "", 0},
    {"durations", nullptr, &Settings::durations, nullptr, 1},
};

// The record's name fields need not be terminated when something filled all 1024 bytes.
std::string_view FieldText(std::span<const char> field) {
  return std::string_view(field.data(), strnlen(field.data(), field.size()));
}

// Stores `value` into a text field as a C string that a save writes back unchanged.
void StoreText(std::string value, std::span<char> field) {
  // The field is a C string: a NUL byte in the file ends the text.
  value.resize(std::min(value.find('\0'), value.size()));
  // Longer texts are cut so the field always keeps its terminator.
  value.resize(std::min(value.size(), field.size() - 1));
  // A CR left at the end by either cut would join the line end when the text is saved and be
  // lost there; dropping it now keeps the record to texts that a save writes back unchanged.
  while (!value.empty() && value.back() == '\r') value.pop_back();
  std::memset(field.data(), 0, field.size());
  std::memcpy(field.data(), value.data(), value.size());
}

// The one text key of [Window].
constexpr char kOnionSection[] = "Window";
constexpr char kOnionKey[] = "onion";

void ApplySettings(const Settings& settings, ProfileText& profile) {
  for (const NameKey& entry : kNameKeys) {
    profile.Set(entry.section, entry.key, FieldText(settings.*entry.field));
  }
  for (const NumberKey& entry : kNumberKeys) {
    SetProfileInt(profile, entry.section, entry.key, settings.*entry.field);
  }
  profile.Set(kOnionSection, kOnionKey, FieldText(settings.onion));
  Settings& readable = const_cast<Settings&>(settings);  // the field getters only look
  for (const WindowTextKey& entry : kWindowTextKeys) {
    profile.Set(kWindowSection, entry.key, FieldText(entry.text(readable)));
  }
  for (const FramesKey& entry : kFramesKeys) {
    if (entry.text != nullptr) {
      profile.Set(kFramesSection, entry.key, FieldText(entry.text(readable)));
    } else {
      SetProfileInt(profile, kFramesSection, entry.key, settings.*entry.number);
    }
  }
}

constexpr int CountNumberKeys() {
  int count = static_cast<int>(std::size(kNumberKeys));
  for (const FramesKey& entry : kFramesKeys) count += entry.text == nullptr ? 1 : 0;
  return count;
}
static_assert(CountNumberKeys() == kNumberKeyCount);

// Calls visit(index, key, field) for every number key, in the order of Settings::written.
template <typename Visit>
void ForEachNumberKey(Visit visit) {
  int index = 0;
  for (const NumberKey& entry : kNumberKeys) visit(index++, entry.section, entry.key, entry.field);
  for (const FramesKey& entry : kFramesKeys) {
    if (entry.text == nullptr) visit(index++, kFramesSection, entry.key, entry.number);
  }
}

// Keeps the text of each number whose decimal form is not what the file wrote.
void KeepWrittenNumbers(const ProfileText& profile, Settings& settings) {
  std::memset(settings.written, 0, sizeof settings.written);
  ForEachNumberKey([&](int index, const char* section, const char* key, std::int32_t Settings::*) {
    const std::optional<std::string_view> found = profile.Find(section, key);
    if (!found || found->empty()) return;
    std::string_view text = *found;
    // Spaces around the number are not part of how it was written.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    const std::int32_t value = GetProfileInt(profile, section, key, 0);
    if (text == std::to_string(value)) return;
    WrittenNumber& written = settings.written[index];
    written.value = value;
    const std::size_t length = std::min(text.size(), sizeof written.text - 1);
    std::memcpy(written.text, text.data(), length);
  });
}

std::int32_t ZeroOrOne(std::int32_t value) { return value != 0 ? 1 : 0; }

void FillSettings(const ProfileText& profile) {
  Settings& settings = current_settings;
  for (const NameKey& entry : kNameKeys) {
    StoreText(GetProfileString(profile, entry.section, entry.key, entry.fallback),
              settings.*entry.field);
  }
  for (const WindowTextKey& entry : kWindowTextKeys) {
    std::string value = GetProfileString(profile, kWindowSection, entry.key, entry.fallback);
    if (value.empty()) value = entry.fallback;
    StoreText(std::move(value), entry.text(settings));
  }
  for (const FramesKey& entry : kFramesKeys) {
    if (entry.text != nullptr) {
      std::string value = GetProfileString(profile, kFramesSection, entry.key, entry.text_fallback);
      // An empty value takes the default, as it does for every number.
      if (value.empty()) value = entry.text_fallback;
      StoreText(std::move(value), entry.text(settings));
    } else {
      settings.*entry.number =
          GetProfileInt(profile, kFramesSection, entry.key, entry.number_fallback);
    }
  }
  for (const NumberKey& entry : kNumberKeys) {
    settings.*entry.field = GetProfileInt(profile, entry.section, entry.key, entry.fallback);
  }
  std::string onion = GetProfileString(profile, kOnionSection, kOnionKey, kDefaultOnion);
  if (onion.empty()) onion = kDefaultOnion;
  StoreText(std::move(onion), settings.onion);
  KeepWrittenNumbers(profile, settings);
  settings.key = ZeroOrOne(settings.key);
  settings.change_frame = ZeroOrOne(settings.change_frame);
  settings.change_position = ZeroOrOne(settings.change_position);
  settings.rle_encoding = ZeroOrOne(settings.rle_encoding);
  settings.output_double = ZeroOrOne(settings.output_double);
  settings.durations = ZeroOrOne(settings.durations);
  if (settings.palette > 4) settings.palette = 4;
  settings.zoom = std::clamp(settings.zoom, 0, kMaxZoom);
  settings.status = ZeroOrOne(settings.status);
  settings.grid = ZeroOrOne(settings.grid);
}

}  // namespace

std::string current_settings_file;

FileReadStatus ReadSettings(std::string_view name, std::string* cause) {
  current_settings_file = SettingsFilePath(name);
  FileReadResult file = ReadProfileFile(current_settings_file);
  // A missing or unreadable file reads as one without any key.
  FillSettings(
      ProfileText(file.status == FileReadStatus::Read ? std::move(file.bytes) : std::string()));
  if (cause) *cause = std::move(file.cause);
  return file.status;
}

bool ReadNamedSettings(std::string_view name, std::string* reason) {
  const std::string path = SettingsFilePath(name);
  FileReadResult file = ReadProfileFile(path);
  if (file.status != FileReadStatus::Read) {
    if (reason) *reason = std::move(file.cause);
    return false;
  }
  FillSettings(ProfileText(std::move(file.bytes)));
  current_settings_file = path;
  return true;
}

void ReadBuiltInSettings() {
  FillSettings(ProfileText(std::string()));
  current_settings_file.clear();
}

bool WriteSettings(std::string_view name, std::string* reason) {
  const std::string path = SettingsFilePath(name);
  if (IsBareSettingsName(name)) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, error);
    if (error) {
      if (reason) *reason = "cannot make \"" + folder.string() + "\": " + error.message();
      return false;
    }
  }

  FileReadResult old_file = ReadProfileFile(path);
  // Replacing a file that exists but cannot be read would lose everything else it holds.
  if (old_file.status == FileReadStatus::Failed) {
    if (reason) *reason = old_file.reason;
    return false;
  }
  ProfileText profile(std::move(old_file.bytes));
  ApplySettings(current_settings, profile);
  return ReplaceProfileFile(path, profile.text(), reason);
}

std::string NumberAsWritten(const Settings& settings, const std::int32_t& field) {
  std::string shown = std::to_string(field);
  ForEachNumberKey([&](int index, const char*, const char*, std::int32_t Settings::*member) {
    const WrittenNumber& written = settings.written[index];
    if (&(settings.*member) == &field && written.text[0] != '\0' && written.value == field) {
      shown = std::string(written.text, strnlen(written.text, sizeof written.text));
    }
  });
  return shown;
}

void ReadDefaultSettings() { ReadSettings(kDefaultSettingsName); }

void WriteDefaultSettings() { WriteSettings(kDefaultSettingsName); }

std::string SettingsFileText(const Settings& settings) {
  ProfileText profile;
  ApplySettings(settings, profile);
  return profile.text();
}

}  // namespace tamblin::settings
