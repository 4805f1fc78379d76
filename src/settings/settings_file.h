#pragma once

#include <string>
#include <string_view>

#include "settings/profile_file.h"
#include "settings/settings.h"

namespace tamblin::settings {

// The settings file: the sections Filename, Animation, Window, Colors and Frames, holding the
// keys of the settings record. Names are resolved by SettingsFilePath.

// Fills every field of `current_settings` from the named file; keys the file lacks, and every
// key of a file that is missing or unreadable, take their defaults; so do an empty number and
// an empty `layout`. Texts are kept up to their field's size less one. Afterwards key,
// change_frame, change_position, rle_encoding, output_double and durations hold 0 or 1 (any
// nonzero value becomes 1) and a palette above 3 becomes 3. Says whether the file was read, and
// why not in `cause` (when given).
FileReadStatus ReadSettings(std::string_view name, std::string* cause = nullptr);

// A settings file the user named (on the command line, through "Load Settings..." or by dropping
// it) larger than this is refused, as is any other settings file: none comes near it.
inline constexpr std::uint64_t kMaxNamedSettingsBytes = kMaxSettingsFileBytes;

// ReadSettings for a file the user named, which must exist: when the file does not exist,
// cannot be read, is no regular file or is larger than kMaxNamedSettingsBytes, the record keeps
// every value, `reason` (when given) says which of these it was, and the result is false. Reading
// defaults instead would let the next save of the default file replace the user's settings.
bool ReadNamedSettings(std::string_view name, std::string* reason);

// Writes every field of `current_settings` into the named file in one replacement, keeping all
// other sections, keys, comments and lines of an existing file byte for byte; keys the file
// lacks are added to their sections. The settings folder of a bare name is made when missing.
// On failure the file is left as it was, `reason` (when given) says why, and the result is false.
bool WriteSettings(std::string_view name, std::string* reason = nullptr);

// A number field of `settings` as a message shows it: the text the settings file wrote for it
// (at most 40 characters) while the field still holds what that text was read as, "0x40"
// rather than 0; otherwise the value in decimal.
std::string NumberAsWritten(const Settings& settings, const std::int32_t& field);

// The path of the settings file `current_settings` were last read from (by ReadSettings, or by
// ReadNamedSettings when it succeeded), empty while they come from no file. Validation finds
// the pictures the settings name beside it (PictureFilePath).
extern std::string current_settings_file;

// Fills every field of `current_settings` with the value a missing key takes, reading no file;
// `current_settings_file` becomes empty.
void ReadBuiltInSettings();

// ReadSettings and WriteSettings on "tamblin.ini". A failed write of the default file is silent.
void ReadDefaultSettings();
void WriteDefaultSettings();

// The text of a settings file newly written from `settings`: the five sections in order, each
// key once as "key=value", LF line ends.
std::string SettingsFileText(const Settings& settings);

}  // namespace tamblin::settings
