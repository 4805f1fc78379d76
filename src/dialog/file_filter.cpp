#include "dialog/file_filter.h"

#include <algorithm>
#include <string_view>

#include "picture/picture_formats.h"

namespace tamblin::dialog {
namespace {

// The chooser has always opened on PCX and BMP; a format added later is offered in the entries
// after it, so the chooser still opens on "PCX,BMP ".
constexpr std::size_t kFirstEntryFormats = 2;

// "*.pcx" for an ending "pcx"; an ending that holds its own dot keeps it ("*.ase" for ".ase").
std::string Pattern(const picture::PictureEnding& ending) {
  return (ending.text.starts_with('.') ? "*" : "*.") + std::string(ending.text);
}

// One entry for the formats: their names joined by commas, a trailing blank after a list of
// several, and all their endings' patterns.
FileFilter EntryOf(std::span<const picture::PictureFormat> formats) {
  FileFilter entry;
  for (const picture::PictureFormat& format : formats) {
    if (!entry.description.empty()) entry.description += ',';
    entry.description += format.name;
    for (const picture::PictureEnding& ending : format.endings) {
      if (!entry.pattern.empty()) entry.pattern += ';';
      entry.pattern += Pattern(ending);
    }
  }
  if (formats.size() > 1) entry.description += ' ';
  return entry;
}

}  // namespace

std::vector<FileFilter> PictureFilterOf(std::span<const picture::PictureFormat> formats) {
  std::vector<FileFilter> entries;
  if (formats.size() > 1) {
    entries.push_back(EntryOf(formats.first(std::min(formats.size(), kFirstEntryFormats))));
  }
  for (std::size_t i = 0; i < formats.size(); ++i)
    entries.push_back(EntryOf(formats.subspan(i, 1)));
  if (formats.size() > kFirstEntryFormats) entries.push_back(EntryOf(formats));
  return entries;
}

std::vector<FileFilter> AnimationFilterOf(std::span<const picture::PictureFormat> formats) {
  std::vector<FileFilter> entries = PictureFilterOf(formats);
  FileFilter all = EntryOf(formats);
  if (all.description.ends_with(' ')) all.description.pop_back();
  all.description += ",JSON ";
  all.pattern += ";*.json";
  entries.push_back({"JSON sheet description", "*.json"});
  entries.push_back(std::move(all));
  return entries;
}

std::span<const FileFilter> PictureFilter() {
  static const std::vector<FileFilter> entries = PictureFilterOf(picture::PictureFormats());
  return entries;
}

std::span<const FileFilter> AnimationFilter() {
  static const std::vector<FileFilter> entries = AnimationFilterOf(picture::PictureFormats());
  return entries;
}

std::span<const FileFilter> SettingsFilter() {
  static const FileFilter entries[] = {{".TMB Tamblin Settings ", "*.tmb"}};
  return entries;
}

}  // namespace tamblin::dialog
