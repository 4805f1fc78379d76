#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamblin::settings {

// An INI-form text held in memory, read and edited the way the settings files need it.
//
// Reading: lines end in LF or CR LF; leading blanks of a line are ignored; a line starting
// with ';' is a comment; "[name]" opens a section; "key = value" is a key, with the blanks
// around '=' ignored. Section and key names match without regard to ASCII letter case. Keys
// before the first section belong to none. When a key occurs more than once in a section
// (or in repeated sections of one name), the first occurrence counts.
//
// Editing: setting a key replaces the value of its first occurrence in that line and leaves
// every other byte of the text as it was. A missing key is added after the last key of the
// first section of that name (directly after its header when it has none); a missing section
// is added at the end of the text. Added lines end the way the text's first line ends (LF for
// an empty text).
class ProfileText {
 public:
  ProfileText() = default;
  explicit ProfileText(std::string text) : text_(std::move(text)) {}

  // The stored value, or nothing when the section or the key is missing.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  // `value` is cut at its first LF, which would otherwise start a line of its own, and loses
  // the CRs at its end, which would join the line end.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The value text, or `fallback` when the key is missing; an empty value stays empty.
std::string GetProfileString(const ProfileText& profile, std::string_view section,
                             std::string_view key, std::string_view fallback);

// The default when the key is missing or its value empty. Otherwise an optional sign and the
// leading digits: a value that does not start with a number reads 0, trailing text is ignored,
// and numbers beyond 32 bits saturate at INT32_MAX or INT32_MIN.
std::int32_t GetProfileInt(const ProfileText& profile, std::string_view section,
                           std::string_view key, std::int32_t fallback);

// Signed decimal, no plus sign, no leading zeros.
void SetProfileInt(ProfileText& profile, std::string_view section, std::string_view key,
                   std::int32_t value);

}  // namespace tamblin::settings
