#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/image.h"

namespace tamblin::picture {

// What a reader's look at the first bytes of its file decides.
enum class HeadVerdict {
  kReadOn,    // the header is plausible: the rest of the file is read
  kHeadOnly,  // refused by the header alone: the reader decodes just the head, which it refuses
              // with the message it gives every file that begins so
  kRefused,   // refused; the check has shown why
};

// Judges the first `head_size` bytes of a file of `file_size` bytes (the whole file when it is
// no longer than the head).
using HeadCheck = HeadVerdict (*)(const std::uint8_t* head, std::size_t head_size,
                                  std::uint64_t file_size);

enum class PictureFileRead {
  kRead,       // `bytes` holds the file, or only its head after kHeadOnly
  kNotOpened,  // no such file, or it cannot be opened: no message, each reader has its own
  kRefused,    // after a message
};

// Reads a picture file for its reader through common::FileReader, so that nothing but a regular
// file of at most kMaxPictureFileBytes is read: first its head (`head_size` bytes, the whole
// file when it is shorter), which `check` judges, and only then the rest. A file that is no
// regular file or too large is refused with "Could not open file: not a regular file." or
// "Could not open file: larger than 1 GiB."; one that cannot be read through with "Could not
// read file: " and the reason.
PictureFileRead ReadPictureFile(const char* path, std::size_t head_size, HeadCheck check,
                                std::vector<std::uint8_t>* bytes);

}  // namespace tamblin::picture
