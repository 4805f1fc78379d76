/*
 * Reads a picture file in two steps, so that a bad header is found before the rest is loaded. The
 * head goes into the caller's vector, the check judges it there, and ReadRest continues from the
 * same open reader.
 */
#include "picture/picture_file.h"

#include <algorithm>
#include <string>

#include "common/file_reader.h"
#include "common/message_box.h"
#include "common/picture_limits.h"

namespace tamblin::picture {

namespace {

PictureFileRead Refuse(const char* what, const common::FileReader& reader) {
  common::ErrorBox(std::string(what) + ": " + reader.Reason() + ".");
  return PictureFileRead::kRefused;
}

}  // namespace

PictureFileRead ReadPictureFile(const char* path, std::size_t head_size, HeadCheck check,
                                std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  common::FileReader reader;
  if (!reader.Open(path, common::kMaxPictureFileBytes)) {
    const common::FileReadError error = reader.error();
    if (error == common::FileReadError::kMissing || error == common::FileReadError::kSystem) {
      return PictureFileRead::kNotOpened;
    }
    return Refuse("Could not open file", reader);
  }
  // The smaller value is taken in 64 bits and only then narrowed; it cannot exceed head_size, so
  // it fits.
  const std::size_t head =
      static_cast<std::size_t>(std::min<std::uint64_t>(head_size, reader.size()));
  bytes->resize(head);
  if (!reader.Read(bytes->data(), head)) return Refuse("Could not read file", reader);
  // A file no longer than the head is complete and skips the check: 100 bytes with a head_size of
  // 128 go straight to the decoder.
  if (reader.remaining() == 0) return PictureFileRead::kRead;
  switch (check(bytes->data(), head, reader.size())) {
    case HeadVerdict::kReadOn:
      break;
    case HeadVerdict::kHeadOnly:
      return PictureFileRead::kRead;
    case HeadVerdict::kRefused:
      bytes->clear();
      return PictureFileRead::kRefused;
  }
  if (!reader.ReadRest(bytes)) {
    bytes->clear();
    return Refuse("Could not read file", reader);
  }
  return PictureFileRead::kRead;
}

}  // namespace tamblin::picture
