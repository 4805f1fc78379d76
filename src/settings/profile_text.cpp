#include "settings/profile_text.h"

#include <cstring>
#include <limits>

#include "common/wrapping.h"

namespace tamblin::settings {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

enum class LineKind { Other, Section, Key };

// One line of the text, classified. Offsets index the whole text.
struct Line {
  std::size_t next = 0;  // start of the following line, or the text's size
  LineKind kind = LineKind::Other;
  std::string_view name;  // section or key name
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
};

Line ReadLine(std::string_view text, std::size_t begin) {
  Line line;
  const std::size_t newline = text.find('\n', begin);
  std::size_t end = newline == std::string_view::npos ? text.size() : newline;
  line.next = newline == std::string_view::npos ? text.size() : newline + 1;
  if (end > begin && text[end - 1] == '\r') --end;

  // Searches stay inside the line, so a text of many lines is read in one linear pass.
  const std::string_view content = text.substr(0, end);
  std::size_t p = begin;
  while (p < end && IsBlank(text[p])) ++p;
  if (p == end || text[p] == ';') return line;

  if (text[p] == '[') {
    std::size_t name_begin = p + 1;
    std::size_t name_end = content.find(']', name_begin);
    // A header without its closing bracket still names a section, up to the line's end.
    if (name_end == std::string_view::npos) name_end = end;
    while (name_begin < name_end && IsBlank(text[name_begin])) ++name_begin;
    while (name_end > name_begin && IsBlank(text[name_end - 1])) --name_end;
    line.kind = LineKind::Section;
    line.name = text.substr(name_begin, name_end - name_begin);
    return line;
  }

  const std::size_t equals = content.find('=', p);
  if (equals == std::string_view::npos) return line;
  std::size_t key_end = equals;
  while (key_end > p && IsBlank(text[key_end - 1])) --key_end;
  if (key_end == p) return line;
  std::size_t value_begin = equals + 1;
  while (value_begin < end && IsBlank(text[value_begin])) ++value_begin;
  line.kind = LineKind::Key;
  line.name = text.substr(p, key_end - p);
  line.value_begin = value_begin;
  line.value_end = end;
  return line;
}

struct Location {
  bool key_found = false;
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
  bool section_found = false;
  std::size_t insert_at = 0;  // after the last key of the first section of that name
};

// One pass over the text, stopping at the key's first occurrence.
Location Locate(std::string_view text, std::string_view section, std::string_view key) {
  Location where;
  bool inside = false;        // the current section has the wanted name
  bool inside_first = false;  // ... and is the first one of that name
  for (std::size_t begin = 0; begin < text.size();) {
    const Line line = ReadLine(text, begin);
    if (line.kind == LineKind::Section) {
      inside = SameName(line.name, section);
      inside_first = inside && !where.section_found;
      if (inside_first) {
        where.section_found = true;
        where.insert_at = line.next;
      }
    } else if (line.kind == LineKind::Key && inside) {
      if (SameName(line.name, key)) {
        where.key_found = true;
        where.value_begin = line.value_begin;
        where.value_end = line.value_end;
        return where;
      }
      if (inside_first) where.insert_at = line.next;
    }
    begin = line.next;
  }
  return where;
}

// Added lines follow the text's own line ends.
std::string_view LineEnd(std::string_view text) {
  const std::size_t newline = text.find('\n');
  if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') return "\r\n";
  return "\n";
}

}  // namespace

std::optional<std::string_view> ProfileText::Find(std::string_view section,
                                                  std::string_view key) const {
  const Location where = Locate(text_, section, key);
  if (!where.key_found) return std::nullopt;
  return std::string_view(text_).substr(where.value_begin, where.value_end - where.value_begin);
}

void ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
  // Only LF ends a line when the text is read back (a CR right before it goes with it), so the
  // value is cut at its first LF and loses the CRs at its end, which would join the line end; a
  // CR inside the value is kept, or a saved name would differ from the one read.
  value = value.substr(0, value.find('\n'));
  while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
  const Location where = Locate(text_, section, key);
  if (where.key_found) {
    text_.replace(where.value_begin, where.value_end - where.value_begin, value);
    return;
  }

  const std::string eol(LineEnd(text_));
  std::string added;
  std::size_t at = where.section_found ? where.insert_at : text_.size();
  // The last line may lack its line end; the new line must not be glued onto it.
  if (at == text_.size() && !text_.empty() && text_.back() != '\n') added += eol;
  if (!where.section_found) {
    added.append("[").append(section).append("]").append(eol);
  }
  added.append(key).append("=").append(value).append(eol);
  text_.insert(at, added);
}

std::string GetProfileString(const ProfileText& profile, std::string_view section,
                             std::string_view key, std::string_view fallback) {
  return std::string(profile.Find(section, key).value_or(fallback));
}

std::int32_t GetProfileInt(const ProfileText& profile, std::string_view section,
                           std::string_view key, std::int32_t fallback) {
  const std::optional<std::string_view> found = profile.Find(section, key);
  if (!found || found->empty()) return fallback;
  const std::string_view value = *found;

  std::size_t p = 0;
  bool negative = false;
  if (value[p] == '-' || value[p] == '+') negative = value[p++] == '-';
  // Accumulated as a magnitude that stops growing once past 32 bits, so any digit count is safe.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; p < value.size() && value[p] >= '0' && value[p] <= '9'; ++p) {
    magnitude = magnitude * 10 + (value[p] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  return common::ClampToInt32(negative ? -magnitude : magnitude);
}

void SetProfileInt(ProfileText& profile, std::string_view section, std::string_view key,
                   std::int32_t value) {
  profile.Set(section, key, std::to_string(value));
}

}  // namespace tamblin::settings
