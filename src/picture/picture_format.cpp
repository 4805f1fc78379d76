/*
 * Works on any table of formats passed in as a span: picks a row by a file name's ending, reads
 * and decodes a file through that row's function pointers, and builds the texts that describe the
 * table. ReadPictureAs chains ReadPictureBytes and the row's reader, while the text functions
 * gather strings in table order and mostly end in JoinList.
 */
#include "picture/picture_format.h"

#include <vector>

#include "common/message_box.h"
#include "common/name_ending.h"

namespace tamblin::picture {

namespace {

// Changes only a to z, so the result does not depend on the locale and other bytes pass through.
char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Capitals(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = Capital(c);
  return result;
}

// "a, b or c".
std::string JoinList(const std::vector<std::string>& items, std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The separator goes before each item but the first: three items with " or " give "a, b or c",
    // two give "a or b", and one stands alone.
    if (i > 0) text += i + 1 == items.size() ? std::string(last) : std::string(", ");
    text += items[i];
  }
  return text;
}

}  // namespace

bool EndsIn(std::string_view name, const PictureEnding& ending) {
  if (ending.letter_case == EndingCase::kSmallOrCapitals) {
    return common::EndsInSmallOrCapitals(name, ending.text);
  }
  // Every name ends with an empty text, so an empty ending is ruled out first.
  return !ending.text.empty() && name.ends_with(ending.text);
}

// The result points into the caller's table and is valid only as long as that is. Where several
// rows match, the earlier one wins.
const PictureFormat* FindFormat(std::span<const PictureFormat> formats, std::string_view name) {
  for (const PictureFormat& format : formats) {
    for (const PictureEnding& ending : format.endings) {
      if (EndsIn(name, ending)) return &format;
    }
  }
  return nullptr;
}

bool ReadPictureBytes(const PictureFormat& format, const char* path,
                      std::vector<std::uint8_t>* bytes) {
  switch (ReadPictureFile(path, format.head_size, format.check, bytes)) {
    case PictureFileRead::kRead:
      return true;
    case PictureFileRead::kNotOpened:
      // Only this case needs a box here; for kRefused one has already been shown.
      if (format.not_opened != nullptr) common::ErrorBox(format.not_opened);
      return false;
    case PictureFileRead::kRefused:
      break;
  }
  return false;
}

bool ReadPictureAs(const PictureFormat& format, const char* path, DecodedPicture* picture,
                   const PictureRequest& request) {
  std::vector<std::uint8_t> bytes;
  // The reader runs only if the bytes were read. They are released on return, so the decoded
  // picture must not point into them.
  return ReadPictureBytes(format, path, &bytes) &&
         format.read(bytes.data(), bytes.size(), format.image_name, request, picture);
}

std::string EndingSpellings(std::span<const PictureFormat> formats, std::string_view last) {
  std::vector<std::string> spellings;
  for (const PictureFormat& format : formats) {
    for (const PictureEnding& ending : format.endings) {
      const std::string capitals = Capitals(ending.text);
      // An ending without small letters equals its capitals and is listed once.
      if (ending.letter_case == EndingCase::kSmallOrCapitals && capitals != ending.text) {
        spellings.push_back(capitals);
      }
      spellings.emplace_back(ending.text);
    }
  }
  return JoinList(spellings, last);
}

std::string FormatNames(std::span<const PictureFormat> formats, std::string_view last) {
  std::vector<std::string> names;
  for (const PictureFormat& format : formats) names.emplace_back(format.name);
  return JoinList(names, last);
}

std::string EndingTexts(std::span<const PictureFormat> formats) {
  std::vector<std::string> texts;
  for (const PictureFormat& format : formats) {
    for (const PictureEnding& ending : format.endings) texts.emplace_back(ending.text);
  }
  return JoinList(texts, " or ");
}

std::string EndingCaseText(std::span<const PictureFormat> formats) {
  bool either = false;
  bool exact = false;
  for (const PictureFormat& format : formats) {
    for (const PictureEnding& ending : format.endings) {
      (ending.letter_case == EndingCase::kSmallOrCapitals ? either : exact) = true;
    }
  }
  if (either && exact) return "all small or all capitals where the format allows, else as written";
  // An empty table sets neither flag and gets the small-or-capitals text.
  return exact ? "as written" : "all small or all capitals";
}

}  // namespace tamblin::picture
